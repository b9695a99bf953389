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

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildTrigTables();
        SeedRandom(12345);
        ClearStageForTest();
    }
    // Words the generator has handed out since the last call (fewer than 624 between calls).
    int DrawsSince() {
        const int now = Random.readIndex;
        const int n = (now - lastDraws_ + 624) % 624;
        lastDraws_ = now;
        return n;
    }
    void MarkDraws() { lastDraws_ = Random.readIndex; }

private:
    int lastDraws_ = 0;
};
