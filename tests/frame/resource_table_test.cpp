// The resource names and layouts the loader and the resource builder share.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "frame/resource_table.h"
#include "frame/sheet_slots.h"

// Sample rows are checked by slot; for example, slot 44 is pl03 with 22 frames on a 6 by 4 grid of
// 96 by 96 cells. Then every real row must hold 1 to 256 frames, no more than its grid has cells,
// and a name shorter than 16 characters.
TEST(SpriteSheetTable, KnownEntriesAndEndRow) {
    struct Case { int slot; const char* name; int frames, columns, rows, w, h; };
    const Case cases[] = {
        {0, "atom", 1, 1, 1, 640, 480},   {9, "font01", 6, 1, 6, 128, 26},
        {40, "block", 256, 16, 16, 32, 32}, {44, "pl03", 22, 6, 4, 96, 96},
        {58, "en10", 20, 5, 4, 96, 96},   {96, "ef37", 2, 1, 2, 364, 10},
        {113, "tef01", 1, 1, 1, 1280, 256}, {122, "w_list2", 1, 1, 1, 108, 128},
    };
    for (const Case& c : cases) {
        const SpriteSheetEntry& e = SpriteSheetTable[c.slot];
        EXPECT_STREQ(e.name, c.name) << c.slot;
        EXPECT_EQ(e.frames, c.frames) << c.slot;
        EXPECT_EQ(e.columns, c.columns) << c.slot;
        EXPECT_EQ(e.rows, c.rows) << c.slot;
        EXPECT_EQ(e.cellWidth, c.w) << c.slot;
        EXPECT_EQ(e.cellHeight, c.h) << c.slot;
    }
    // Past the last real slot sits an end row marked by frames of -1, so the table has
    // SpriteSheetCount + 1 rows.
    EXPECT_EQ(SpriteSheetTable[SpriteSheetCount].frames, -1);
    for (int s = 0; s < SpriteSheetCount; ++s) {
        const SpriteSheetEntry& e = SpriteSheetTable[s];
        EXPECT_GT(e.frames, 0) << s;
        // Frames may leave cells empty: pl03 puts 22 frames in 6 × 4 = 24 cells, while en10 fills
        // its 5 × 4 = 20 exactly.
        EXPECT_LE(e.frames, e.columns * e.rows) << s;
        EXPECT_LE(e.frames, 256) << s;
        EXPECT_LT(std::strlen(e.name), 16u) << s;
    }
}

// For StageEnemySheetSlot the entry follows the stage: stage 3 gives en13 with 160 by 160 cells
// and 20 frames, and stage 7 gives en17 with 96-wide cells. Any other slot, such as 57, keeps its
// table row whatever the stage.
TEST(SpriteSheetTable, EnemySheetFollowsTheStage) {
    SpriteSheetEntry d = SpriteSheetForStage(StageEnemySheetSlot, 3);
    EXPECT_STREQ(d.name, "en13");
    EXPECT_EQ(d.cellWidth, 160);
    EXPECT_EQ(d.cellHeight, 160);
    EXPECT_EQ(d.frames, 20);
    SpriteSheetEntry h = SpriteSheetForStage(StageEnemySheetSlot, 7);
    EXPECT_STREQ(h.name, "en17");
    EXPECT_EQ(h.cellWidth, 96);
    EXPECT_STREQ(SpriteSheetForStage(57, 3).name, "en01");
}

// The file list names 130 distinct sheets, among them "en1" followed by each stage number below
// StageCount. Like the table, it ends with a row whose frames are -1.
TEST(SpriteSheetTable, FileListCoversEveryVariantOnce) {
    std::set<std::string> names;
    // The set keeps each name once, so its size counts distinct file names, not list rows.
    for (int i = 0; i < SpriteSheetFileCount; ++i) names.insert(SpriteSheetFile(i).name);
    EXPECT_EQ(names.size(), 130u);
    for (int s = 0; s < StageCount; ++s) EXPECT_TRUE(names.count("en1" + std::to_string(s)));
    EXPECT_EQ(SpriteSheetFile(SpriteSheetFileCount).frames, -1);
}

// Sound effect ids index their file names, and the table holds 34 distinct names. The glyph sheet
// has 78 frames in rows 520 pixels wide (columns times cell width), and small digits are 13 pixels
// high.
TEST(ResourceNames, SoundEffectsAndGlyphSheets) {
    EXPECT_STREQ(SoundEffectTable[SeSelect], "select");
    EXPECT_STREQ(SoundEffectTable[SeHit], "hit");
    EXPECT_STREQ(SoundEffectTable[SeCaution], "caution");
    EXPECT_STREQ(SoundEffectTable[SeEshot3], "eshot3");
    std::set<std::string> names(SoundEffectTable, SoundEffectTable + SoundEffectCount);
    EXPECT_EQ(names.size(), 34u);
    EXPECT_EQ(GlyphSheet.frames, 78);
    EXPECT_EQ(GlyphSheet.columns * GlyphSheet.cellWidth, 520);
    EXPECT_EQ(SmallDigitSheet.cellHeight, 13);
}

// Every slot's name is its sheet's file: a sheet put into the table shifts the slots after it.
TEST(SheetSlots, NameTheirSheets) {
    // Each slot constant is paired with the file name its table row must carry.
    const struct {
        int slot;
        const char* name;
    } slots[] = {
        {SheetAtom, "atom"}, {SheetWin1, "win1"}, {SheetWin2, "win2"}, {SheetWin3, "win3"},
        {SheetWin4, "win4"}, {SheetWin5, "win5"}, {SheetWin6, "win6"}, {SheetWin7, "win7"},
        {SheetWin8, "win8"}, {SheetFont01, "font01"}, {SheetFont02, "font02"}, {SheetFont03, "font03"},
        {SheetFont04, "font04"}, {SheetFont05, "font05"}, {SheetFont07, "font07"}, {SheetFont08, "font08"},
        {SheetFont09, "font09"}, {SheetFont10, "font10"}, {SheetFont12, "font12"}, {SheetFont13, "font13"},
        {SheetFont14, "font14"}, {SheetFont15, "font15"}, {SheetFont16, "font16"}, {SheetFont17, "font17"},
        {SheetFont18, "font18"}, {SheetFont19, "font19"}, {SheetFont20, "font20"}, {SheetFont21, "font21"},
        {SheetFont22, "font22"}, {SheetCut, "cut"}, {SheetCLogo, "c_logo"}, {SheetCLogo2, "c_logo2"},
        {SheetBack, "back"}, {SheetBack2, "back2"}, {SheetTit1, "tit1"}, {SheetTit2, "tit2"},
        {SheetTit3, "tit3"}, {SheetCsl, "csl"}, {SheetRank, "rank"}, {SheetRank2, "rank2"},
        {SheetBlock, "block"}, {SheetPl00, "pl00"}, {SheetPl01, "pl01"}, {SheetPl02, "pl02"},
        {SheetPl03, "pl03"}, {SheetPl04, "pl04"}, {SheetPl05, "pl05"}, {SheetPl06, "pl06"},
        {SheetPl02b, "pl02b"}, {SheetPl50, "pl50"}, {SheetPl51, "pl51"}, {SheetPl52, "pl52"},
        {SheetPl53, "pl53"}, {SheetDl, "dl"}, {SheetKy, "ky"}, {SheetKy2, "ky2"},
        {SheetIt, "it"}, {SheetEn01, "en01"}, {SheetEn10, "en10"}, {SheetEf01, "ef01"},
        {SheetEf02, "ef02"}, {SheetEf03, "ef03"}, {SheetEf04, "ef04"}, {SheetEf05, "ef05"},
        {SheetEf06, "ef06"}, {SheetEf07, "ef07"}, {SheetEf08, "ef08"}, {SheetEf09, "ef09"},
        {SheetEf10, "ef10"}, {SheetEf11, "ef11"}, {SheetEf12, "ef12"}, {SheetEf13, "ef13"},
        {SheetEf14, "ef14"}, {SheetEf15, "ef15"}, {SheetEf16, "ef16"}, {SheetEf17, "ef17"},
        {SheetEf18, "ef18"}, {SheetEf19, "ef19"}, {SheetEf20, "ef20"}, {SheetEf20b, "ef20b"},
        {SheetEf21, "ef21"}, {SheetEf22, "ef22"}, {SheetEf23, "ef23"}, {SheetEf24, "ef24"},
        {SheetEf25, "ef25"}, {SheetEf26, "ef26"}, {SheetEf27, "ef27"}, {SheetEf28, "ef28"},
        {SheetEf29, "ef29"}, {SheetEf30, "ef30"}, {SheetEf31, "ef31"}, {SheetEf32, "ef32"},
        {SheetEf33, "ef33"}, {SheetEf34, "ef34"}, {SheetEf35, "ef35"}, {SheetEf36, "ef36"},
        {SheetEf37, "ef37"}, {SheetEf38, "ef38"}, {SheetEf39, "ef39"}, {SheetEf40, "ef40"},
        {SheetEf41, "ef41"}, {SheetEf42, "ef42"}, {SheetEf43, "ef43"}, {SheetEf44, "ef44"},
        {SheetEf45, "ef45"}, {SheetEf46, "ef46"}, {SheetEmo01, "emo01"}, {SheetEmo02, "emo02"},
        {SheetEmo03, "emo03"}, {SheetEmo04, "emo04"}, {SheetEmo05, "emo05"}, {SheetEmo06, "emo06"},
        {SheetEmo07, "emo07"}, {SheetTef01, "tef01"}, {SheetTef02, "tef02"}, {SheetFace, "face"},
        {SheetLife, "life"}, {SheetEd, "ed"}, {SheetXx, "xx"}, {SheetXx2, "xx2"},
        {SheetXx3, "xx3"}, {SheetWList, "w_list"}, {SheetWList2, "w_list2"},
    };
    // If a sheet is inserted into SpriteSheetTable without moving the later constants, each
    // following slot reads its neighbour's name and fails here.
    for (const auto& s : slots) EXPECT_STREQ(SpriteSheetTable[s.slot].name, s.name) << s.slot;
}
