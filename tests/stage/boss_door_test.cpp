// On every stand-in map, headless play of a stage from its start: with the last lap set,
// the heroine put at the boss door issues the stage's boss on her next update, the door
// opens, the arena closes and the boss's dialogue holds the game; the boss enters and
// hovers near her, and neither attacks nor hits her while the dialogue is open.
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
    CloseStageSession();
}

INSTANTIATE_TEST_SUITE_P(EveryStage, BossDoorPlay, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(1, static_cast<char>('A' + info.param));
                         });

}  // namespace
