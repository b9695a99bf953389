// The results overlay of scene 5: its phase counters and the top-five row a new score took
// (ResultsFrame sits with the run record, FinalScore and EntryName with the replay state,
// EntryCursor with the name entry), and the one reset of all of it.
#pragma once

#include <cstdint>

extern int32_t EntryRow;          // row 0..4 the new score took
extern int32_t QuestionFrame;     // 0 until the replay question opens, then counts
extern int32_t ReplayDialogOpen;  // the replay save dialog runs in the overlay's place
extern int32_t ExitFrame;         // 0, then 1..48 through the closing fade

constexpr int32_t ResultsExitFrames = 48;

// The run's final score: score + 10,000 (lap + 1) + 80 avgFaith + 50 maxFaith, wrapping.
uint32_t ComputeFinalScore();
// The tally's and the question's slide: a cubic ease from 0 to 640 over 30 frames.
int32_t ResultsSlide(int32_t n);

// The results and the replay save dialog back to their start values (the dialog's slot
// cursor on slot 1, the slot summaries empty).
void ClearResultsState();
