// The recorded replays in tests/fixtures/ play back to their recorded hash lines, frame by
// frame: any change to how a stage plays shows here. When play changes on purpose, record
// them again with tools/stage_run/record_fixtures.sh.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class GoldenReplay : public TempDirTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GoldenReplay, PlaysToItsRecordedLines) {
    const std::string letter = GetParam();
    const fs::path fixtures = fs::path(ZANTHIRA_SOURCE_DIR) / "tests" / "fixtures";
    for (const char* d : {"Data", "Replay", "MapData"}) MakeDir(d);
    fs::create_symlink(fs::path(ZANTHIRA_BINARY_DIR) / "stand_ins" / "Resource.vxa", "Resource.vxa");
    for (const auto& e : fs::directory_iterator(fs::path(ZANTHIRA_BINARY_DIR) / "stand_in_maps" / "MapData"))
        fs::copy_file(e.path(), fs::path("MapData") / e.path().filename());
    fs::copy_file(fixtures / ("stage_" + letter + ".rep"), "Replay/golden.rep");

    std::vector<std::string> expected, played;
    std::ifstream in(fixtures / ("stage_" + letter + ".lines"));
    for (std::string l; std::getline(in, l);) expected.push_back(l);
    ASSERT_FALSE(expected.empty());
    const std::string command = std::string(STAGE_RUN_PATH) + " --play golden.rep --no-paint 2>/dev/null";
    std::FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[128];
    while (std::fgets(line, sizeof line, out)) {
        std::string l = line;
        if (!l.empty() && l.back() == '\n') l.pop_back();
        played.push_back(l);
    }
    EXPECT_EQ(pclose(out), 0);
    ASSERT_EQ(played.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(played[i], expected[i]) << "first difference at line " << i + 1 << " of stage " << letter;
}

INSTANTIATE_TEST_SUITE_P(EveryStage, GoldenReplay, ::testing::Values("A", "B", "C", "D", "E", "F", "G", "H"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return info.param; });

}  // namespace
