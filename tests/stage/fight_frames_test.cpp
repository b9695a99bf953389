// The fight-frame finder on a recorded clearing run in tests/fixtures/: a frame found by an
// event, played to again from the run's start, stands where the event holds, and the same frame
// is reached whichever of the two ways (the most, or the first with at least so many) it is
// asked for. Skipped without a clearing run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fight_frames.h"
#include "stage_session_fixture.h"
#include "stage/stage.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"
#include "stage/stage_pools.h"
#include "stage_session.h"

namespace fs = std::filesystem;

namespace {

class FightFrames : public StandInSessionTest {
protected:

    // The first clearing run in tests/fixtures/, copied into Replay/; "" without one.
    static std::string FirstRun() {
        for (char c = 'A'; c <= 'H'; ++c) {
            const std::string name = FixtureReplayName(c);
            const fs::path rep = fs::path(ZANTHIRA_SOURCE_DIR) / "tests" / "fixtures" / name;
            if (!fs::exists(rep)) continue;
            fs::copy_file(rep, fs::path("Replay") / name);
            return name;
        }
        return "";
    }
};

int AttackObjects() {
    int n = 0;
    for (const ObjectRecord& h : HostilePool) n += h.state != 0 && h.kind >= 9 && h.kind <= 23;
    return n;
}

TEST_F(FightFrames, AFoundFrameIsPlayedToWhereItsEventHolds) {
#ifdef SANITIZED_PASS
    GTEST_SKIP() << "the clearing runs' playbacks are checked in the Release pass";
#endif
    const std::string run = FirstRun();
    if (run.empty()) GTEST_SKIP() << "no clearing run in tests/fixtures/";

    // The volley with the most attack objects, played to again from the run's start.
    const FightFrame volley = PlayToFightFrame(run.c_str(), "volley", 0);
    ASSERT_GT(volley.pass, 0) << run << " has no volley in its fight";
    EXPECT_GE(BossPhase, 2);
    EXPECT_NE(BossRecord(), nullptr);
    EXPECT_EQ(AttackObjects(), volley.count);
    ASSERT_TRUE(StagePass(0) && StageRunning());
    const uint64_t oneOn = StageStateHash();
    // Asked as the first with at least that many: the same pass, found in one playback and
    // stood one frame on with K 1.
    const std::string atLeast = "volley" + std::to_string(volley.count);
    const FightFrame first = PlayToFightFrame(run.c_str(), atLeast.c_str(), 1);
    EXPECT_EQ(first.pass, volley.pass);
    EXPECT_EQ(first.count, volley.count);
    EXPECT_EQ(StageStateHash(), oneOn);
}

TEST_F(FightFrames, EventNames) {
    for (const char* e : {"", "volley0", "volleyx", "volley12x", "ritual399", "charges"}) EXPECT_FALSE(IsFightEvent(e)) << e;
    for (const char* e : {"volley", "volley7", "charge", "ritual", "ritual400", "busiest"}) EXPECT_TRUE(IsFightEvent(e)) << e;
    EXPECT_EQ(FindFightFrame("clear_A.rep", "nothing").pass, 0);
    EXPECT_STREQ(FixtureFrameEvent("clear-ritual"), "ritual");
    EXPECT_EQ(FixtureFrameEvent("clear-nothing"), nullptr);
    EXPECT_EQ(FixtureFrameEvent("full-pools"), nullptr);
}

}  // namespace
