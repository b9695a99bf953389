// News scheduling as replays see it: the generator words each step takes, the values
// pinned seeds give, the follow-up chains, and the emotes of stage A's boss dialogue.
#include <gtest/gtest.h>

#include <vector>

#include "message_fixture.h"
#include "stage/emotes.h"

namespace {

class NewsTest : public MessageTest {
protected:
    // Counts words drawn since a mark, allowing for the index wrapping at 624. For example, a mark
    // of 620 and an index of 2 give (2 - 620 + 624) % 624 = 6. This is only valid for fewer than
    // 624 draws.
    int DrawsSince(int mark) { return (Random.readIndex - mark + 624) % 624; }
    // Opens a one-record message and runs it to its end; the words the end took.
    int EndMessage(uint8_t kind, uint8_t id) {
        TriggerMessage(kind, id);
        EXPECT_EQ(MessageState.MessageOpen, 1);
        // 81 updates bring the message to just before its end; the mark is taken after them, so
        // only the words used by the final update are counted.
        Run(29 + 52);
        const int mark = Random.readIndex;
        Run(1);
        // That final update must be the one that starts the closing.
        EXPECT_EQ(MessageWindowClosing, 1);
        return DrawsSince(mark);
    }
    struct News {
        int32_t timer;
        int kind, id;
        // The defaulted comparison checks the timer, kind and id together.
        bool operator==(const News&) const = default;
    };
    static News Scheduled() {
        return {MessageState.NewsTimer, MessageState.NextNewsKind, MessageState.NextNewsId};
    }
};

TEST_F(NewsTest, StageStartTakesThreeWordsAndPicksTheStagePairsArticles) {
    const struct {
        uint32_t seed;
        int stage;
        News news;
    } cases[] = {
        {1, 0, {2640, 4, 132}}, {2, 3, {2160, 4, 36}}, {3, 5, {1920, 4, 179}}, {4, 7, {2160, 4, 78}},
    };
    for (const auto& c : cases) {
        SeedRandom(c.seed);
        StageNumber = c.stage;
        // Both flags are set to 1 first, so the test shows that BuildStageMessages clears them.
        MessageState.MessageOpen = 1;
        MessageState.EventPause = 1;
        const int mark = Random.readIndex;
        BuildStageMessages();
        // Building stage messages always takes exactly three words, whatever the seed or stage.
        EXPECT_EQ(DrawsSince(mark), 3);
        EXPECT_EQ(MessageState.MessageOpen, 0);
        EXPECT_EQ(MessageState.EventPause, 0);
        const News got = Scheduled();
        EXPECT_EQ(got, c.news) << c.seed;
    }
}

TEST_F(NewsTest, EndOfANewsOrDialogueSchedulesTheNext) {
    WriteTestMessage(NewsArchive[3], {{3, 48}});
    WriteTestMessage(NewsMessagesB[3], {{10, 48}});
    WriteTestMessage(EventDialogues[2], {{0, 48}});
    const struct {
        uint32_t seed;
        uint8_t optionC, kind, id;
        int words;
        News news;
    } cases[] = {
        {11, 0, 4, 3, 4, {1560, 4, 81}},
        {12, 7, 3, 3, 4, {3060, 4, 94}},  // only 1 turns the option on
        {13, 1, 5, 2, 5, {2940, 4, 88}},  // the option's draw chose the archive
        {14, 1, 4, 3, 4, {1740, 3, 25}},
    };
    StageNumber = 7;
    for (const auto& c : cases) {
        ProgressBlock.OptionC = c.optionC;
        SeedRandom(c.seed);
        EXPECT_EQ(EndMessage(c.kind, c.id), c.words) << c.seed;
        const News got = Scheduled();
        EXPECT_EQ(got, c.news) << c.seed;
    }
}

TEST_F(NewsTest, DrawsStayInsideTheirBands) {
    WriteTestMessage(NewsArchive[3], {{3, 48}});
    for (int stage = 0; stage < 8; ++stage) {
        StageNumber = stage;
        const int pair = stage / 2;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SeedRandom(seed);
            // Odd seeds turn the option on, and only with it on can kind 3 be picked.
            ProgressBlock.OptionC = seed % 2;
            EndMessage(4, 3);
            const int id = MessageState.NextNewsId;
            const int32_t timer = MessageState.NewsTimer;
            // The timer is always a multiple of 60 between 1440 and 3360.
            EXPECT_TRUE(timer >= 1440 && timer <= 3360 && timer % 60 == 0) << timer;
            if (MessageState.NextNewsKind == 3) {
                EXPECT_EQ(seed % 2, 1u);
                EXPECT_LE(id, 57);
                continue;
            }
            ASSERT_EQ(MessageState.NextNewsKind, 4);
            // The three bands are per stage pair. For stage 5 (pair 2): own articles 50–74,
            // columns 116–123, advice 166–182.
            const bool own = id >= 25 * pair && id < 25 * pair + 25;
            const bool column = id >= 100 + 8 * pair && id < 108 + 8 * pair;
            const bool advice = id >= 132 + 17 * pair && id < 149 + 17 * pair;
            EXPECT_TRUE(own || column || advice) << stage << " " << id;
        }
    }
}

TEST_F(NewsTest, FollowUpsComeOnlyWhenTheDrawChoseTheSecondTable) {
    ProgressBlock.OptionC = 1;
    // End marker 2 asks for a follow-up; the expected chain is B11 to A1 to A2 with a 600 timer,
    // and B56 to A8 with a 400 timer.
    WriteTestMessage(NewsMessagesB[11], {{10, 48}}, 2);
    WriteTestMessage(NewsMessagesB[56], {{10, 48}}, 2);
    WriteTestMessage(NewsMessagesB[57], {{10, 48}}, 1);
    WriteTestMessage(NewsMessagesA[1], {{10, 48}}, 2);
    WriteTestMessage(NewsMessagesA[2], {{10, 48}}, 1);
    WriteTestMessage(NewsMessagesA[8], {{10, 48}}, 1);
    const struct {
        uint8_t kind, id;
        News next;
    } chain[] = {{3, 11, {600, 2, 1}}, {2, 1, {600, 2, 2}}, {3, 56, {400, 2, 8}}};
    for (const auto& step : chain) {
        int followed = 0, ended = 0;
        // Across 60 seeds, both outcomes must occur, so the chain depends on the draw and not on
        // the id alone.
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            SeedRandom(seed);
            EndMessage(step.kind, step.id);
            if (MessageState.NextNewsKind == 2) {
                EXPECT_EQ(Scheduled(), step.next);
                ++followed;
            } else {
                ++ended;  // the first table was not drawn: the chain ends
            }
        }
        EXPECT_GT(followed, 0);
        EXPECT_GT(ended, 0);
    }
    // An end marker 1 never chains, whatever the id.
    WriteTestMessage(NewsMessagesB[11], {{10, 48}}, 1);
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SeedRandom(seed);
        EndMessage(3, 11);
        EXPECT_NE(MessageState.NextNewsKind, 2);
    }
}

TEST_F(NewsTest, StageADialogueShowsTwoForcedEmotes) {
    StageNumber = 0;
    SpawnBoss(100);
    // The empty list zeroes the dialogue; 19 records are then filled by hand, with the end marker
    // on the last one.
    WriteTestMessage(EventDialogues[0], {});
    for (int r = 0; r < 19; ++r) {
        EventDialogues[0].records[r].portrait = 6;
        EventDialogues[0].records[r].time = 192;
        EventDialogues[0].records[r].line1[0] = 'x';
    }
    EventDialogues[0].records[18].endMarker = 1;
    // Emotes already showing: the dialogue forces its own anyway.
    ShowEmote(&Heroine, 1, 0, 0);
    ShowEmote(&HostilePool[7], 1, 2, 0);
    TriggerMessage(5, 0);
    Run(30);
    std::vector<int> words;
    // Ten text-key presses, recording the words each one takes; only the first and ninth take a
    // word.
    for (int line = 1; line <= 10; ++line) {
        const int mark = Random.readIndex;
        HoldText[0] = 1;
        Run(1);
        words.push_back(DrawsSince(mark));
    }
    EXPECT_EQ(words, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    // Slot 0 ends with kind 4 and slot 2 with kind 5, overriding the emotes placed before the
    // dialogue.
    EXPECT_EQ(EmoteSlots[0].kind, 4);
    EXPECT_EQ(EmoteSlots[2].kind, 5);
}

}  // namespace
