// The recorded replays in tests/fixtures/ play back to their recorded hash lines, frame by
// frame: any change to how a stage plays shows here. When play changes on purpose, record
// them again with tools/stage_run/record_fixtures.sh.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path Fixtures = fs::path(ZANTHIRA_SOURCE_DIR) / "tests" / "fixtures";

// A game folder with the stand-in archive and maps in the test's own folder.
void MakeGameFolder() {
    for (const char* d : {"Data", "Replay", "MapData"}) fs::create_directories(d);
    fs::create_symlink(fs::path(ZANTHIRA_BINARY_DIR) / "stand_ins" / "Resource.vxa", "Resource.vxa");
    for (const auto& e : fs::directory_iterator(fs::path(ZANTHIRA_BINARY_DIR) / "stand_in_maps" / "MapData"))
        fs::copy_file(e.path(), fs::path("MapData") / e.path().filename());
}

class GoldenReplay : public TempDirTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GoldenReplay, PlaysToItsRecordedLines) {
    const std::string letter = GetParam();
    const fs::path& fixtures = Fixtures;
    MakeGameFolder();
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

class HarnessFailures : public TempDirTest {
public:
    // Runs stage_run with `arguments`; its exit status and the stderr lines that begin
    // with "stage_run:" but are not the closing "ended in scene" report.
    int Run(const std::string& arguments, std::vector<std::string>* complaints) {
        const std::string command = std::string(STAGE_RUN_PATH) + " " + arguments + " 2>err.txt >/dev/null";
        const int status = std::system(command.c_str());
        std::ifstream err("err.txt");
        for (std::string l; std::getline(err, l);)
            if (l.rfind("stage_run:", 0) == 0 && l.find("ended in scene") == std::string::npos) complaints->push_back(l);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(HarnessFailures, APlaybackItCannotPlaySaysWhyAndFails) {
    MakeGameFolder();
    std::vector<char> bytes;
    {
        std::ifstream in(Fixtures / "stage_A.rep", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 19u);
    std::ofstream("Replay/short.rep", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 1));
    bytes[7] = 9;  // stage 9
    std::ofstream("Replay/stage9.rep", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream("Replay/tiny.rep", std::ios::binary).write(bytes.data(), 18);  // less than a header
    const std::pair<const char*, const char*> cases[] = {
        {"missing.rep", "is missing"},        {"short.rep", "breaks the replay rules"},
        {"stage9.rep", "breaks the replay rules"}, {"tiny.rep", "is too short"},
        {"../Replay/short.rep", "no safe replay name"},
    };
    for (const auto& [name, words] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::string> complaints;
        EXPECT_EQ(Run(std::string("--play ") + name + " --no-paint", &complaints), 1);
        ASSERT_EQ(complaints.size(), 1u);
        EXPECT_NE(complaints[0].find(name), std::string::npos) << complaints[0];
        EXPECT_NE(complaints[0].find(words), std::string::npos) << complaints[0];
    }
}

// A save that cannot be made (here the temporary's name is taken by a folder, as good as a
// full disk for the save) keeps the slot's old replay and fails the run aloud.
TEST_F(HarnessFailures, ARecordingThatCannotBeSavedKeepsTheOldOneAndFails) {
    MakeGameFolder();
    WriteBytes("Replay/kvo_03.rep", std::vector<unsigned char>{1, 2, 3});
    MakeDir("Replay/kvo_03.rep.tmp");
    std::vector<std::string> complaints;
    EXPECT_NE(Run("A --frames 30 --no-paint --record 3", &complaints), 0);
    ASSERT_EQ(complaints.size(), 1u);
    EXPECT_NE(complaints[0].find("kvo_03.rep"), std::string::npos) << complaints[0];
    EXPECT_NE(complaints[0].find("the old one stays"), std::string::npos) << complaints[0];
    EXPECT_EQ(ReadBytes("Replay/kvo_03.rep"), (std::vector<unsigned char>{1, 2, 3}));
    // An empty slot has no old one to keep.
    MakeDir("Replay/kvo_04.rep.tmp");
    complaints.clear();
    EXPECT_NE(Run("A --frames 30 --no-paint --record 4", &complaints), 0);
    ASSERT_EQ(complaints.size(), 1u);
    EXPECT_NE(complaints[0].find("kvo_04.rep could not be written"), std::string::npos) << complaints[0];
    EXPECT_EQ(complaints[0].find("old one"), std::string::npos) << complaints[0];
    EXPECT_FALSE(Exists("Replay/kvo_04.rep"));

    fs::remove("Replay/kvo_03.rep.tmp");
    complaints.clear();
    EXPECT_EQ(Run("A --frames 30 --no-paint --record 3", &complaints), 0);
    EXPECT_TRUE(complaints.empty());
    EXPECT_EQ(fs::file_size("Replay/kvo_03.rep"), 287u + 4u * 31u);
}

// A shot is the pass as the game paints it (the same bytes as in a run painted throughout),
// written as a 640 x 480 PNG, and it leaves the run's hash lines as recorded; a file that
// cannot be written fails the run aloud.
using HarnessShots = HarnessFailures;

TEST_F(HarnessShots, AShotIsThePassAsPaintedAndLeavesTheRunAsItWas) {
    MakeGameFolder();
    fs::copy_file(Fixtures / "stage_A.rep", "Replay/golden.rep");
    std::vector<std::string> complaints;
    ASSERT_EQ(Run("--play golden.rep --shot 600 painted.png", &complaints), 0);
    const std::string command =
        std::string(STAGE_RUN_PATH) + " --play golden.rep --no-paint --shot 600 a.png --shot 900 b.png 2>/dev/null";
    std::FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string played;
    for (char line[128]; std::fgets(line, sizeof line, out);) played += line;
    EXPECT_EQ(pclose(out), 0);
    std::ifstream in(Fixtures / "stage_A.lines");
    EXPECT_EQ(played, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));

    const std::vector<unsigned char> a = ReadBytes("a.png");
    ASSERT_GT(a.size(), 24u);
    // IHDR: width and height, big-endian, at bytes 16 and 20.
    EXPECT_EQ(std::vector<unsigned char>(a.begin() + 16, a.begin() + 24),
              (std::vector<unsigned char>{0, 0, 2, 128, 0, 0, 1, 224}));
    EXPECT_EQ(a, ReadBytes("painted.png"));
    EXPECT_NE(a, ReadBytes("b.png"));

    EXPECT_EQ(Run("--play golden.rep --no-paint --shot 600 nowhere/c.png", &complaints), 1);
    ASSERT_EQ(complaints.size(), 1u);
    EXPECT_NE(complaints[0].find("nowhere/c.png"), std::string::npos) << complaints[0];
}

}  // namespace
