// The results after a stage: the tally's timing, the top-five entry with its name and the
// files it saves, the replay question and save dialog with the slot files, the ways out,
// and hostile score tables and slot files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frame/miracles.h"
#include "screen_fixture.h"
#include "screens/name_entry.h"
#include "screens/replay_save_dialog.h"
#include "screens/results.h"
#include "screens/score_table.h"
#include "frame/sheet_slots.h"
#include "stage/run_record.h"
#include "stage/stage_draw.h"

namespace {

class Results : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ClearResultsState();
        StagePaintingOff = 1;  // the overlay is what is looked at; the stage under it still runs
        // The glyph sheet, as the start-up makes it: names, letters and the cursor are its cells.
        LoadDivGraph(GlyphSheet.path, GlyphSheet.frames, GlyphSheet.columns, GlyphSheet.rows, GlyphSheet.cellWidth,
                     GlyphSheet.cellHeight, GlyphHandles);
    }
    void TearDown() override {
        StagePaintingOff = 0;
        ScreenTest::TearDown();
    }

    // A recorded run of `stage` as the title starts it, to its hand-over: cleared (the
    // countdown set one frame short) or lost (her faith run out). The next pass is results
    // frame 0, with the run's record set to give `finalScore`.
    void ReachResults(int32_t stage, bool cleared, uint32_t finalScore) {
        StageNumber = stage;
        SceneId = SceneStage;
        SceneFrame = 1;
        LoadGameResources(1);
        ReplayMode = ReplayRecording;
        BeginReplay(&ReplayMode, nullptr);
        RunUntilFrame(181);
        if (cleared)
            ClearCountdown = 179;
        else
            Heroine.value = 1;
        for (int guard = 0; SceneId == SceneStage && guard < 2000; ++guard) RunFramePass();
        ASSERT_EQ(SceneId, SceneResults);
        ASSERT_EQ(ResultsFrame, 0);
        Lap = 0;  // whatever the sites made of the laps meanwhile
        CurrentRunRecord.score = static_cast<int32_t>(finalScore - 10000u);  // lap 1
        CurrentRunRecord.maxFaith = 0;
        CurrentRunRecord.avgFaith = 0;
    }
    // Passes until the next one runs results frame `rf`.
    void RunToResultsFrame(int32_t rf) {
        for (int guard = 0; ResultsFrame != rf && guard < 5000; ++guard) RunFramePass();
        ASSERT_EQ(ResultsFrame, rf);
    }
    // Through the tally to the confirmation (a skip on frame 21, ATTACK on 151), and one
    // pass released.
    void Confirm() {
        RunToResultsFrame(21);
        Press(PadAttack);
        RunToResultsFrame(151);
        Press(PadAttack);
    }
    // A name entry from its first frame: each of `keys` pressed in turn.
    void PressAll(const std::vector<uint32_t>& keys) {
        for (uint32_t k : keys) Press(k);
    }
    // The question from its opening, run past its deaf frames.
    void ReachAnswer() {
        for (int guard = 0; QuestionFrame <= 24 && guard < 100; ++guard) RunFramePass();
    }
    void AnswerYes() {
        ReachAnswer();
        Press(PadRight);
        Press(PadAttack);
        ASSERT_NE(ReplayDialogOpen, 0);
    }
    // Names the replay in the dialog's current slot "A", "B" and END at position 2.
    void SaveAsAB() {
        PressAll({PadAttack, PadAttack, PadRight, PadAttack, PadLeft, PadLeft, PadAttack});
    }
    static std::vector<unsigned char> TableBytes() {
        std::vector<unsigned char> b(sizeof ScoreTable);
        std::memcpy(b.data(), ScoreTable, b.size());
        return b;
    }
    // Every graph drawn in the record is a live handle of the glyph sheet or a sprite sheet.
    static void ExpectOnlySheetsDrawn() {
        std::set<int> known(GlyphHandles, GlyphHandles + GlyphCellCount);
        for (int s = 0; s < SheetSlotCount; ++s)
            for (int f = 0; f < SheetFrameCount; ++f)
                if (SheetHandles[s][f] > 0) known.insert(SheetHandles[s][f]);
        for (const headless::KitCall& c : headless::KitCalls())
            if (c.op <= headless::CallDrawRectGraph || c.op == headless::CallDrawGraphF) {
                EXPECT_TRUE(known.count(c.handle)) << "op " << c.op << " handle " << c.handle;
            }
    }
    // The glyph cells drawn at row y between x0 and x1, left to right.
    static std::vector<int> GlyphsAt(int y, int x0, int x1) {
        std::vector<int> cells;
        for (const headless::KitCall& c : headless::KitCalls()) {
            if (c.y != y || c.x < x0 || c.x > x1) continue;
            for (int g = 0; g < GlyphCellCount; ++g)
                if (c.handle == GlyphHandles[g]) cells.push_back(g);
        }
        return cells;
    }
};

TEST_F(Results, TheTallyRunsToTheWaitThatLoopsAndASkipActsOnlyOnFrames21To134) {
    ReachResults(0, false, 50000);
    headless::RecordKitCalls(true);
    RunToResultsFrame(151);
    EXPECT_EQ(EffectPlays(MenuPurchase), 1);
    // The wait runs up to 950, then loops over 850..950.
    ResultsFrame = 940;
    int highest = 0, lowest = 10000;
    for (int i = 0; i < 30; ++i) {
        RunFramePass();
        highest = std::max(highest, ResultsFrame);
        lowest = std::min(lowest, ResultsFrame);
    }
    EXPECT_EQ(highest, 951);
    EXPECT_EQ(lowest, 851);
    EXPECT_EQ(EffectPlays(MenuPurchase), 1);
    EXPECT_EQ(QuestionFrame, 0);

    // Each case from a fresh results frame 0, as the stage's hand-over leaves it.
    struct Skip { int32_t pressedOn, next; };
    for (const Skip& s : {Skip{20, 21}, Skip{21, 136}, Skip{134, 136}, Skip{135, 136}, Skip{140, 141}}) {
        ResultsFrame = 0;
        headless::RecordKitCalls(true);
        RunToResultsFrame(s.pressedOn);
        PassWith(PadAttack);
        EXPECT_EQ(ResultsFrame, s.next) << s.pressedOn;
        RunToResultsFrame(160);
        EXPECT_EQ(EffectPlays(MenuPurchase), 1) << s.pressedOn;
        EXPECT_EQ(QuestionFrame, 0) << s.pressedOn;
    }
}

TEST_F(Results, TheBestGradeUnlocksItsMiracleOnFrame136) {
    ReachResults(0, true, 10000000);
    GradeAllowed = 1;
    RunToResultsFrame(136);
    EXPECT_EQ(ProgressBlock.MiracleFlags[8], 0);
    RunFramePass();
    EXPECT_EQ(ProgressBlock.MiracleFlags[8], 1);
    EXPECT_EQ(ProgressBlock.MiraclePoints, 1);
}

TEST_F(Results, AnEnteringScoreTakesANameAndSavesBothFilesAtEnd) {
    ReachResults(0, false, 75000);
    Confirm();
    EXPECT_EQ(ResultsFrame, 1002);
    EXPECT_EQ(EntryRow, 3);
    EXPECT_EQ(ScoreTable[0].top[3], 75000);
    EXPECT_EQ(QuestionFrame, 0);
    PressAll({PadAttack, PadRight, PadAttack, PadLeft, PadLeft});
    EXPECT_EQ(EntryCursor, 2);
    EXPECT_FALSE(Exists("Data/score.sav"));
    EXPECT_FALSE(Exists("Data/data.sav"));
    PassWith(PadAttack);  // END on position 2
    EXPECT_TRUE(Exists("Data/score.sav"));
    EXPECT_TRUE(Exists("Data/data.sav"));
    EXPECT_EQ(ResultsFrame, 2001);
    EXPECT_EQ(QuestionFrame, 1);
    EXPECT_EQ(EntryCursor, 0);
    const uint8_t stored[3] = {ScoreTable[0].topName[3][0], ScoreTable[0].topName[3][1], ScoreTable[0].topName[3][2]};
    EXPECT_EQ(stored[0], 26);
    EXPECT_EQ(stored[1], 27);
    EXPECT_EQ(stored[2], 75);
    EXPECT_EQ(ScoreTable[0].cleared, 0);  // a failed stage leaves it
}

TEST_F(Results, AScoreOutOfTheTopFiveSavesOnlyForACleardStage) {
    for (bool cleared : {true, false}) {
        ClearResultsState();
        ResetScoreTable();
        std::filesystem::remove_all("Data");
        MakeDir("Data");
        ReachResults(2, cleared, 60000);  // equal to row 4: stays out
        const std::vector<unsigned char> before = TableBytes();
        Confirm();
        EXPECT_EQ(QuestionFrame, 2) << cleared;  // no name entry
        EXPECT_EQ(ResultsFrame, 1002);
        EXPECT_EQ(Exists("Data/score.sav"), cleared);
        EXPECT_EQ(Exists("Data/data.sav"), cleared);
        EXPECT_EQ(ScoreTable[2].cleared, cleared ? 1 : 0);
        std::vector<unsigned char> after = TableBytes();
        after[200 + 96] = before[200 + 96];
        EXPECT_EQ(after, before);  // nothing else moved
    }
}

// The top five over the default rows 100,000 down to 60,000: each row with its own name,
// faiths and grade, so a row that moves shows whole and a grade that moves shows.
TEST(ScoreTableInsertion, TiesGoBelowAndOnlyRowZeroTakesTheGrade) {
    ScoreRecord base{};
    for (int k = 0; k < 5; ++k) {
        base.top[k] = 100000 - 10000 * k;
        base.topMaxFaith[k] = 500 + k;
        base.topAvgFaith[k] = 300 + k;
        base.topGrade[k] = static_cast<uint8_t>(1 + k);
        base.topName[k][0] = base.topName[k][1] = base.topName[k][2] = static_cast<uint8_t>(26 + k);
    }
    struct Case { uint32_t score; int32_t row; };
    for (const Case c : {Case{70000, 4}, Case{70001, 3}, Case{100000, 1}, Case{100001, 0}, Case{60000, -1},
                         Case{60001, 4}, Case{0x80000000u, 0}, Case{0, -1}}) {
        ScoreRecord r = base;
        EXPECT_EQ(EntersTopFive(r, c.score), c.row >= 0) << c.score;
        ASSERT_EQ(InsertTopScore(r, c.score, 777, 666, 12), c.row) << c.score;
        for (int k = 1; k < 5; ++k) EXPECT_EQ(r.topGrade[k], base.topGrade[k]) << c.score;
        EXPECT_EQ(r.topGrade[0], c.row == 0 ? 12 : base.topGrade[0]) << c.score;
        for (int k = 0; k < 5; ++k) {
            // Rows above the new one stay; the new row holds the run; rows below come from one up.
            const int from = c.row < 0 || k < c.row ? k : k - 1;
            if (k == c.row) {
                EXPECT_EQ(static_cast<uint32_t>(r.top[k]), c.score);
                EXPECT_EQ(r.topMaxFaith[k], 777);
                EXPECT_EQ(r.topAvgFaith[k], 666);
                // The name stays the old one until the entry ends: the row that moved down.
                EXPECT_EQ(r.topName[k][0], base.topName[k][0]);
            } else {
                EXPECT_EQ(r.top[k], base.top[from]) << c.score << " row " << k;
                EXPECT_EQ(r.topMaxFaith[k], base.topMaxFaith[from]);
                EXPECT_EQ(r.topAvgFaith[k], base.topAvgFaith[from]);
                EXPECT_EQ(r.topName[k][0], base.topName[from][0]);
            }
        }
    }
}

TEST_F(Results, TheSavedTableChangesOnlyTheStagesRowsNameAndClearedByte) {
    // A loaded file with every unused byte patterned (padding zero).
    ResetScoreTable();
    std::vector<unsigned char> loaded = TableBytes();
    for (int s = 0; s < 8; ++s) {
        unsigned char* r = &loaded[100 * s];
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) r[i] = static_cast<unsigned char>(s * 16 + i + 1);
        for (int i = 36; i < 81; ++i) r[i] = static_cast<unsigned char>(s + i);
    }
    WriteBytes("Data/score.sav", loaded);
    LoadDataFile("Data\\score.sav", 2);
    ASSERT_EQ(TableBytes(), loaded);
    const int s = 2;
    const ScoreRecord old = ScoreTable[s];

    ReachResults(s, true, 100000);  // ties row 0: takes row 1
    CurrentRunRecord.maxFaith = 0;
    Confirm();
    ASSERT_EQ(EntryRow, 1);
    PressAll({PadAttack, PadRight, PadAttack, PadLeft, PadLeft, PadAttack});
    ASSERT_GT(QuestionFrame, 0);

    std::vector<unsigned char> expected = loaded;
    unsigned char* r = &expected[100 * s];
    const int32_t top[5] = {100000, 100000, 90000, 80000, 70000};
    std::memcpy(r + 16, top, sizeof top);
    const int32_t maxF[5] = {old.topMaxFaith[0], 0, old.topMaxFaith[1], old.topMaxFaith[2], old.topMaxFaith[3]};
    const int32_t avgF[5] = {old.topAvgFaith[0], 0, old.topAvgFaith[1], old.topAvgFaith[2], old.topAvgFaith[3]};
    std::memcpy(r + 36, maxF, sizeof maxF);
    std::memcpy(r + 56, avgF, sizeof avgF);
    const uint8_t names[5][3] = {{old.topName[0][0], old.topName[0][1], old.topName[0][2]}, {26, 27, 75},
                                 {old.topName[1][0], old.topName[1][1], old.topName[1][2]},
                                 {old.topName[2][0], old.topName[2][1], old.topName[2][2]},
                                 {old.topName[3][0], old.topName[3][1], old.topName[3][2]}};
    std::memcpy(r + 81, names, sizeof names);
    r[96] = 1;
    const std::vector<unsigned char> file = ReadBytes("Data/score.sav");
    ASSERT_EQ(file.size(), 800u);
    EXPECT_EQ(file, expected);
    for (int i : {13, 14, 15, 97, 98, 99}) EXPECT_EQ(file[100 * s + i], 0) << i;
}

TEST_F(Results, TheNameCycleAndItsBoundsAreTheSameOnBothScreens) {
    struct Step { int32_t position, from; uint32_t key; int32_t to; };
    const Step steps[] = {
        {0, 51, PadRight, 0},  {1, 9, PadRight, 52},  {2, 74, PadRight, 26}, {0, 25 + 1, PadLeft, 74},
        {1, 0, PadLeft, 51},   {2, 52, PadLeft, 9},   {0, 26, PadRight, 27}, {3, 73, PadRight, 74},
        {3, 74, PadRight, 73}, {3, 73, PadLeft, 74},  {3, 74, PadLeft, 73},
    };
    for (int screen = 0; screen < 2; ++screen) {
        ClearResultsState();
        ReachResults(0, false, screen == 0 ? 200000 : 50000);
        Confirm();
        if (screen == 1) {
            AnswerYes();
            Press(PadAttack);  // slot 1: the name entry
            ASSERT_EQ(ReplayDialogStep, 1);
        }
        for (const Step& s : steps) {
            EntryCursor = s.position;
            EntryName[s.position] = static_cast<uint8_t>(s.from);
            Press(s.key);
            EXPECT_EQ(EntryName[s.position], s.to) << "screen " << screen << " from " << s.from;
        }
        // BACK clears the position it leaves; a new advance starts that position at A.
        EntryCursor = 1;
        EntryName[0] = 30;
        EntryName[1] = static_cast<uint8_t>(GlyphBack);
        Press(PadAttack);
        EXPECT_EQ(EntryCursor, 0);
        EXPECT_EQ(EntryName[1], GlyphUnset);
        EXPECT_EQ(EntryName[0], 30);
        Press(PadAttack);
        EXPECT_EQ(EntryCursor, 1);
        EXPECT_EQ(EntryName[1], GlyphA);
        // BACK at position 0 only sounds.
        Press(PadJump);
        EntryName[0] = static_cast<uint8_t>(GlyphBack);
        headless::RecordKitCalls(true);
        Press(PadAttack);
        EXPECT_EQ(EntryCursor, 0);
        EXPECT_EQ(EntryName[0], GlyphBack);
        EXPECT_EQ(EffectPlays(MenuCancel), 1);
        headless::RecordKitCalls(false);
        if (screen == 0) {
            // JUMP at position 0 changes nothing here either.
            Press(PadJump);
            EXPECT_EQ(EntryCursor, 0);
            EXPECT_EQ(EntryName[0], GlyphBack);
            EXPECT_EQ(ResultsFrame > 1000 && QuestionFrame == 0, true);
        } else {
            // In the dialog it clears the position and goes back to the slot list.
            Press(PadJump);
            EXPECT_EQ(ReplayDialogStep, 0);
            EXPECT_EQ(EntryName[0], GlyphUnset);
        }
    }
}

TEST_F(Results, RandomPressesKeepTheCursorAndGlyphsInBounds) {
    ReachResults(0, false, 200000);
    Confirm();
    auto inCycle = [](int g) { return (g >= 0 && g <= 9) || (g >= 26 && g <= 74); };
    uint32_t state = 12345;
    const uint32_t keys[] = {PadRight, PadLeft, PadAttack, PadJump, PadRight | PadAttack, PadLeft | PadJump};
    for (int i = 0; i < 120; ++i) {
        state = state * 1103515245u + 12345u;
        const uint32_t key = keys[(state >> 16) % 6];
        // END would close the entry: its press is left out.
        int32_t g = EntryName[EntryCursor];
        if ((key & PadRight) != 0) g = NextNameGlyph(g, EntryCursor);
        if ((key & PadLeft) != 0) g = PreviousNameGlyph(g, EntryCursor);
        if ((key & PadAttack) != 0 && g == GlyphEnd) continue;
        Press(key);
        ASSERT_EQ(QuestionFrame, 0);
        ASSERT_GE(EntryCursor, 0);
        ASSERT_LE(EntryCursor, 3);
        // Position 3 holds END or BACK only while the cursor stands on it.
        for (int p = 0; p < 4; ++p) {
            const int g = EntryName[p];
            if (p > EntryCursor && p == 3)
                continue;
            else if (p > EntryCursor)
                ASSERT_EQ(g, GlyphUnset) << "press " << i << " position " << p;
            else if (p == 3)
                ASSERT_TRUE(g == GlyphEnd || g == GlyphBack) << g;
            else
                ASSERT_TRUE(inCycle(g)) << "press " << i << " position " << p << " glyph " << g;
        }
    }
}

TEST(NameCycle, RightVisitsEveryOfferedGlyphOnceAndLeftUndoesIt) {
    std::set<int32_t> offered;
    for (int32_t g = 0; g <= 9; ++g) offered.insert(g);
    for (int32_t g = 26; g <= 74; ++g) offered.insert(g);
    for (int32_t p = 0; p < 3; ++p) {
        std::set<int32_t> seen;
        int32_t g = GlyphA;
        for (size_t i = 0; i < offered.size(); ++i) {
            seen.insert(g);
            const int32_t next = NextNameGlyph(g, p);
            EXPECT_EQ(PreviousNameGlyph(next, p), g) << g;
            g = next;
        }
        EXPECT_EQ(g, GlyphA);
        EXPECT_EQ(seen, offered);
    }
}

TEST_F(Results, EndAtTheFirstPositionStoresBlanksInTheTableAndTheGlyphsAsTheyStandInAReplay) {
    ReachResults(0, false, 200000);
    Confirm();
    PressAll({PadLeft, PadLeft});  // A -> BACK -> END
    ASSERT_EQ(EntryName[0], GlyphEnd);
    Press(PadAttack);
    EXPECT_EQ(ScoreTable[0].topName[EntryRow][0], 75);
    EXPECT_EQ(ScoreTable[0].topName[EntryRow][1], 75);
    EXPECT_EQ(ScoreTable[0].topName[EntryRow][2], 75);
    AnswerYes();
    PressAll({PadAttack, PadLeft, PadLeft, PadAttack});
    const std::vector<unsigned char> file = ReadBytes("Replay/kvo_01.rep");
    ASSERT_GE(file.size(), 287u);
    EXPECT_EQ(file[0], 73);
    EXPECT_EQ(file[1], 99);
    EXPECT_EQ(file[2], 99);
}

TEST_F(Results, TheSlotListWrapsAndCancellingReturnsToTheQuestionOnNo) {
    ReachResults(0, false, 50000);
    Confirm();
    AnswerYes();
    EXPECT_EQ(ReplayDialogSlot, 0);
    Press(PadUp);
    EXPECT_EQ(ReplayDialogSlot, 9);
    Press(PadDown);
    EXPECT_EQ(ReplayDialogSlot, 0);
    Press(PadUp);
    PassWith(PadJump | PadAttack);  // JUMP wins over ATTACK
    EXPECT_EQ(ReplayDialogOpen, 0);
    EXPECT_EQ(ReplayDialogStep, 0);
    EXPECT_EQ(ReplayDialogSlot, 0);
    EXPECT_EQ(EntryCursor, 0);
    RunFramePass();
    // Open again: slot 1, and from position 2 three JUMPs step back to the slot list.
    Press(PadRight);
    Press(PadAttack);
    ASSERT_NE(ReplayDialogOpen, 0);
    EXPECT_EQ(ReplayDialogSlot, 0);
    PressAll({PadAttack, PadAttack, PadAttack});
    ASSERT_EQ(EntryCursor, 2);
    PressAll({PadJump, PadJump});
    EXPECT_EQ(ReplayDialogStep, 1);
    EXPECT_EQ(EntryName[1], GlyphUnset);
    EXPECT_EQ(EntryName[2], GlyphUnset);
    Press(PadJump);
    EXPECT_EQ(ReplayDialogStep, 0);
    Press(PadAttack);  // a new name at A
    EXPECT_EQ(ReplayDialogStep, 1);
    EXPECT_EQ(EntryName[0], GlyphA);
    EXPECT_EQ(SceneId, SceneResults);
    EXPECT_EQ(ExitFrame, 0);
}

TEST_F(Results, AReplaySavedInSlot3HoldsTheRunAndTheNextResultsOpenThere) {
    SettingsBlock.MessagesOn = 0;
    // Slot 3 already holds a replay; the named row shows the run over it.
    std::vector<unsigned char> old(287 + 4 * 2, 0);
    old[0] = 40;
    const int32_t oldScore = 4444, oldStage = 6, oldFrames = 2;
    std::memcpy(&old[3], &oldScore, 4);
    std::memcpy(&old[7], &oldStage, 4);
    std::memcpy(&old[15], &oldFrames, 4);
    WriteBytes("Replay/kvo_03.rep", old);

    ReachResults(4, false, 50000);
    Confirm();
    AnswerYes();
    EXPECT_EQ(ReplaySlotSummaries[2].nameGlyphs[0], 40u);
    EXPECT_EQ(ReplaySlotSummaries[2].score, 4444);
    EXPECT_EQ(ReplaySlotSummaries[2].stage, 6);
    EXPECT_EQ(ReplaySlotSummaries[0].nameGlyphs[0], static_cast<uint32_t>(GlyphUnset));
    PressAll({PadDown, PadDown, PadAttack});
    headless::RecordKitCalls(true);
    RunFramePass();
    // Row 3 (y 197): the run's stage letter E, not the old G.
    const std::vector<int> stageCell = GlyphsAt(145 + 26 * 2, 417, 417);
    ASSERT_EQ(stageCell.size(), 1u);
    EXPECT_EQ(stageCell[0], LetterGlyph('E'));
    headless::RecordKitCalls(false);

    const std::vector<unsigned char> masksBefore(reinterpret_cast<unsigned char*>(&KeyMasks),
                                                 reinterpret_cast<unsigned char*>(&KeyMasks) + sizeof KeyMasks);
    const ProgressData progress = ProgressBlock;
    PressAll({PadAttack, PadRight, PadAttack, PadLeft, PadLeft});
    const int32_t frames = ReplayFrameCount;  // the END pass writes before its own word is kept
    const uint32_t seed = ReplaySeed;
    std::vector<uint32_t> words(ReplayInputs, ReplayInputs + ReplayFrameCount);
    PassWith(PadAttack);
    EXPECT_EQ(ExitFrame, 1);
    EXPECT_EQ(ReplaySlot, 3);
    EXPECT_EQ(ReplayMode, ReplayNone);
    const std::vector<unsigned char> file = ReadBytes("Replay/kvo_03.rep");
    ASSERT_EQ(file.size(), 287u + 4u * static_cast<size_t>(frames));
    EXPECT_EQ(file[0], 26);
    EXPECT_EQ(file[1], 27);
    EXPECT_EQ(file[2], 73);
    uint32_t score, fileSeed;
    int32_t stage, count;
    std::memcpy(&score, &file[3], 4);
    std::memcpy(&stage, &file[7], 4);
    std::memcpy(&fileSeed, &file[11], 4);
    std::memcpy(&count, &file[15], 4);
    EXPECT_EQ(score, 50000u);
    EXPECT_EQ(stage, 4);
    EXPECT_EQ(fileSeed, seed);
    EXPECT_EQ(count, frames);
    EXPECT_EQ(0, std::memcmp(&file[19], words.data(), 4 * words.size()));
    const size_t tail = 19 + 4 * static_cast<size_t>(frames);
    ProgressData stored;
    std::memcpy(&stored, &file[tail], sizeof stored);
    EXPECT_EQ(stored.ReplayMessages, 1);  // 1 + messages off at the recording's start
    stored.ReplayMessages = 0;
    EXPECT_GE(stored.PlayFrames, progress.PlayFrames);  // counted on to the END pass
    stored.PlayFrames = progress.PlayFrames;
    EXPECT_EQ(0, std::memcmp(&stored, &progress, sizeof stored));
    EXPECT_EQ(std::vector<unsigned char>(file.end() - 20, file.end()), masksBefore);

    // The exit runs to the ending picture; the next run's dialog opens on slot 3.
    RunUntilFrame(1);
    for (int guard = 0; SceneId == SceneResults && guard < 100; ++guard) RunFramePass();
    EXPECT_EQ(SceneId, SceneEndingPicture);
    ReachResults(0, false, 50000);
    Confirm();
    AnswerYes();
    EXPECT_EQ(ReplayDialogSlot, 2);
    EXPECT_EQ(ReplaySlotSummaries[2].nameGlyphs[0], 26u);
    EXPECT_EQ(ReplaySlotSummaries[2].score, 50000);
}

// After NO: the three ways out of the 48-frame fade.
TEST_F(Results, NoFadesOutToTheEndingTheCreditsOrTheTitle) {
    struct Way { int32_t stage; bool cleared; int32_t scene; };
    for (const Way w : {Way{3, false, SceneEndingPicture}, Way{7, true, SceneCredits}, Way{5, true, SceneTitle}}) {
        ClearResultsState();
        ReachResults(w.stage, w.cleared, 50000);
        Confirm();
        ReachAnswer();
        const int stageMusic = BgmHandle;
        headless::RecordKitCalls(true);
        PassWith(PadAttack);  // NO, held on through the fade
        ASSERT_EQ(ExitFrame, 1);
        for (int k = 2; k < 48; ++k) {
            PassWith(PadAttack);
            ASSERT_EQ(SceneId, SceneResults) << k;
        }
        if (!w.cleared) {
            const headless::KitCall* ed = FindDraw(SheetEd, 0);
            ASSERT_NE(ed, nullptr);
            EXPECT_EQ(ed->blendParam, 255 / 48);  // the first fading frame
        }
        headless::RecordKitCalls(true);
        PassWith(PadAttack);
        EXPECT_EQ(SceneId, w.scene) << w.stage;
        EXPECT_EQ(SceneFrame, 1);
        EXPECT_EQ(ResultsFrame, 1);
        const int reloads = CountCalls(headless::CallChangeVolumeSoundMem, SoundEffectHandles[0]);
        EXPECT_EQ(reloads, w.scene == SceneTitle ? 1 : 0);
        if (w.scene == SceneCredits) {
            EXPECT_NE(BgmHandle, stageMusic);
            EXPECT_EQ(DeleteSoundMem(stageMusic), -1);  // already released
            bool volumeSet = false;
            for (const headless::KitCall& c : headless::KitCalls())
                volumeSet |= c.op == headless::CallChangeVolumeSoundMem && c.handle == BgmHandle &&
                             c.value == VolumeOfLevel(SettingsBlock.BgmLevel);
            EXPECT_TRUE(volumeSet);
            EXPECT_EQ(CountCalls(headless::CallPlaySoundMem, BgmHandle), 0);
            RunFramePass();
            EXPECT_EQ(CountCalls(headless::CallPlaySoundMem, BgmHandle), 1);
        }
        if (w.scene == SceneEndingPicture) {
            // ATTACK still held is no press: the picture waits.
            for (int i = 0; i < 5; ++i) PassWith(PadAttack);
            EXPECT_EQ(SceneId, SceneEndingPicture);
            EXPECT_EQ(SceneFrame, 1);
        }
        headless::RecordKitCalls(false);
        EXPECT_FALSE(Exists("Data/score.sav") && !w.cleared);
    }
}

TEST_F(Results, F1DuringTheNameEntryWritesNothingAndTheResultsStillRunThatPass) {
    ReachResults(0, false, 95000);
    Confirm();
    ASSERT_EQ(EntryRow, 1);
    PressAll({PadAttack, PadRight});
    const int32_t rf = ResultsFrame;
    headless::SetKey(KEY_INPUT_F1, true);
    RunFramePass();
    headless::SetKey(KEY_INPUT_F1, false);
    EXPECT_EQ(SceneId, SceneTitle);
    EXPECT_EQ(ResultsFrame, rf + 1);
    EXPECT_FALSE(Exists("Data/score.sav"));
    EXPECT_FALSE(Exists("Data/data.sav"));
    // The score stays in memory under the name its row had.
    EXPECT_EQ(ScoreTable[0].top[1], 95000);
    EXPECT_EQ(ScoreTable[0].topName[1][0], ScoreTable[0].topName[2][0]);
}

// Hostile "Data\score.sav" files: the insertion and the drawing of the table look up no
// cell outside the sheets.
TEST_F(Results, AHostileScoreFileIsFiledAndDrawnWithinTheSheets) {
    struct File { const char* what; void (*fill)(std::vector<unsigned char>&); uint32_t final; bool enters; };
    const File files[] = {
        {"glyphs 0..255", [](std::vector<unsigned char>& b) {
             for (int i = 0; i < 800; ++i) b[i] = static_cast<unsigned char>(i * 7);
         }, 0xFFFFFFFEu, true},
        {"high bits", [](std::vector<unsigned char>& b) {
             for (int s = 0; s < 8; ++s)
                 for (int k = 0; k < 5; ++k) {
                     const uint32_t top = 0x80000000u + 100u * static_cast<uint32_t>(5 - k);
                     std::memcpy(&b[100 * s + 16 + 4 * k], &top, 4);
                     const int32_t faith = -5 - k;
                     std::memcpy(&b[100 * s + 36 + 4 * k], &faith, 4);
                     std::memcpy(&b[100 * s + 56 + 4 * k], &faith, 4);
                     b[100 * s + 76 + k] = 255;
                     b[100 * s + 81 + 3 * k] = 255;
                 }
         }, 0xFFFFFFF0u, true},
        {"high bits, a usual score", [](std::vector<unsigned char>& b) {
             for (int s = 0; s < 8; ++s)
                 for (int k = 0; k < 5; ++k) {
                     const uint32_t top = 0x80000000u + 100u * static_cast<uint32_t>(5 - k);
                     std::memcpy(&b[100 * s + 16 + 4 * k], &top, 4);
                     b[100 * s + 81 + 3 * k + 1] = static_cast<unsigned char>(200 + k);
                 }
             b[96] = 200;
         }, 90000, false},
    };
    for (const File& f : files) {
        ClearResultsState();
        std::vector<unsigned char> bytes(800, 0);
        f.fill(bytes);
        WriteBytes("Data/score.sav", bytes);
        LoadDataFile("Data\\score.sav", 2);
        ReachResults(0, true, f.final);
        GradeAllowed = 1;
        headless::RecordKitCalls(true);
        Confirm();
        PressAll({PadRight, PadAttack, PadAttack});
        RunToResultsFrame(ResultsFrame + 40);
        EXPECT_EQ(QuestionFrame == 0, f.enters) << f.what;
        EXPECT_EQ(EntryRow, 0) << f.what;  // above every row, or out
        if (f.enters) {
            EXPECT_EQ(static_cast<uint32_t>(ScoreTable[0].top[0]), f.final);
        }
        ExpectOnlySheetsDrawn();
        headless::RecordKitCalls(false);
        EXPECT_EQ(StageChoiceBound() >= 0 && StageChoiceBound() <= 7, true);
        std::filesystem::remove("Data/score.sav");
    }
}

std::vector<unsigned char> SlotFile(int32_t stage, int32_t frames, long extra = 0) {
    std::vector<unsigned char> b(static_cast<size_t>(287 + 4L * (frames > 0 ? frames : 0) + extra), 0);
    b[0] = 30;
    std::memcpy(&b[7], &stage, 4);
    std::memcpy(&b[15], &frames, 4);
    return b;
}

TEST_F(Results, SlotFilesThatWouldNotPlayShowEmptyAndAFolderSlotTakesNoFile) {
    WriteBytes("Replay/kvo_01.rep", SlotFile(2, 3));  // the one good file
    for (int size : {0, 18}) WriteBytes("Replay/kvo_0" + std::to_string(size == 0 ? 2 : 3) + ".rep",
                                         std::vector<unsigned char>(static_cast<size_t>(size), 7));
    WriteBytes("Replay/kvo_05.rep", SlotFile(200, 3));
    WriteBytes("Replay/kvo_06.rep", SlotFile(-1, 3));
    WriteBytes("Replay/kvo_07.rep", SlotFile(1, 3, 1));
    WriteBytes("Replay/kvo_08.rep", SlotFile(1, 3, -1));
    MakeDir("Replay/kvo_04.rep");
    // Slots 9 and 10: no file.
    ReachResults(0, false, 50000);
    Confirm();
    AnswerYes();
    for (int k = 0; k < ReplaySlotCount; ++k) {
        const ReplaySlotSummary& s = ReplaySlotSummaries[k];
        EXPECT_EQ(s.nameGlyphs[0], k == 0 ? 30u : static_cast<uint32_t>(GlyphUnset)) << "slot " << k + 1;
        if (k > 0) {
            EXPECT_EQ(s.score, 0);
            EXPECT_EQ(s.stage, 0);
        }
    }
    EXPECT_EQ(ReplaySlotSummaries[0].stage, 2);
    headless::RecordKitCalls(true);
    RunFramePass();
    // An empty row spells NO ENTRY: N at 264 on the row of slot 4.
    const std::vector<int> n = GlyphsAt(145 + 26 * 3, 264, 264);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0], LetterGlyph('N'));
    headless::RecordKitCalls(false);

    // Into the folder slot: nothing written, no temporary left, the exit all the same.
    PressAll({PadDown, PadDown, PadDown, PadAttack, PadLeft, PadLeft, PadAttack});
    EXPECT_GT(ExitFrame, 0);
    EXPECT_TRUE(std::filesystem::is_directory("Replay/kvo_04.rep"));
    EXPECT_FALSE(Exists("Replay/kvo_04.rep.tmp"));
    ReadReplaySlotSummaries();
    EXPECT_EQ(ReplaySlotSummaries[3].nameGlyphs[0], static_cast<uint32_t>(GlyphUnset));

    // Over a short file: replaced by a whole one.
    for (int guard = 0; SceneId == SceneResults && guard < 100; ++guard) RunFramePass();
    ClearResultsState();
    ReachResults(0, false, 50000);
    Confirm();
    AnswerYes();
    PressAll({PadDown, PadDown, PadAttack, PadLeft, PadLeft, PadAttack});  // slot 3, the 18 bytes
    ReadReplaySlotSummaries();
    EXPECT_EQ(ReplaySlotSummaries[2].nameGlyphs[0], static_cast<uint32_t>(GlyphEnd));
    EXPECT_EQ(ReplaySlotSummaries[2].score, 50000);
}

TEST_F(Results, TheBestGradeWithMiraclePointsAtTheirLargestDoesNotOverflow) {
    ProgressBlock.MiraclePoints = 2147483647;
    ReachResults(0, true, 20000000);
    GradeAllowed = 1;
    RunToResultsFrame(137);
    EXPECT_EQ(ProgressBlock.MiracleFlags[8], 1);
    EXPECT_EQ(ProgressBlock.MiraclePoints, 2147483647);
}

}  // namespace
