// The resource names and layouts the loader and the resource builder share.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "frame/resource_table.h"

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
    EXPECT_EQ(SpriteSheetTable[SpriteSheetCount].frames, -1);
    for (int s = 0; s < SpriteSheetCount; ++s) {
        const SpriteSheetEntry& e = SpriteSheetTable[s];
        EXPECT_GT(e.frames, 0) << s;
        EXPECT_LE(e.frames, e.columns * e.rows) << s;
        EXPECT_LE(e.frames, 256) << s;
        EXPECT_LT(std::strlen(e.name), 16u) << s;
    }
}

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

TEST(SpriteSheetTable, FileListCoversEveryVariantOnce) {
    std::set<std::string> names;
    for (int i = 0; i < SpriteSheetFileCount; ++i) names.insert(SpriteSheetFile(i).name);
    EXPECT_EQ(names.size(), 130u);
    for (int s = 0; s < StageCount; ++s) EXPECT_TRUE(names.count("en1" + std::to_string(s)));
    EXPECT_EQ(SpriteSheetFile(SpriteSheetFileCount).frames, -1);
}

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
