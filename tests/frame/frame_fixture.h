// A headless kit on a virtual clock in a fresh working directory, with the frame's
// state back at its start values, so single passes of the frame loop can be driven.
#pragma once

#include "frame/data_files.h"
#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/miracles.h"
#include "frame/resources.h"
#include "platform/DxLib.h"
#include "platform/headless.h"
#include "temp_dir.h"

// A scene number no subsystem will handle: its passes draw nothing.
constexpr int32_t SceneWithoutHandler = 3;

class FrameTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetFrameState();
        SetPlatformBackend(PLATFORM_BACKEND_HEADLESS);
        headless::Reset();
        headless::UseVirtualClock(1000);
        ASSERT_EQ(DxLib_Init(), 0);
        SetDrawScreen(DX_SCREEN_BACK);
        CaptureGraph = MakeGraph(640, 480);
        MakeFrameColours();
        SceneId = SceneWithoutHandler;  // black frames unless a test picks a scene
    }
    void TearDown() override {
        headless::Reset();
        DxLib_End();
        TempDirTest::TearDown();
    }
    // Runs one pass and gives the milliseconds it took on the virtual clock.
    int Pass() {
        const int before = GetNowCount();
        RunFramePass();
        return GetNowCount() - before;
    }
};
