// Top-five insertion and the name store.
#include "screens/score_table.h"

#include <cstring>

#include "screens/name_entry.h"

// The stored int32_t is read as its unsigned bit pattern, so a negative stored value ranks above
// every positive score.
static uint32_t Top(const ScoreRecord& record, int row) { return static_cast<uint32_t>(record.top[row]); }

bool EntersTopFive(const ScoreRecord& record, uint32_t score) { return score > Top(record, 4); }

static void MoveRowDown(ScoreRecord& record, int row) {
    record.top[row + 1] = record.top[row];
    record.topMaxFaith[row + 1] = record.topMaxFaith[row];
    record.topAvgFaith[row + 1] = record.topAvgFaith[row];
    std::memcpy(record.topName[row + 1], record.topName[row], sizeof record.topName[row]);
}

int32_t InsertTopScore(ScoreRecord& record, uint32_t score, int32_t maxFaith, int32_t avgFaith, uint8_t grade) {
    if (!EntersTopFive(record, score)) return -1;
    int row = 0;
    // The loop climbs from row 3 and shifts each beaten row down. Example: rows 900, 700, 500,
    // 300, 100 and score 600 move rows 3 and 2 down, stop at 700 with row 2, and leave 900, 700,
    // 600, 500, 300.
    for (int k = 3; k >= 0; --k) {
        if (score <= Top(record, k)) {
            row = k + 1;
            break;
        }
        MoveRowDown(record, k);
    }
    record.top[row] = static_cast<int32_t>(score);
    record.topMaxFaith[row] = maxFaith;
    record.topAvgFaith[row] = avgFaith;
    if (row == 0) record.topGrade[0] = grade;
    return row;
}

void StoreTopName(ScoreRecord& record, int32_t row, const uint8_t glyphs[3]) {
    // The -1 that InsertTopScore returns for a score that stays out stores nothing here.
    if (row < 0 || row > 4) return;
    for (int i = 0; i < 3; ++i) {
        const int32_t g = glyphs[i];
        record.topName[row][i] = static_cast<uint8_t>(g == GlyphEnd || g == GlyphUnset ? GlyphBlank : g);
    }
}
