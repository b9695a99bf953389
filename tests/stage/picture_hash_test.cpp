// Whole stage frames painted from placed states on the stand-in resources, compared with the
// hashes stored in tests/fixtures/picture_hashes.txt ("STAGE NAME K HASH" lines). A frame that
// differs is written as a PNG beside the build for a look. The stored hashes are rewritten,
// on purpose only, by tools/stage_run/record_picture_hashes.sh. Lines named "clear-EVENT" are
// frames of the clearing runs in tests/fixtures/, found by their fight's events; a line whose run
// is not there is skipped. Every frame is painted again with 1, 2, 3 and 8 workers in bands of
// one and of seven rows, and must give the same hash. Also: the showcase's placed
// states all paint on a player's smaller art without a rule image, and change no state.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/data_files.h"
#include "frame/trig_random.h"
#include "frame/resources.h"
#include "stage_session_fixture.h"
#include "platform/DxLib.h"
#include "platform/platform_internal.h"
#include "platform/workers.h"
#include "fight_frames.h"
#include "placed_states.h"
#include "stage/stage.h"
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

// A "clear-EVENT" line of the stored list: a frame of a clearing run found by its fight's
// event ("clear-volley", "clear-charge", "clear-ritual"). One case each, so the long
// playbacks run side by side.
struct ClearingLine {
    std::string text, name, stored;
    char stage = 0;
    int32_t k = 0;
};

void PrintTo(const ClearingLine& line, std::ostream* out) { *out << line.text; }

std::vector<ClearingLine> ClearingLines() {
    std::vector<ClearingLine> lines;
    std::ifstream in(fs::path(ZANTHIRA_SOURCE_DIR) / "tests" / "fixtures" / "picture_hashes.txt");
    std::string text;
    while (std::getline(in, text)) {
        ClearingLine line;
        line.text = text;
        std::istringstream row(text);
        if (row >> line.stage >> line.name >> line.k >> line.stored && FixtureFrameEvent(line.name.c_str()) != nullptr)
            lines.push_back(line);
    }
    return lines;
}

class ClearingRunFrames : public PictureHashes, public ::testing::WithParamInterface<ClearingLine> {};

// The line's run, when it is in tests/fixtures/ and reaches its event, painted as stored.
TEST_P(ClearingRunFrames, PaintAsStored) {
#ifdef SANITIZED_PASS
    GTEST_SKIP() << "the clearing runs' playbacks are checked in the Release pass";
#endif
    const ClearingLine& line = GetParam();
    ASSERT_GE(StageOf(line.stage), 0) << line.text;
    const std::string replay = FixtureReplayName(line.stage);
    const fs::path fixture = fs::path(ZANTHIRA_SOURCE_DIR) / "tests" / "fixtures" / replay;
    if (!fs::exists(fixture)) GTEST_SKIP() << line.text << ": no tests/fixtures/" << replay;
    fs::copy_file(fixture, fs::path("Replay") / replay, fs::copy_options::overwrite_existing);
    const char* event = FixtureFrameEvent(line.name.c_str());
    if (PlayToFightFrame(replay.c_str(), event, line.k).pass == 0)
        GTEST_SKIP() << line.text << ": " << replay << " never reaches " << event << " + " << line.k;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(PaintFixtureFrame()));
    SettingsBlock.Bilinear = 1;  // a mismatch's PNG painted as the hash was
    if (line.stored == std::string(16, '0'))
        ADD_FAILURE() << line.text << ": not recorded yet (tools/stage_run/record_picture_hashes.sh), painted " << hash;
    else if (line.stored != hash)
        Mismatch(line.stage, line.name, line.k, hash, line.stored);
    else
        ExpectSameOnEverySetting(line.text, line.stored, PaintFixtureFrame);
}

INSTANTIATE_TEST_SUITE_P(Stored, ClearingRunFrames, ::testing::ValuesIn(ClearingLines()),
                         [](const ::testing::TestParamInfo<ClearingLine>& info) {
                             std::string name = std::string(1, info.param.stage) + "_" + info.param.name + "_" +
                                                std::to_string(info.param.k);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });
// A list without clearing-run lines leaves the suite empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ClearingRunFrames);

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
            const uint64_t before = StageStateHash();
            const RandomState random = Random;
            PaintPlacedFrame();
            EXPECT_EQ(StageStateHash(), before) << s.name << " " << k;
            EXPECT_EQ(std::memcmp(&random, &Random, sizeof random), 0) << s.name << " " << k << ": a random number drawn";
            if (HasFailure()) return;
        }
    }
}

}  // namespace
