// The attract demo as the game folder set-up makes it: started by the title after its idle
// time and played through the title's own path, frame for frame as make_demo recorded it,
// to the end of its words and back to the title; a button after its frame 180 ends it early.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/input_replay.h"
#include "screen_fixture.h"
#include "stage/heroine.h"
#include "stage/heroine_actions.h"
#include "stage/message_window.h"
#include "stage/run_record.h"
#include "stage/sites.h"
#include "stage/stage.h"
#include "stage/stage_pools.h"

namespace {

class AttractDemo : public ScreenTest {
public:
    void SetUp() override {
        ScreenTest::SetUp();
        // The set-up of ./run over this folder: the maps come in, its Resource link stays.
        const std::string command = std::string("bash -c \"source '") + ZANTHIRA_SOURCE_DIR +
                                    "/scripts/common.sh' && prepare_game_folder '" + ZANTHIRA_BINARY_DIR +
                                    "' .\" >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_FALSE(ReadBytes("Replay/demo1.dat").empty());
    }

    // make_demo run again on this folder: its file and its pass lines.
    static std::vector<std::string> RecordAgain(const char* out) {
        std::vector<std::string> lines;
        const std::string command = std::string(MAKE_DEMO_PATH) + " . " + out + " --print";
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return lines;
        char line[128];
        while (std::fgets(line, sizeof line, pipe)) lines.emplace_back(line);
        EXPECT_EQ(pclose(pipe), 0);
        return lines;
    }

    static std::string PassLine() {
        char line[64];
        std::snprintf(line, sizeof line, "%d %016llx\n", SceneFrame,
                      static_cast<unsigned long long>(StageStateHash()));
        return line;
    }

    // A fresh title left alone until it starts the demo.
    void IdleIntoDemo() {
        EnterTitle();
        for (int guard = 0; SceneId == SceneTitle && guard < 2500; ++guard) RunFramePass();
        ASSERT_EQ(SceneId, SceneStage);
        EXPECT_EQ(ReplayMode, ReplayPlayback);
        EXPECT_EQ(StageNumber, 1);
    }
};

TEST_F(AttractDemo, PlaysThroughTheTitleToItsEndAsRecorded) {
    const std::vector<std::string> recorded = RecordAgain("again.dat");
    ASSERT_GT(recorded.size(), 1800u);
    EXPECT_EQ(ReadBytes("again.dat"), ReadBytes("Replay/demo1.dat")) << "the recording is not reproducible";
    ReplayHeader header{};
    ASSERT_TRUE(ReadPlayableReplayHeader("demo1.dat", &header));
    EXPECT_EQ(header.stage, 1);

    IdleIntoDemo();
    std::vector<std::string> played;
    // The demo shows the play: she shoots enemies down, takes a site and gives the partner an
    // order, and a mission line opens; the partner follows her across the stage.
    float partnerLeft = 1e9f, partnerRight = -1e9f;
    bool siteTaken = false, orderGiven = false, lineOpened = false;
    int32_t score = 0;
    for (int guard = 0; SceneId == SceneStage && guard < 3500; ++guard) {
        RunFramePass();
        if (SceneId != SceneStage) break;
        played.push_back(PassLine());
        partnerLeft = std::min(partnerLeft, Partner.x);
        partnerRight = std::max(partnerRight, Partner.x);
        for (const SiteRecord& s : SiteTable) siteTaken = siteTaken || s.state == SiteTaken;
        orderGiven = orderGiven || (Heroine.state == HeroineActing && Heroine.kind == ActionOrderGiven);
        lineOpened = lineOpened || MessageState.MessageOpen != 0;
        score = CurrentRunRecord.score;
    }
    EXPECT_GT(partnerRight - partnerLeft, 400.0f);
    EXPECT_TRUE(siteTaken);
    EXPECT_TRUE(orderGiven);
    EXPECT_TRUE(lineOpened);
    EXPECT_GT(score, 0);
    EXPECT_EQ(SceneId, SceneTitle);
    EXPECT_EQ(ReplayMode, ReplayNone);
    ASSERT_EQ(played.size(), recorded.size());
    for (size_t i = 0; i < played.size(); ++i)
        ASSERT_EQ(played[i], recorded[i]) << "first difference at pass " << i + 1;
}

TEST_F(AttractDemo, AButtonAfterFrame180ReturnsToTheTitle) {
    IdleIntoDemo();
    RunUntilFrame(100);
    Press(PadAttack);  // the opening: ignored
    RunUntilFrame(200);
    EXPECT_EQ(SceneId, SceneStage);
    Press(PadAttack);
    Passes(2);
    EXPECT_EQ(SceneId, SceneTitle);
    EXPECT_EQ(ReplayMode, ReplayNone);
}

}  // namespace
