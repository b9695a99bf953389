// The frame's resource names and cell layouts (pure data, shared with the resource builder).
#include "frame/resource_table.h"

#include <cstdio>

// Indexed by slot, the number after each row. Frames may be fewer than columns × rows, which
// leaves the grid's last cells unused: rank has 13 cells in a 5 × 3 grid, and pl03 has 22 in a 6 ×
// 4 grid. The closing row, with an empty name and frames −1, is what both lookups below return for
// an index outside their range.
const SpriteSheetEntry SpriteSheetTable[SpriteSheetCount + 1] = {
    {"atom", 1, 1, 1, 640, 480},  // 0
    {"win1", 1, 1, 1, 160, 480},  // 1
    {"win2", 1, 1, 1, 160, 480},  // 2
    {"win3", 1, 1, 1, 160, 480},  // 3
    {"win4", 1, 1, 1, 160, 480},  // 4
    {"win5", 1, 1, 1, 160, 480},  // 5
    {"win6", 1, 1, 1, 160, 480},  // 6
    {"win7", 1, 1, 1, 512, 64},  // 7
    {"win8", 1, 1, 1, 672, 512},  // 8
    {"font01", 6, 1, 6, 128, 26},  // 9
    {"font02", 10, 10, 1, 60, 64},  // 10
    {"font03", 2, 1, 2, 348, 54},  // 11
    {"font04", 3, 1, 3, 430, 54},  // 12
    {"font05", 6, 1, 6, 160, 32},  // 13
    {"font07", 6, 1, 6, 180, 60},  // 14
    {"font08", 1, 1, 1, 140, 16},  // 15
    {"font09", 8, 1, 8, 150, 60},  // 16
    {"font10", 9, 1, 9, 60, 24},  // 17
    {"font12", 13, 1, 13, 256, 26},  // 18
    {"font13", 10, 10, 1, 160, 160},  // 19
    {"font14", 2, 1, 2, 68, 28},  // 20
    {"font15", 2, 1, 2, 72, 18},  // 21
    {"font16", 6, 1, 6, 256, 32},  // 22
    {"font17", 6, 1, 6, 136, 36},  // 23
    {"font18", 8, 1, 8, 128, 24},  // 24
    {"font19", 1, 1, 1, 72, 18},  // 25
    {"font20", 17, 1, 17, 154, 22},  // 26
    {"font21", 1, 1, 1, 360, 40},  // 27
    {"font22", 4, 4, 1, 150, 146},  // 28
    {"cut", 1, 1, 1, 640, 480},  // 29
    {"c_logo", 1, 1, 1, 203, 47},  // 30
    {"c_logo2", 1, 1, 1, 170, 10},  // 31
    {"back", 1, 1, 1, 640, 480},  // 32
    {"back2", 2, 2, 1, 320, 480},  // 33
    {"tit1", 1, 1, 1, 420, 96},  // 34
    {"tit2", 1, 1, 1, 420, 64},  // 35
    {"tit3", 1, 1, 1, 420, 32},  // 36
    {"csl", 2, 2, 1, 24, 24},  // 37
    {"rank", 13, 5, 3, 192, 180},  // 38
    {"rank2", 13, 1, 13, 200, 32},  // 39
    {"block", 256, 16, 16, 32, 32},  // 40
    {"pl00", 4, 4, 1, 96, 96},  // 41
    {"pl01", 6, 6, 1, 96, 96},  // 42
    {"pl02", 2, 2, 1, 96, 96},  // 43
    {"pl03", 22, 6, 4, 96, 96},  // 44
    {"pl04", 5, 5, 1, 96, 96},  // 45
    {"pl05", 1, 1, 1, 96, 96},  // 46
    {"pl06", 1, 1, 1, 96, 96},  // 47
    {"pl02b", 1, 1, 1, 32, 32},  // 48
    {"pl50", 4, 4, 1, 96, 96},  // 49
    {"pl51", 4, 4, 1, 96, 96},  // 50
    {"pl52", 4, 4, 1, 96, 96},  // 51
    {"pl53", 25, 5, 5, 96, 96},  // 52
    {"dl", 2, 1, 2, 64, 64},  // 53
    {"ky", 3, 3, 1, 64, 64},  // 54
    {"ky2", 1, 1, 1, 96, 48},  // 55
    {"it", 5, 3, 2, 32, 32},  // 56
    {"en01", 18, 2, 9, 32, 32},  // 57
    {"en10", 20, 5, 4, 96, 96},  // 58
    {"ef01", 1, 1, 1, 128, 128},  // 59
    {"ef02", 2, 1, 2, 128, 128},  // 60
    {"ef03", 18, 5, 4, 64, 64},  // 61
    {"ef04", 1, 1, 1, 128, 128},  // 62
    {"ef05", 1, 1, 1, 64, 64},  // 63
    {"ef06", 20, 5, 4, 48, 48},  // 64
    {"ef07", 1, 1, 1, 320, 240},  // 65
    {"ef08", 12, 6, 2, 256, 256},  // 66
    {"ef09", 1, 1, 1, 32, 32},  // 67
    {"ef10", 1, 1, 1, 256, 256},  // 68
    {"ef11", 2, 2, 1, 128, 128},  // 69
    {"ef12", 2, 1, 2, 128, 128},  // 70
    {"ef13", 2, 2, 1, 64, 64},  // 71
    {"ef14", 1, 1, 1, 256, 256},  // 72
    {"ef15", 1, 1, 1, 256, 256},  // 73
    {"ef16", 1, 1, 1, 512, 512},  // 74
    {"ef17", 1, 1, 1, 64, 64},  // 75
    {"ef18", 16, 1, 16, 100, 36},  // 76
    {"ef19", 1, 1, 1, 16, 16},  // 77
    {"ef20", 1, 1, 1, 256, 256},  // 78
    {"ef20b", 1, 1, 1, 256, 256},  // 79
    {"ef21", 1, 1, 1, 256, 256},  // 80
    {"ef22", 2, 1, 2, 256, 64},  // 81
    {"ef23", 1, 1, 1, 360, 360},  // 82
    {"ef24", 1, 1, 1, 256, 256},  // 83
    {"ef25", 1, 1, 1, 256, 256},  // 84
    {"ef26", 1, 1, 1, 64, 64},  // 85
    {"ef27", 4, 4, 1, 42, 48},  // 86
    {"ef28", 18, 5, 4, 64, 64},  // 87
    {"ef29", 18, 5, 4, 64, 64},  // 88
    {"ef30", 20, 5, 4, 48, 48},  // 89
    {"ef31", 20, 5, 4, 48, 48},  // 90
    {"ef32", 1, 1, 1, 128, 128},  // 91
    {"ef33", 1, 1, 1, 32, 32},  // 92
    {"ef34", 1, 1, 1, 64, 64},  // 93
    {"ef35", 1, 1, 1, 128, 128},  // 94
    {"ef36", 1, 1, 1, 48, 48},  // 95
    {"ef37", 2, 1, 2, 364, 10},  // 96
    {"ef38", 16, 4, 4, 64, 64},  // 97
    {"ef39", 3, 3, 1, 64, 32},  // 98
    {"ef40", 3, 3, 1, 32, 32},  // 99
    {"ef41", 1, 1, 1, 512, 512},  // 100
    {"ef42", 4, 4, 1, 32, 32},  // 101
    {"ef43", 3, 3, 1, 96, 96},  // 102
    {"ef44", 10, 10, 1, 64, 64},  // 103
    {"ef45", 2, 1, 2, 266, 154},  // 104
    {"ef46", 3, 3, 1, 80, 82},  // 105
    {"emo01", 4, 4, 1, 48, 48},  // 106
    {"emo02", 8, 8, 1, 48, 48},  // 107
    {"emo03", 6, 6, 1, 48, 48},  // 108
    {"emo04", 6, 6, 1, 48, 48},  // 109
    {"emo05", 6, 6, 1, 48, 48},  // 110
    {"emo06", 6, 6, 1, 48, 48},  // 111
    {"emo07", 6, 6, 1, 48, 48},  // 112
    {"tef01", 1, 1, 1, 1280, 256},  // 113
    {"tef02", 8, 1, 8, 300, 168},  // 114
    {"face", 14, 7, 2, 64, 64},  // 115
    {"life", 6, 6, 1, 32, 32},  // 116
    {"ed", 1, 1, 1, 640, 480},  // 117
    {"xx", 1, 1, 1, 640, 480},  // 118
    {"xx2", 3, 1, 3, 600, 180},  // 119
    {"xx3", 12, 1, 12, 350, 32},  // 120
    {"w_list", 20, 10, 2, 108, 128},  // 121
    {"w_list2", 1, 1, 1, 108, 128},  // 122
    {"", -1, 0, 0, 0, 0},
};

// Works on a copy, so renaming the enemy sheet never alters the table, and the next call with
// another stage starts again from the table's "en10".
SpriteSheetEntry SpriteSheetForStage(int slot, int stageNumber) {
    // Negative slots and slots from 123 up give the end row, which is marked by frames −1.
    if (slot < 0 || slot >= SpriteSheetCount) return SpriteSheetTable[SpriteSheetCount];
    SpriteSheetEntry entry = SpriteSheetTable[slot];
    // Only slot 58 depends on the stage. Stage 3 gives "en13" with 160 × 160 cells, while frames
    // 20 and the 5 × 4 grid stay as the table has them. Stage 5 gives "en15" at the table's 96 ×
    // 96.
    if (slot == StageEnemySheetSlot) {
        // One digit of stage number: the game only ever holds 0..7 here.
        std::snprintf(entry.name, sizeof entry.name, "en1%d", stageNumber);
        if (stageNumber == StageEnemyLargeStage) {
            entry.cellWidth = StageEnemyLargeCell;
            entry.cellHeight = StageEnemyLargeCell;
        }
    }
    return entry;
}

// Maps a file index to a sheet: 0..57 are table rows as they stand, 58..65 are the enemy sheet for
// stages 0..7, and 66..129 are the table rows after slot 58.
SpriteSheetEntry SpriteSheetFile(int index) {
    // Indices outside 0..129 give the same end row that SpriteSheetForStage gives.
    if (index < 0 || index >= SpriteSheetFileCount) return SpriteSheetTable[SpriteSheetCount];
    if (index < StageEnemySheetSlot) return SpriteSheetTable[index];
    // Index 58 + s goes through SpriteSheetForStage with stage s, so each file index names and
    // cuts the enemy sheet exactly as that function does for the stage.
    if (index < StageEnemySheetSlot + StageCount)
        return SpriteSheetForStage(StageEnemySheetSlot, index - StageEnemySheetSlot);
    // The eight enemy indices stand in for one table row, so the shift is StageCount − 1: index 66
    // gives row 59 ("ef01") and index 129 gives row 122 ("w_list2"), the last row before the end
    // row.
    return SpriteSheetTable[index - StageCount + 1];
}

// Ordered to match SoundEffectId, so an id indexes its name directly; each name fills
// RESOURCE_SOUND_EFFECT_PATH.
const char* const SoundEffectTable[SoundEffectCount] = {
    "select", "enter",  "cancel", "jump",    "dmg",     "doll",    "ponyu",   "sl",     "item",
    "hit",    "doll2",  "god",    "bomb",    "air",     "air2",    "air2b",   "miso",   "edead",
    "bunsha", "fue",    "order",  "oshot1",  "oshot2",  "oshot3",  "caution", "fusion", "miso2",
    "oshot2b", "fusionb", "fusionc", "block", "eshot1", "eshot2", "eshot3",
};

// Full game paths used as they stand rather than through a format; the index matches the number in
// each file name.
const char* const RuleImagePaths[RuleImageCount] = {"Resource\\bld00.dat", "Resource\\bld01.dat"};

