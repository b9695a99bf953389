// Every stage record and global back at its start values through the stage's own
// Clear functions, and the generator seeded, so a test starts from a known stage.
#pragma once

#include <gtest/gtest.h>

#include "frame/trig_random.h"
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"

inline void ClearStageForTest() {
    ClearActors();
    ClearHostilePool();
    ClearPlayerSidePool();
    ClearEffectPool();
    ClearAmbientPool();
    ClearItemPool();
    ClearEmoteSlots();
    ClearSiteTable();
    ClearRadarBlips();
    ClearStageGlobals();
}

// Random draws counted from a mark (fewer than 624 between marks).
inline int& DrawMark() {
    static int mark = 0;
    return mark;
}
inline void MarkDrawsHere() { DrawMark() = Random.readIndex; }
// Draws since the mark; moves the mark.
inline int Draws() {
    const int n = (Random.readIndex - DrawMark() + 624) % 624;
    DrawMark() = Random.readIndex;
    return n;
}

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildTrigTables();
        SeedRandom(12345);
        ClearStageForTest();
    }
};
