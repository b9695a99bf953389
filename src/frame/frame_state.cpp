// Storage of the frame's shared state, and the reset that brings every frame global back.
#include "frame/frame_state.h"

#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_loop.h"
#include "frame/input_replay.h"
#include "frame/miracles.h"
#include "frame/resources.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"

// Defines the frame's shared globals with their start values. ResetFrameState sets the same values
// again and then calls each other file's Clear function and SetDataDefaults, so any start value
// changed in one place must also be changed in the other. MakeFrameColours fills the colours once
// the kit runs. GlyphCell is the bounds-checked way to read GlyphHandles.
int32_t SceneId = SceneLogo;
int32_t SceneFrame = 0;
uint32_t GlobalFrame = 0;
int32_t FrameStartTime = 0;
int32_t HitStop = 0;
int32_t SlowMotion = 0;
uint8_t FrameSkip = 0;
int32_t StageSessionFlag = 1;
int32_t QuitFlag = 0;
uint8_t ScreenCaptureRequest = 0;
int32_t ZoomFadeTimer = 0;
int CaptureGraph = -1;
int32_t StageNumber = 0;

unsigned int ColourWhite, ColourBlack, ColourRed, ColourGreen, ColourBlue, ColourYellow, ColourViolet,
    ColourCyan, ColourPink;

int MessageFont = -1;
int GlyphHandles[GlyphSheet.frames];
int SmallDigitHandles[SmallDigitSheet.frames];

// A new frame global gets its start value here (or in its own file's Clear function).
void ResetFrameState() {
    SceneId = SceneLogo;
    SceneFrame = 0;
    GlobalFrame = 0;
    FrameStartTime = 0;
    HitStop = 0;
    SlowMotion = 0;
    FrameSkip = 0;
    StageSessionFlag = 1;
    QuitFlag = 0;
    ScreenCaptureRequest = 0;
    ZoomFadeTimer = 0;
    CaptureGraph = -1;
    StageNumber = 0;
    ColourWhite = ColourBlack = ColourRed = ColourGreen = ColourBlue = ColourYellow = ColourViolet =
        ColourCyan = ColourPink = 0;
    MessageFont = -1;
    // The handles reset to 0, not to -1 like MessageFont and CaptureGraph.
    std::memset(GlyphHandles, 0, sizeof GlyphHandles);
    std::memset(SmallDigitHandles, 0, sizeof SmallDigitHandles);

    ClearFrameLoopState();
    ClearHoldCounters();
    ClearReplayState();
    ClearMiracleState();
    ClearResourceHandles();
    // The random generator returns to a value-initialized state.
    Random = RandomState{};
    // Runs last, so the data blocks end at their defaults whatever the calls before did.
    SetDataDefaults();
}

void MakeFrameColours() {
    ColourWhite = GetColor(255, 255, 255);
    ColourBlack = GetColor(0, 0, 0);
    ColourRed = GetColor(255, 0, 0);
    ColourGreen = GetColor(0, 255, 0);
    ColourBlue = GetColor(0, 0, 255);
    ColourYellow = GetColor(255, 255, 0);
    ColourViolet = GetColor(160, 96, 255);
    ColourCyan = GetColor(0, 255, 255);
    ColourPink = GetColor(255, 214, 214);
}

// A cell that is negative or at least GlyphCellCount returns -1 and never indexes the array.
int GlyphCell(int32_t cell) { return cell >= 0 && cell < GlyphCellCount ? GlyphHandles[cell] : -1; }
