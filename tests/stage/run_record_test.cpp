/*
 * Tests the per-stage run record: BeginStageRecord copies the stage's top-five rows and resets the
 * run's fields, UpdateRunStats counts play frames and keeps the highest and average faith and the
 * caps, and RankGradeFromScore maps a score to a grade through the stage's threshold row. Each
 * test starts on stage 0, in the stage scene, with no dialogue and 500 faith.
 */
#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "stage/message_window.h"
#include "stage/run_record.h"
#include "stage_fixture.h"

namespace {

class RunRecordTest : public StageTest {
protected:
    // BeginStageRecord runs after the faith and stage are set, because the record's average faith
    // starts from the heroine's faith at that call.
    void SetUp() override {
        StageTest::SetUp();
        ResetScoreTable();
        // Zeroing the window's state clears EventPause; while it is set, UpdateRunStats counts
        // nothing.
        std::memset(&MessageState, 0, sizeof MessageState);
        SceneId = SceneStage;
        StageNumber = 0;
        RunFrames = 0;
        Heroine.value = 500;
        BeginStageRecord();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) UpdateRunStats();
    }
};

TEST_F(RunRecordTest, BeginCopiesTheStagesTopFiveAndStartsTheRun) {
    ScoreTable[3].top[2] = 777;
    ScoreTable[3].topMaxFaith[4] = 9;
    ScoreTable[3].topAvgFaith[0] = 8;
    ScoreTable[3].topGrade[1] = 12;
    ScoreTable[3].topName[4][2] = 44;
    CurrentRunRecord.score = 5;
    CurrentRunRecord.maxFaith = 5;
    CurrentRunRecord.avgFaith = 5;
    CurrentRunRecord.grade = 5;
    CurrentRunRecord.cleared = 1;
    StageNumber = 3;
    BeginStageRecord();
    EXPECT_EQ(CurrentRunRecord.top[2], 777);
    EXPECT_EQ(CurrentRunRecord.topMaxFaith[4], 9);
    EXPECT_EQ(CurrentRunRecord.topAvgFaith[0], 8);
    EXPECT_EQ(CurrentRunRecord.topGrade[1], 12);
    EXPECT_EQ(CurrentRunRecord.topName[4][2], 44);
    EXPECT_EQ(CurrentRunRecord.score, 0);
    EXPECT_EQ(CurrentRunRecord.maxFaith, 0);
    // The average starts at the faith of the call (500 from SetUp), not at zero.
    EXPECT_EQ(CurrentRunRecord.avgFaith, 500);
    EXPECT_EQ(CurrentRunRecord.grade, 0);
    EXPECT_EQ(CurrentRunRecord.cleared, 0);
}

TEST_F(RunRecordTest, AverageFaithSamplesEverySixtyCountedFrames) {
    Heroine.value = 700;
    Frames(60);
    EXPECT_EQ(CurrentRunRecord.avgFaith, 500);
    EXPECT_EQ(CurrentRunRecord.maxFaith, 700);
    Frames(1);  // counted frame 61: the first sample replaces the 500
    EXPECT_EQ(CurrentRunRecord.avgFaith, 700);
    Heroine.value = 301;
    Frames(60);  // 121: (700 + 301) / 2, truncated
    EXPECT_EQ(CurrentRunRecord.avgFaith, 500);
    EXPECT_EQ(CurrentRunRecord.maxFaith, 700);
    // A sample frame at faith 0 takes no sample; the next divides by its own n.
    Heroine.value = 0;
    Frames(60);  // 181
    EXPECT_EQ(CurrentRunRecord.avgFaith, 500);
    // The running average's n follows the sample frame, not the samples taken. The skipped frame
    // at 181 still counts, so at 241 the old 500 is weighed three times.
    Heroine.value = 900;
    Frames(60);  // 241, n = 4: (3 * 500 + 900) / 4
    EXPECT_EQ(CurrentRunRecord.avgFaith, 600);
    EXPECT_EQ(RunFrames, 241);
}

TEST_F(RunRecordTest, NothingCountsUnderTheResultsOrAnEventDialogue) {
    SceneId = SceneResults;
    Frames(5);
    SceneId = SceneStage;
    MessageState.EventPause = 1;
    Frames(5);
    EXPECT_EQ(RunFrames, 0);
    EXPECT_EQ(CurrentRunRecord.maxFaith, 0);
}

TEST_F(RunRecordTest, CapsComeAfterTheHighestFaith) {
    // 51212 is above the 51200 cap, yet maxFaith keeps 51212 because it is taken before the cap.
    Heroine.value = 51212;
    CurrentRunRecord.score = static_cast<int32_t>(1000000005u);
    Frames(1);
    EXPECT_EQ(CurrentRunRecord.maxFaith, 51212);
    EXPECT_EQ(Heroine.value, 51200);
    EXPECT_EQ(CurrentRunRecord.score, 999999999);
    // The best score follows the run once past the stage's record (unsigned).
    EXPECT_EQ(CurrentRunRecord.top[0], 1000000005);
    // At faith 0 nothing is capped.
    Heroine.value = 0;
    CurrentRunRecord.score = static_cast<int32_t>(3000000000u);
    Frames(1);
    EXPECT_EQ(static_cast<uint32_t>(CurrentRunRecord.score), 3000000000u);
    EXPECT_EQ(static_cast<uint32_t>(CurrentRunRecord.top[0]), 3000000000u);
}

TEST_F(RunRecordTest, GradesByStageRow) {
    GradeAllowed = 1;
    const struct {
        int stage;
        uint32_t score;
        int grade;
    } cases[] = {
        {0, 0, 1},          {0, 99999, 1},       {0, 100000, 2},          {0, 9999999, 11},
        {0, 10000000, 12},  {0, 4294967295u, 12}, {3, 9999999, 6},        {3, 10000000, 7},
        {6, 29999999, 6},   {7, 29999999, 6},    {7, 150000000, 12},      {4, 110000000, 12},
    };
    for (const auto& c : cases) {
        StageNumber = c.stage;
        EXPECT_EQ(RankGradeFromScore(c.score), c.grade) << c.stage << " " << c.score;
    }
    // Each of the 8 rows holds 11 strictly rising thresholds, and the cases show grades 1 to 12.
    // In row 0, 99999 is still grade 1, 100000 is grade 2, and 10000000 or more is grade 12.
    for (int s = 0; s < 8; ++s)
        for (int g = 1; g < 11; ++g) EXPECT_LT(GradeThresholds[s][g - 1], GradeThresholds[s][g]);
    GradeAllowed = 0;
    StageNumber = 0;
    EXPECT_EQ(RankGradeFromScore(4294967295u), 0);  // no site taken, no grade
    GradeAllowed = 1;
    // Stage 8 lies past the 8 rows, so even the largest score grades 0.
    StageNumber = 8;
    EXPECT_EQ(RankGradeFromScore(4294967295u), 0);
}

}  // namespace
