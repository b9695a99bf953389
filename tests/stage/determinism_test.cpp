// Replays reproduce a stage from its seed and input words alone: each run is a separate
// process of the harness, and the per-frame state hashes of the recording and of every
// playback must be the same lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/data_files.h"
#include "frame/input_replay.h"
#include "game_folder_fixture.h"

namespace fs = std::filesystem;

namespace {

const char* const StageLetters[8] = {"A", "B", "C", "D", "E", "F", "G", "H"};

struct HarnessRun {
    std::vector<std::string> lines;
    std::string end;  // the harness's closing note (its last line on stderr)
    std::string notes;  // all it wrote on stderr
    int status;
};

class DeterminismTest : public StandInFolderTest {
protected:
    static HarnessRun Harness(const std::string& args) {
        const std::string command = std::string(STAGE_RUN_PATH) + " " + args + " 2>end.txt";
        HarnessRun run{};
        std::FILE* out = popen(command.c_str(), "r");
        if (!out) return run;
        char line[128];
        while (std::fgets(line, sizeof line, out)) run.lines.emplace_back(line);
        run.status = pclose(out);
        std::ifstream end("end.txt");
        for (std::string l; std::getline(end, l);) run.end = l, run.notes += l + "\n";
        return run;
    }
};

class StageDeterminism : public DeterminismTest, public ::testing::WithParamInterface<int> {};

TEST_P(StageDeterminism, PlaybackRepeatsTheRecordingLineForLine) {
    const int stage = GetParam();
    const int frames = STAGE_RUN_FRAMES;
    const std::string letter = StageLetters[stage];
    // Runs end at their hand-over (a defeat or a clear) or at the frame limit; fresh seeds
    // follow one another until the frames are covered.
    HarnessRun first;
    int covered = 0;
    for (int segment = 0; covered < frames && segment < 16; ++segment) {
        const HarnessRun recorded =
            Harness(letter + " --frames " + std::to_string(frames - covered) + " --seed " +
                    std::to_string(4000 + 17 * stage + 1000 * segment) + " --record 1");
        ASSERT_EQ(recorded.status, 0) << recorded.end;
        ASSERT_FALSE(recorded.lines.empty());
        const bool handedOver = recorded.end == "stage_run: ended in scene 5";
        const int passes = static_cast<int>(recorded.lines.size()) + (handedOver ? 2 : 1);

        // The file: the start pass's word and one per stage frame, then progress and masks.
        const std::vector<unsigned char> file = ReadBytes("Replay/kvo_01.rep");
        ASSERT_EQ(file.size(), ReplayFileSize(passes));
        ReplayHeader header{};
        ASSERT_TRUE(ReadReplayHeader("kvo_01.rep", &header));
        EXPECT_EQ(header.stage, stage);
        EXPECT_EQ(header.frames, passes);
        const size_t progress = ReplayHeaderSize + 4 * static_cast<size_t>(passes);
        EXPECT_EQ(file[progress + offsetof(ProgressData, ReplayMessages)], 2);  // messages were on

        const HarnessRun fresh = Harness("--play kvo_01.rep --no-paint");
        EXPECT_EQ(fresh.end, "stage_run: ended in scene 0");
        ASSERT_EQ(fresh.lines, recorded.lines) << "segment " << segment;
        if (segment == 0) {
            // Also in a process that first ran another stage and left it by F1 in mid-jump.
            const HarnessRun after = Harness(std::string("--play kvo_01.rep --before ") +
                                             StageLetters[(stage + 3) % 8] + ":1000");
            EXPECT_NE(after.notes.find("with the heroine in state 2"), std::string::npos) << after.notes;
            EXPECT_EQ(after.lines, recorded.lines);
            first = recorded;
            fs::copy_file("Replay/kvo_01.rep", "first.rep", fs::copy_options::overwrite_existing);
        }
        covered += static_cast<int>(recorded.lines.size());
    }
    EXPECT_GE(covered, frames);
    [[maybe_unused]] const HarnessRun& recorded = first;  // kept only where RECORDINGS_DIR is
    fs::copy_file("first.rep", "Replay/kvo_01.rep", fs::copy_options::overwrite_existing);

#ifdef RECORDINGS_DIR
    // Kept for the sanitizer pass to play.
    fs::create_directories(RECORDINGS_DIR);
    const fs::path keep = fs::path(RECORDINGS_DIR) / (letter + ".rep");
    fs::copy_file("Replay/kvo_01.rep", keep, fs::copy_options::overwrite_existing);
    std::ofstream(fs::path(RECORDINGS_DIR) / (letter + ".lines")) << [&] {
        std::string all;
        for (const std::string& l : recorded.lines) all += l;
        return all;
    }();
#endif
}

#ifdef RELEASE_RECORDINGS_DIR
TEST_P(StageDeterminism, TheReleaseBuildsRecordingPlaysAlike) {
    const std::string letter = StageLetters[GetParam()];
    const fs::path rep = fs::path(RELEASE_RECORDINGS_DIR) / (letter + ".rep");
    if (!fs::exists(rep)) GTEST_SKIP() << "no Release recording at " << rep;
    fs::copy_file(rep, "Replay/release.rep");
    std::ifstream in(fs::path(RELEASE_RECORDINGS_DIR) / (letter + ".lines"));
    std::vector<std::string> expected;
    for (std::string l; std::getline(in, l);) expected.push_back(l + "\n");
    EXPECT_EQ(Harness("--play release.rep --no-paint").lines, expected);
}
#endif

INSTANTIATE_TEST_SUITE_P(EveryStage, StageDeterminism, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return StageLetters[info.param]; });

TEST_F(DeterminismTest, AnIdleRunIsDefeatedAndPlaysBackUpToTheHandOver) {
    const HarnessRun recorded = Harness("E --idle --frames 6800 --seed 99 --record 2");
    ASSERT_EQ(recorded.status, 0);
    // Standing still she is defeated (the enemies, or her faith draining to 0), lies there
    // 180 frames, and the results take the stage over. The recording ends there, before the
    // results could act on its words; the file keeps every pass up to it.
    EXPECT_EQ(recorded.end, "stage_run: ended in scene 5");
    ASSERT_GT(recorded.lines.size(), 360u);
    ASSERT_LT(recorded.lines.size(), 6800u);
    ReplayHeader header{};
    ASSERT_TRUE(ReadPlayableReplayHeader("kvo_02.rep", &header));
    EXPECT_EQ(header.frames, static_cast<int32_t>(recorded.lines.size()) + 2);  // the start and hand-over passes
    // In playback the hand-over returns to the title instead: the same lines.
    const HarnessRun played = Harness("--play kvo_02.rep --no-paint");
    EXPECT_EQ(played.end, "stage_run: ended in scene 0");
    EXPECT_EQ(played.lines, recorded.lines);
}

}  // namespace
