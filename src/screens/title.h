// The title's state (menu item, countdown, idle count, item frames, slide), the stage
// choice's bound, the replay list the title fills for the replay-list screen, and the
// backdrop that the title and the menu screens 15 to 18 draw.
#pragma once

#include <cstdint>

enum TitleItem {
    TitlePrompt = -1, TitleStart = 0, TitleHighScores = 1, TitleReplays = 2, TitleSettings = 3,
    TitleRecords = 4, TitleQuit = 5, TitleStageChoice = 6
};

extern int32_t TitleMenuItem;    // TitleItem
extern int32_t TitleCountdown;   // frames until the confirmed item acts; 0 when none
extern int32_t TitleIdleFrames;  // towards the attract demo
extern int32_t TitleItemFrames;  // since the item last changed
extern int32_t TitleSlide;       // -12..12, the last move's slide

// The title's state and the replay list back to their start values (all zero).
void ClearTitleState();

// The highest stage the choice offers: the first stage not cleared, or 7 (H).
int32_t StageChoiceBound();

// The playable replays found on the last visit to the replays item, in name order.
constexpr int ReplayListSize = 30;
constexpr int ReplayListNameSize = 32;
extern char ReplayListFileName[ReplayListSize][ReplayListNameSize];
extern uint32_t ReplayListNameGlyphs[ReplayListSize][3];
extern int32_t ReplayListScore[ReplayListSize];
extern int32_t ReplayListStage[ReplayListSize];
extern int32_t ReplayListCount;
// Lists "Replay\kvo_*.rep": regular files with safe names whose header keeps the playback
// rules, at most 30; every row is zeroed first.
void ScanReplayList();

// The demo the title plays after 1,800 idle frames, in the Replay folder.
constexpr const char* AttractDemoName = "demo1.dat";

// The whole title picture, or the menu screens' backdrop, from the state above.
void DrawTitleBackdrop();
