// Start and end, the event pump's close, the clock, the headless flip, the log file and
// the kit's allocation.
#include <SDL.h>
#include <gtest/gtest.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/DxLib.h"
#include "platform/gbk.h"
#include "platform/headless.h"
#include "platform/platform_internal.h"
#include "platform/system_state.h"

namespace {

// Runs each test in its own empty folder, so "Log.txt" is the test's own.
class SystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zanthira_system_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        SetPlatformBackend(PLATFORM_BACKEND_HEADLESS);
        headless::Reset();
    }
    void TearDown() override {
        DxLib_End();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    static std::string ReadLog() {
        std::ifstream in("Log.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

TEST_F(SystemTest, BackendIsChosenBeforeInitAndKeptWhileRunning) {
    EXPECT_EQ(GetPlatformBackend(), PLATFORM_BACKEND_HEADLESS);
    SetPlatformBackend(42);  // not a backend
    EXPECT_EQ(GetPlatformBackend(), PLATFORM_BACKEND_HEADLESS);
    ASSERT_EQ(DxLib_Init(), 0);
    SetPlatformBackend(PLATFORM_BACKEND_SDL);
    EXPECT_EQ(GetPlatformBackend(), PLATFORM_BACKEND_HEADLESS);
}

TEST_F(SystemTest, SettingsMadeBeforeInitSurviveIt) {
    const std::string title = Utf8ToGbk("＊初始化中＊");
    SetWindowIconID(117);
    SetGraphMode(640, 480, 16, 60);
    ChangeWindowMode(1);
    SetMouseDispFlag(0);
    SetWindowText(title.c_str());
    SetWaitVSyncFlag(0);
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(platform::System.title, title);
    EXPECT_EQ(platform::System.windowed, 1);
    EXPECT_EQ(platform::System.showCursor, 0);
    EXPECT_EQ(platform::System.waitVSync, 0);
    EXPECT_EQ(platform::System.iconId, 117);

    // The alias sets the same title; vsync -1 means on.
    SetMainWindowText("x");
    EXPECT_EQ(platform::System.title, "x");
    SetWaitVSyncFlag(-1);
    EXPECT_EQ(platform::System.waitVSync, 1);
}

TEST_F(SystemTest, ProcessMessageEndsOnceTheWindowIsClosed) {
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    headless::RequestWindowClose();
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(ProcessMessage(), -1);
    // The close stands until the test reopens the window.
    DxLib_End();
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(ProcessMessage(), -1);
    headless::Reset();
    EXPECT_EQ(ProcessMessage(), 0);
}

TEST_F(SystemTest, InputSetBeforeStartIsSeenAfterIt) {
    headless::SetKey(KEY_INPUT_ESCAPE, true);
    headless::SetJoypadBits(0x40);
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(CheckHitKey(KEY_INPUT_ESCAPE), 1);
    EXPECT_EQ(GetJoypadInputState(DX_INPUT_KEY_PAD1), 0x1000 | 0x40);
}

// The real backend on SDL's off-screen drivers: the stored settings reach the window,
// the GBK title is shown as Unicode, and a close or SIGTERM ends the message loop.
TEST_F(SystemTest, SdlWindowTakesTheStoredSettingsAndEndsOnQuit) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SetPlatformBackend(PLATFORM_BACKEND_SDL);
    const std::string title = Utf8ToGbk("Zanthira ～来收集奇迹获得幸福吧～ [ver1.00]");
    SetWindowText(title.c_str());
    ChangeWindowMode(0);
    ASSERT_EQ(DxLib_Init(), 0) << SDL_GetError();
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Zanthira ～来收集奇迹获得幸福吧～ [ver1.00]");
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    ChangeWindowMode(1);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    SetMainWindowText(Utf8ToGbk("＊初始化中＊").c_str());
    EXPECT_STREQ(SDL_GetWindowTitle(window), "＊初始化中＊");

    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(ScreenFlip(), 0);
    raise(SIGTERM);  // SDL turns it into a quit request
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(ProcessMessage(), -1);
    DxLib_End();
    EXPECT_EQ(ProcessMessage(), -1);  // no window at all

    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(ProcessMessage(), -1);
    DxLib_End();
    SetPlatformBackend(PLATFORM_BACKEND_HEADLESS);
}

// Wheel events from the window add up until the editor reads them; a long session
// without it (or a device that reports huge steps) saturates the total.
TEST_F(SystemTest, SdlWheelEventsSaturateTheTotal) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SetPlatformBackend(PLATFORM_BACKEND_SDL);
    ChangeWindowMode(1);
    ASSERT_EQ(DxLib_Init(), 0) << SDL_GetError();
    const auto push = [](int y, bool flipped) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
    };
    push(2, false);
    push(3, true);
    CheckHitKey(KEY_INPUT_SPACE);  // serves the queue
    EXPECT_EQ(GetMouseWheelRotVol(1), -1);
    push(INT_MAX, false);
    push(INT_MAX, false);
    CheckHitKey(KEY_INPUT_SPACE);
    EXPECT_EQ(GetMouseWheelRotVol(1), INT_MAX);
    push(INT_MIN, true);   // its negation does not fit an int: INT_MAX
    push(INT_MIN, false);  // -1
    push(INT_MIN, false);  // stops at INT_MIN
    CheckHitKey(KEY_INPUT_SPACE);
    EXPECT_EQ(GetMouseWheelRotVol(1), INT_MIN);
    DxLib_End();
    SetPlatformBackend(PLATFORM_BACKEND_HEADLESS);
}

TEST_F(SystemTest, StartFailsWithoutADisplay) {
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    SetPlatformBackend(PLATFORM_BACKEND_SDL);
    EXPECT_EQ(DxLib_Init(), -1);
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(ScreenFlip(), -1);
    // Nothing was started, so the other backend can still be chosen.
    SetPlatformBackend(PLATFORM_BACKEND_HEADLESS);
    EXPECT_EQ(GetPlatformBackend(), PLATFORM_BACKEND_HEADLESS);
    EXPECT_EQ(DxLib_Init(), 0);
}

// With no display SDL would fall back on a driver that shows nothing and the game would run
// unseen: the start fails with one line saying why, unless such a driver was asked for.
TEST_F(SystemTest, StartFailsWhenNoDisplayCanBeReached) {
#ifdef __SANITIZE_ADDRESS__
    // The display libraries SDL tries, loads and unloads keep blocks the leak checker
    // cannot even attribute; our own leaks show in the other tests.
    __lsan::ScopedDisabler libraryBlocks;
#endif
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string savedDisplay = oldDisplay ? oldDisplay : "";
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SetPlatformBackend(PLATFORM_BACKEND_SDL);
    const struct {
        const char* display;  // nullptr: not set
        const char* said;
    } cases[] = {{nullptr, "No display: DISPLAY is not set, so there is nowhere to show the game\n"},
                 {":987", "No display: \":987\" cannot be opened, so there is nowhere to show the game\n"}};
    for (const auto& c : cases) {
        if (c.display) setenv("DISPLAY", c.display, 1);
        else unsetenv("DISPLAY");
        ::testing::internal::CaptureStderr();
        const int started = DxLib_Init();
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (started == 0 && SDL_GetCurrentVideoDriver() && std::strcmp(SDL_GetCurrentVideoDriver(), "KMSDRM") == 0) {
            DxLib_End();
            GTEST_SKIP() << "this machine has a console display SDL can draw on";
        }
        EXPECT_EQ(started, -1);
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_EQ(ReadLog(), c.said);
        EXPECT_EQ(ProcessMessage(), -1);
    }
    // Asked for by name, the off-screen driver is taken.
    for (const char* asked : {"offscreen", "x11,Offscreen"}) {
        setenv("SDL_VIDEODRIVER", asked, 1);
        EXPECT_EQ(DxLib_Init(), 0) << asked;
        EXPECT_EQ(ReadLog(), "");
        DxLib_End();
    }
    unsetenv("SDL_VIDEODRIVER");
    if (oldDisplay) setenv("DISPLAY", savedDisplay.c_str(), 1);
    else unsetenv("DISPLAY");
    SetPlatformBackend(PLATFORM_BACKEND_HEADLESS);
}

TEST_F(SystemTest, VirtualClockMovesOnlyThroughWaits) {
    headless::UseVirtualClock(1000);
    EXPECT_EQ(GetNowCount(), 1000);
    EXPECT_EQ(GetNowCount(), 1000);
    WaitTimer(17);
    EXPECT_EQ(GetNowCount(), 1017);
    WaitTimer(0);
    WaitTimer(-5);
    WaitTimer(INT_MIN);
    EXPECT_EQ(GetNowCount(), 1017);
    headless::AdvanceClock(3);
    EXPECT_EQ(GetNowCount(), 1020);
    // A wait computed across a clock wrap asks for weeks: it is cut short.
    WaitTimer(INT_MAX);
    const int afterLongWait = GetNowCount();
    EXPECT_GT(afterLongWait, 1020);
    EXPECT_LE(afterLongWait, 1020 + 10000);
}

TEST_F(SystemTest, ClockWrapsAt31Bits) {
    headless::UseVirtualClock(0x7FFFFFF0);
    EXPECT_EQ(GetNowCount(), 0x7FFFFFF0);
    WaitTimer(0x10);
    EXPECT_EQ(GetNowCount(), 0);
    WaitTimer(17);
    EXPECT_EQ(GetNowCount(), 17);
    headless::UseVirtualClock(-1);  // masked like any clock reading
    EXPECT_EQ(GetNowCount(), 0x7FFFFFFF);
}

TEST_F(SystemTest, RealClockIsNonNegativeAndWaits) {
    const int start = GetNowCount();
    EXPECT_GE(start, 0);
    timespec t0{}, t1{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    WaitTimer(-100);
    WaitTimer(INT_MIN);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    EXPECT_LT((t1.tv_sec - t0.tv_sec) * 1000 + (t1.tv_nsec - t0.tv_nsec) / 1000000, 500);  // no 2 s wait
    WaitTimer(20);
    EXPECT_GE((GetNowCount() - start) & 0x7FFFFFFF, 20);
}

TEST_F(SystemTest, DateIsLocalTime) {
    DATEDATA date{};
    const time_t before = time(nullptr);
    ASSERT_EQ(GetDateTime(&date), 0);
    tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(date.Year, local.tm_year + 1900);
    EXPECT_EQ(date.Mon, local.tm_mon + 1);
    EXPECT_GE(date.Day, 1);
    EXPECT_LE(date.Sec, 60);
    EXPECT_EQ(GetDateTime(nullptr), -1);
}

void CountFlip(int flipCount, void* user) { *static_cast<int*>(user) = flipCount; }

TEST_F(SystemTest, FlipShowsTheBackScreenAndClearLeavesTheShownFrame) {
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(SetDrawScreen(DX_SCREEN_BACK), 0);
    int seen = 0;
    headless::SetFlipHook(CountFlip, &seen);
    uint32_t* back = platform::BackScreen();
    back[0] = 0x123456;
    back[640 * 480 - 1] = 0xABCDEF;
    EXPECT_EQ(ScreenFlip(), 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(headless::FlipCount(), 1);
    EXPECT_EQ(headless::FrontScreen()[0], 0x123456u);
    EXPECT_EQ(headless::FrontScreen()[640 * 480 - 1], 0xABCDEFu);

    // The clear is painted with the frame's draws: the pointer is fetched again.
    ClsDrawScreen();
    back = platform::BackScreen();
    for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(back[i], 0u) << i;
    EXPECT_EQ(headless::FrontScreen()[0], 0x123456u);
    back[5] = 0xFFFFFF;
    ClearDrawScreen();
    back = platform::BackScreen();
    EXPECT_EQ(back[5], 0u);
    ScreenFlip();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(headless::FrontScreen()[0], 0u);
}

TEST_F(SystemTest, LogAppendsRawBytesAndStartTruncatesIt) {
    {
        std::ofstream old("Log.txt", std::ios::binary);
        old << "left from the last run\n";
    }
    EXPECT_EQ(ErrorLogAdd("before\n"), 0);
    EXPECT_EQ(ReadLog(), "left from the last run\nbefore\n");
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(ReadLog(), "");
    const std::string line = Utf8ToGbk("ファイルのオ—プンに失敗しました\n");
    EXPECT_EQ(ErrorLogAdd(line.c_str()), 0);
    EXPECT_EQ(ErrorLogAdd(line.c_str()), 0);
    EXPECT_EQ(ReadLog(), line + line);
    EXPECT_EQ(ErrorLogAdd(nullptr), -1);
}

TEST_F(SystemTest, FileTimeBecomesLocalDate) {
    const char* oldTz = std::getenv("TZ");
    const std::string savedTz = oldTz ? oldTz : "";
    struct Case {
        const char* tz;
        uint64_t fileTime;
        int y, mo, d, h, mi, s;
    };
    const Case cases[] = {
        {"UTC0", 126256467060000000ull, 2001, 2, 3, 4, 5, 6},
        {"UTC0", 126256467069999999ull, 2001, 2, 3, 4, 5, 6},  // sub-second part dropped
        {"UTC0", 116444736000000000ull, 1970, 1, 1, 0, 0, 0},
        {"JST-9", 126256467060000000ull, 2001, 2, 3, 13, 5, 6},
    };
    for (const Case& c : cases) {
        setenv("TZ", c.tz, 1);
        tzset();
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        ASSERT_EQ(FileTimeToLocalDate(c.fileTime, &y, &mo, &d, &h, &mi, &s), 0);
        EXPECT_EQ(y, c.y) << c.tz << " " << c.fileTime;
        EXPECT_EQ(mo, c.mo);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(mi, c.mi);
        EXPECT_EQ(s, c.s);
    }
    if (oldTz)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(KitHelpers, AllocationsAreDistinctEvenWhenEmpty) {
    void* a = DxAlloc(0, "", 0);
    void* b = DxAlloc(0, "", 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    void* c = DxAlloc(1 << 20);
    ASSERT_NE(c, nullptr);
    std::memset(c, 0x5A, 1 << 20);
    DxFree(a);
    DxFree(b);
    DxFree(c);
    DxFree(nullptr);
}

}  // namespace
