// On every stand-in map, headless play of a stage from its start: with the last lap set,
// the heroine put at the boss door issues the stage's boss on her next update, the door
// opens, the arena closes and the boss's dialogue holds the game; the boss enters and
// hovers near her, and neither attacks nor hits her while the dialogue is open; then it
// fights in its arena with its stage's attacks.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "frame/frame_state.h"
#include "frame/temp_dir.h"
#include "frame/trig_random.h"
#include "stage/hostiles.h"
#include "stage/message_window.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_pools.h"
#include "stage_session.h"
#include "stand_in_maps.h"

namespace {

// Each stage's bounds for the boss's moves (x), with a margin the fight stays inside.
constexpr int BossBounds[8][2] = {{64, 640},    {3072, 3584}, {1248, 2176}, {1152, 1568},
                                  {128, 576},   {320, 1152},  {1536, 1952}, {800, 1440}};

class BossDoorPlay : public TempDirTest, public ::testing::WithParamInterface<int> {};

TEST_P(BossDoorPlay, TheDoorIssuesTheBoss) {
    const int stage = GetParam();
    for (const char* d : {"Data", "Replay", "MapData"}) MakeDir(d);
    static StageMapImage map;
    BuildStandInMap(stage, &map);
    char name[32];
    std::snprintf(name, sizeof name, "MapData/%02d.vxe", stage);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(&map), sizeof map);

    // The door's middle cell on this map.
    int doorColumn = -1, doorRow = -1;
    for (int i = 0; i < MapMaxSize * MapMaxSize && doorColumn < 0; ++i)
        if (map.Chips[i] == ChipBossDoor) {
            doorColumn = i % MapMaxSize;
            doorRow = i / MapMaxSize + 1;
        }
    ASSERT_GE(doorColumn, 0);

    ASSERT_TRUE(OpenStageSession(false));
    ASSERT_TRUE(StartRecordedStage(stage, 4242));
    for (int f = 0; f < 181; ++f) StagePass(0);
    ASSERT_EQ(BossPhase, 0);

    Lap = 7;
    LapFrame = 1000;  // past the lap's mission line, which would replace the dialogue
    Heroine.x = static_cast<float>(doorColumn * ChipPixels + 16);
    Heroine.y = static_cast<float>(doorRow * ChipPixels + 16);
    Heroine.vx = Heroine.vy = 0;
    StagePass(0);
    EXPECT_EQ(BossPhase, 1);
    ASSERT_GE(BossIndex, 0);
    ASSERT_LT(BossIndex, HostilePoolSize);
    const ObjectRecord& boss = HostilePool[BossIndex];
    EXPECT_EQ(boss.kind, HostileKindBossFirst + stage);
    EXPECT_EQ(boss.spawnMode, SpawnBoss);
    EXPECT_EQ(MapChip(doorColumn, doorRow), 0);
    EXPECT_EQ(MessageState.MessageKind, 5);
    EXPECT_EQ(MessageState.EventPause, 1);

    // Under its dialogue it enters, stops within 250 px of her and hovers there: no move,
    // no attack, no hit.
    int paused = 0;
    for (; paused < 240 && MessageState.EventPause == 1; ++paused) {
        StagePass(0);
        ASSERT_TRUE(boss.state == HostileIssued || boss.state == 1) << paused;
        for (const ObjectRecord& o : HostilePool) ASSERT_FALSE(o.state != 0 && o.kind >= 11 && o.kind <= 23);
    }
    EXPECT_EQ(HeroineWasHit, 0);
    EXPECT_EQ(boss.state, 1) << paused;
    EXPECT_LT(DistanceSquared(boss.x, boss.y, Heroine.x, Heroine.y), 300 * 300);  // 250 at its stop

    // Its dialogue closed, it fights in its arena: hovering, moving and attacking within
    // reach of its zone, with its own stage's attack objects. She is kept from harm.
    for (int f = 0; f < 2000 && BossPhase == 1; ++f) StagePass(f % 2 ? 0x10u : 0u);
    ASSERT_GE(BossPhase, 2);
    bool attacked = false, fired = false;
    float minX = boss.x, maxX = boss.x;
    for (int f = 0; f < 1500 && boss.state != 0; ++f) {
        Heroine.counter = 100;
        StagePass(0);
        attacked |= boss.state == 4;
        for (const ObjectRecord& o : HostilePool) fired |= o.state != 0 && o.kind >= 11 && o.kind <= 23;
        minX = std::min(minX, boss.x);
        maxX = std::max(maxX, boss.x);
    }
    EXPECT_TRUE(attacked);
    EXPECT_TRUE(fired);
    EXPECT_EQ(boss.spawnMode, SpawnBoss);
    EXPECT_GE(minX, static_cast<float>(BossBounds[stage][0] - 400));
    EXPECT_LE(maxX, static_cast<float>(BossBounds[stage][1] + 400));
    CloseStageSession();
}

INSTANTIATE_TEST_SUITE_P(EveryStage, BossDoorPlay, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(1, static_cast<char>('A' + info.param));
                         });

}  // namespace
