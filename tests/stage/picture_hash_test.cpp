// Whole stage frames painted from placed states on the stand-in resources, compared with the
// hashes stored in tests/fixtures/picture_hashes.txt ("STAGE NAME K HASH" lines). A frame that
// differs is written as a PNG beside the build for a look. The stored hashes are rewritten,
// on purpose only, by tools/stage_run/record_picture_hashes.sh. Also: the showcase's placed
// states all paint on a player's smaller art without a rule image.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/resources.h"
#include "frame/temp_dir.h"
#include "platform/DxLib.h"
#include "placed_states.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"
#include "stage_session.h"

namespace fs = std::filesystem;

namespace {

class PictureHashes : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* d : {"Data", "Replay", "MapData"}) MakeDir(d);
        fs::create_symlink(fs::path(ZANTHIRA_BINARY_DIR) / "stand_ins" / "Resource.vxa", "Resource.vxa");
        ASSERT_TRUE(OpenStageSession(false));
    }
    void TearDown() override {
        CloseStageSession();
        TempDirTest::TearDown();
    }
};

int32_t StageOf(char letter) { return letter >= 'A' && letter <= 'H' ? letter - 'A' : -1; }

TEST_F(PictureHashes, PlacedFramesPaintAsStored) {
    std::ifstream in(fs::path(ZANTHIRA_SOURCE_DIR) / "tests" / "fixtures" / "picture_hashes.txt");
    ASSERT_TRUE(in) << "no tests/fixtures/picture_hashes.txt";
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        char stage = 0;
        std::string name, stored;
        int32_t k = 0;
        if (!(row >> stage >> name >> k >> stored)) continue;
        const int i = FindPlacedState(name.c_str());
        ASSERT_GE(i, 0) << name;
        ASSERT_GE(StageOf(stage), 0) << line;
        LoadPlacedStageResources(StageOf(stage));
        PlaceState(i, k);
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(PaintPlacedFrame()));
        ++checked;
        if (stored == hash) continue;
        ADD_FAILURE() << stage << " " << name << " " << k << ": painted " << hash << ", stored " << stored;
        // The frame again, kept for a look.
        const std::string png = std::string("picture_") + stage + "_" + name + "_" + std::to_string(k) + ".png";
        ClearDrawScreen();
        PaintStage(0);
        SaveDrawScreenToPNG(0, 0, 640, 480, png.c_str());
        const fs::path kept = fs::path(ZANTHIRA_BINARY_DIR) / "picture_mismatch";
        fs::create_directories(kept);
        fs::copy_file(png, kept / png, fs::copy_options::overwrite_existing);
        std::fprintf(stderr, "written %s\n", (kept / png).c_str());
    }
    EXPECT_GE(checked, 4);
}

TEST_F(PictureHashes, EveryPlacedStatePaintsOnSmallArtWithoutARule) {
    LoadPlacedStageResources(7);
    // A player's own sheets with fewer cells: every sheet cut to its first cell, no rule image.
    for (auto& row : SheetHandles)
        for (int f = 1; f < SheetFrameCount; ++f) row[f] = -1;
    BlendHandles[1] = -1;
    for (int i = 0; i < PlacedStateCount(); ++i) {
        const PlacedState& s = PlacedStateAt(i);
        for (int32_t k = 0; k < s.frames; k += 23) {
            PlaceState(i, k);
            PaintPlacedFrame();
        }
    }
    SUCCEED();
}

}  // namespace
