// A headless kit on a virtual clock in a fresh working directory, with the frame's
// state back at its start values, so single passes of the frame loop can be driven.
#pragma once

#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/miracles.h"
#include "frame/resources.h"
#include "platform/DxLib.h"
#include "platform/headless.h"
#include "temp_dir.h"

class FrameTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        SetPlatformBackend(PLATFORM_BACKEND_HEADLESS);
        headless::Reset();
        headless::UseVirtualClock(1000);
        ASSERT_EQ(DxLib_Init(), 0);
        SetDrawScreen(DX_SCREEN_BACK);
        CaptureGraph = MakeGraph(640, 480);
        ColourWhite = GetColor(255, 255, 255);
        SetDataDefaults();
        SceneId = 3;  // no handler: a black frame
        SceneFrame = 0;
        GlobalFrame = 0;
        HitStop = 0;
        SlowMotion = 0;
        FrameSkip = 0;
        StageSessionFlag = 1;
        QuitFlag = 0;
        ScreenCaptureRequest = 0;
        ZoomFadeTimer = 0;
        FpsCycleFrame = 0;
        FpsValue = 0;
        PauseKeyHeld = 0;
        PausePresses = 0;
        std::memset(SoundCooldowns, 0, sizeof SoundCooldowns);
        int32_t mode = ReplayMode;
        if (mode == ReplayPlayback || mode == ReplayRecording) EndReplay(&ReplayMode);
        ReplayMode = ReplayNone;
        ReplaySlot = 1;
        std::memset(HoldAttack, 0, sizeof HoldAttack);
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
