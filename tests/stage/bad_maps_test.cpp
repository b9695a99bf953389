// Map files from outside are clamped at use, never refused: each fuzz seed (the stand-in
// maps and the hostile files), and a missing file and a folder in its place, runs 3,000
// frames of scripted input with painting, without a sanitizer report, with every position
// finite, the sites within their limits and the hostiles' invariants kept.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "bad_maps.h"
#include "frame/frame_state.h"
#include "frame/temp_dir.h"
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"
#include "stage/hostiles.h"
#include "stage_session.h"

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

}  // namespace
