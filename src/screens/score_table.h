// One stage's top five in a ScoreRecord: where a final score enters, the rows it moves
// down, and the name stored into its row. Pure functions over the record they are given;
// every score comparison is unsigned.
#pragma once

#include <cstdint>

#include "frame/data_files.h"

// A score enters when it beats row 4; one equal to row 4 stays out.
bool EntersTopFive(const ScoreRecord& record, uint32_t score);
// Files the score below every row it does not beat (a tie goes below the equal row), moving
// the rows under it down with their faiths and names; row 4 falls out. Row 0 also takes the
// grade; the other grades never move. The row taken, or -1 when the score stays out.
int32_t InsertTopScore(ScoreRecord& record, uint32_t score, int32_t maxFaith, int32_t avgFaith, uint8_t grade);
// The row's name from three entry glyphs, END and unset stored as blanks.
void StoreTopName(ScoreRecord& record, int32_t row, const uint8_t glyphs[3]);
