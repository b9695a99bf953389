// The clearing runs in tests/fixtures/clear_X.rep and .lines: autoplayer runs that reach the
// clear through their stage's boss, played back as the replay list plays a replay. Each one's
// summary (the passes where BossPhase becomes 1, 2 and -1, the state hash every 600 passes, the
// pass count, score and clear) must equal the recorded one, in a fresh process and after
// another stage ran in the same one. Painting is off but for sampled frames (the hashes do not
// depend on it); the sanitizer build paints one run's whole fight. Recorded, on purpose only, by
// tools/autoplay/record_clears.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
class ClearRun : public ClearRuns, public ::testing::WithParamInterface<const char*> {
protected:
    // The run whose fight (the boss's entry to its fall) is the shortest; the first on a tie.
    static std::string ShortestFight(const std::vector<std::string>& letters) {
        std::string best;
        long shortest = -1;
        for (const std::string& letter : letters) {
            const auto boss = BossLines(Lines(letter));
            if (boss.size() != 3) continue;
            const long length = boss[2].second - boss[0].second;
            if (shortest < 0 || length < shortest) shortest = length, best = letter;
        }
        return best;
    }
};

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

    // The sanitized pass paints the whole fight of the run with the shortest one, every frame, to
    // catch a drawing read of the boss that the sampled frames miss.
    const bool fight = letter == ShortestFight(letters);
#ifdef SANITIZED_PASS
    const std::string painting = fight ? "--paint-every 600 --paint-fight" : "--paint-every 600";
#else
    const std::string painting = "--paint-every 600";
#endif
    EXPECT_EQ(Played(letter, painting), recorded) << "in a fresh process";
#ifdef SANITIZED_PASS
    if (!fight) return;
#endif
    (void)fight;
    const char before = letter == "C" ? 'D' : 'C';
    EXPECT_EQ(Played(letter, std::string("--no-paint --before ") + before + ":400"), recorded)
        << "after stage " << before;
}

// What --pass-times (--frame-times, and each pass's time in passes.txt) says of a playback cut
// at `frames` passes: its lines on stderr and its last hash line.
struct TimedRun {
    long passes = -1, loads = 0;
    std::vector<long> loadPasses;
    double p50 = -1, p99 = -1, p999 = -1, heaviest = -1;
    std::string last;
};

TimedRun PlayTimed(long frames, bool timed) {
    const std::string command = std::string(STAGE_RUN_PATH) + " --play clear.rep --quiet --no-paint --frames " +
                                std::to_string(frames) + (timed ? " --pass-times passes.txt" : "") + " 2>timed.txt";
    TimedRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) run.last = line;
    EXPECT_EQ(pclose(pipe), 0);
    std::FILE* said = std::fopen("timed.txt", "r");
    if (said == nullptr) return run;
    while (std::fgets(line, sizeof line, said)) {
        long passes = 0, pass = 0;
        double mean = 0, p50 = 0, p99 = 0, p999 = 0, heaviest = 0;
        if (std::sscanf(line, "stage_run: %ld passes, mean %lf ms, 50th %lf ms, 99th %lf ms, 99.9th %lf ms, heaviest %lf ms at pass %ld",
                        &passes, &mean, &p50, &p99, &p999, &heaviest, &pass) == 7) {
            run.passes = passes, run.p50 = p50, run.p99 = p99, run.p999 = p999, run.heaviest = heaviest;
        } else if (std::sscanf(line, "stage_run: %ld passes that load resources left out:", &passes) == 1) {
            run.loads = passes;
            // Then each pass with its time: " PASS (MS ms)".
            const char* at = std::strstr(line, "left out:") + 9;
            int used = 0;
            while (std::sscanf(at, " %ld (%lf ms)%n", &pass, &mean, &used) == 2) run.loadPasses.push_back(pass), at += used;
        }
    }
    std::fclose(said);
    return run;
}

// The boss's music is loaded in the pass that starts the fight: --frame-times leaves that pass
// out of the percentiles and counts it apart, and timing changes no state.
TEST_F(ClearRuns, FrameTimesKeepThePassThatLoadsTheBossMusicApart) {
#ifdef SANITIZED_PASS
    GTEST_SKIP() << "a timing tool's report; the Release build checks it";
#endif
    std::string letter;
    long start = -1;
    for (const std::string& l : Recorded()) {
        const auto boss = BossLines(Lines(l));
        if (boss.size() == 3 && (start < 0 || boss[1].second < start)) start = boss[1].second, letter = l;
    }
    if (letter.empty()) GTEST_SKIP() << "no clearing run recorded in tests/fixtures/";
    fs::copy_file(Fixtures / ("clear_" + letter + ".rep"), "Replay/clear.rep", fs::copy_options::overwrite_existing);

    const TimedRun through = PlayTimed(start, true);
    ASSERT_GE(through.passes, 0) << "no frame-time line";
    EXPECT_EQ(through.loads, static_cast<long>(through.loadPasses.size()));
    EXPECT_NE(std::find(through.loadPasses.begin(), through.loadPasses.end(), start), through.loadPasses.end())
        << "the fight's first pass, " << start << ", is not among the " << through.loads << " left out";
    EXPECT_EQ(through.passes + through.loads, start) << "every pass of the stage is timed or kept apart";
    EXPECT_LE(0, through.p50);
    EXPECT_LE(through.p50, through.p99);
    EXPECT_LE(through.p99, through.p999);
    EXPECT_LE(through.p999, through.heaviest);
    EXPECT_EQ(through.last, PlayTimed(start, false).last);

    // The file: every pass once, in order, the loads marked as the line said them.
    std::ifstream file("passes.txt");
    std::string line;
    long expected = 1;
    std::vector<long> loads;
    while (std::getline(file, line)) {
        long pass = 0;
        double ms = -1;
        char mark[8] = "";
        const int fields = std::sscanf(line.c_str(), "%ld %lf %7s", &pass, &ms, mark);
        ASSERT_GE(fields, 2) << line;
        EXPECT_EQ(pass, expected++) << line;
        EXPECT_GE(ms, 0) << line;
        if (fields == 3 && std::string(mark) == "load") loads.push_back(pass);
    }
    EXPECT_EQ(expected - 1, start);
    EXPECT_EQ(loads, through.loadPasses);
}

INSTANTIATE_TEST_SUITE_P(Stages, ClearRun, ::testing::Values("A", "B", "C", "D", "E", "F", "G", "H"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
