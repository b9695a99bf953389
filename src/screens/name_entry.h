// The three-glyph name entry the results screen and the replay save dialog share: the
// glyph numbers names use, the glyph cycle, the cursor (EntryCursor; the glyphs are the
// frame's EntryName) and one frame of the entry's input.
#pragma once

#include <cstdint>

#include "frame/resource_table.h"  // GlyphEnd, GlyphBack

// Cells of the glyph sheet as names and the screens around them use them.
constexpr int32_t GlyphA = GlyphLetterFirst;
constexpr int32_t GlyphZ = 51;
constexpr int32_t GlyphTimes = 49;     // the tally's times sign
constexpr int32_t GlyphExtraFirst = 52;
constexpr int32_t GlyphPercent = 54;
constexpr int32_t GlyphCursor = 62;
constexpr int32_t GlyphPoint = 66;
constexpr int32_t GlyphBlank = 75;     // a blank position as the score table stores it
constexpr int32_t GlyphUnset = 99;     // not chosen yet; never drawn

constexpr int32_t LetterGlyph(char c) { return GlyphA + (c - 'A'); }

// Position 0..3 of the name; during the replay question the choice (0 NO, 1 YES).
extern int32_t EntryCursor;

// One step of the cycle at a position: 0..2 run A..Z, 0..9, 52..74 and back to A; 3 toggles
// END and BACK. Exactly one wrap applies per step.
int32_t NextNameGlyph(int32_t glyph, int32_t position);
int32_t PreviousNameGlyph(int32_t glyph, int32_t position);

enum NameEntryOutcome { NameEntryGoesOn, NameEntryEnded, NameEntryLeft };
// One frame of input on EntryName and EntryCursor: RIGHT, LEFT, then ATTACK, or JUMP when
// ATTACK was not pressed. Ended: ATTACK on END (enter sound played). JUMP at position 0
// changes nothing, unless `jumpLeavesAtStart`: then position 0 becomes unset and the
// outcome is Left.
NameEntryOutcome StepNameEntry(bool jumpLeavesAtStart);
