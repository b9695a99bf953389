// The window's rules on a minimal stage: refusals and opening effects, slides, record
// timing and keys, close effects and the boss hand-over, news countdown and reads.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "message_fixture.h"

namespace {

// Steps of the opening: the 30th update ends it and already counts the first frame.
TEST_F(MessageTest, OpeningAndClosingTakeThirtyUpdatesEach) {
    WriteTestMessage(MissionMessages[0], {{0, 48}});
    TriggerMessage(0, 0);
    ASSERT_EQ(MessageState.MessageOpen, 1);
    // The opening counter is 1 right after the trigger and reaches 30 after 29 updates; the 30th
    // update clears it and already counts MessageFrames as 1.
    EXPECT_EQ(MessageWindowOpening, 1);
    Run(29);
    EXPECT_EQ(MessageWindowOpening, 30);
    EXPECT_EQ(MessageFrames, 0u);
    Run(1);
    EXPECT_EQ(MessageWindowOpening, 0);
    EXPECT_EQ(MessageFrames, 1u);
    // A fresh TEXT press on the only record ends the message and starts the closing; the keys are
    // reset so the press does not act again during the closing.
    HoldText[0] = 1;
    Run(1);
    ResetKeys();
    EXPECT_EQ(MessageWindowClosing, 1);
    // The window stays open through 29 closing updates and shuts on the 30th.
    Run(29);
    EXPECT_EQ(MessageState.MessageOpen, 1);
    Run(1);
    EXPECT_EQ(MessageState.MessageOpen, 0);
    EXPECT_EQ(MessageWindowClosing, 0);
}

TEST_F(MessageTest, RecordsAdvanceAfterTheirTimeTimesOnePointOne) {
    const struct {
        uint8_t time;
        int frames;
    } cases[] = {{48, 53}, {56, 62}, {128, 141}, {132, 146}, {160, 176}, {192, 212}, {224, 247}, {240, 264}};
    for (const auto& c : cases) {
        // A second record keeps the message open, so the advance is seen as MessageLine becoming 1
        // rather than as a close.
        WriteTestMessage(MissionMessages[2], {{0, c.time}, {1, 200}});
        TriggerMessage(0, 2);
        Run(29);  // the 30th update is counted frame 1
        Run(c.frames - 1);
        EXPECT_EQ(MessageState.MessageLine, 0) << int(c.time);
        Run(1);
        EXPECT_EQ(MessageState.MessageLine, 1) << int(c.time);
        // The frame count restarts at 0 for the new record.
        EXPECT_EQ(MessageFrames, 0u);
    }
}

TEST_F(MessageTest, KeysThatAdvanceARecord) {
    WriteTestMessage(MissionMessages[0], {{0, 200}, {0, 200}, {0, 200}, {0, 200}, {0, 200}, {0, 200}});
    TriggerMessage(0, 0);
    Run(30);
    HoldText[0] = 1;  // a TEXT press
    Run(1);
    EXPECT_EQ(MessageState.MessageLine, 1);
    // A hold count of 2 is neither a fresh press nor a hold past 32, so nothing advances.
    HoldText[0] = 2;  // held, not yet past 32
    Run(1);
    EXPECT_EQ(MessageState.MessageLine, 1);
    ResetKeys();
    HoldAttack[0] = 1;  // ATTACK counts only under EventPause or in the records screen
    Run(1);
    EXPECT_EQ(MessageState.MessageLine, 1);
    ResetKeys();
    // TEXT held past 32 frames: one record on each scene frame divisible by 3.
    HoldText[0] = 33;
    // With the hold at 33, scene frames 30 to 35 include two multiples of 3, 30 and 33, so the
    // line steps from 1 to 3.
    for (SceneFrame = 30; SceneFrame < 36; ++SceneFrame) Run(1);
    EXPECT_EQ(MessageState.MessageLine, 3);
    // A hold of exactly 32 is not past 32, so even frame 36, divisible by 3, does not advance.
    HoldText[0] = 32;
    SceneFrame = 36;
    Run(1);
    EXPECT_EQ(MessageState.MessageLine, 3);
}

TEST_F(MessageTest, UnderEventPauseOnlyKeysAdvance) {
    SpawnBoss(100);
    WriteTestMessage(EventDialogues[0], {{6, 48}, {1, 48}, {6, 48}});
    TriggerMessage(5, 0);
    ASSERT_EQ(MessageState.EventPause, 1);
    // Under EventPause, 1000 updates pass with no time-based advance and the frame count stays 0.
    Run(30 + 1000);
    EXPECT_EQ(MessageState.MessageLine, 0);
    EXPECT_EQ(MessageFrames, 0u);
    // Under the pause, both ATTACK and a TEXT press advance one record each.
    HoldAttack[0] = 1;
    Run(1);
    EXPECT_EQ(MessageState.MessageLine, 1);
    ResetKeys();
    HoldText[0] = 1;
    Run(1);
    EXPECT_EQ(MessageState.MessageLine, 2);
}

TEST_F(MessageTest, AttackAdvancesInTheRecordsScreen) {
    WriteTestMessage(NewsArchive[5], {{3, 192}, {3, 192}});
    // In the records screen ATTACK advances without any EventPause.
    SceneId = SceneRecords;
    TriggerMessage(4, 5);
    Run(30);
    HoldAttack[0] = 1;
    Run(1);
    EXPECT_EQ(MessageState.MessageLine, 1);
}

TEST_F(MessageTest, Refusals) {
    WriteTestMessage(MissionMessages[0], {{0, 96}});
    WriteTestMessage(MissionMessages[4], {{0, 96}});
    WriteTestMessage(TipMessages[0], {{0, 96}});
    WriteTestMessage(TipMessages[4], {{0, 96}});
    WriteTestMessage(NewsMessagesB[3], {{10, 96}});
    WriteTestMessage(NewsArchive[9], {{3, 96}});
    WriteTestMessage(EventDialogues[0], {{6, 96}});
    WriteTestMessage(EventDialogues[1], {{6, 96}});
    WriteTestMessage(EventDialogues[2], {{6, 96}});
    // A message without an end marker, as event dialogue 1 of stages A to G.
    WriteTestMessage(EventDialogues[3], {{0, 192}}, 0);
    enum Setting { On, Off, PlaybackOff };
    const struct {
        const char* name;
        uint8_t kind, id;
        int stage, scene;
        Setting setting;
        bool tipShown, defeated, opens;
    } cases[] = {
        {"mission line", 0, 0, 1, SceneStage, On, false, false, true},
        {"messages off", 0, 0, 1, SceneStage, Off, false, false, false},
        {"recorded off in playback", 0, 0, 1, SceneStage, PlaybackOff, false, false, false},
        {"off: boss dialogue", 5, 0, 1, SceneStage, Off, false, false, true},
        {"off: H dialogue 1", 5, 1, 7, SceneStage, Off, false, false, true},
        {"off: dialogue 1 not on H", 5, 1, 6, SceneStage, Off, false, false, false},
        {"off: H dialogue 2", 5, 2, 7, SceneStage, Off, false, false, false},
        {"off: A tutorial", 0, 4, 0, SceneStage, Off, false, false, true},
        {"off: A tip 4", 1, 4, 0, SceneStage, Off, false, false, true},
        {"off: B tip 4", 1, 4, 1, SceneStage, Off, false, false, false},
        {"off: records screen", 4, 9, 1, SceneRecords, Off, false, false, false},
        {"off: news", 3, 3, 1, SceneStage, Off, false, false, false},
        {"tip shown", 1, 0, 0, SceneStage, On, true, false, false},
        {"tip not shown", 1, 0, 0, SceneStage, On, false, false, true},
        {"defeated", 0, 0, 1, SceneStage, On, false, true, false},
        {"defeated, records screen", 4, 9, 1, SceneRecords, On, false, true, true},
        {"kind above 5", 6, 0, 1, SceneStage, On, false, false, false},
        {"id beyond mission table", 0, 8, 1, SceneStage, On, false, false, false},
        {"id beyond archive", 4, 200, 1, SceneStage, On, false, false, false},
        {"id beyond tips", 1, 16, 1, SceneStage, On, false, false, false},
        {"empty tip", 1, 5, 1, SceneStage, On, false, false, false},
        {"no end marker", 5, 3, 1, SceneStage, On, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from zeroed message state and tip flags, so a window left open by one
        // case cannot refuse the next.
        std::memset(&MessageState, 0, sizeof MessageState);
        std::memset(TipShown, 0, sizeof TipShown);
        StageNumber = c.stage;
        SceneId = c.scene;
        ReplayMode = c.setting == PlaybackOff ? ReplayPlayback : ReplayNone;
        ProgressBlock.ReplayMessages = 1;  // recorded with messages off
        SettingsBlock.MessagesOn = c.setting == Off ? 0 : 1;
        if (c.tipShown) TipShown[c.id] = 1;
        Heroine.state = c.defeated ? 6 : 0;
        // A known timer value shows that a refusal leaves the news countdown untouched; a tip
        // refused for any reason other than being shown must not set its flag.
        MessageState.NewsTimer = 77;
        TriggerMessage(c.kind, c.id);
        EXPECT_EQ(MessageState.MessageOpen, c.opens ? 1 : 0);
        if (!c.opens) {
            EXPECT_EQ(MessageState.NewsTimer, 77);
            if (c.kind == 1 && c.id < 16 && !c.tipShown) {
                EXPECT_EQ(TipShown[c.id], 0);
            }
        }
    }
    ReplayMode = ReplayNone;
}

TEST_F(MessageTest, OpeningEffects) {
    WriteTestMessage(MissionMessages[4], {{1, 132}});
    WriteTestMessage(TipMessages[2], {{1, 132}});
    WriteTestMessage(EventDialogues[0], {{6, 192}});
    // Stage A's tutorial holds the game and turns the heroine to the partner.
    StageNumber = 0;
    Heroine.facing = 0;
    // With the partner 50 to the left, the tutorial turns the heroine to facing 1 and clears the
    // frame count and closing counter left over from before.
    Partner.x = Heroine.x - 50;
    MessageFrames = 9;
    MessageWindowClosing = 12;
    TriggerMessage(0, 4);
    EXPECT_EQ(MessageState.EventPause, 1);
    EXPECT_EQ(Heroine.facing, 1);
    EXPECT_EQ(MessageFrames, 0u);
    EXPECT_EQ(MessageWindowClosing, 0);
    // Any other opening clears the hold; a tip is marked.
    TriggerMessage(1, 2);
    EXPECT_EQ(MessageState.EventPause, 0);
    EXPECT_EQ(TipShown[2], 1);
    EXPECT_EQ(MessageState.MessageKind, 1);
    EXPECT_EQ(MessageState.MessageId, 2);
    // The boss dialogue turns her to the boss, to the right here.
    SpawnBoss(Heroine.x + 10);
    TriggerMessage(5, 0);
    EXPECT_EQ(MessageState.EventPause, 1);
    EXPECT_EQ(Heroine.facing, 0);
    // A slot that is not a live boss: the hold stays, the turn is skipped.
    Heroine.facing = 1;
    HostilePool[5].state = 1;  // a live site enemy, not the boss
    HostilePool[5].x = Heroine.x + 10;
    // Out-of-range indexes and slots other than the spawned boss, including slot 5 holding a live
    // hostile to the right, keep the pause but leave facing at 1.
    for (int32_t index : {-1, 512, 9999, 3, 5}) {
        BossIndex = index;
        TriggerMessage(5, 0);
        EXPECT_EQ(MessageState.EventPause, 1);
        EXPECT_EQ(Heroine.facing, 1);
    }
}

TEST_F(MessageTest, ArchiveReadsCountAndUnlockTheMiracle) {
    WriteTestMessage(NewsArchive[17], {{3, 192}});
    SceneId = SceneRecords;
    // Each read in the records screen marks the article and raises the count, even for an article
    // already read; the miracle flag is still clear at 107 and set by the read that reaches 108.
    ProgressBlock.NewsReadCount = 106;
    TriggerMessage(4, 17);
    EXPECT_EQ(ProgressBlock.NewsRead[17], 1);
    EXPECT_EQ(ProgressBlock.NewsReadCount, 107);
    EXPECT_EQ(ProgressBlock.MiracleFlags[11], 0);
    TriggerMessage(4, 17);  // the same article again counts again
    EXPECT_EQ(ProgressBlock.NewsReadCount, 108);
    EXPECT_EQ(ProgressBlock.MiracleFlags[11], 1);

    // Not during a playback.
    ProgressBlock.MiracleFlags[11] = 0;
    // In playback the count still rises, from 108 to 109, but the flag stays clear.
    ReplayMode = ReplayPlayback;
    TriggerMessage(4, 17);
    EXPECT_EQ(ProgressBlock.NewsReadCount, 109);
    EXPECT_EQ(ProgressBlock.MiracleFlags[11], 0);
    ReplayMode = ReplayNone;

    // The count stops at its maximum; the miracle is still asked for.
    ProgressBlock.NewsReadCount = INT32_MAX;
    TriggerMessage(4, 17);
    EXPECT_EQ(ProgressBlock.NewsReadCount, INT32_MAX);
    EXPECT_EQ(ProgressBlock.MiracleFlags[11], 1);
}

TEST_F(MessageTest, HoldingMessageCloseGivesInvulnerabilityAndHChainsDialogueTwo) {
    StageNumber = 7;
    WriteTestMessage(EventDialogues[1], {{13, 192}, {13, 192}, {1, 192}});
    WriteTestMessage(EventDialogues[2], {{0, 192}, {2, 192}, {1, 128}});
    // H's dialogue 1 opens with messages on or off. Three presses step through its three records,
    // and the 30-update close leaves the heroine's counter at 64. With messages on, dialogue 2
    // opens at once with the pause cleared; with messages off, dialogue 2 is refused and the
    // window stays shut.
    for (int messagesOn : {1, 0}) {
        SCOPED_TRACE(messagesOn);
        SettingsBlock.MessagesOn = messagesOn;
        Heroine.counter = 0;
        TriggerMessage(5, 1);
        ASSERT_EQ(MessageState.EventPause, 1);
        Run(30);
        for (int i = 0; i < 3; ++i) {
            HoldText[0] = 1;
            Run(1);
        }
        ResetKeys();
        EXPECT_EQ(MessageWindowClosing, 1);
        Run(30);
        EXPECT_EQ(Heroine.counter, 64);
        if (messagesOn) {
            EXPECT_EQ(MessageState.MessageOpen, 1);
            EXPECT_EQ(MessageState.MessageKind, 5);
            EXPECT_EQ(MessageState.MessageId, 2);
            EXPECT_EQ(MessageState.EventPause, 0);
        } else {
            EXPECT_EQ(MessageState.MessageOpen, 0);
            EXPECT_EQ(MessageState.EventPause, 0);
        }
    }
}

// A one-second mono wave of one sample value, as the plain file `path`.
void PutFlatWave(const char* path, int16_t value) {
    std::vector<uint8_t> data;
    // 44100 16-bit little-endian samples of one value: one second at 44100 Hz.
    for (int i = 0; i < 44100; ++i) data.insert(data.end(), {uint8_t(value & 0xFF), uint8_t((value >> 8) & 0xFF)});
    auto le = [](std::vector<uint8_t>& b, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    le(b, uint32_t(36 + data.size()), 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // fmt chunk: size 16, PCM format 1, one channel, 44100 Hz, byte rate 88200 = 44100 × 2, block
    // align 2, 16 bits per sample. The RIFF size field is 36 plus the data size.
    le(b, 16, 4), le(b, 1, 2), le(b, 1, 2), le(b, 44100, 4), le(b, 88200, 4), le(b, 2, 2), le(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    le(b, uint32_t(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST_F(MessageTest, BossDialogueCloseStartsTheFightAndItsMusic) {
    // Pair 09 plays positive samples, pair 10 (stage H's) negative ones.
    std::filesystem::create_directories("Resource/BGM");
    PutFlatWave("Resource/BGM/09a.bgm", 8000);
    PutFlatWave("Resource/BGM/09b.bgm", 8000);
    PutFlatWave("Resource/BGM/10a.bgm", -8000);
    PutFlatWave("Resource/BGM/10b.bgm", -8000);
    // The stage music's small positive value lets the mix's sign tell which pair is playing.
    PutFlatWave("Resource/BGM/03a.bgm", 100);
    PutFlatWave("Resource/BGM/03b.bgm", 100);
    const struct {
        int stage, level, sign;
    } cases[] = {{2, 20, 1}, {7, 20, -1}, {2, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stage << " " << c.level);
        StageNumber = c.stage;
        SettingsBlock.BgmLevel = c.level;
        ObjectRecord& boss = SpawnBoss(100);
        WriteTestMessage(EventDialogues[0], {{8, 160}, {1, 192}});
        const int stageMusic = LoadSoundMem2("Resource\\BGM\\03a.bgm", "Resource\\BGM\\03b.bgm");
        ASSERT_GT(stageMusic, 0);
        BgmHandle = stageMusic;
        // The stage music plays first, so the test can check that the fight stops it.
        PlaySoundMem(BgmHandle, DX_PLAYTYPE_BACK, 1);
        TriggerMessage(5, 0);
        Run(30);
        for (int i = 0; i < 2; ++i) {
            HoldText[0] = 1;
            Run(1);
        }
        ResetKeys();
        // The dialogue leaves the fight in phase 1; after the 30-update close the phase is 2, the
        // boss timer restarts at 0, the pause lifts, the stage music stops and a different handle
        // plays.
        EXPECT_EQ(BossPhase, 1);
        EXPECT_EQ(RunUntilClosed(), 30);
        EXPECT_EQ(BossPhase, 2);
        EXPECT_EQ(boss.timer, 0);
        EXPECT_EQ(MessageState.EventPause, 0);
        EXPECT_EQ(CheckSoundMem(stageMusic), 0);
        ASSERT_NE(BgmHandle, stageMusic);
        EXPECT_EQ(CheckSoundMem(BgmHandle), 1);
        int16_t frame[2] = {0, 0};
        headless::MixAudio(frame, 1);
        // (x > 0) - (x < 0) is the sample's sign: 1, -1 or 0.
        EXPECT_EQ((frame[0] > 0) - (frame[0] < 0), c.sign) << frame[0];
        StopSoundMem(BgmHandle);
        DeleteSoundMem(BgmHandle);
        DeleteSoundMem(stageMusic);
    }
}

TEST_F(MessageTest, AnyMessageClosingWhileThePhaseIsOneStartsTheFight) {
    // Stage B: tip 3 replaces the boss's dialogue; the tip's close still wakes the boss.
    ObjectRecord& boss = SpawnBoss(100);
    WriteTestMessage(EventDialogues[0], {{7, 192}, {1, 192}});
    WriteTestMessage(TipMessages[3], {{0, 48}});
    TriggerMessage(5, 0);
    // The tip opened over the boss dialogue clears EventPause, yet its close still moves the phase
    // to 2 and restarts the boss timer.
    TriggerMessage(1, 3);
    EXPECT_EQ(MessageState.EventPause, 0);
    EXPECT_GT(RunUntilClosed(), 0);
    EXPECT_EQ(BossPhase, 2);
    EXPECT_EQ(boss.timer, 0);
}

TEST_F(MessageTest, FightStartsWithoutTouchingASlotThatIsNotTheBoss) {
    ObjectRecord& boss = SpawnBoss(100);
    boss.spawnMode = 0;  // the slot now holds an ordinary hostile
    WriteTestMessage(EventDialogues[0], {{7, 48}});
    TriggerMessage(5, 0);
    HoldText[0] = 1;
    EXPECT_GT(RunUntilClosed(), 0);
    EXPECT_EQ(BossPhase, 2);
    // The phase still moves to 2, but a slot whose spawnMode is 0 keeps its earlier timer of 77.
    EXPECT_EQ(boss.timer, 77);
}

TEST_F(MessageTest, RecordsScreenNeverHandsOverToTheBoss) {
    ObjectRecord& boss = SpawnBoss(100);  // stale after F1 during the dialogue
    WriteTestMessage(NewsArchive[0], {{3, 48}});
    SceneId = SceneRecords;
    BgmHandle = 123456;
    TriggerMessage(4, 0);
    EXPECT_GT(RunUntilClosed(), 0);
    // Closing an article in the records screen leaves the phase, the boss timer and BgmHandle as
    // they were.
    EXPECT_EQ(BossPhase, 1);
    EXPECT_EQ(boss.timer, 77);
    EXPECT_EQ(BgmHandle, 123456);
}

TEST_F(MessageTest, DefeatOrClearForcesTheClosing) {
    WriteTestMessage(MissionMessages[1], {{0, 200}, {0, 200}});
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        Heroine.state = 0;
        ClearCountdown = 0;
        SceneId = SceneStage;
        TriggerMessage(0, 1);
        // 31 updates pass the opening, with the first 200-time record still showing.
        Run(31);
        if (which == 0) Heroine.state = 6;
        if (which == 1) ClearCountdown = 5;
        // Cases 0 and 1 force a closing through defeat and through a clear countdown; case 2 shows
        // that a defeat in the records screen forces nothing.
        if (which == 2) {
            // Only outside the records screen.
            SceneId = SceneRecords;
            Heroine.state = 6;
            Run(1);
            EXPECT_EQ(MessageWindowClosing, 0);
            continue;
        }
        Run(1);
        EXPECT_EQ(MessageWindowClosing, 1);
        EXPECT_EQ(RunUntilClosed(), 30);
    }
}

TEST_F(MessageTest, MissionAndTipCloseHoldNewsOffForSixtyFrames) {
    WriteTestMessage(MissionMessages[0], {{0, 48}});
    WriteTestMessage(TipMessages[0], {{0, 48}});
    const struct {
        uint8_t kind;
        int32_t before, after;
    } cases[] = {{0, 0, 60}, {0, 59, 60}, {1, 0, 60}, {0, 500, 500}};
    for (const auto& c : cases) {
        std::memset(TipShown, 0, sizeof TipShown);
        MessageState.NewsTimer = c.before;
        TriggerMessage(c.kind, 0);
        Run(29 + 53);
        EXPECT_EQ(MessageWindowClosing, 1);
        EXPECT_EQ(MessageState.NewsTimer, c.after) << int(c.kind) << " " << c.before;
    }
}

TEST_F(MessageTest, NewsCountdownNeedsTwoLiveSites) {
    WriteTestMessage(NewsArchive[40], {{3, 192}});
    MessageState.NewsTimer = 3;
    MessageState.NextNewsKind = 4;
    MessageState.NextNewsId = 40;
    // State 5 counts as gone and state 4 as live. With one live site the timer runs from 3 down to
    // 1 and holds there; once site 1 counts again, the next update takes it to 0 and opens the
    // queued article.
    SiteTable[1].state = 5;  // gone: one live site left
    Run(10);
    EXPECT_EQ(MessageState.NewsTimer, 1);
    EXPECT_EQ(MessageState.MessageOpen, 0);
    SiteTable[1].state = 4;  // taken sites count as live
    Run(1);
    EXPECT_EQ(MessageState.NewsTimer, 0);
    EXPECT_EQ(MessageState.MessageOpen, 1);
    EXPECT_EQ(MessageState.MessageKind, 4);
    EXPECT_EQ(MessageState.MessageId, 40);
    // The window open stops the timer.
    MessageState.NewsTimer = 10;
    Run(5);
    EXPECT_EQ(MessageState.NewsTimer, 10);
}

TEST_F(MessageTest, RefusedNewsIsDroppedUntilAnotherMessageEnds) {
    MessageState.NewsTimer = 1;
    MessageState.NextNewsKind = 4;
    // The timer reaches 0, the refused article is dropped, and the timer stays at 0 until a
    // message's close sets it to 60; it then falls by one per update.
    MessageState.NextNewsId = 40;  // empty: refused
    Run(1);
    EXPECT_EQ(MessageState.MessageOpen, 0);
    EXPECT_EQ(MessageState.NewsTimer, 0);
    Run(100);
    EXPECT_EQ(MessageState.NewsTimer, 0);
    EXPECT_EQ(MessageState.MessageOpen, 0);
    // The next message to end sets it going again.
    WriteTestMessage(MissionMessages[3], {{0, 48}});
    TriggerMessage(0, 3);
    EXPECT_GT(RunUntilClosed(), 0);
    EXPECT_EQ(MessageState.NewsTimer, 60);
    Run(59);
    EXPECT_EQ(MessageState.NewsTimer, 1);
}

TEST_F(MessageTest, MessagesOffStopsTheWindowButNotTheRecordsScreen) {
    WriteTestMessage(NewsArchive[1], {{3, 48}});
    WriteTestMessage(MissionMessages[1], {{0, 48}});
    TriggerMessage(0, 1);
    SettingsBlock.MessagesOn = 0;
    Run(500);
    // Turning messages off mid-opening freezes the opening counter at 1.
    EXPECT_EQ(MessageWindowOpening, 1);  // the stage window stands still
    // An article left open by the stage runs out in the records screen.
    SceneId = SceneRecords;
    // The trigger is refused, so the kind stays 0, while the open window still runs to its close.
    TriggerMessage(4, 1);  // refused: messages off
    EXPECT_EQ(MessageState.MessageKind, 0);
    EXPECT_GT(RunUntilClosed(), 0);
}

TEST_F(MessageTest, IsInGameFollowsEventPause) {
    // IsInGame holds only in the stage scene with no EventPause.
    SceneId = SceneStage;
    EXPECT_TRUE(IsInGame());
    MessageState.EventPause = 1;
    EXPECT_FALSE(IsInGame());
    SceneId = SceneMapEditor;
    EXPECT_FALSE(IsInGame());
    MessageState.EventPause = 0;
    EXPECT_TRUE(IsInGame());
    SceneId = SceneRecords;
    EXPECT_FALSE(IsInGame());
}

TEST_F(MessageTest, FormatNewsListLine) {
    std::snprintf(NewsArchive[0].records[0].line2, MessageLineField, "%s", "headline");
    std::memset(NewsArchive[199].records[0].line2, 'x', MessageLineField - 1);
    // 59 bytes: "No.200 " takes 7 and the headline is cut to 51, so a long headline stops at 58
    // characters plus the terminator.
    char line[59];
    FormatNewsListLine(line, 0);
    // The number is 1-based and zero-padded to three digits, followed by a space and the article's
    // headline.
    EXPECT_STREQ(line, "No.001 headline");
    FormatNewsListLine(line, 199);
    EXPECT_EQ(std::string(line), "No.200 " + std::string(51, 'x'));
    // Out-of-range ids overwrite the buffer with an empty string.
    for (int i : {-1, 200, INT_MIN}) {
        std::strcpy(line, "old");
        FormatNewsListLine(line, i);
        EXPECT_STREQ(line, "");
    }
}

}  // namespace
