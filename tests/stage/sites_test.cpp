/*
 * Tests the site logic one function at a time on the actor fixture's in-memory state. It covers
 * site creation and placement, the spawn cadence, wave and taking gains, and the wave that clears
 * a taken site's enemies. It also covers state changes driven by the heroine's distance and by the
 * taker, and lap flow with its lines, gates and clear. Each test writes the tables it needs
 * through PutSite, PutHostile and MapGroups, then calls the function under test directly or steps
 * UpdateSites frame by frame through RunSites. Most cases are known-answer tables checked in a
 * loop, with the input echoed on failure.
 */
#include <climits>
#include <cstring>

#include "actor_fixture.h"
#include "frame/data_files.h"
#include "frame/miracles.h"
#include "frame/resources.h"
#include "platform/headless.h"
#include "stage/effects.h"
#include "stage/items.h"
#include "stage/message_window.h"
#include "stage/run_record.h"
#include "stage/sites.h"

namespace {

// Shared by every test below; the helpers overwrite whole records with memset, so nothing from an
// earlier case leaks into a later one.
class SitesTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        SetDataDefaults();
        // Messages are switched on so that the lap-line tests can see MessageOpen change.
        SettingsBlock.MessagesOn = 1;
        // Score starts at zero, so each score expectation below is an absolute value rather than a
        // difference.
        CurrentRunRecord.score = 0;
        Heroine.x = 5000;  // far from every site unless a test moves her
        Heroine.y = 5000;
    }

    // A live site at (x, y) in `slot`, as CreateSite leaves it past its arrival.
    static SiteRecord& PutSite(int slot, uint8_t state, float x = 400, float y = 300) {
        SiteRecord& s = SiteTable[slot];
        // Zeroing first leaves taker, level, liveEnemies, countdown and spawnTimer at 0, so a test
        // sets only the fields it checks.
        std::memset(&s, 0, sizeof s);
        s.state = state;
        s.index = static_cast<uint16_t>(slot);
        s.x = x;
        s.y = y;
        s.resistance = 100;
        s.timer = 40;
        return s;
    }
    static ObjectRecord& PutHostile(int slot, uint8_t group, float x, float y, uint8_t kind = 0) {
        // Kind 8 marks a spirit and a nonzero flag marks a carrier in the wave test; group names
        // the site slot that owns the enemy.
        ObjectRecord& h = HostilePool[slot];
        std::memset(&h, 0, sizeof h);
        h.state = 1;
        h.kind = kind;
        h.group = group;
        h.index = static_cast<uint16_t>(slot);
        h.x = x;
        h.y = y;
        return h;
    }
    // One group per lap entry, each with one point.
    static void MapGroups(int lap, int groups) {
        // Group g gets its single point at x 300 + 200g, y 400, so group 0 lands at 300 and group
        // 1 at 500; enemy kind g tells which group made a site.
        StageMap.LapGroupCounts[lap][0] = static_cast<uint8_t>(groups);
        for (int g = 0; g < groups; ++g) {
            StageMap.SitePointCounts[lap][g] = 1;
            StageMap.GroupEnemyKinds[lap][g] = static_cast<uint8_t>(g);
            MapSitePoint& p = StageMap.SitePoints[lap][g][0];
            p.x = 300 + 200 * g;
            p.y = 400;
            p.areaKind = 1;
            p.areaX = 310;
            p.areaY = 390;
            p.areaRx = 90;
            p.areaRy = 60;
        }
    }
    // One UpdateSites call is one frame, and it advances LapFrame by one; the lap-flow test counts
    // lap frames by these calls.
    static void RunSites(int frames) {
        for (int i = 0; i < frames; ++i) UpdateSites();
    }
};

// The table encodes this rule. With k = faith / 1000 kept to 8 bits, spirits = 8 + k + lap. The
// interval stays 32 while k + lap is below 24. Otherwise it is 32 - (k + lap) as 8 bits, raised to
// 16 when that falls under 16. For example, faith 40000 at lap 0 gives 32 - 40 = -8, which becomes
// 248.
TEST_F(SitesTest, CreateSiteSpiritRuleFollowsFaithAndLap) {
    struct Case {
        int32_t faith;
        uint8_t lap;
        uint8_t interval, spirits;
    } cases[] = {
        {500, 0, 32, 8},       // the usual case: every 32nd spawn, eight spirits
        {9999, 7, 32, 24},     // the rewards' cap never leaves the usual rule
        {16000, 7, 32, 31},    // k + lap 23: still below 32 spirits
        {17000, 7, 16, 32},    // k + lap 24: the interval drops to 16
        {32000, 0, 16, 40},    // k + lap 32: 32 - 32 = 0, raised to 16
        {33000, 0, 255, 41},   // past 32 the subtraction wraps round
        {40000, 0, 248, 48},
        {260000, 0, 32, 12},   // k = 260 as 8 bits is 4
    };
    for (const Case& c : cases) {
        ClearSiteTable();
        Heroine.value = c.faith;
        Lap = c.lap;
        CreateSite(3, 0);
        EXPECT_EQ(SiteTable[0].spiritInterval, c.interval) << c.faith;
        EXPECT_EQ(SiteTable[0].spiritsLeft, c.spirits) << c.faith;
    }
}

TEST_F(SitesTest, CreateSiteFillsTheFirstFreeRecordAndDropsWhenFull) {
    MapGroups(0, 1);
    PutSite(0, SiteGone);
    // Stale values in slot 1 show that CreateSite resets the level of the record it takes instead
    // of keeping what was there.
    SiteTable[1].level = 77;
    SiteTable[1].countdown = 3;
    CreateSite(5, 0);
    const SiteRecord& s = SiteTable[1];
    EXPECT_EQ(s.state, SiteIdle);
    EXPECT_EQ(s.enemyKind, 5);
    EXPECT_EQ(s.index, 1);
    EXPECT_EQ(s.resistance, 100);
    // A new site starts at timer 16 and resistance 100; PutSite's timer of 40 stands instead for a
    // site already past its arrival.
    EXPECT_EQ(s.timer, 16);
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.x, 316.0f);  // the point's top-left + 16, - 16
    EXPECT_EQ(s.y, 384.0f);
    EXPECT_EQ(s.areaKind, 1);
    EXPECT_EQ(s.areaX, 310);
    EXPECT_EQ(s.areaRy, 60);

    // With OptionA set, the next site, in slot 2, starts at level 2000 instead of 0.
    ProgressBlock.OptionA = 1;
    CreateSite(0, 0);
    EXPECT_EQ(SiteTable[2].level, 2000);

    // Once every record is gone the table is full: the request is dropped with no draws made, and
    // record 79 stays byte-for-byte unchanged.
    for (int i = 0; i < SiteTableSize; ++i) SiteTable[i].state = SiteGone;
    const SiteRecord before = SiteTable[79];
    MarkDrawsHere();
    CreateSite(1, 0);
    EXPECT_EQ(Draws(), 0);
    EXPECT_EQ(std::memcmp(&before, &SiteTable[79], sizeof before), 0);
}

TEST_F(SitesTest, PlaceSiteDrawsOncePerSiteEvenForAGroupWithoutPoints) {
    MapGroups(2, 2);
    Lap = 2;
    StageMap.SitePointCounts[2][1] = 0;  // no points: place 0 as it stands
    StageMap.SitePoints[2][1][0].x = INT32_MAX;
    StageMap.SitePoints[2][1][0].y = INT32_MIN;
    StageMap.SitePoints[2][1][0].areaKind = 9;  // unknown kinds act as circles
    SiteRecord site{};
    MarkDrawsHere();
    PlaceSiteAtMapPoint(&site, 1);
    // The count of one shows that the random pick is made even when the group has no points to
    // pick from; x INT32_MAX plus the offset wraps, and unknown area kind 9 becomes 0.
    EXPECT_EQ(Draws(), 1);
    EXPECT_EQ(site.x, static_cast<float>(INT32_MIN + 15));  // wrapped like the 32-bit sum
    EXPECT_EQ(site.areaKind, 0);

    StageMap.SitePointCounts[2][0] = 3;
    StageMap.SitePoints[2][0][1].x = 1000;
    StageMap.SitePoints[2][0][2].x = 2000;
    // Reseeding with 99 before both the reference GetRand(2) and the call makes the site pick the
    // same point index, whose x plus 16 becomes the site's x.
    SRand(99);
    const int32_t expected = GetRand(2);
    SRand(99);
    PlaceSiteAtMapPoint(&site, 0);
    EXPECT_EQ(site.x, static_cast<float>(StageMap.SitePoints[2][0][expected].x + 16));
}

// The cases give these periods. One site gives 400 at level 0, 240 at levels 1000 to 1999 and 320
// at 2000; two sites give 600; 0, 3, 5 or 7 sites give 1000. Only the first 120 frames of each
// period spawn, every 8th, 12th or 16th t, and not at all once live enemies reach a limit. For
// example, one site at level 0 spawns every 8th t below 96 enemies, every 12th from 96, and none
// at 128.
TEST_F(SitesTest, CadenceByLiveSitesAndLevel) {
    // Spawning t values in one cycle, for live sites n, level and live enemies L.
    struct Case {
        int32_t n;
        int16_t level;
        int32_t liveEnemies;
        int32_t period, step, count;  // the first cycle spawns at 0, step, ... (count of them)
    } cases[] = {
        {1, 0, 95, 400, 8, 15},    {1, 0, 96, 400, 12, 10},   {1, 0, 128, 400, 0, 0},
        {1, 1000, 143, 240, 8, 15}, {1, 1999, 144, 240, 12, 10}, {1, 1000, 192, 240, 0, 0},
        {1, 2000, 190, 320, 8, 15}, {1, 2000, 191, 320, 12, 10}, {1, 2000, 254, 320, 12, 10},
        {1, 2000, 255, 320, 0, 0},  {2, 0, 41, 600, 8, 15},     {2, 2000, 42, 600, 12, 10},
        {2, 0, 64, 600, 0, 0},      {0, 0, 0, 1000, 8, 15},     {3, 0, 42, 1000, 16, 8},
        {5, 2000, 63, 1000, 16, 8}, {7, 0, 64, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " level " << c.level << " L " << c.liveEnemies);
        int firstCycle = 0;
        for (int32_t t = 0; t < 2 * c.period; ++t) {
            const bool spawn = SiteCadenceSpawns(c.n, c.level, t, c.liveEnemies);
            // The step counts t itself, not its place in the cycle.
            const bool expected = c.step > 0 && t % c.period < 120 && t % c.step == 0;
            ASSERT_EQ(spawn, expected) << "t " << t;
            if (t < c.period) firstCycle += spawn;
        }
        // Step 8 gives t = 0, 8, ..., 112 inside the first 120 frames: fifteen spawns; step 12
        // gives ten and step 16 gives eight.
        EXPECT_EQ(firstCycle, c.count);
    }
}

TEST_F(SitesTest, WaveGainKnownAnswers) {
    struct Case {
        int32_t faith;
        uint8_t live;
        int32_t gain;
    } cases[] = {
        {0, 200, 50},        // no faith scores the base alone
        {1000, 2, 51},       // 1.0000001 in single precision (a double gives 1.0 - ulp, 50)
        {46341, 1, 1123},    // the square passes 2^31: formed in 64 bits, not wrapped negative
        {988, 0, 50},
        {9999, 255, 10000},  // capped
        {51200, 255, 10000},
    };
    // Each answer pins the float rounding, the 64-bit square and the 10,000 cap, so a change of
    // type or order of operations in SiteWaveGain shows up here.
    for (const Case& c : cases) EXPECT_EQ(SiteWaveGain(c.faith, c.live), c.gain) << c.faith;
}

TEST_F(SitesTest, WaveDestroysOnlyItsOwnEnemiesWithinTheRadiusAndScoresEach) {
    SiteRecord& site = PutSite(4, SiteTaken, 400, 300);
    site.liveEnemies = 2;
    site.taker = 0;
    Heroine.value = 1000;
    PutHostile(0, 4, 400 + 99.9f, 300);        // truncated to 99: inside 100
    PutHostile(1, 4, 500, 300);                // exactly 100: outside
    PutHostile(2, 4, 410, 300, 8);             // a spirit is spared
    PutHostile(3, 3, 410, 300);                // another site's enemy
    ObjectRecord& carrier = PutHostile(5, 4, 390, 310);
    carrier.flag = 1;
    // Two kills at 51 each would carry the score past 999,999,999, so the expected score also
    // checks the cap.
    CurrentRunRecord.score = 999999990;

    MarkDrawsHere();
    // Slots 0 and 5 fall. Each scores SiteWaveGain(1000, 2) = 51, the same as the known-answer
    // table, and leaves a kind-5 popup holding 51; the carrier also leaves an item.
    DefeatSiteGroup(&site, 100);
    // Per record: spark 1, kill burst 5; the carrier's item 3 more.
    EXPECT_EQ(Draws(), 6 + 6 + 3);
    EXPECT_EQ(HostilePool[0].state, 0);
    EXPECT_EQ(HostilePool[5].state, 0);
    for (int slot : {1, 2, 3}) EXPECT_NE(HostilePool[slot].state, 0) << slot;
    EXPECT_EQ(CurrentRunRecord.score, 999999999);
    EXPECT_EQ(ItemPool[0].state, 1);
    EXPECT_EQ(ItemPool[0].value, 1500);
    int popups = 0;
    for (const ObjectRecord& e : EffectPool) popups += e.state != 0 && e.kind == 5 && e.value == 51;
    EXPECT_EQ(popups, 2);
    EXPECT_EQ(ShakeCounter, 8);

    MarkDrawsHere();
    DefeatSiteGroup(&site, 0);  // radius 0 holds nothing
    EXPECT_EQ(Draws(), 0);
    // Slot 1 sits at distance 100 and survived the first call, so with radius 0 it stays alive and
    // nothing draws.
    EXPECT_NE(HostilePool[1].state, 0);
}

TEST_F(SitesTest, TakenSiteRunsItsWaveWithTheCountFrozenAndIsGoneAt96) {
    SiteRecord& site = PutSite(0, SiteTaken);
    site.timer = 0;
    // The count is set high on purpose; the final score shows the wave scores every kill with this
    // frozen 7, not with a count that drops as enemies fall.
    site.liveEnemies = 7;  // as it stood when taken
    PutHostile(0, 0, 400, 300);
    PutHostile(1, 0, 900, 300);   // 500 px: reached at timer 18
    PutHostile(2, 0, 3400, 300);  // past the wave's last radius, 2,660
    LapFrame = 30;
    RunSites(1);
    EXPECT_EQ(site.liveEnemies, 7);
    EXPECT_EQ(HostilePool[0].state, 1);  // radius 0 at timer 0
    RunSites(95);
    EXPECT_EQ(HostilePool[0].state, 0);
    EXPECT_EQ(HostilePool[1].state, 0);
    EXPECT_EQ(HostilePool[2].state, 1);
    EXPECT_EQ(site.state, SiteTaken);
    EXPECT_EQ(site.timer, 96);
    RunSites(1);
    EXPECT_EQ(site.state, SiteGone);
    // Two enemies fell, each scored at the frozen count of 7; the third, past the last radius,
    // survived the wave.
    EXPECT_EQ(CurrentRunRecord.score, 2 * SiteWaveGain(Heroine.value, 7));
}

// Alerting needs a tighter distance than calming. An idle site alerts at 214 px but not at 215,
// and an alert one stays alert up to 235 and calms at 236. A heroine between 215 and 235 px
// therefore leaves either state as it is.
TEST_F(SitesTest, AlertAndCalmAtTheirExactDistances) {
    SiteRecord& idle = PutSite(0, SiteIdle, 400, 300);
    LapFrame = 30;
    Heroine.x = 400 + 214;
    Heroine.y = 300;
    RunSites(1);
    EXPECT_EQ(idle.state, SiteAlert);
    // The timer restarts on alerting; after the frame it reads 1.
    EXPECT_EQ(idle.timer, 1);
    Heroine.x = 400 + 235;
    RunSites(1);
    EXPECT_EQ(idle.state, SiteAlert);
    Heroine.x = 400 + 236;
    RunSites(1);
    EXPECT_EQ(idle.state, SiteIdle);
    Heroine.x = 400 + 215;
    RunSites(1);
    EXPECT_EQ(idle.state, SiteIdle);  // 215 px does not alert
}

TEST_F(SitesTest, EventPauseHoldsIdleSitesButNotTheirTimerOrSmoke) {
    SiteRecord& site = PutSite(0, SiteIdle, 400, 300);
    site.timer = 1;  // smoke this frame
    site.spawnTimer = 5;
    LapFrame = 30;
    Heroine.x = 400;
    Heroine.y = 300;
    // While the pause holds, the idle site ignores the heroine standing on it and its spawn timer
    // stays at 5; its own timer still counts on and timer 1 still makes one kind-6 smoke.
    MessageState.EventPause = 1;
    RunSites(1);
    EXPECT_EQ(site.state, SiteIdle);
    EXPECT_EQ(site.spawnTimer, 5);
    EXPECT_EQ(site.timer, 2);
    EXPECT_EQ(LiveEffects(6), 1);
    MessageState.EventPause = 0;
    RunSites(1);
    EXPECT_EQ(site.state, SiteAlert);
}

// A take holds only while the taker is in state 3 with kind 4 or 5; kind 3, state 0 or a taker
// index of 200 send the site back to idle within one frame.
TEST_F(SitesTest, BeingTakenFallsBackWhenTheTakerStops) {
    struct Case {
        uint8_t taker, state, kind;
        bool keeps;
    } cases[] = {
        {0, 3, 4, true}, {0, 3, 5, true},  {0, 3, 3, false},
        {0, 0, 4, false}, {200, 3, 4, false},  // a taker outside the actors is none
    };
    for (const Case& c : cases) {
        SiteRecord& site = PutSite(0, SiteBeingTaken);
        site.taker = c.taker;
        Heroine.state = c.state;
        Heroine.kind = c.kind;
        LapFrame = 30;
        RunSites(1);
        EXPECT_EQ(site.state, c.keeps ? SiteBeingTaken : SiteIdle) << int(c.taker) << " " << int(c.kind);
    }
}

TEST_F(SitesTest, LapFlowCreatesGroupsEndsLapsAndOpensGates) {
    StageNumber = 0;
    BuildNewsTables();
    BuildStageMessages();
    MapGroups(0, 2);
    Row(5, 2, 4, ChipGateClosed);      // gate 0 opens at lap 4 on stage A
    Lap = 0;
    LapFrame = 48;
    RunSites(16);                       // lap frames 48..63
    EXPECT_EQ(LiveSiteCount(), 0);
    RunSites(1);                        // 64: the first group
    EXPECT_EQ(SiteTable[0].state, SiteIdle);
    EXPECT_EQ(SiteTable[0].enemyKind, 0);
    RunSites(8);                        // 65..72: one live site at 72
    EXPECT_EQ(MessageState.MessageOpen, 1);
    EXPECT_EQ(MessageState.MessageKind, 0);
    EXPECT_EQ(MessageState.MessageId, 0);
    RunSites(15);                       // 73..87
    // Groups come 24 frames apart, so the second record is still free at lap frame 87.
    EXPECT_EQ(SiteTable[1].state, SiteFree);
    RunSites(1);                        // 88: the second
    EXPECT_EQ(SiteTable[1].state, SiteIdle);
    EXPECT_EQ(SiteTable[1].enemyKind, 1);
    EXPECT_EQ(SiteTable[1].x, 516.0f);

    // With both sites gone and no group left, the very next update starts lap 1 with its frame
    // counter back at 1.
    SiteTable[0].state = SiteGone;
    SiteTable[1].state = SiteGone;
    RunSites(1);
    EXPECT_EQ(Lap, 1);
    EXPECT_EQ(LapFrame, 1);

    // Laps 1..3 have no groups: each ends at lap frame 66.
    for (int lap = 1; lap <= 3; ++lap) {
        // From lap frame 1, 65 updates reach frame 66 without a change, and the 66th update, on
        // frame 66, ends the lap.
        RunSites(65);
        EXPECT_EQ(Lap, lap);
        RunSites(1);
        EXPECT_EQ(Lap, lap + 1);
    }
    // The chip at (3, 5), written closed at the start, has opened once lap 4 began.
    EXPECT_EQ(MapChip(3, 5), ChipGateOpen);
}

TEST_F(SitesTest, LapLineNeedsExactlyOneLiveSite) {
    StageNumber = 2;
    BuildNewsTables();
    BuildStageMessages();
    Lap = 3;
    PutSite(0, SiteIdle);
    PutSite(1, SiteAlert);
    LapFrame = 72;
    RunSites(1);
    EXPECT_EQ(MessageState.MessageOpen, 0);
    // Two live sites kept the line shut; with one left, the same frame 72 opens it with id 3 for
    // lap 3.
    SiteTable[1].state = SiteGone;
    LapFrame = 72;
    RunSites(1);
    EXPECT_EQ(MessageState.MessageOpen, 1);
    EXPECT_EQ(MessageState.MessageId, 3);
}

TEST_F(SitesTest, ClearAfterLapSevenWithoutGroupsPlaysItsMusicAndUnlocksItsMiracles) {
    StageNumber = 5;
    Lap = 7;
    LapFrame = 0;
    CurrentRunRecord.avgFaith = 499;
    Partner.counter = 0;
    HeroineWasHit = 0;
    BgmHandle = 42;
    headless::RecordKitCalls(true);
    // Updates on lap frames 0 to 65 do nothing; the update on frame 66 clears, so the countdown is
    // still 0 here and reads 1 one update later.
    RunSites(66);
    EXPECT_EQ(ClearCountdown, 0);
    RunSites(1);
    EXPECT_EQ(ClearCountdown, 1);
    // Flag 5 matches the stage number. Flags 13, 16 and 12 come with average faith 499, a partner
    // counter of 0 and no hit. The next test turns all three conditions the other way and gets
    // only its stage's flag.
    for (int id : {5, 13, 16, 12}) EXPECT_EQ(ProgressBlock.MiracleFlags[id], 1) << id;
    EXPECT_EQ(ProgressBlock.MiracleFlags[0], 0);
    bool stopped = false, played = false;
    for (const headless::KitCall& c : headless::KitCalls()) {
        stopped |= c.op == headless::CallStopSoundMem && c.handle == 42;
        played |= c.op == headless::CallPlaySoundMem && c.handle == SecondBgmHandle && c.value == DX_PLAYTYPE_BACK;
    }
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(played);
    headless::RecordKitCalls(false);

    // Cleared: no more sites and no second clear.
    MapGroups(7, 1);
    // A group is mapped for lap 7 at frame 64, where it would otherwise make a site as in the
    // lap-flow test.
    LapFrame = 64;
    RunSites(1);
    EXPECT_EQ(LiveSiteCount(), 0);
    EXPECT_EQ(ClearCountdown, 1);
}

TEST_F(SitesTest, ClearMiraclesNeedTheirConditions) {
    StageNumber = 1;
    Lap = 7;
    LapFrame = 66;
    // The clear still sets the flag for stage 1, but with faith 500, counter 1 and a hit none of
    // the three extra flags appear.
    CurrentRunRecord.avgFaith = 500;
    Partner.counter = 1;
    HeroineWasHit = 1;
    RunSites(1);
    EXPECT_EQ(ClearCountdown, 1);
    EXPECT_EQ(ProgressBlock.MiracleFlags[1], 1);
    for (int id : {13, 16, 12}) EXPECT_EQ(ProgressBlock.MiracleFlags[id], 0) << id;
}

TEST_F(SitesTest, FindSiteNearBindsAndHoldsTheLastSiteOfLapSeven) {
    SiteRecord& near = PutSite(2, SiteAlert, 400, 300);
    Heroine.x = 442;
    Heroine.y = 300;
    Heroine.index = 0;
    // 42 px: squared 1764, accepted here (at most radius squared) ...
    EXPECT_TRUE(FindSiteNear(&Heroine, 42, 1));
    // ... where InRadius's strict test refuses it.
    EXPECT_FALSE(InRadius(near.x, near.y, Heroine.x, Heroine.y, 42));
    EXPECT_FALSE(FindSiteNear(&Heroine, 41, 1));
    // Odd values in group and taker would reveal a bind; the call with last argument 1 leaves the
    // heroine's group at 255.
    Heroine.group = 255;
    near.taker = 9;
    EXPECT_TRUE(FindSiteNear(&Heroine, 42, 1));
    EXPECT_EQ(Heroine.group, 255);  // a test only binds nothing
    // The partner's call with last argument 0 binds: the site's slot 2 goes into its group and 1
    // into the site's taker.
    Partner.x = 400;
    Partner.y = 300;
    EXPECT_TRUE(FindSiteNear(&Partner, 42, 0));
    EXPECT_EQ(Partner.group, 2);
    EXPECT_EQ(near.taker, 1);

    // Lap 7, one live site: the take is refused before the boss falls, the marker is not.
    Lap = 7;
    // With this site the only live one on lap 7, a take needs BossPhase -1, while the marker call
    // is refused only during the fight.
    EXPECT_FALSE(FindSiteNear(&Heroine, 42, 0));
    EXPECT_TRUE(FindSiteNear(&Heroine, 42, 1));
    BossPhase = -1;
    EXPECT_TRUE(FindSiteNear(&Heroine, 42, 0));
    BossPhase = 2;  // during the fight neither finds it
    EXPECT_FALSE(FindSiteNear(&Heroine, 42, 1));
    BossPhase = 0;
    // A second live site lifts the lap-7 rule, so the take succeeds with BossPhase back at 0.
    PutSite(5, SiteIdle);
    EXPECT_TRUE(FindSiteNear(&Heroine, 42, 0));

    Lap = 2;
    // A roaming group of 2, this site's slot, refuses the site; with the group moved to 3 it is
    // still refused while SpecialTimer is 5.
    RoamingActive = 1;
    RoamingGroup = 2;
    EXPECT_FALSE(FindSiteNear(&Heroine, 42, 1));
    RoamingGroup = 3;
    SpecialTimer = 5;
    EXPECT_FALSE(FindSiteNear(&Heroine, 42, 1));
}

// The lap-7 gates wait for exactly one untaken site: on stage 0, one gives gate 1 and two give
// none.
TEST_F(SitesTest, GatesByStageAndLap) {
    struct Case {
        int32_t stage;
        uint8_t lap;
        int untaken;  // sites in states 1..3
        int opens;    // gate, or -1
    } cases[] = {
        {0, 4, 0, 0},  {0, 3, 0, -1}, {0, 7, 1, 1},  {0, 7, 2, -1}, {1, 6, 0, 1}, {1, 7, 1, 2},
        {6, 2, 0, -1}, {6, 6, 1, -1}, {6, 7, 1, 0},  {7, 5, 0, 1},  {3, 2, 3, 0}, {4, 4, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " lap " << int(c.lap));
        ClearSiteTable();
        // Gate g is chip ChipGateClosed + g at column g of row 1, and opening it turns it into
        // ChipGateOpen + g, so each chip shows which gate changed.
        for (int g = 0; g < 3; ++g) Put(g, 1, ChipGateClosed + g);
        // The untaken sites cycle through the three states from SiteIdle; the taken one in slot 10
        // sits beside them without counting.
        for (int i = 0; i < c.untaken; ++i) PutSite(i, SiteIdle + i % 3);
        PutSite(10, SiteTaken);  // never counted
        StageNumber = c.stage;
        Lap = c.lap;
        OpenLapGates();
        for (int g = 0; g < 3; ++g) EXPECT_EQ(MapChip(g, 1), (g == c.opens ? ChipGateOpen : ChipGateClosed) + g);
    }
}

// A strike that takes the level to 2000 or beyond stops at 2000 and releases at angle 1.
// Otherwise, one that reaches 1000 from below stops at 1000 with angle 0. So 0 + 1500 ends at
// 1000, while 600 + 1500 = 2100 ends at 2000.
TEST_F(SitesTest, StrikesReleaseAtEachTierOnce) {
    struct Case {
        int16_t level;
        int32_t gain;
        int16_t after;
        int releaseAngle;  // -1 none
    } cases[] = {
        {1999, 20, 2000, 1}, {900, 200, 1000, 0}, {1100, 200, 1300, -1}, {0, 1500, 1000, 0},
        {600, 1500, 2000, 1}, {0, 20, 20, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ClearEffectPool();
        SiteRecord& site = PutSite(6, SiteIdle);
        site.level = c.level;
        StrikeSite(site, c.gain, 6);
        EXPECT_EQ(site.level, c.after);
        EXPECT_EQ(site.countdown, 6);
        EXPECT_EQ(LiveEffects(20), 4);  // the hit burst's pieces
        EXPECT_EQ(LiveEffects(24), c.releaseAngle >= 0 ? 1 : 0);
        EXPECT_EQ(LiveEffects(25), c.releaseAngle >= 0 ? 1 : 0);
        for (const ObjectRecord& e : EffectPool)
            if (e.state != 0 && (e.kind == 24 || e.kind == 25)) {
                EXPECT_EQ(e.angle, c.releaseAngle);
                EXPECT_EQ(e.speed, 6.0f);  // the site's slot
            }
    }
}

TEST_F(SitesTest, ResistanceWearStopsAtZero) {
    SiteRecord& site = PutSite(0, SiteBeingTaken);
    site.resistance = 1;
    EXPECT_TRUE(WearSiteResistance(site));
    EXPECT_EQ(site.resistance, 0);
    EXPECT_TRUE(WearSiteResistance(site));  // a finished take never wraps to 255
    EXPECT_EQ(site.resistance, 0);
}

TEST_F(SitesTest, TakeRewardsKnownAnswers) {
    struct Case {
        int32_t faith;
        uint8_t live;
        int32_t score;       // before
        int32_t scoreAfter;
        int32_t faithAfter;
    } cases[] = {
        {1000, 3, 0, 400, 1157},                // 1.0 x 400; 150 - trunc(-7.5)
        {0, 0, 10, 11, 150},                    // no gain still counts one
        {9950, 200, 5, 5 + 1989950, 9999},      // faith capped at 9,999
        {51200, 0, 0, 262144, 9999},            // f^2 past 2^31, formed exactly
        {1000, 3, 999999800, 999999999, 1157},  // the score stops at its cap
    };
    for (const Case& c : cases) {
        SiteRecord& site = PutSite(1, SiteBeingTaken);
        site.liveEnemies = c.live;
        Heroine.value = c.faith;
        CurrentRunRecord.score = c.score;
        // GradeAllowed is cleared before each case, so the expectation shows that the take itself
        // sets it.
        GradeAllowed = 0;
        const int32_t gain = CompleteSiteTaking(site, Heroine);
        EXPECT_EQ(CurrentRunRecord.score, c.scoreAfter) << c.faith;
        EXPECT_EQ(Heroine.value, c.faithAfter) << c.faith;
        // The return is compared with SiteTakingGain at the faith from before the take, since the
        // take has already raised the heroine's faith.
        EXPECT_EQ(gain, SiteTakingGain(c.faith, c.live));
        EXPECT_EQ(site.state, SiteTaken);
        EXPECT_EQ(site.timer, 0);
        EXPECT_EQ(GradeAllowed, 1);
    }
}

TEST_F(SitesTest, SmokeAndMotesByLevelAndNoDrawsWithTheEffectPoolFull) {
    SiteRecord& site = PutSite(0, SiteAlert, 400, 300);
    Heroine.x = 400;
    Heroine.y = 300;
    site.level = 2000;
    site.timer = 1;  // timer 1: weak and strong smoke and the level-2000 glow
    LapFrame = 30;
    RunSites(1);
    EXPECT_EQ(LiveEffects(6), 2);
    // Level 2000 adds the kind-22 glow on timer 1; a site below that level is not shown making it.
    EXPECT_EQ(LiveEffects(22), 1);
    site.timer = 3;  // 3: a weak and a strong mote
    RunSites(1);
    EXPECT_EQ(LiveEffects(7), 2);

    // With every effect slot marked live no effect can be placed, and the zero count shows that no
    // draws are made for the effects that cannot be placed.
    for (ObjectRecord& e : EffectPool) e.state = 1;
    site.timer = 1;
    MarkDrawsHere();
    RunSites(1);
    EXPECT_EQ(Draws(), 0);
}

}  // namespace
