// The paced frame loop, the scene switch and the frame's services.
#include "frame/frame_loop.h"

#include <cstdio>
#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_seams.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/game_files.h"
#include "frame/resources.h"
#include "platform/DxLib.h"

// Runs the game one pass per frame. Each RunFramePass stamps its start time, clears the screen,
// polls input and ticks the sound cooldowns. It then calls the handler registered for SceneId,
// updates the frame counter and holds in a loop while paused. After that it advances the scene and
// global counters, flips or skips the flip, pads the pass to its time slot, and steps the replay.
// Scene handlers reach it only through RegisterSceneHandler, and the shared scene state lives in
// frame_state.
int8_t SoundCooldowns[SoundEffectCount];
int32_t FpsCycleFrame;
int32_t FpsCycleStart;
double FpsValue;
int32_t PauseKeyHeld;
int32_t PausePresses;

void ClearFrameLoopState() {
    std::memset(SoundCooldowns, 0, sizeof SoundCooldowns);
    FpsCycleFrame = 0;
    FpsCycleStart = 0;
    FpsValue = 0;
    PauseKeyHeld = 0;
    PausePresses = 0;
}

static const int FrameMilliseconds = 17;
static const int SlowMotionMilliseconds = 51;

// Subtracts in unsigned arithmetic, then keeps the low 31 bits. With start 0x7FFFFFF0 and now
// 0x10, the difference 0x80000020 masks to 0x20 = 32 ms.
int32_t ClockSince(int32_t start) {
    return static_cast<int32_t>((static_cast<uint32_t>(GetNowCount()) - static_cast<uint32_t>(start)) &
                                0x7FFFFFFFu);
}

// The cooldown is ticked before the scene handler runs in each pass. An effect played in pass N is
// refused in passes N+1 to N+3 (cooldown 3, 2, 1) and may play again in pass N+4.
int PlaySoundEffect(int id, int playType) {
    if (id < 0 || id >= SoundEffectCount) return 0;
    if (SoundCooldowns[id] > 0) return 0;
    PlaySoundMem(SoundEffectHandles[id], playType, 1);
    SoundCooldowns[id] = 4;
    return 1;
}

void TickSoundCooldowns() {
    for (int8_t& cooldown : SoundCooldowns)
        if (cooldown > 0) --cooldown;
}

bool IsInGame() {
    if (SceneId != SceneStage && SceneId != SceneMapEditor) return false;
    return GamePauseFlag == nullptr || *GamePauseFlag == 0;
}

void UpdateFpsCounter() {
    // In double-speed play, only passes with an odd GlobalFrame count, which gives one count per
    // pair of passes.
    const bool counted = FrameSkip == 0 || GlobalFrame % 2 == 1;
    if (counted) {
        if (FpsCycleFrame == 0) FpsCycleStart = GetNowCount();
        // Count 0 stamps the start time, and count 49 measures: fps = 1000 / (elapsed / 50). For
        // example, 850 ms gives 58.8. The figure is drawn only after the first full cycle.
        if (FpsCycleFrame == 49) {
            const int32_t elapsed = ClockSince(FpsCycleStart);
            if (elapsed > 0) FpsValue = 1000.0f / (static_cast<float>(elapsed) * 0.02f);
            FpsCycleFrame = 0;
        } else {
            ++FpsCycleFrame;
        }
    }
    if (FpsValue != 0.0) DrawFormatString(565, 465, ColourWhite, "FPS %.1f", FpsValue);
}

// PauseKeyHeld counts frames while F5 is down, so a held key adds only one press.
int CountPauseKey() {
    if (CheckHitKey(KEY_INPUT_F5) == 1) {
        ++PauseKeyHeld;
        if (PauseKeyHeld == 1) ++PausePresses;
    } else {
        PauseKeyHeld = 0;
    }
    return PausePresses;
}

void QuitScene() {
    // Graphics and sound are released two passes before QuitFlag ends the loop.
    if (SceneFrame == 118) {
        InitGraph();
        InitSoundMem();
    }
    if (SceneFrame == 120) QuitFlag = 1;
    const int t = ZoomFadeTimer;
    // As ZoomFadeTimer counts down from 30, the additive alpha falls (t = 20 gives 255, t = 10
    // gives 127) and the scale grows from 1.0 toward 1.058. It is drawn only while SceneFrame is
    // below 100.
    if (t > 0 && SceneFrame < 100) {
        SetDrawMode(DX_DRAWMODE_BILINEAR);
        SetDrawBlendMode(DX_BLENDMODE_ADD, static_cast<int>(static_cast<float>(t) * 0.05f * 255.0f));
        const float scale = 1.0f + static_cast<float>(30 - t) * 0.002f;
        DrawRotaGraph(320, 240, scale, 0.0, CaptureGraph, 1, 0);
        --ZoomFadeTimer;
        SetDrawMode(DX_DRAWMODE_NEAREST);
    }
}

void SaveScreenshot() {
    DATEDATA now{};
    GetDateTime(&now);
    char name[64];
    char path[64];
    std::snprintf(name, sizeof name, "ScreenShot\\%04d%02d%02d%02d%02d%02d.png", now.Year, now.Mon, now.Day,
                  now.Hour, now.Min, now.Sec);
    // MakePlainPath turns the "\" into "/". A held P key saves once per pass, because the caller
    // checks the key state rather than a press.
    if (MakePlainPath(name, path, sizeof path)) SaveDrawScreenToPNG(0, 0, 640, 480, path);
}

// The scene table: the quit scene is the frame's own; every other handler is registered
// by the game's top layer, so the frame never links up into the subsystems above it.
// A scene nobody registered draws nothing.
static void (*SceneHandlers[SceneMapEditor + 1])();

void RegisterSceneHandler(int sceneId, void (*handler)()) {
    // SceneQuit's slot is never set, so CallSceneHandlers always runs QuitScene for it.
    if (sceneId < 0 || sceneId > SceneMapEditor || sceneId == SceneQuit) return;
    SceneHandlers[sceneId] = handler;
}

static void CallSceneHandlers() {
    if (SceneId == SceneQuit) QuitScene();
    else if (SceneId >= 0 && SceneId <= SceneMapEditor && SceneHandlers[SceneId]) SceneHandlers[SceneId]();
}

bool RunFramePass() {
    FrameStartTime = GetNowCount();
    ClsDrawScreen();
    PollInput(0);
    TickSoundCooldowns();
    CallSceneHandlers();
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    UpdateFpsCounter();
    // FrameSkip is decided after the handler, so the choice made here already governs this pass's
    // flip and wait.
    FrameSkip = (SceneId == SceneStage || SceneId == SceneResults) && ProgressBlock.OptionB == 1 ? 1 : 0;

    if (CountPauseKey() % 2 != 0) {
        // Nothing is updated, drawn or flipped; screenshots and the window are still served.
        do {
            if (CheckHitKey(KEY_INPUT_P) == 1) SaveScreenshot();
            if (ProcessMessage() == -1) break;
            WaitTimer(1);
        } while (CountPauseKey() % 2 != 0);
    }

    // While HitStop is positive, SceneFrame stands still and HitStop counts down. GlobalFrame and
    // PlayFrames advance either way.
    if (HitStop == 0) ++SceneFrame;
    else if (HitStop > 0) --HitStop;
    ++GlobalFrame;
    ++ProgressBlock.PlayFrames;

    if (CheckHitKey(KEY_INPUT_P) != 0) SaveScreenshot();

    // Double speed: two passes share one flip and one wait.
    if (!(FrameSkip == 1 && GlobalFrame % 2 == 0)) {
        // The back screen is grabbed before the flip. ZoomFadeTimer = 30 then drives QuitScene's
        // zoom-out of CaptureGraph.
        if (ScreenCaptureRequest == 1) {
            GetDrawScreenGraph(0, 0, 640, 480, CaptureGraph);
            ZoomFadeTimer = 30;
            ScreenCaptureRequest = 0;
            ScreenFlip();
        } else {
            ScreenCaptureRequest = 0;
            // With HalfRate on, only odd GlobalFrame passes flip, but every pass still waits its
            // slot.
            if (!(DisplaySettings.HalfRate != 0 && GlobalFrame % 2 == 0)) ScreenFlip();
        }
        // Pads the pass to 17 ms, about 58.8 passes per second. A pass that took 5 ms waits 12
        // more.
        if (ClockSince(FrameStartTime) < FrameMilliseconds)
            WaitTimer(FrameMilliseconds - ClockSince(FrameStartTime));
        if (SlowMotion > 0) {
            WaitTimer(SlowMotionMilliseconds);
            --SlowMotion;
        }
    }

    // Runs after the scene has used this pass's InputState, so recording stores the word that the
    // pass actually played with.
    AdvanceReplay();

    if (ProcessMessage() == -1) return false;
    if (CheckHitKey(KEY_INPUT_ESCAPE) != 0) return false;
    return true;
}

void RunFrameLoop() {
    while (QuitFlag == 0 && RunFramePass()) {
    }
}
