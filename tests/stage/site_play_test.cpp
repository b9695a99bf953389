// Sites and laps in a running stage on the stand-in maps: the first site and the lap's
// mission line, a lap's end opening its gate, and the clear after a lap 7 without groups
// handing over to the results. Laps are skipped by emptying their groups in memory.
#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/resources.h"
#include "platform/headless.h"
#include "stage/message_window.h"
#include "stage/sites.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_pools.h"
#include "stage_session_fixture.h"
#include "stage_session.h"

namespace {

class SitePlayTest : public StandInSessionTest {
protected:
    // Starts the stage and runs its opening: the next pass is the first frame of play.
    static void StartAndOpen(int32_t stage) {
        ASSERT_TRUE(StartRecordedStage(stage, 4242));
        while (SceneFrame < 180) ASSERT_TRUE(StagePass(0));
        ASSERT_EQ(LapFrame, 48);
    }
    static int32_t CountChips(int chip) {
        int32_t n = 0;
        for (int r = 0; r < MapSizeY(); ++r)
            for (int c = 0; c < MapSizeX(); ++c) n += MapChip(c, r) == chip;
        return n;
    }
};

TEST_F(SitePlayTest, FirstSiteAtLapFrame64AndItsMissionLineEightFramesLater) {
    StartAndOpen(0);
    ASSERT_GT(MapLapGroupCount(0), 0);
    while (SiteTable[0].state == SiteFree) ASSERT_TRUE(StagePass(0));
    EXPECT_EQ(LapFrame, 65);  // made at lap frame 64, then counted
    EXPECT_EQ(SiteTable[0].enemyKind, MapGroupEnemyKind(0, 0));
    EXPECT_EQ(MessageState.MessageOpen, 0);
    while (MessageState.MessageOpen == 0 && LapFrame < 200) ASSERT_TRUE(StagePass(0));
    EXPECT_EQ(LapFrame, 73);
    EXPECT_EQ(MessageState.MessageKind, 0);
    EXPECT_EQ(MessageState.MessageId, 0);
    EXPECT_EQ(MessageState.EventPause, 0);
}

TEST_F(SitePlayTest, LapEndOpensStageAsGateAndLapFourHoldsTheGame) {
    StartAndOpen(0);
    const int32_t closed = CountChips(ChipGateClosed);
    ASSERT_GT(closed, 0);
    Lap = 3;
    StageMap.LapGroupCounts[3][0] = 0;
    while (Lap == 3) ASSERT_TRUE(StagePass(0));
    EXPECT_EQ(LapFrame, 1);
    EXPECT_EQ(CountChips(ChipGateClosed), 0);
    EXPECT_EQ(CountChips(ChipGateOpen), closed);
    // Lap 4's line is the partner's introduction: it holds the game.
    while (MessageState.MessageOpen == 0 && LapFrame < 200) ASSERT_TRUE(StagePass(0));
    EXPECT_EQ(LapFrame, 73);
    EXPECT_EQ(MessageState.MessageId, 4);
    EXPECT_EQ(MessageState.EventPause, 1);
}

TEST_F(SitePlayTest, EmptyLapSevenClearsAtLapFrame66AndHandsOverToTheResults) {
    StartAndOpen(2);
    Lap = 7;
    StageMap.LapGroupCounts[7][0] = 0;
    headless::RecordKitCalls(true);
    while (ClearCountdown == 0) {
        ASSERT_LT(LapFrame, 100);
        ASSERT_TRUE(StagePass(0));
    }
    EXPECT_EQ(LapFrame, 67);  // cleared on lap frame 66, then counted
    EXPECT_EQ(ProgressBlock.MiracleFlags[2], 1);
    bool clearMusic = false;
    for (const headless::KitCall& c : headless::KitCalls())
        clearMusic |= c.op == headless::CallPlaySoundMem && c.handle == SecondBgmHandle && c.handle != -1;
    headless::RecordKitCalls(false);
    EXPECT_TRUE(clearMusic);
    EXPECT_EQ(ClearCountdown, 2);  // the stage counts it on in the same frame
    for (int i = 0; i < 177; ++i) ASSERT_TRUE(StagePass(0));
    EXPECT_EQ(SceneId, SceneStage);
    ASSERT_TRUE(StagePass(0));
    EXPECT_EQ(ClearCountdown, 180);
    EXPECT_EQ(SceneId, SceneResults);
}

}  // namespace
