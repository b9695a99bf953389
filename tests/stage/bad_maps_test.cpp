// Map files from outside are clamped at use, never refused: each fuzz seed (the stand-in
// maps and the hostile files), and a missing file and a folder in its place, runs 3,000
// frames of scripted input with painting, without a sanitizer report, with every position
// finite, the sites within their limits and the hostiles' invariants kept. The last lap's
// boss on bad maps: hazards filling the pool, a door at the map's edge, an empty map.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bad_maps.h"
#include "frame/frame_state.h"
#include "frame/temp_dir.h"
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"
#include "stage/hostiles.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage_session.h"
#include "stand_in_maps.h"

namespace fs = std::filesystem;

namespace {

// The boss named while it is out; RoamingActive exactly while a roaming enemy lives.
::testing::AssertionResult HostileInvariants() {
    if (BossPhase >= 1) {
        if (BossIndex < 0 || BossIndex >= HostilePoolSize)
            return ::testing::AssertionFailure() << "BossIndex " << BossIndex << " with BossPhase " << BossPhase;
        const ObjectRecord& boss = HostilePool[BossIndex];
        if (boss.state == 0 || boss.spawnMode != SpawnBoss)
            return ::testing::AssertionFailure() << "BossIndex " << BossIndex << " names no live boss";
    } else if (BossIndex != 9999 && (BossIndex < 0 || BossIndex >= HostilePoolSize)) {
        return ::testing::AssertionFailure() << "BossIndex " << BossIndex;
    }
    bool roaming = false;
    for (const ObjectRecord& o : HostilePool) roaming = roaming || (o.state != 0 && o.spawnMode == SpawnRoaming);
    if (roaming != (RoamingActive != 0)) return ::testing::AssertionFailure() << "RoamingActive " << int(RoamingActive);
    if (Lap > 7) return ::testing::AssertionFailure() << "Lap " << int(Lap);
    return ::testing::AssertionSuccess();
}

struct BadMap {
    std::string name;
    int kind;  // 0 the case's bytes, 1 no file, 2 a folder of that name
};

void PrintTo(const BadMap& m, std::ostream* os) { *os << m.name; }

class BadMaps : public TempDirTest, public ::testing::WithParamInterface<BadMap> {};

TEST_P(BadMaps, TheStageRunsThreeThousandFrames) {
    const BadMap& param = GetParam();
    for (const char* d : {"Data", "Replay", "MapData"}) MakeDir(d);
    const int stage = 2;
    const fs::path file = "MapData/02.vxe";
    if (param.kind == 0) {
        for (const MapFileCase& c : MapFileCases())
            if (c.name == param.name) std::ofstream(file, std::ios::binary)
                                          .write(reinterpret_cast<const char*>(c.bytes.data()),
                                                 static_cast<std::streamsize>(c.bytes.size()));
        ASSERT_TRUE(fs::exists(file));
    } else if (param.kind == 2) {
        fs::create_directory(file);
    }
    ASSERT_TRUE(OpenStageSession(false));
    ASSERT_TRUE(StartRecordedStage(stage, 31337));
    InputGenerator g = MakeInputGenerator(param.name.size());
    for (int f = 0; f < 3000 && StageRunning(); ++f) {
        StagePass(NextInputWord(g));
        ASSERT_TRUE(std::isfinite(Heroine.x) && std::isfinite(Heroine.y)) << f;
        ASSERT_TRUE(std::isfinite(Partner.x) && std::isfinite(Partner.y)) << f;
        ASSERT_TRUE(std::isfinite(CameraX) && std::isfinite(CameraY)) << f;
        ASSERT_LE(Lap, 7) << f;
        int made = 0;
        for (const SiteRecord& site : SiteTable) {
            made += site.state != 0;
            ASSERT_LE(site.level, 2000) << f;
            ASSERT_LE(site.resistance, 100) << f;
            ASSERT_TRUE(std::isfinite(site.x) && std::isfinite(site.y)) << f;
        }
        ASSERT_LE(made, 64) << f;
        ASSERT_TRUE(HostileInvariants()) << f;
    }
    // An empty map clears at once: the run may have reached its results.
    EXPECT_TRUE(StageRunning() || SceneId == SceneResults);
    CloseStageSession();
}

std::vector<BadMap> Cases() {
    std::vector<BadMap> cases = {{"missing", 1}, {"folder", 2}};
    for (const MapFileCase& c : MapFileCases()) cases.push_back({c.name, 0});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BadMaps, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadMap>& info) { return info.param.name; });

// ---- the boss on bad maps ----

// The first boss-door chip of the map, or (-1, -1).
void FindDoor(const StageMapImage& map, int& column, int& row) {
    column = row = -1;
    for (int i = 0; i < MapMaxSize * MapMaxSize; ++i)
        if (map.Chips[i] == ChipBossDoor) {
            column = i % MapMaxSize;
            row = i / MapMaxSize;
            return;
        }
}

void PutHeroineOn(int column, int row) {
    Heroine.x = static_cast<float>(column * ChipPixels + 16);
    Heroine.y = static_cast<float>(row * ChipPixels + 16);
    Heroine.vx = Heroine.vy = 0;
}

::testing::AssertionResult HostilesFinite() {
    for (const ObjectRecord& o : HostilePool)
        if (o.state != 0 && !(std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.vx) && std::isfinite(o.vy)))
            return ::testing::AssertionFailure() << "hostile " << o.index << " of kind " << int(o.kind);
    return ::testing::AssertionSuccess();
}

class BossOnBadMaps : public TempDirTest {
protected:
    void Start(int stage, const StageMapImage& map) {
        for (const char* d : {"Data", "Replay", "MapData"}) MakeDir(d);
        char name[32];
        std::snprintf(name, sizeof name, "MapData/%02d.vxe", stage);
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(&map), sizeof map);
        ASSERT_TRUE(OpenStageSession(false));
        ASSERT_TRUE(StartRecordedStage(stage, 4711));
        for (int f = 0; f < 181; ++f) StagePass(0);
        Lap = 7;
        LapFrame = 1000;
    }
    // ATTACK tapped until the boss's dialogue has closed and the fight begun.
    static void TapThroughTheDialogue() {
        for (int f = 0; f < 2000 && BossPhase == 1 && StageRunning(); ++f) StagePass(f % 2 ? 0x10u : 0u);
        ASSERT_GE(BossPhase, 2);
    }
    // Frames of scripted input, each checked.
    static void Play(int frames, uint64_t seed) {
        InputGenerator g = MakeInputGenerator(seed);
        for (int f = 0; f < frames && StageRunning(); ++f) {
            StagePass(NextInputWord(g));
            ASSERT_TRUE(HostileInvariants()) << f;
            ASSERT_TRUE(HostilesFinite()) << f;
            ASSERT_TRUE(std::isfinite(Heroine.x) && std::isfinite(Heroine.y)) << f;
        }
    }
};

TEST_F(BossOnBadMaps, HazardsFillingThePoolKeepTheBossWaiting) {
    static StageMapImage map;
    BuildStandInMap(0, &map);
    int doorColumn, doorRow;
    FindDoor(map, doorColumn, doorRow);
    ASSERT_GE(doorColumn, 0);
    // 600 hazard chips far from the door: 512 are made, the rest dropped.
    int placed = 0;
    for (int r = 0; r < map.SizeY && placed < 600; ++r)
        for (int c = 0; c < map.SizeX && placed < 600; ++c)
            if (std::abs(c - doorColumn) > 12 || std::abs(r - doorRow) > 12) {
                map.Chips[c + MapMaxSize * r] = ChipHazardFirst;
                ++placed;
            }
    ASSERT_NO_FATAL_FAILURE(Start(0, map));
    int live = 0;
    for (const ObjectRecord& o : HostilePool) live += o.state != 0;
    ASSERT_EQ(live, HostilePoolSize);

    for (int f = 0; f < 120; ++f) {
        PutHeroineOn(doorColumn, doorRow + 1);
        StagePass(0);
        ASSERT_EQ(BossPhase, 0) << f;
        ASSERT_EQ(BossIndex, 9999) << f;
    }
    // The first free slot brings it.
    HostilePool[300] = ObjectRecord{};
    PutHeroineOn(doorColumn, doorRow + 1);
    StagePass(0);
    EXPECT_EQ(BossPhase, 1);
    EXPECT_EQ(BossIndex, 300);
    EXPECT_EQ(HostilePool[300].kind, HostileKindBossFirst);
    Play(600, 1);
    CloseStageSession();
}

TEST_F(BossOnBadMaps, ADoorAtTheMapsEdgeIssuesABossThatKeepsToTheMap) {
    static StageMapImage map;
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        BuildStandInMap(0, &map);
        for (uint8_t& chip : map.Chips)
            if (chip == ChipBossDoor) chip = 0;
        // Three door chips in the first column, or at the top, her box inside them. (The
        // last columns and rows are beyond her own clamp.)
        const int column = side == 0 ? 0 : map.SizeX / 2, row = side == 0 ? map.SizeY / 2 : 1;
        for (int r = row - 1; r <= row + 1; ++r) map.Chips[column + MapMaxSize * r] = ChipBossDoor;
        ASSERT_NO_FATAL_FAILURE(Start(0, map));
        PutHeroineOn(column, row);
        StagePass(0);
        ASSERT_EQ(BossPhase, 1);
        ASSERT_NO_FATAL_FAILURE(TapThroughTheDialogue());
        Play(900, 2 + side);
        if (const ObjectRecord* boss = BossRecord()) {
            EXPECT_GE(boss->x, 20);
            EXPECT_LE(boss->x, map.SizeX * 32 - 145);
            EXPECT_GE(boss->y, 12);
        }
        CloseStageSession();
    }
}

TEST_F(BossOnBadMaps, AnEmptyMapInTheLastLapRunsStageHsBoss) {
    static StageMapImage map;
    BuildStandInMap(7, &map);
    map.SizeX = map.SizeY = 0;
    ASSERT_NO_FATAL_FAILURE(Start(7, map));
    // No door can be reached: the boss is issued by hand, in its second form's reach.
    SpawnFromSite(SiteSpawnBoss, &SiteTable[0]);
    ASSERT_NE(BossRecord(), nullptr);
    BossPhase = 2;
    BossRecord()->value = 599;
    Play(1500, 4);
    ASSERT_NE(BossRecord(), nullptr);
    EXPECT_GE(BossRecord()->param, 100);  // its second form, its ritual finding no site
    CloseStageSession();
}

}  // namespace
