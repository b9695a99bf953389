// Whole stage frames painted from placed states on the stand-in resources, compared with the
// hashes stored in tests/fixtures/picture_hashes.txt ("STAGE NAME K HASH" lines). A frame that
// differs is written as a PNG beside the build for a look. The stored hashes are rewritten,
// on purpose only, by tools/stage_run/record_picture_hashes.sh. Lines named "clear-EVENT" are
// frames of the clearing runs in tests/fixtures/, found by their fight's events; a line whose run
// is not there is skipped. Every frame is painted again with 1, 2, 3 and 8 workers in bands of
// one and of seven rows, and must give the same hash. Also: the showcase's placed
// states all paint on a player's smaller art without a rule image.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/data_files.h"
#include "frame/resources.h"
#include "stage_session_fixture.h"
#include "platform/DxLib.h"
#include "platform/platform_internal.h"
#include "platform/workers.h"
#include "fight_frames.h"
#include "placed_states.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"
#include "stage_session.h"

namespace fs = std::filesystem;

namespace {

class PictureHashes : public StandInSessionTest {
protected:
    void TearDown() override {
        platform::SetWorkerCount(0);
        platform::SetPaintBandHeight(0);
        StandInSessionTest::TearDown();
    }
};

std::string HashText(uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The frame painted again with every worker count and band height checked: each
// setting that gives another hash than `stored` is a failure.
void ExpectSameOnEverySetting(const std::string& line, const std::string& stored, uint64_t (*paint)()) {
    const struct {
        int workers, bandHeight;
    } settings[] = {{1, 1}, {1, 7}, {2, 1}, {2, 7}, {3, 1}, {3, 7}, {8, 1}, {8, 7}};
    for (const auto& s : settings) {
        platform::SetWorkerCount(s.workers);
        platform::SetPaintBandHeight(s.bandHeight);
        EXPECT_EQ(HashText(paint()), stored) << line << ": " << s.workers << " workers, bands of " << s.bandHeight;
    }
    platform::SetWorkerCount(0);
    platform::SetPaintBandHeight(0);
}

int32_t StageOf(char letter) { return letter >= 'A' && letter <= 'H' ? letter - 'A' : -1; }

// A frame that differs, painted again and kept for a look beside the build.
void Mismatch(char stage, const std::string& name, int32_t k, const char* hash, const std::string& stored) {
    ADD_FAILURE() << stage << " " << name << " " << k << ": painted " << hash << ", stored " << stored;
    const std::string png = std::string("picture_") + stage + "_" + name + "_" + std::to_string(k) + ".png";
    ClearDrawScreen();
    PaintStage(0);
    SaveDrawScreenToPNG(0, 0, 640, 480, png.c_str());
    const fs::path kept = fs::path(ZANTHIRA_BINARY_DIR) / "picture_mismatch";
    fs::create_directories(kept);
    fs::copy_file(png, kept / png, fs::copy_options::overwrite_existing);
    std::fprintf(stderr, "written %s\n", (kept / png).c_str());
}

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
        if (FixtureFrameEvent(name.c_str()) != nullptr) continue;  // a clearing run's frame: below
        const int i = FindPlacedState(name.c_str());
        ASSERT_GE(i, 0) << name;
        ASSERT_GE(StageOf(stage), 0) << line;
        LoadPlacedStageResources(StageOf(stage));
        PlaceState(i, k);
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(PaintPlacedFrame()));
        ++checked;
        if (stored != hash) Mismatch(stage, name, k, hash, stored);
        else ExpectSameOnEverySetting(line, stored, PaintPlacedFrame);
    }
    EXPECT_GE(checked, 4);
}

// Frames of the clearing runs found by their fight's events ("clear-volley", "clear-charge",
// "clear-ritual"): each line whose run is in tests/fixtures/ and reaches its event.
TEST_F(PictureHashes, ClearingRunFramesPaintAsStored) {
#ifdef SANITIZED_PASS
    GTEST_SKIP() << "the clearing runs' playbacks are checked in the Release pass";
#endif
    std::ifstream in(fs::path(ZANTHIRA_SOURCE_DIR) / "tests" / "fixtures" / "picture_hashes.txt");
    ASSERT_TRUE(in) << "no tests/fixtures/picture_hashes.txt";
    std::string line, skipped;
    int listed = 0, checked = 0;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        char stage = 0;
        std::string name, stored;
        int32_t k = 0;
        if (!(row >> stage >> name >> k >> stored)) continue;
        const char* event = FixtureFrameEvent(name.c_str());
        if (event == nullptr) continue;
        ++listed;
        ASSERT_GE(StageOf(stage), 0) << line;
        const std::string replay = FixtureReplayName(stage);
        const fs::path fixture = fs::path(ZANTHIRA_SOURCE_DIR) / "tests" / "fixtures" / replay;
        if (!fs::exists(fixture)) {
            skipped += "\n  " + line + ": no tests/fixtures/" + replay;
            continue;
        }
        fs::copy_file(fixture, fs::path("Replay") / replay, fs::copy_options::overwrite_existing);
        if (PlayToFightFrame(replay.c_str(), event, k).pass == 0) {
            skipped += "\n  " + line + ": " + replay + " never reaches " + event + " + " + std::to_string(k);
            continue;
        }
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(PaintFixtureFrame()));
        SettingsBlock.Bilinear = 1;  // a mismatch's PNG painted as the hash was
        ++checked;
        if (stored == std::string(16, '0'))
            ADD_FAILURE() << line << ": not recorded yet (tools/stage_run/record_picture_hashes.sh), painted " << hash;
        else if (stored != hash)
            Mismatch(stage, name, k, hash, stored);
        else
            ExpectSameOnEverySetting(line, stored, PaintFixtureFrame);
    }
    if (!skipped.empty()) std::fprintf(stderr, "skipped:%s\n", skipped.c_str());
    if (checked == 0) GTEST_SKIP() << listed << " clearing-run frames listed, none playable:" << skipped;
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
