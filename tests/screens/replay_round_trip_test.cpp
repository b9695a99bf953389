// A run recorded as the title starts one, lost, saved through the results into slot 3,
// listed by the title's scan and played back as the replay list plays one: the same
// lines up to the hand-over, and the player's own progress and keys afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "screens/replay_save_dialog.h"
#include "screens/results.h"
#include "stage/run_record.h"
#include "stage/stage.h"
#include "stage/stage_draw.h"

namespace fs = std::filesystem;

namespace {

class ReplayRoundTrip : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ClearResultsState();
        MakeDir("MapData");
        for (const auto& e : fs::directory_iterator(fs::path(ZANTHIRA_BINARY_DIR) / "stand_in_maps" / "MapData"))
            fs::copy_file(e.path(), fs::path("MapData") / e.path().filename());
        StagePaintingOff = 1;
    }
    void TearDown() override {
        StagePaintingOff = 0;
        ScreenTest::TearDown();
    }

    struct Played {
        std::vector<std::string> lines;
        int32_t runFrames = 0;
        int32_t score = 0;
    };
    // Passes of the stage with nothing pressed until it hands over, one line per pass.
    static Played PlayStage() {
        Played p;
        for (int guard = 0; guard < 8000; ++guard) {
            RunFramePass();
            if (SceneId != SceneStage) break;
            char line[64];
            std::snprintf(line, sizeof line, "%d %016llx", SceneFrame,
                          static_cast<unsigned long long>(StageStateHash()));
            p.lines.emplace_back(line);
            p.runFrames = RunFrames;
            p.score = CurrentRunRecord.score;
        }
        return p;
    }
};

TEST_F(ReplayRoundTrip, ALostRunSavedInSlot3PlaysBackToTheSameLines) {
    ProgressBlock.MiraclePoints = 5;
    ProgressBlock.MiracleFlags[2] = 1;
    KeyMasks.Mask[KeyOrder] = 0x200;
    const ProgressData playerProgress = ProgressBlock;
    const KeyMaskData playerKeys = KeyMasks;

    // The title's start of a recorded run.
    // A top five out of reach, whatever the laps the sites go through meanwhile.
    for (int32_t& top : ScoreTable[4].top) top = 2000000000;
    StageNumber = 4;
    SceneId = SceneStage;
    SceneFrame = 1;
    LoadGameResources(1);
    ReplayMode = ReplayRecording;
    BeginReplay(&ReplayMode, nullptr);
    const Played recorded = PlayStage();
    ASSERT_EQ(SceneId, SceneResults);
    ASSERT_GT(recorded.lines.size(), 360u);  // past the opening and the 180 frames she lies defeated

    // The results: the tally skipped, the stage lost and out of the top five, YES, slot 3,
    // the name "A" ended at position 1.
    for (int guard = 0; ResultsFrame != 21 && guard < 100; ++guard) RunFramePass();
    Press(PadAttack);
    for (int guard = 0; ResultsFrame < 151 && guard < 200; ++guard) RunFramePass();
    Press(PadAttack);
    ASSERT_EQ(QuestionFrame, 2);
    EXPECT_FALSE(Exists("Data/score.sav"));
    for (int guard = 0; QuestionFrame <= 24 && guard < 100; ++guard) RunFramePass();
    for (uint32_t key : {PadRight, PadAttack, PadDown, PadDown, PadAttack, PadAttack, PadLeft, PadLeft, PadAttack})
        Press(key);
    ASSERT_GT(ExitFrame, 0);
    for (int guard = 0; SceneId == SceneResults && guard < 100; ++guard) RunFramePass();
    EXPECT_EQ(SceneId, SceneEndingPicture);
    EXPECT_EQ(ReplayMode, ReplayNone);

    // The title lists it; the replay list's start of a playback.
    ScanReplayList();
    ASSERT_EQ(ReplayListCount, 1);
    EXPECT_STREQ(ReplayListFileName[0], "kvo_03.rep");
    EXPECT_EQ(ReplayListStage[0], 4);
    EXPECT_EQ(ReplayListNameGlyphs[0][0], 26u);
    EXPECT_EQ(ReplayListNameGlyphs[0][1], 73u);
    EXPECT_EQ(static_cast<uint32_t>(ReplayListScore[0]), FinalScore);
    StageNumber = 0;
    SceneId = SceneStage;
    SceneFrame = 1;
    ReplayMode = ReplayPlayback;
    BeginReplay(&ReplayMode, ReplayListFileName[0]);
    EXPECT_EQ(StageNumber, 4);
    LoadGameResources(1);
    const Played played = PlayStage();
    EXPECT_EQ(SceneId, SceneTitle);  // a playback's hand-over is the title
    EXPECT_EQ(played.runFrames, recorded.runFrames);
    EXPECT_EQ(played.score, recorded.score);
    ASSERT_EQ(played.lines.size(), recorded.lines.size());
    for (size_t i = 0; i < played.lines.size(); ++i) ASSERT_EQ(played.lines[i], recorded.lines[i]) << "line " << i;

    EXPECT_EQ(ReplayMode, ReplayNone);
    ProgressData progress = ProgressBlock;
    EXPECT_GT(progress.PlayFrames, playerProgress.PlayFrames);  // the one field that counted on
    progress.PlayFrames = playerProgress.PlayFrames;
    EXPECT_EQ(0, std::memcmp(&progress, &playerProgress, sizeof progress));
    EXPECT_EQ(0, std::memcmp(&KeyMasks, &playerKeys, sizeof KeyMasks));
}

}  // namespace
