// What must hold on every frame of play, whatever the buttons do: seeded random input on
// every stand-in map, checked after each pass. Counts kept beside the pools agree with the
// pools, and the clamped values stay in their ranges. A saved copy of the state plays on alike.
#include <gtest/gtest.h>

#include <string>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "stage/message_window.h"
#include "stage/player_objects.h"
#include "stage/stage.h"
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"
#include "game_folder_fixture.h"
#include "stage_session.h"

namespace {

// One run of the parameterised suite: the stage to start and the seed given to the recorded start.
// The same seed, as seed * 7 + 1, also seeds the button input.
struct RunCase {
    int stage;
    uint32_t seed;
};

// Lets gtest name a failing case as "stage 3 seed 14" in its messages instead of printing the
// struct's bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << "stage " << c.stage << " seed " << c.seed; }

class PlayInvariants : public StandInFolderTest, public ::testing::WithParamInterface<RunCase> {};

// The first broken rule, or "" when all hold.
std::string Broken(bool clampsRan) {
    // Counts live heroine shots in the pool. A nonzero state is taken as live, and the total must
    // equal HeroineShotCount, which is kept beside the pool.
    int shots = 0;
    for (const ObjectRecord& r : PlayerSidePool) shots += r.state != 0 && r.kind == KindHeroineShot;
    if (shots != HeroineShotCount) return "shot count " + std::to_string(HeroineShotCount) + " for " + std::to_string(shots);
    int sites = 0;
    // Every live site counts toward the cap of 64. Each site, live or not, must keep its level at
    // or below 2000 and its resistance at or below 100.
    for (const SiteRecord& s : SiteTable) {
        sites += s.state != 0;
        if (s.level > 2000) return "site level " + std::to_string(s.level);
        if (s.resistance > 100) return "resistance " + std::to_string(s.resistance);
    }
    if (sites > 64) return "sites made " + std::to_string(sites);
    if (Partner.counter < 0 || Partner.counter > 30000) return "training " + std::to_string(Partner.counter);
    if (clampsRan && Heroine.value > 51200) return "faith " + std::to_string(Heroine.value);
    // The cast turns a negative score into a value above 999999999, so a wrapped score fails this
    // check too.
    if (clampsRan && static_cast<uint32_t>(CurrentRunRecord.score) > 999999999u) return "score";
    if (Lap > 7) return "lap " + std::to_string(Lap);
    // During a boss phase, BossIndex must name a live hostile slot with spawnMode 2. Outside a
    // boss phase, 9999 means no boss, and any other value must still lie inside the pool.
    if (BossPhase >= 1) {
        if (BossIndex < 0 || BossIndex >= HostilePoolSize) return "boss index " + std::to_string(BossIndex);
        const ObjectRecord& b = HostilePool[BossIndex];
        if (b.state == 0 || b.spawnMode != 2) return "boss slot holds no boss";
    } else if (BossIndex != 9999 && (BossIndex < 0 || BossIndex >= HostilePoolSize)) {
        return "stray boss index " + std::to_string(BossIndex);
    }
    bool roaming = false;
    // The flag kept beside the pool must be set exactly when some live hostile has spawnMode 1.
    for (const ObjectRecord& h : HostilePool) roaming = roaming || (h.state != 0 && h.spawnMode == 1);
    if (roaming != (RoamingActive != 0)) return "roaming flag";
    return "";
}

TEST_P(PlayInvariants, HoldOnEveryFrame) {
    const RunCase c = GetParam();
    ASSERT_TRUE(OpenStageSession(false));
    ASSERT_TRUE(StartRecordedStage(c.stage, c.seed));
    // For stage 3 with seed 14, the input generator gets seed 99.
    InputGenerator g = MakeInputGenerator(c.seed * 7 + 1);
    // Stops early once the stage ends, so a short run checks fewer frames.
    for (int f = 0; f < INVARIANT_FRAMES && StageRunning(); ++f) {
        // Read before the pass, because the pass itself moves HitStop and SceneFrame.
        const bool before = HitStop == 0 && SceneFrame >= 180;
        StagePass(NextInputWord(g));
        // The run statistics clamp faith and score only on an updated frame of play.
        const bool clampsRan = before && SceneId == SceneStage && MessageState.EventPause == 0 && Heroine.value >= 1;
        // Stops at the first frame that breaks a rule and reports that frame's number.
        const std::string broken = Broken(clampsRan);
        ASSERT_EQ(broken, "") << "frame " << f;
    }
    CloseStageSession();
}

// Plays 600 frames, saves the state, then restores it twice and replays the same 300 input words
// each time. A restored copy must hash the same as the state it was taken from, and both replays
// must end alike.
TEST_F(PlayInvariants, ARestoredCopyHashesAndPlaysOnAsTheRunItWasTakenFrom) {
    ASSERT_TRUE(OpenStageSession(false));
    ASSERT_TRUE(StartRecordedStage(3, 99));
    InputGenerator g = MakeInputGenerator(5);
    for (int f = 0; f < 600; ++f) StagePass(NextInputWord(g));
    StageStateCopy* copy = SaveStageState();
    const uint64_t taken = StageStateHash();
    // Copying the generator lets both replays draw the identical input sequence.
    const InputGenerator from = g;
    uint64_t after[2] = {};
    for (uint64_t& h : after) {
        RestoreStageState(copy);
        EXPECT_EQ(StageStateHash(), taken);
        g = from;
        for (int f = 0; f < 300; ++f) StagePass(NextInputWord(g));
        h = StageStateHash();
    }
    // A difference here shows the replay really changed the state, so the equality below proves
    // something.
    EXPECT_NE(after[0], taken);
    EXPECT_EQ(after[0], after[1]);
    FreeStageState(copy);
    CloseStageSession();
}

// Builds 8 stages × 2 seeds = 16 cases, with the seed shifted by the stage. For example, stage 3
// gets seeds 14 and 4245.
std::vector<RunCase> Cases() {
    std::vector<RunCase> cases;
    for (int stage = 0; stage < 8; ++stage)
        for (uint32_t seed : {11u, 4242u}) cases.push_back({stage, seed + static_cast<uint32_t>(stage)});
    return cases;
}

// Names each case from its values, for example "stage3_seed14", so a failure points at its stage
// and seed.
INSTANTIATE_TEST_SUITE_P(EveryMap, PlayInvariants, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             return "stage" + std::to_string(info.param.stage) + "_seed" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace
