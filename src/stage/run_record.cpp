/*
 * Keeps the stats of the run in progress in CurrentRunRecord and turns a final score into a rank
 * grade. BeginStageRecord must run first: it copies the stage's stored top entries into the run
 * record and resets the run's own fields. UpdateRunStats then runs once per frame, counting live
 * frames in RunFrames and updating the score, the highest faith and the average faith. Faith is
 * Heroine.value, which this code also caps. RankGradeFromScore reads the score against
 * GradeThresholds' row for StageNumber.
 */
#include "stage/run_record.h"

#include <cstring>

#include "frame/frame_state.h"
#include "stage/message_window.h"
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"

int32_t RunFrames;
int32_t ResultsFrame;

// One row per stage, eleven ascending minimums for grades 2..12; the last two rows are equal.
const uint32_t GradeThresholds[8][11] = {
    {100000, 150000, 200000, 300000, 500000, 750000, 1000000, 2000000, 5000000, 8000000, 10000000},
    {100000, 200000, 500000, 1000000, 2000000, 4000000, 8000000, 10000000, 20000000, 40000000, 50000000},
    {200000, 400000, 700000, 1500000, 3000000, 5000000, 10000000, 15000000, 30000000, 60000000, 70000000},
    {200000, 400000, 700000, 1500000, 3000000, 10000000, 15000000, 20000000, 50000000, 80000000, 90000000},
    {300000, 600000, 1000000, 2500000, 5000000, 12000000, 20000000, 45000000, 70000000, 100000000,
     110000000},
    {500000, 1000000, 2000000, 4000000, 8000000, 20000000, 40000000, 60000000, 90000000, 110000000,
     130000000},
    {800000, 2000000, 3000000, 5000000, 10000000, 30000000, 60000000, 80000000, 100000000, 130000000,
     150000000},
    {800000, 2000000, 3000000, 5000000, 10000000, 30000000, 60000000, 80000000, 100000000, 130000000,
     150000000},
};

static bool IsStage(int32_t stage) { return stage >= 0 && stage < ScoreTableSize; }

// A StageNumber outside the score table leaves the run's top fields as they were; avgFaith starts
// at 500 so the first sample has a base.
void BeginStageRecord() {
    ScoreRecord& run = CurrentRunRecord;
    if (IsStage(StageNumber)) {
        const ScoreRecord& best = ScoreTable[StageNumber];
        std::memcpy(run.top, best.top, sizeof run.top);
        std::memcpy(run.topMaxFaith, best.topMaxFaith, sizeof run.topMaxFaith);
        std::memcpy(run.topAvgFaith, best.topAvgFaith, sizeof run.topAvgFaith);
        std::memcpy(run.topGrade, best.topGrade, sizeof run.topGrade);
        std::memcpy(run.topName, best.topName, sizeof run.topName);
    }
    run.score = 0;
    run.maxFaith = 0;
    run.avgFaith = 500;
    run.grade = 0;
    run.cleared = 0;
}

void UpdateRunStats() {
    // Returning here keeps RunFrames to live play: no results screen, no event pause.
    if (SceneId == SceneResults || MessageState.EventPause != 0) return;
    ScoreRecord& run = CurrentRunRecord;
    int32_t& faith = Heroine.value;
    RunFrames += 1;
    // The HUD's best score follows the run once it passes the stage's record.
    if (static_cast<uint32_t>(run.score) > static_cast<uint32_t>(run.top[0])) run.top[0] = run.score;
    if (static_cast<uint32_t>(faith) > static_cast<uint32_t>(run.maxFaith)) run.maxFaith = faith;
    // With faith at 0 or below, the average and both caps are skipped for this frame.
    if (faith <= 0) return;
    // Samples fall on frames 61, 121, …, with n = RunFrames / 60 as the sample count. At frame 61,
    // n = 1 and (0 × avg + faith) / 1 replaces the starting 500. At frame 121, n = 2 gives (avg +
    // faith) / 2, truncated.
    if (RunFrames > 60 && RunFrames % 60 == 1) {
        const uint32_t n = static_cast<uint32_t>(RunFrames / 60);
        const uint32_t sum = (n - 1) * static_cast<uint32_t>(run.avgFaith) + static_cast<uint32_t>(faith);
        run.avgFaith = static_cast<int32_t>(sum / n);
    }
    if (static_cast<uint32_t>(run.score) > RunScoreCap) run.score = static_cast<int32_t>(RunScoreCap);
    if (faith > RunFaithCap) faith = RunFaithCap;
}

// Scans from grade 12 down and takes the first threshold reached, using row[grade - 2]. For stage
// 0 and 250,000: grade 5 needs 300,000, grade 4 needs 200,000, so the result is 4. Below row[0]
// the result is 1.
uint8_t RankGradeFromScore(uint32_t finalScore) {
    if (GradeAllowed == 0 || !IsStage(StageNumber)) return 0;
    const uint32_t* row = GradeThresholds[StageNumber];
    for (int grade = 12; grade >= 2; --grade)
        if (finalScore >= row[grade - 2]) return static_cast<uint8_t>(grade);
    return 1;
}
