// The replay save dialog the results open on YES: the ten slots' summaries, the dialog's
// step and slot cursor, and its frame (input, drawing) in the results overlay's place.
#pragma once

#include <cstdint>

constexpr int ReplaySlotCount = 10;

// One slot's replay as the dialog shows it; a first glyph GlyphUnset marks an empty slot.
struct ReplaySlotSummary {
    uint32_t nameGlyphs[3];
    int32_t score;
    int32_t stage;
};
extern ReplaySlotSummary ReplaySlotSummaries[ReplaySlotCount];

extern int32_t ReplayDialogStep;  // 0 choosing a slot, 1 naming the replay
extern int32_t ReplayDialogSlot;  // 0..9 for slots 1..10; kept from one results to the next

// Every slot judged as playback judges a file: one that would not play shows as empty.
void ReadReplaySlotSummaries();
// One frame of the dialog: input, drawing, and ResultsFrame + 1.
void ReplaySaveDialog();
