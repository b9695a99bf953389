// The soak's short chain: each stage started as the title starts it, played with seeded random
// buttons to its end, through the results (the name entry, the replay question) and the
// ending picture back to the title, under both builds; the same on hostile player files; and
// two runs in a row that each save their replay, the second started from the title the first
// came back to. The soak checks the road itself and exits non-zero where it breaks; the
// sanitizers end it on any report.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../stage/game_folder_fixture.h"

namespace {

struct Soaked {
    int status = -1;
    std::string out;
};

class SoakChain : public StandInFolderTest, public ::testing::WithParamInterface<char> {
protected:
    // The soak on this folder's maps and resources (it plays in a scratch copy of its own).
    static Soaked Soak(char stage, const std::string& options) {
        const std::string command = std::string(SOAK_PATH) + " " + stage + " --data . --paint-every " +
                                    std::to_string(SOAK_PAINT_EVERY) + " " + options + " 2>&1";
        Soaked s;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return s;
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) s.out += line;
        s.status = pclose(pipe);
        return s;
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

// The shortest ending the game offers: the option that any hit kills (runs without a hit still
// end at the faith drain).
TEST_P(SoakChain, RunsFromTheTitleThroughTheResultsBackToTheTitle) {
    const Soaked s = Soak(GetParam(), "--frames 1 --one-hit");
    EXPECT_EQ(s.status, 0) << s.out;
    EXPECT_EQ(Count(s.out, "run 1: "), 1) << s.out;
    EXPECT_EQ(Count(s.out, "run 2: "), 0) << s.out;
    EXPECT_EQ(Count(s.out, "resident memory: "), 1) << s.out;
}

INSTANTIATE_TEST_SUITE_P(Stages, SoakChain, ::testing::Values('A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'),
                         [](const auto& info) { return std::string(1, info.param); });

class HostileFiles : public SoakChain {};

// Names and grades of 255, tops above 2^31, the largest miracle points, option bytes of 255,
// sound levels at the i32 limits and five equal key masks: the road still completes.
TEST_P(HostileFiles, LeaveTheRoadWhole) {
    const Soaked s = Soak(GetParam(), "--frames 1 --hostile");
    EXPECT_EQ(s.status, 0) << s.out;
    EXPECT_EQ(Count(s.out, "run 1: "), 1) << s.out;
}

#ifdef SANITIZED_PASS
INSTANTIATE_TEST_SUITE_P(Stages, HostileFiles, ::testing::Values('C'),
                         [](const auto& info) { return std::string(1, info.param); });
#else
INSTANTIATE_TEST_SUITE_P(Stages, HostileFiles, ::testing::Values('A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'),
                         [](const auto& info) { return std::string(1, info.param); });
#endif

class TwoRuns : public SoakChain {};

// Both runs answer YES and save into a slot; the second records into the buffer the first
// left, from a fresh seed. (Seed 1 on stage H: two short runs.)
TEST_F(TwoRuns, EachSavesAPlayableReplayAndTheSecondStartsFromTheTitle) {
    const Soaked s = Soak('H', "--runs 2 --yes-every 1 --one-hit --seed 1");
    EXPECT_EQ(s.status, 0) << s.out;
    EXPECT_EQ(Count(s.out, "replay saved into slot"), 2) << s.out;
    EXPECT_EQ(Count(s.out, "run 3: "), 0) << s.out;
}

}  // namespace
