// The high-score table (scene 15) and the replay list (scene 17): the stage shown, the
// list's cursor, page and start countdown, and the page slide the two screens share.
// Every one of them is 0 whenever either screen is left, so each visit opens afresh.
#pragma once

#include <cstdint>

extern int32_t HighScoreStage;        // 0..7, the stage whose top five is shown
extern int32_t PageSlide;             // -12..12: +12 after a step forward, -12 after a step back
extern int32_t ReplayListCursor;      // the chosen row, an index into the whole list
extern int32_t ReplayListPage;        // page p shows rows 10p..10p+9
extern int32_t ReplayStartCountdown;  // 32 on a confirm, down to the playback's start

constexpr int32_t ReplayListPageRows = 10;

// Both screens' state back to 0.
void ClearListScreenState();
