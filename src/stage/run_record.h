// The run in progress: CurrentRunRecord's run fields (the record itself sits with the
// score table in frame/data_files.h), RunFrames, ResultsFrame, and the rank grades with
// their per-stage threshold table. The results screen reads them from above.
#pragma once

#include <cstdint>

#include "frame/data_files.h"

extern int32_t RunFrames;     // counted frames of the run (live play only)
extern int32_t ResultsFrame;  // frames of the results overlay; 0 at the hand-over

constexpr uint32_t RunScoreCap = 999999999;
constexpr int32_t RunFaithCap = 51200;

// The least final score of each grade 2..12, per stage A..H.
extern const uint32_t GradeThresholds[8][11];

// The stage's top five into the run record, and the run's own fields to their start.
void BeginStageRecord();
// Once per live stage frame: counts the frame, keeps the top score and highest faith,
// samples the average faith every 60 frames, and caps score and faith.
void UpdateRunStats();
// 0 (no site taken) or 1..12 for the current stage.
uint8_t RankGradeFromScore(uint32_t finalScore);
