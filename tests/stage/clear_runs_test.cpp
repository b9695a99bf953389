// The clearing runs in tests/fixtures/clear_X.rep and .lines: autoplayer runs that reach the
// clear through their stage's boss, played back as the replay list plays a replay. Each one's
// summary (the passes where BossPhase becomes 1, 2 and -1, the state hash every 600 passes, the
// pass count, score and clear) must equal the recorded one, in a fresh process and after
// another stage ran in the same one. Painting is off but for sampled frames (the hashes do not
// depend on it). Recorded, on purpose only, by tools/autoplay/record_clears.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_folder_fixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path Fixtures = fs::path(ZANTHIRA_SOURCE_DIR) / "tests" / "fixtures";

class ClearRuns : public StandInFolderTest {
protected:
    void SetUp() override {
        StandInFolderTest::SetUp();
    }

    // The stages whose clearing run is recorded.
    static std::vector<std::string> Recorded() {
        std::vector<std::string> letters;
        for (char c = 'A'; c <= 'H'; ++c) {
            const std::string letter(1, c);
            if (fs::exists(Fixtures / ("clear_" + letter + ".rep")) && fs::exists(Fixtures / ("clear_" + letter + ".lines")))
                letters.push_back(letter);
        }
        return letters;
    }

    static std::string Lines(const std::string& letter) {
        std::ifstream in(Fixtures / ("clear_" + letter + ".lines"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // stage_run's summary of the run's playback with the given extra options.
    static std::string Played(const std::string& letter, const std::string& options) {
        fs::copy_file(Fixtures / ("clear_" + letter + ".rep"), "Replay/clear.rep", fs::copy_options::overwrite_existing);
        const std::string command =
            std::string(STAGE_RUN_PATH) + " --play clear.rep --summary " + options + " 2>/dev/null";
        std::string out;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return out;
        char line[128];
        while (std::fgets(line, sizeof line, pipe)) out += line;
        EXPECT_EQ(pclose(pipe), 0);
        return out;
    }
};

// The summary's boss lines, as (phase, pass).
std::vector<std::pair<long, long>> BossLines(const std::string& summary) {
    std::vector<std::pair<long, long>> lines;
    std::istringstream in(summary);
    for (std::string line; std::getline(in, line);) {
        long phase = 0, pass = 0;
        if (std::sscanf(line.c_str(), "boss %ld at %ld", &phase, &pass) == 2) lines.emplace_back(phase, pass);
    }
    return lines;
}

// One case per stage, so that the stages play back side by side.
class ClearRun : public ClearRuns, public ::testing::WithParamInterface<const char*> {};

TEST_P(ClearRun, GoesThroughItsBossToTheClearAndPlaysBackAsRecorded) {
    const std::vector<std::string> letters = Recorded();
    const std::string letter = GetParam();
    if (std::find(letters.begin(), letters.end(), letter) == letters.end())
        GTEST_SKIP() << "no clearing run of stage " << letter << " recorded in tests/fixtures/";
    const std::string recorded = Lines(letter);
    // The run itself: every phase of the fight in order, then the clear.
    const auto boss = BossLines(recorded);
    ASSERT_EQ(boss.size(), 3u) << recorded;
    EXPECT_EQ(boss[0].first, 1);
    EXPECT_EQ(boss[1].first, 2);
    EXPECT_EQ(boss[2].first, -1);
    EXPECT_LT(boss[0].second, boss[1].second);
    EXPECT_LT(boss[1].second, boss[2].second);
    EXPECT_NE(recorded.find(" cleared 1\n"), std::string::npos) << recorded;

    const bool first = letter == letters.front();
#ifdef SANITIZED_PASS
    const std::string painting = first ? "--paint-every 1" : "--paint-every 600";
#else
    const std::string painting = "--paint-every 600";
#endif
    EXPECT_EQ(Played(letter, painting), recorded) << "in a fresh process";
#ifdef SANITIZED_PASS
    if (!first) return;
#endif
    (void)first;
    const char before = letter == "C" ? 'D' : 'C';
    EXPECT_EQ(Played(letter, std::string("--no-paint --before ") + before + ":400"), recorded)
        << "after stage " << before;
}

INSTANTIATE_TEST_SUITE_P(Stages, ClearRun, ::testing::Values("A", "B", "C", "D", "E", "F", "G", "H"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
