// The whole program on the headless kit: start-up reads the data files, the loop runs
// black frames until Esc, P writes screenshots, and Esc held at start skips the loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/winmain.h"
#include "platform/DxLib.h"
#include "platform/headless.h"

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("zanthira_e2e_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "Data");
        std::filesystem::create_directories(dir_ / "ScreenShot");
        std::filesystem::current_path(dir_);
        SetPlatformBackend(PLATFORM_BACKEND_HEADLESS);
        headless::Reset();
        headless::UseVirtualClock(5000);
    }
    void TearDown() override {
        headless::Reset();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path previous_, dir_;
};

struct Script {
    int pressP = 0;
    int pressEsc = 0;
};

void RunScript(int flip, void* user) {
    const Script* s = static_cast<const Script*>(user);
    headless::SetKey(KEY_INPUT_P, flip == s->pressP);
    if (flip == s->pressEsc) headless::SetKey(KEY_INPUT_ESCAPE, true);
}

TEST_F(Startup, EscHeldAtStartRunsNoPass) {
    headless::SetKey(KEY_INPUT_ESCAPE, true);
    Script script{0, 1};  // ends a loop that should not have started
    headless::SetFlipHook(RunScript, &script);
    EXPECT_EQ(WinMain(), 0);
    EXPECT_EQ(headless::FlipCount(), 0);
}

TEST_F(Startup, RunsTheLoopWritesAScreenshotAndEndsOnEsc) {
    // A half-rate display file: only odd frames are shown.
    const int32_t display[4] = {1, 0, 0, 1};
    std::ofstream("Data/cnf.dat", std::ios::binary).write(reinterpret_cast<const char*>(display), sizeof display);
    Script script{3, 10};
    headless::SetFlipHook(RunScript, &script);
    const uint32_t globalBefore = GlobalFrame;
    EXPECT_EQ(WinMain(), 0);
    EXPECT_EQ(DisplaySettings.HalfRate, 1);
    EXPECT_EQ(headless::FlipCount(), 10);
    EXPECT_EQ(GlobalFrame - globalBefore, 19u);  // ten odd frames shown out of nineteen
    EXPECT_EQ(SceneId, SceneLogo);               // no logo handler yet: the scene stays
    int shots = 0;
    for (auto& e : std::filesystem::directory_iterator("ScreenShot")) {
        (void)e;
        ++shots;
    }
    EXPECT_GE(shots, 1);
    // Nothing saves the data files on the way out.
    EXPECT_FALSE(std::filesystem::exists("Data/data.sav"));
}

}  // namespace
