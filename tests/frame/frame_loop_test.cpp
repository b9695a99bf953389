// The frame loop under the headless kit: counters, hit-stop, pacing, slow motion,
// double speed, half rate, capture, cooldowns, pause, screenshots (holding the pass's
// picture, painted from the draws pending when taken) and the quit scene.
#include <chrono>
#include <filesystem>

#include "frame_fixture.h"
#include "platform/platform_internal.h"

using FrameLoop = FrameTest;

TEST_F(FrameLoop, HitStopHoldsTheSceneCounterOnly) {
    SceneFrame = 10;
    HitStop = 5;
    const uint32_t playFrames = ProgressBlock.PlayFrames;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Pass(), 17);
        EXPECT_EQ(SceneFrame, 10);
        EXPECT_EQ(HitStop, 4 - i);
    }
    Pass();
    EXPECT_EQ(SceneFrame, 11);
    EXPECT_EQ(GlobalFrame, 6u);
    EXPECT_EQ(ProgressBlock.PlayFrames, playFrames + 6);
    EXPECT_EQ(headless::FlipCount(), 6);
    // A negative hit-stop is left alone, and the scene counter stands still with it.
    HitStop = -2;
    Pass();
    EXPECT_EQ(SceneFrame, 11);
    EXPECT_EQ(HitStop, -2);
}

TEST_F(FrameLoop, SlowMotionAddsFiftyOneMillisecondsPerFrame) {
    SlowMotion = 3;
    EXPECT_EQ(Pass(), 68);
    EXPECT_EQ(Pass(), 68);
    EXPECT_EQ(Pass(), 68);
    EXPECT_EQ(Pass(), 17);
    EXPECT_EQ(SlowMotion, 0);
}

TEST_F(FrameLoop, DoubleSpeedSharesOneFlipAndWaitBetweenTwoPasses) {
    SceneId = SceneStage;
    ProgressBlock.OptionB = 1;
    SlowMotion = 1;
    // Pass 1 ends on an odd frame: flips and waits (with the slow motion).
    EXPECT_EQ(Pass(), 68);
    EXPECT_EQ(headless::FlipCount(), 1);
    // Pass 2 ends even: no flip, no wait; a capture asked for now waits for the next flip.
    ScreenCaptureRequest = 1;
    SlowMotion = 1;
    EXPECT_EQ(Pass(), 0);
    EXPECT_EQ(headless::FlipCount(), 1);
    EXPECT_EQ(ScreenCaptureRequest, 1);
    EXPECT_EQ(SlowMotion, 1);
    EXPECT_EQ(Pass(), 68);
    EXPECT_EQ(headless::FlipCount(), 2);
    EXPECT_EQ(ScreenCaptureRequest, 0);
    EXPECT_EQ(ZoomFadeTimer, 30);
    // Outside the stage and results scenes the option changes nothing.
    SceneId = SceneTitle;
    EXPECT_EQ(Pass(), 17);
    EXPECT_EQ(headless::FlipCount(), 3);
    // Only the value 1 is on.
    SceneId = SceneResults;
    ProgressBlock.OptionB = 2;
    EXPECT_EQ(Pass(), 17);
    EXPECT_EQ(headless::FlipCount(), 4);
}

TEST_F(FrameLoop, HalfRateFlipsOddFramesButPacesEveryPass) {
    DisplaySettings.HalfRate = 1;
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(Pass(), 17);
        EXPECT_EQ(headless::FlipCount(), (i + 1) / 2) << i;
    }
    ScreenCaptureRequest = 1;  // pass 5 would flip anyway; pass 6 is even
    Pass();
    ScreenCaptureRequest = 1;
    Pass();
    EXPECT_EQ(headless::FlipCount(), 4);
}

TEST_F(FrameLoop, SoundEffectCooldownRunsFourPasses) {
    EXPECT_EQ(PlaySoundEffect(7, 1), 1);
    EXPECT_EQ(PlaySoundEffect(7, 1), 0);
    EXPECT_EQ(PlaySoundEffect(8, 1), 1);
    for (int pass = 1; pass <= 3; ++pass) {
        Pass();
        EXPECT_EQ(PlaySoundEffect(7, 1), 0) << pass;
    }
    Pass();
    EXPECT_EQ(PlaySoundEffect(7, 1), 1);
    EXPECT_EQ(PlaySoundEffect(34, 1), 0);
    EXPECT_EQ(PlaySoundEffect(-1, 1), 0);
}

TEST_F(FrameLoop, QuitSceneFadesTheCaptureAndEnds) {
    SceneId = SceneQuit;
    SceneFrame = 0;
    ScreenCaptureRequest = 1;  // the title's last frame
    // The loop ends after the pass of scene frame 120: one pass to capture, then 1..120.
    int passes = 0;
    while (QuitFlag == 0 && RunFramePass()) {
        ++passes;
        if (SceneFrame == 1) {
            EXPECT_EQ(ZoomFadeTimer, 30);
        }
        if (SceneFrame == 31) {
            EXPECT_EQ(ZoomFadeTimer, 0);
        }
    }
    EXPECT_EQ(passes, 121);
    EXPECT_EQ(SceneFrame, 121);
    EXPECT_EQ(QuitFlag, 1);
    EXPECT_EQ(ZoomFadeTimer, 0);
    int w = 0, h = 0;
    EXPECT_EQ(GetGraphSize(CaptureGraph, &w, &h), -1);  // released at frame 118
}

TEST_F(FrameLoop, EscAndWindowCloseEndTheLoop) {
    Pass();
    headless::SetKey(KEY_INPUT_ESCAPE, true);
    EXPECT_FALSE(RunFramePass());
    headless::SetKey(KEY_INPUT_ESCAPE, false);
    EXPECT_TRUE(RunFramePass());
    headless::RequestWindowClose();
    EXPECT_FALSE(RunFramePass());
}

TEST_F(FrameLoop, FrameRateReadsSixtyAtSeventeenMilliseconds) {
    for (int i = 0; i < 50; ++i) Pass();
    EXPECT_NEAR(FpsValue, 60.02, 0.01);
    EXPECT_EQ(FpsCycleFrame, 0);
}

static bool IsScreenshotName(const std::string& name) {
    // Fourteen digits, then ".png".
    if (name.size() != 18 || name.compare(14, 4, ".png") != 0) return false;
    for (int i = 0; i < 14; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

TEST_F(FrameLoop, ScreenshotWhileHoldingP) {
    Pass();
    headless::SetKey(KEY_INPUT_P, true);
    Pass();
    EXPECT_EQ(FileCount(), 0);  // no "ScreenShot" folder: nothing, silently
    MakeDir("ScreenShot");
    Pass();
    int shots = 0;
    for (auto& e : std::filesystem::directory_iterator("ScreenShot")) {
        EXPECT_TRUE(IsScreenshotName(e.path().filename().string())) << e.path();
        EXPECT_GT(std::filesystem::file_size(e.path()), 100u);
        ++shots;
    }
    EXPECT_EQ(shots, 1);
}

TEST_F(FrameLoop, PauseFreezesUntilTheNextPress) {
    MakeDir("ScreenShot");
    Pass();
    const uint32_t frame = GlobalFrame;
    // The pause loop neither flips nor returns; the player's keys are played from its message calls.
    headless::SetMessageHook(
        [](int count, void*) {
            if (count == 3) headless::SetKey(KEY_INPUT_F5, false);
            if (count == 5) headless::SetKey(KEY_INPUT_P, true);
            if (count == 7) {
                headless::SetKey(KEY_INPUT_P, false);
                headless::SetKey(KEY_INPUT_F5, true);
            }
        },
        nullptr);
    headless::SetKey(KEY_INPUT_F5, true);
    const int flips = headless::FlipCount();
    RunFramePass();  // pauses inside, resumes on the second press
    headless::SetMessageHook(nullptr, nullptr);
    EXPECT_EQ(PausePresses, 2);
    EXPECT_EQ(GlobalFrame, frame + 1);
    EXPECT_EQ(headless::FlipCount(), flips + 1);
    EXPECT_FALSE(std::filesystem::is_empty("ScreenShot"));
    // Holding F5 counts once.
    for (int i = 0; i < 5; ++i) Pass();
    EXPECT_EQ(PausePresses, 2);
    headless::SetKey(KEY_INPUT_F5, false);
    Pass();
    EXPECT_EQ(PauseKeyHeld, 0);
}

// A picture of many blended draws: still pending, painted by the workers, when a
// screenshot is taken in the pass that drew it.
static void DrawBusyPicture() {
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 160);
    for (int i = 0; i < 40; ++i) DrawCircle(16 * i, 12 * i, 70, GetColor(255, 6 * i, 100), 1);
    SetDrawBlendMode(DX_BLENDMODE_ADD, 200);
    DrawBox(0, 0, 640, 480, GetColor(20, 40, 60), 1);
    DrawString(100, 231, "SCREENSHOT", GetColor(255, 255, 255), 0);
}

// The shot holds the frame its pass shows, taken while the pass's draws are pending: held
// P mid-pass, and P in the pause.
TEST_F(FrameLoop, ScreenshotsHoldThePassesPicture) {
    const struct {
        const char* name;
        void (*run)();
    } cases[] = {
        {"mid-pass",
         [] {
             headless::SetKey(KEY_INPUT_P, true);
             RunFramePass();
             headless::SetKey(KEY_INPUT_P, false);
         }},
        {"in the pause",
         [] {
             headless::SetMessageHook(
                 [](int count, void*) {
                     if (count == 3) headless::SetKey(KEY_INPUT_F5, false);
                     if (count == 5) headless::SetKey(KEY_INPUT_P, true);
                     if (count == 6) headless::SetKey(KEY_INPUT_P, false);
                     if (count == 7) headless::SetKey(KEY_INPUT_F5, true);
                 },
                 nullptr);
             headless::SetKey(KEY_INPUT_F5, true);
             RunFramePass();
             headless::SetMessageHook(nullptr, nullptr);
             headless::SetKey(KEY_INPUT_F5, false);
         }},
    };
    RegisterSceneHandler(SceneWithoutHandler, DrawBusyPicture);
    for (const auto& c : cases) {
        std::filesystem::remove_all("ScreenShot");
        MakeDir("ScreenShot");
        Pass();
        c.run();
        std::string name;
        for (auto& e : std::filesystem::directory_iterator("ScreenShot")) name = e.path().filename().string();
        ASSERT_FALSE(name.empty()) << c.name;
        const std::vector<uint32_t> shown(headless::FrontScreen(), headless::FrontScreen() + 640 * 480);
        const int shot = LoadGraph(("ScreenShot\\" + name).c_str());
        ASSERT_NE(shot, -1) << c.name;
        ClsDrawScreen();
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
        DrawGraph(0, 0, shot, 0);
        DeleteGraph(shot);
        const uint32_t* back = platform::BackScreen();
        int differ = 0;
        for (int i = 0; i < 640 * 480; ++i) differ += back[i] != shown[i];
        EXPECT_EQ(differ, 0) << c.name;
    }
    RegisterSceneHandler(SceneWithoutHandler, nullptr);
}

static void SpendTime(int, void* user) { headless::AdvanceClock(*static_cast<int*>(user)); }

TEST_F(FrameLoop, PacingCountsTheTimeAlreadySpentAndSurvivesTheClockWrap) {
    int spend = 10;
    headless::SetFlipHook(SpendTime, &spend);
    EXPECT_EQ(Pass(), 17);
    spend = 30;
    EXPECT_EQ(Pass(), 30);
    headless::SetFlipHook(nullptr, nullptr);
    // The 31-bit clock wraps in the middle of a pass: still one 17 ms frame.
    headless::UseVirtualClock(0x7FFFFFFF - 5);
    RunFramePass();
    EXPECT_EQ(GetNowCount(), 11);
}

TEST_F(FrameLoop, SceneWithoutHandlerShowsABlackFrame) {
    for (int id : {SceneWithoutHandler, 60, -1}) {
        SceneId = id;
        Pass();
        const uint32_t* front = headless::FrontScreen();
        bool black = true;
        for (int i = 0; i < 640 * 480; ++i) black = black && front[i] == 0;
        EXPECT_TRUE(black) << id;
    }
}
