// The frame's shared state: scene id and frame counters, hit-stop and slow motion,
// the quit and capture flags, the stage number, the nine colours, the message font
// and the glyph sheets made at start-up; and the one reset of every frame global.
#pragma once

#include <cstdint>

#include "frame/resource_table.h"

enum SceneNumber {
    SceneTitle = 0,
    SceneStage = 4,
    SceneResults = 5,
    SceneQuit = 6,
    SceneEndingPicture = 7,
    SceneCredits = 8,
    SceneLogo = 9,
    SceneHighScores = 15,
    SceneKeyConfig = 16,
    SceneReplayList = 17,
    SceneConfig = 18,
    SceneRecords = 20,
    SceneMapEditor = 50
};

extern int32_t SceneId;           // starts at SceneLogo
extern int32_t SceneFrame;        // stands still while HitStop runs
extern uint32_t GlobalFrame;      // never reset
extern int32_t FrameStartTime;    // GetNowCount at the start of the pass
extern int32_t HitStop;
extern int32_t SlowMotion;        // frames that each wait 51 ms more
extern uint8_t FrameSkip;         // this pass belongs to double-speed play
extern int32_t StageSessionFlag;  // 0 sends a running stage back to the title
extern int32_t QuitFlag;
extern uint8_t ScreenCaptureRequest;
extern int32_t ZoomFadeTimer;
extern int CaptureGraph;

// The current stage, 0..7 for A..H: set by the title, the map editor and a replay.
extern int32_t StageNumber;

extern unsigned int ColourWhite, ColourBlack, ColourRed, ColourGreen, ColourBlue, ColourYellow,
    ColourViolet, ColourCyan, ColourPink;

extern int MessageFont;
constexpr int GlyphCellCount = GlyphSheet.frames;
extern int GlyphHandles[GlyphCellCount];
extern int SmallDigitHandles[SmallDigitSheet.frames];

// Every frame global back to its start value, as when the program starts: this file's
// state, the loop's counters, input and replay state (a replay in progress is dropped,
// not written), the miracle banner, the resource handles and the data blocks' defaults.
// Calls nothing in the kit, so it may run before DxLib_Init. Tables built once (the trig
// tables, the GBK texts) are no state and stay.
void ResetFrameState();
// The nine colours, from the kit once it runs.
void MakeFrameColours();

// Graph of glyph cell `cell`, or -1 (draws nothing) outside the sheet's 78 cells: callers
// that compute a cell (a letter number past Z, a digit style) reach no other memory.
int GlyphCell(int32_t cell);
