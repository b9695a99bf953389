// Values that reach the window from files (data.sav, config.sav, a replay): any count,
// any option byte, any setting. Run under the sanitizers too.
#include <gtest/gtest.h>

#include <climits>

#include "frame/frame_seams.h"
#include "message_fixture.h"

namespace {

TEST_F(MessageTest, ForeignFileValues) {
    for (int i = 0; i < NewsArchiveCount; ++i) WriteTestMessage(NewsArchive[i], {{3, 48}, {3, 48}});
    for (int i = 0; i < 58; ++i) WriteTestMessage(NewsMessagesB[i], {{10, 48}});
    SiteTable[2].state = 3;
    for (int32_t count : {INT32_MAX, -5}) {
        for (int32_t setting : {12345, -1}) {
            SCOPED_TRACE(::testing::Message() << count << " " << setting);
            SettingsBlock.MessagesOn = setting;  // any non-zero is on
            ProgressBlock.NewsReadCount = count;
            ProgressBlock.OptionC = 7;  // only 1 turns the second table on
            SceneId = SceneRecords;
            TriggerMessage(4, 199);
            ASSERT_EQ(MessageState.MessageOpen, 1);
            EXPECT_GT(RunUntilClosed(), 0);
            EXPECT_EQ(ProgressBlock.NewsReadCount, count == INT32_MAX ? INT32_MAX : count + 1);
            SceneId = SceneStage;
            for (uint32_t seed = 1; seed <= 20; ++seed) {
                SeedRandom(seed);
                MessageState.NewsTimer = 1;
                MessageState.NextNewsKind = 4;
                MessageState.NextNewsId = static_cast<uint8_t>(seed * 9);
                Run(1);
                ASSERT_EQ(MessageState.MessageOpen, 1);
                EXPECT_GT(RunUntilClosed(), 0);
                EXPECT_EQ(MessageState.NextNewsKind, 4);  // never the second table
            }
            EXPECT_EQ(ProgressBlock.NewsReadCount, count == INT32_MAX ? INT32_MAX : count + 21);
        }
    }
}

TEST_F(MessageTest, StartupBuildsTheNewsTablesThroughTheFramesStep) {
    std::memset(NewsArchive, 0xAB, sizeof NewsArchive);
    RunStartupSteps();
    // Every article is rebuilt from the texts: no byte of the fill survives in a header.
    for (const Message& m : NewsArchive) EXPECT_NE(m.records[23].endMarker, 0xAB);
}

}  // namespace
