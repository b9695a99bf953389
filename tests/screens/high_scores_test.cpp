// The high-score table: stepping through the stages with the slide, leaving and coming
// back on stage A, a row's numbers and name as drawn, the grade, and damaged score files
// (here and in the title's stage choice) drawing nothing outside the sheets.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <set>

#include "glyph_row.h"
#include "screen_fixture.h"
#include "screens/list_screens.h"
#include "frame/sheet_slots.h"

namespace {

class HighScores : public ScreenTest {
public:
    void SetUp() override {
        ScreenTest::SetUp();
        LoadGlyphSheets();
        ClearListScreenState();
        Open();
    }
    // The screen as the title's item leaves it, at a SceneFrame with no grade flash.
    static void Open() {
        SceneId = SceneHighScores;
        SceneFrame = 600;
        TitleMenuItem = TitleHighScores;
    }
    // The stage title's x minus its place: this frame's slide offset; -1000 when not drawn.
    static int DrawnOffset() {
        const headless::KitCall* title = FindDraw(SheetFont09, HighScoreStage);
        return title != nullptr && title->y == 116 ? title->x - 160 : -1000;
    }
};

struct Step {
    const char* name;
    int32_t from;
    uint32_t bits;
    int32_t to;
    int32_t slideAfter;  // PageSlide once the frame's own step is taken
    int offset;          // drawn on the frame of the press
    int selects;
};

TEST_F(HighScores, StepsWrapAndABothWaysPressKeepsTheStage) {
    const Step steps[] = {
        {"down from H", 7, PadDown, 0, 11, 16, 1},
        {"right from H", 7, PadRight, 0, 11, 16, 1},
        {"up from A", 0, PadUp, 7, -11, -16, 1},
        {"left from A", 0, PadLeft, 7, -11, -16, 1},
        {"down and up", 3, PadDown | PadUp, 3, -11, -16, 2},
        {"right and left", 3, PadRight | PadLeft, 3, -11, -16, 2},
        {"down and right", 3, PadDown | PadRight, 4, 11, 16, 1},
    };
    for (const Step& s : steps) {
        ClearListScreenState();
        HighScoreStage = s.from;
        headless::RecordKitCalls(true);
        PassWith(s.bits);
        EXPECT_EQ(HighScoreStage, s.to) << s.name;
        EXPECT_EQ(PageSlide, s.slideAfter) << s.name;
        EXPECT_EQ(DrawnOffset(), s.offset) << s.name;
        EXPECT_EQ(EffectPlays(MenuSelect), s.selects) << s.name;
        // Held on, the buttons step nothing more.
        for (int i = 0; i < 3; ++i) PassWith(s.bits);
        EXPECT_EQ(HighScoreStage, s.to) << s.name;
        EXPECT_EQ(EffectPlays(MenuSelect), s.selects) << s.name;
        RunFramePass();
    }
}

TEST_F(HighScores, TheNewStageGlidesInWhileTheHeaderAndArrowsStay) {
    const int forward[] = {16, 13, 11, 9, 7, 5, 4, 2, 1, 1, 0, 0};
    headless::RecordKitCalls(true);
    PassWith(PadRight);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(DrawnOffset(), forward[i]) << i;
        EXPECT_EQ(GlyphX(43, 156, 156), 58) << i;  // RANK does not slide
        const headless::KitCall* left = FindDraw(SheetCsl, 0);
        const headless::KitCall* right = FindDraw(SheetCsl, 1);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(left->y, 240);
        EXPECT_EQ(left->blendMode, forward[i] > 0 ? 1 : 0) << i;
        EXPECT_EQ(right->blendMode, 0) << i;
        headless::ClearKitCalls();
        RunFramePass();
    }
    headless::ClearKitCalls();
    PassWith(PadLeft);
    EXPECT_EQ(HighScoreStage, 0);
    EXPECT_EQ(DrawnOffset(), -16);
    EXPECT_EQ(FindDraw(SheetCsl, 1)->blendMode, 1);
}

TEST_F(HighScores, JumpLeavesForTheTitleAndTheNextVisitOpensOnStageA) {
    EnterTitleMenu();
    Press(PadDown);
    PassWith(PadAttack);
    Passes(11);
    ASSERT_EQ(SceneId, SceneHighScores);
    for (int i = 0; i < 5; ++i) Press(PadDown);
    ASSERT_EQ(HighScoreStage, 5);
    const int32_t frame = SceneFrame;
    headless::RecordKitCalls(true);
    PassWith(PadJump | PadDown);
    EXPECT_EQ(SceneId, SceneTitle);
    EXPECT_EQ(SceneFrame, frame + 1);  // the title's clock runs on
    EXPECT_EQ(HighScoreStage, 0);
    EXPECT_EQ(PageSlide, 0);
    EXPECT_EQ(EffectPlays(MenuCancel), 1);
    EXPECT_EQ(EffectPlays(MenuSelect), 1);
    EXPECT_EQ(CountDraws(SheetFont09, 6), 0);  // only the backdrop on the way out
    EXPECT_EQ(GlyphLine(150, 400), "");
    headless::RecordKitCalls(false);
    RunFramePass();
    EXPECT_EQ(TitleMenuItem, TitleHighScores);
    PassWith(PadAttack);
    Passes(11);
    ASSERT_EQ(SceneId, SceneHighScores);
    headless::RecordKitCalls(true);
    RunFramePass();
    EXPECT_EQ(DrawnOffset(), 0);
    EXPECT_EQ(CountDraws(SheetFont09, 0), 1);
}

TEST_F(HighScores, RowsShowPlaceNameScoreTimesTenAndBothFaiths) {
    HighScoreStage = 2;
    ScoreRecord& r = ScoreTable[2];
    r.topMaxFaith[0] = 512;  // row 0: the default 100,000 by TEV, average 0
    r.top[1] = 1000000000;   // drawn capped
    r.topMaxFaith[1] = 9999;
    r.topAvgFaith[1] = 5;
    const uint8_t stored[3] = {75, 0, 52};  // as stored, blank included
    std::memcpy(r.topName[1], stored, 3);
    headless::RecordKitCalls(true);
    RunFramePass();
    EXPECT_EQ(GlyphLine(197, 199), "1STTEV00100000051.2%0.0%");
    EXPECT_EQ(GlyphLine(237, 239), "2ND<75>0<52>9999999990999.9%0.5%");
    EXPECT_EQ(GlyphLine(357, 359), "5TH" "TEV" "00060000" "0" "0.0%0.0%");
    // Eight digits ending at 314, the constant 0 at 330, the faith columns at theirs.
    EXPECT_EQ(GlyphLine(199, 199, 202, 202), "0");
    EXPECT_EQ(GlyphLine(199, 199, 186, 186), "");
    EXPECT_EQ(GlyphLine(199, 199, 314, 330), "00");
    EXPECT_EQ(GlyphLine(199, 199, 392, 430), "512");
    EXPECT_EQ(GlyphX(66, 197, 197), 422);
    EXPECT_EQ(GlyphX(54, 198, 198), 448);
    EXPECT_EQ(GlyphX(66, 237, 237), 422);
    EXPECT_EQ(GlyphX(54, 238, 238), 448);
    EXPECT_EQ(GlyphLine(197, 199, 500, 560), "0.0%");
    EXPECT_EQ(GlyphLine(156, 156), "RANKNAME");
}

TEST_F(HighScores, TheGradeShowsOnlyOnceClearedAndFlashesThreeFramesIn64) {
    HighScoreStage = 4;
    ScoreTable[4].topGrade[0] = 5;
    ScoreTable[4].top[0] = 900000;  // a table with scores but never cleared
    headless::RecordKitCalls(true);
    RunFramePass();
    for (int f = 0; f < 13; ++f) EXPECT_EQ(CountDraws(SheetRank, f) + CountDraws(SheetRank2, f), 0) << f;
    ScoreTable[4].cleared = 1;
    for (int t = 640; t < 704; ++t) {
        SceneFrame = t;
        headless::ClearKitCalls();
        RunFramePass();
        const int draws = t % 64 > 60 ? 2 : 1;
        ASSERT_EQ(CountDraws(SheetRank, 5), draws) << t;
        ASSERT_EQ(CountDraws(SheetRank2, 5), draws) << t;
        const headless::KitCall* big = FindDraw(SheetRank, 5);
        const headless::KitCall* caption = FindDraw(SheetRank2, 5);
        EXPECT_EQ(big->x, 280);
        EXPECT_EQ(big->y, 116);
        EXPECT_EQ(big->scale, 0.5);
        EXPECT_EQ(caption->y, 153);
        EXPECT_EQ(caption->scale, 0.6);
        EXPECT_EQ(big->blendMode, 0);
    }
    SceneFrame = 701;
    headless::ClearKitCalls();
    RunFramePass();
    int added = 0;
    for (const headless::KitCall& c : headless::KitCalls())
        added += c.handle == SheetHandles[SheetRank][5] && c.blendMode == 2 && c.blendParam == 48;
    EXPECT_EQ(added, 1);
}

// Every graph a screen may draw: the glyphs, the small digits, each sheet's own frames and
// the frame's other pictures.
std::set<int> KnownGraphs() {
    std::set<int> known(GlyphHandles, GlyphHandles + GlyphCellCount);
    known.insert(SmallDigitHandles, SmallDigitHandles + SmallDigitSheet.frames);
    for (int slot = 0; slot < SheetSlotCount && slot < SpriteSheetCount; ++slot)
        for (int f = 0; f < SpriteSheetTable[slot].frames && f < SheetFrameCount; ++f) known.insert(SheetHandles[slot][f]);
    known.insert(BackgroundGraph);
    known.insert(CaptureGraph);
    known.insert(BlendHandles, BlendHandles + 8);
    known.erase(-1);
    return known;
}

std::vector<unsigned char> FilledScoreFile(unsigned char byte) { return std::vector<unsigned char>(800, byte); }

std::vector<unsigned char> EdgeScoreFile() {
    std::vector<unsigned char> bytes(800, 0);
    for (int s = 0; s < 8; ++s) {
        ScoreRecord r{};
        const uint8_t names[15] = {76, 77, 78, 99, 255, 73, 74, 75, 26, 128, 200, 10, 25, 52, 72};
        std::memcpy(r.topName, names, 15);
        r.topGrade[0] = static_cast<uint8_t>(13 + 60 * (s % 4));
        r.cleared = static_cast<uint8_t>(s * 37);  // 0 for stage A
        for (int k = 0; k < 5; ++k) {
            r.top[k] = k % 2 == 0 ? INT_MIN : -1;
            r.topMaxFaith[k] = INT_MIN + k;
            r.topAvgFaith[k] = -1 - k;
        }
        std::memcpy(&bytes[100 * s], &r, sizeof r);
    }
    return bytes;
}

std::vector<unsigned char> RandomScoreFile() {
    std::mt19937 bits(20261214);
    std::vector<unsigned char> bytes(800);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(bits() & 0xFF);
    return bytes;
}

void ExpectOnlyKnownGraphs(const std::set<int>& known, const char* file, const char* where) {
    for (const headless::KitCall& c : headless::KitCalls()) {
        if (c.op == headless::CallDrawBox || c.op == headless::CallDrawCircle || c.op == headless::CallDrawString ||
            (c.op >= headless::CallPlaySoundMem && c.op <= headless::CallChangeVolumeSoundMem))
            continue;
        EXPECT_TRUE(known.count(c.handle) == 1) << file << ", " << where << ": graph " << c.handle << " at " << c.x << ","
                                                << c.y;
    }
}

TEST_F(HighScores, DamagedScoreFilesDrawNothingOutsideTheSheets) {
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } files[] = {
        {"all 0xFF", FilledScoreFile(0xFF)},
        {"all 0x80", FilledScoreFile(0x80)},
        {"edges", EdgeScoreFile()},
        {"random", RandomScoreFile()},
    };
    const std::set<int> known = KnownGraphs();
    for (const auto& file : files) {
        WriteBytes("Data/score.sav", file.bytes);
        LoadDataFile("Data\\score.sav", 2);
        ASSERT_EQ(std::memcmp(ScoreTable, file.bytes.data(), 800), 0) << file.name;
        // The table of every stage, on a frame with the grade's flash.
        Open();
        ClearListScreenState();
        headless::RecordKitCalls(true);
        for (int s = 0; s < StageCount; ++s) {
            SceneFrame = 61 + 64 * (10 + s);
            Press(s == 0 ? 0 : PadDown);
            ASSERT_EQ(HighScoreStage, s);
        }
        ExpectOnlyKnownGraphs(known, file.name, "high scores");
        // The title's stage choice over every stage it can show.
        headless::RecordKitCalls(true);
        SceneId = SceneTitle;
        TitleMenuItem = TitleStageChoice;
        TitleCountdown = 0;
        for (int s = 0; s < StageCount; ++s) {
            StageNumber = s;
            SceneFrame = 61 + 64 * (20 + s);
            RunFramePass();
        }
        ExpectOnlyKnownGraphs(known, file.name, "stage choice");
        headless::RecordKitCalls(false);
    }
    // A grade past the sheets shows no picture; names show only the cells the sheet has.
    WriteBytes("Data/score.sav", EdgeScoreFile());
    LoadDataFile("Data\\score.sav", 2);
    Open();
    ClearListScreenState();
    HighScoreStage = 1;  // cleared, grade 73
    headless::RecordKitCalls(true);
    RunFramePass();
    for (int f = 0; f < 13; ++f) EXPECT_EQ(CountDraws(SheetRank, f) + CountDraws(SheetRank2, f), 0) << f;
    EXPECT_EQ(GlyphLine(197, 199, 120, 170), "<76><77>");
    EXPECT_EQ(GlyphLine(237, 239, 120, 170), "<73>");
    EXPECT_EQ(GlyphLine(277, 279, 120, 170), "<74><75>A");
    EXPECT_EQ(GlyphLine(317, 319, 120, 170), "<10>");
    EXPECT_EQ(GlyphLine(357, 359, 120, 170), "<25><52><72>");
    // Negative scores and faiths are read unsigned and capped by the drawing.
    // Row 0: score INT_MIN, highest faith INT_MIN, average -1. The wide numbers overlap, so
    // single places are read: the score's ninth digit and its constant 0, each faith's
    // units digit and tenth (214748364 and 8; 429496729 and 5).
    const struct {
        int x;
        const char* glyph;
    } places[] = {{186, "9"}, {330, "0"}, {408, "4"}, {430, "8"}, {517, "9"}, {539, "5"}};
    for (const auto& p : places) EXPECT_EQ(GlyphLine(199, 199, p.x, p.x), p.glyph) << p.x;
    EXPECT_EQ(GlyphLine(239, 239, 186, 186), "9");  // -1: capped too
}

}  // namespace
