// Scripted headless play on the stand-in maps, button by button as a player would: a take
// and its wave, each of the partner's orders (the carry with the dash, the gathering with a
// fusion and without one, to the defeat), a catch and its throw, the special attack to its
// end, and each message the stage opens on the way, read back from the window's state.
#include <gtest/gtest.h>

#include <algorithm>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "game_folder_fixture.h"
#include "stage/heroine.h"
#include "stage/heroine_actions.h"
#include "stage/hostiles.h"
#include "stage/items.h"
#include "stage/message_window.h"
#include "stage/partner.h"
#include "stage/player_objects.h"
#include "stage/sites.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage/stage_pools.h"
#include "stage_session.h"

namespace {

// The joypad bits the harness feeds (button 4 advances a message).
constexpr uint32_t Down = 0x1, Left = 0x2, Right = 0x4, Up = 0x8;
constexpr uint32_t Attack = 0x10, Jump = 0x20, Order = 0x40, Advance = 0x80;

class ScriptedPlay : public StandInFolderTest {
protected:
    void SetUp() override {
        StandInFolderTest::SetUp();
        ASSERT_TRUE(OpenStageSession(false));
        StagePaintingOff = 1;  // play only: the picture never changes the state
    }
    void TearDown() override {
        StagePaintingOff = 0;
        CloseStageSession();
        StandInFolderTest::TearDown();
    }
    // Starts the stage and runs its opening: the next pass is the first frame of play.
    static void StartAndOpen(int32_t stage) {
        ASSERT_TRUE(StartRecordedStage(stage, 4242));
        while (SceneFrame < 180) ASSERT_TRUE(StagePass(0));
    }
    // n passes with `word` held.
    static void Play(uint32_t word, int n = 1) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(StagePass(word));
    }
    static int Live(const ObjectRecord* pool, int size, int kind) {
        int n = 0;
        for (int i = 0; i < size; ++i) n += pool[i].state != 0 && pool[i].kind == kind;
        return n;
    }
    static int LiveSide(int kind) { return Live(PlayerSidePool, PlayerSidePoolSize, kind); }
    // A spirit, not of any site, in `slot`.
    static ObjectRecord& PutSpirit(int slot, float x, float y) {
        ObjectRecord& o = PutEnemy(slot, x, y);
        o.kind = HostileKindSpirit;
        return o;
    }
    // An idle enemy of kind 1, not of any site, in `slot`.
    static ObjectRecord& PutEnemy(int slot, float x, float y) {
        ObjectRecord& o = HostilePool[slot];
        o = ObjectRecord{};
        o.kind = 1;
        o.state = HostileIdle;
        o.x = x;
        o.y = y;
        o.value = 3;
        o.speed = 1.0f;
        o.group = 255;
        o.index = static_cast<uint16_t>(slot);
        for (int i = 0; i < 8; ++i) {
            o.trailX[i] = StoreTrail(x);
            o.trailY[i] = StoreTrail(y);
        }
        return o;
    }
    // No enemy hits her while the script is about something else.
    static void Guard() { Heroine.counter = 100; }
    static void ExpectMessage(uint8_t kind, uint8_t id, uint8_t pause) {
        EXPECT_EQ(MessageState.MessageOpen, 1);
        EXPECT_EQ(MessageState.MessageKind, kind);
        EXPECT_EQ(MessageState.MessageId, id);
        EXPECT_EQ(MessageState.EventPause, pause);
    }
};


// DOWN+ATTACK beside an alert site: 100 frames of wear from the take's frame 5, the site
// taken on the scene's frame 16, its wave over its enemies for 96 frames, then gone.
TEST_F(ScriptedPlay, ATakeAndItsWave) {
    StartAndOpen(0);
    SiteRecord& site = SiteTable[0];
    while (site.state == SiteFree) Play(0);
    // Let it issue some enemies while she stands at the start, out of their reach.
    while (site.liveEnemies < 2) {
        ASSERT_LT(LapFrame, 3000);
        Guard();
        Play(0);
    }
    // Over the site, hovering.
    Heroine.x = site.x;
    Heroine.y = site.y;
    Heroine.vx = Heroine.vy = 0;
    Heroine.state = HeroineAirborne;
    Heroine.flag = 1;
    Guard();
    Play(Down | Jump);
    Guard();
    Play(Down);
    ASSERT_EQ(site.state, SiteAlert);
    Guard();
    Play(Down | Attack);
    ASSERT_EQ(Heroine.kind, ActionTaking);
    ASSERT_EQ(Heroine.group, site.index);
    int frames = 1;
    while (Heroine.kind == ActionTaking) {
        ASSERT_LT(frames, 200);
        Guard();
        Play(Down | Attack);
        ++frames;
        if (Heroine.kind == ActionTaking && Heroine.timer > 4) {
            EXPECT_EQ(site.state, SiteBeingTaken);
        }
    }
    EXPECT_EQ(frames, 105);  // the press, frames 1..4, then 100 of wear
    EXPECT_EQ(Heroine.kind, ActionSiteTaken);
    EXPECT_EQ(site.resistance, 0);

    // The taken scene's frame 16 completes it.
    for (int t = 1; t < 16; ++t) Play(0);
    EXPECT_EQ(site.state, SiteBeingTaken);
    const int32_t faith = Heroine.value, score = CurrentRunRecord.score;
    const uint8_t live = site.liveEnemies;
    Play(0);
    ASSERT_EQ(site.state, SiteTaken);
    EXPECT_EQ(GradeAllowed, 1);
    EXPECT_EQ(Heroine.value, SiteTakingFaith(faith, live));
    EXPECT_GE(CurrentRunRecord.score - score, SiteTakingGain(faith, live));

    // The wave: each of its enemies destroyed scores, none is left; then the site is gone.
    const auto groupEnemies = [&] {
        int n = 0;
        for (const ObjectRecord& o : HostilePool) n += o.state != 0 && o.group == site.index && o.kind != HostileKindSpirit;
        return n;
    };
    const int before = CurrentRunRecord.score;
    while (site.state == SiteTaken) {
        ASSERT_LT(site.timer, 200);
        Play(0);
    }
    EXPECT_EQ(site.state, SiteGone);
    EXPECT_EQ(groupEnemies(), 0);
    EXPECT_GE(CurrentRunRecord.score - before, live * 50);
    EXPECT_EQ(Heroine.state, HeroineStanding);
}


// ORDER alone gives order 2 (the shot from behind her), with DOWN order 3 (the field in
// front of her); each starts the cooldown, trains the partner, and a second order during the
// cooldown is refused after its 16 frames of choosing.
TEST_F(ScriptedPlay, OrdersTwoAndThree) {
    StartAndOpen(1);
    ASSERT_EQ(Partner.counter, 0);
    Guard();
    Play(Order, 16);
    EXPECT_EQ(Heroine.kind, ActionChoosingOrder);
    EXPECT_EQ(Partner.group, 2);
    Play(0);
    EXPECT_EQ(Heroine.kind, ActionOrderGiven);
    Play(0, 3);
    EXPECT_EQ(Partner.state, PartnerActing);
    EXPECT_EQ(Partner.kind, PartnerShotOrder);
    EXPECT_EQ(Partner.freeze, 1800 - 1);  // counted down in the same frame
    EXPECT_EQ(Partner.counter, 200);
    int bolts = 0;
    for (int f = 0; f < 140 && Partner.state == PartnerActing; ++f) {
        Guard();
        Play(0);
        bolts = std::max(bolts, LiveSide(KindPartnerBolt));
    }
    EXPECT_EQ(bolts, 1);
    EXPECT_NE(Partner.state, PartnerActing);
    EXPECT_EQ(Heroine.state, HeroineStanding);

    // Refused while the cooldown runs: the choosing ends and the partner stays as it was.
    ASSERT_GT(Partner.freeze, 0);
    Play(Order | Down);
    Play(Order, 15);
    Play(0);
    EXPECT_EQ(Heroine.state, HeroineStanding);
    EXPECT_NE(Partner.state, PartnerActing);

    Partner.freeze = 0;
    Play(Order | Down);
    EXPECT_EQ(Partner.group, 3);
    Play(Order, 15);
    Play(0, 3);
    const int16_t training = Partner.counter;  // 200, and what its strikes added since
    Play(0);
    EXPECT_EQ(Partner.state, PartnerActing);
    EXPECT_EQ(Partner.kind, PartnerFieldOrder);
    EXPECT_EQ(Partner.freeze, (60 - training / 1000) * 30 - 1);
    EXPECT_EQ(Partner.counter, training + 200);
    int fields = 0;
    for (int f = 0; f < 120 && Partner.state == PartnerActing; ++f) {
        Guard();
        Play(0);
        fields = std::max(fields, LiveSide(KindPartnerField));
    }
    EXPECT_EQ(fields, 1);
    EXPECT_NE(Partner.state, PartnerActing);
}

// ORDER with UP: the partner comes under her, lifts her and carries her; she waits in the
// order until she rides. JUMP with RIGHT launches her dash: 41 frames still, then 12 pixels
// a frame to the right with the partner's ram beside her, until frame 86 or a wall.
TEST_F(ScriptedPlay, OrderFourCarriesHerAndJumpDashes) {
    StartAndOpen(1);
    Guard();
    Play(Order | Up);
    EXPECT_EQ(Partner.group, 4);
    Play(Order, 15);
    Play(0);
    ASSERT_EQ(Heroine.kind, ActionOrderGiven);
    int f = 0;
    while (RidingPartner == 0) {
        ASSERT_LT(f++, 128);
        Guard();
        Play(0);
        if (RidingPartner == 0 && Heroine.timer >= 48) {
            EXPECT_EQ(Heroine.kind, ActionOrderGiven);
        }
    }
    EXPECT_EQ(Partner.kind, PartnerCarryOrder);
    while (Heroine.state == HeroineActing) Play(0);  // the order's own end, now she rides
    EXPECT_EQ(RidingPartner, 1);

    Play(Right | Jump);
    ASSERT_EQ(Heroine.kind, ActionDash);
    EXPECT_EQ(Heroine.angle, 0);
    EXPECT_EQ(Partner.kind, PartnerLaunch);
    const float x0 = Heroine.x;
    Play(0, 41);
    EXPECT_EQ(Heroine.x, x0);
    EXPECT_EQ(LiveSide(KindPartnerRam), 0);
    Play(0);
    EXPECT_EQ(LiveSide(KindPartnerRam), 1);
    EXPECT_GT(Heroine.x, x0 + 8);
    int dash = 42;
    while (Heroine.kind == ActionDash && (Heroine.state == HeroineActing || Heroine.state == HeroineActingInAir)) {
        ASSERT_LE(dash, 86);
        Play(0);
        ++dash;
    }
    EXPECT_GT(Heroine.x, x0 + 8 * (dash - 42));
    EXPECT_EQ(Heroine.state, HeroineAirborne);
}


// ORDER, then LEFT while choosing: order 5, the gathering. Spirits nearby are drawn in;
// DOWN+ATTACK beside the partner fuses them once its charge of 300 is worn down, and the
// gathering's end shows tip 1 on stage A.
TEST_F(ScriptedPlay, OrderFiveGathersAndAFusionEndsIt) {
    StartAndOpen(0);
    Lap = 5;  // stage A takes orders from lap 4
    Partner.x = Heroine.x;  // at her side, where it waits
    Partner.y = Heroine.y - 40;
    for (int i = 0; i < 3; ++i) PutSpirit(40 + i, Partner.x + 120 + 30 * i, Partner.y - 60);
    Guard();
    Play(Order);
    Play(Order | Left);
    EXPECT_EQ(Partner.group, 5);
    Play(Order, 14);
    Play(0);
    ASSERT_EQ(Heroine.kind, ActionOrderGiven);
    while (Partner.timer <= 97) {
        Guard();
        Play(0);
    }
    ASSERT_EQ(Partner.kind, PartnerGatherOrder);
    EXPECT_EQ(Partner.value, 300);
    int drawnIn = 0;
    for (const ObjectRecord& o : HostilePool) drawnIn += o.state == HostileDrawnIn;
    EXPECT_EQ(drawnIn, 3);

    // Beside the partner, which gathered over her head: DOWN+ATTACK.
    Guard();
    Play(0);
    Play(Down | Attack);
    ASSERT_EQ(Heroine.kind, ActionFusing);
    int f = 0;
    while (Heroine.kind == ActionFusing) {
        ASSERT_LT(f++, 400);
        Play(Down | Attack);
    }
    ASSERT_EQ(Heroine.kind, ActionFusion);
    EXPECT_EQ(Partner.value, 0);
    const uint8_t spirits = Partner.angle;
    EXPECT_EQ(spirits, 3);
    Play(0, 15);
    EXPECT_EQ(SlowMotion, 0);
    const int32_t faith = Heroine.value, score = CurrentRunRecord.score;
    Play(0);
    EXPECT_EQ(SlowMotion, 15);  // 16, less this frame's wait
    EXPECT_EQ(Heroine.value, faith + 40 * spirits);
    EXPECT_GT(CurrentRunRecord.score, score);
    EXPECT_EQ(Partner.timer, 821);  // 820, then its own frame
    for (const ObjectRecord& o : HostilePool) EXPECT_NE(o.state, HostileDrawnIn);
    EXPECT_EQ(Partner.counter, 0);  // 200 for the order, less 1,000, not below 0

    // The gathering ends at its frame 920 and shows tip 1.
    while (Partner.state == PartnerActing) {
        ASSERT_LT(Partner.timer, 930);
        Guard();
        Play(0);
    }
    ExpectMessage(1, 1, 0);
}

// A gathering nobody fuses fails at its frame 816 and holds her until it defeats her at 912.
TEST_F(ScriptedPlay, AFailedGatheringDefeatsHerAtFrame912) {
    StartAndOpen(1);
    PutSpirit(40, Partner.x + 150, Partner.y - 60);
    Guard();
    Play(Order);
    Play(Order | Left);
    Play(Order, 14);
    Play(0, 4);
    ASSERT_EQ(Partner.kind, PartnerGatherOrder);
    while (Partner.timer < 816) {
        Guard();
        Play(0);
    }
    EXPECT_EQ(Partner.kind, PartnerFailedGathering);
    EXPECT_EQ(Heroine.state, HeroineKnockedBack);
    while (Partner.timer < 911) {
        Play(0);
        ASSERT_EQ(Heroine.state, HeroineKnockedBack) << "partner frame " << Partner.timer;
    }
    EXPECT_EQ(ProgressBlock.MiracleFlags[9], 0);
    Play(0);
    EXPECT_EQ(Partner.timer, 912);
    EXPECT_EQ(Heroine.state, HeroineDefeated);
    EXPECT_EQ(Heroine.value, 0);
    EXPECT_EQ(ProgressBlock.MiracleFlags[9], 1);
}

// DOWN+ATTACK away from any site: a catch; its field holds the enemy in front of her, and
// at the catch's frame 32 the throw flings it the way she holds (RIGHT with UP: angle 32).
TEST_F(ScriptedPlay, ACatchHoldsAnEnemyAndTheThrowFlingsIt) {
    StartAndOpen(1);
    ObjectRecord& enemy = PutEnemy(60, Heroine.x + (Heroine.facing == 0 ? 30.0f : -30.0f), Heroine.y);
    Guard();
    Play(Down | Attack);
    ASSERT_EQ(Heroine.kind, ActionCatch);
    for (int t = 1; t < 32; ++t) {
        Guard();
        Play(0);
    }
    EXPECT_EQ(enemy.state, HostileCarried);
    EXPECT_GE(Heroine.freeze, 1);
    // Frame 32 turns the catch into the throw, and the enemy flies off that frame, up and
    // to the right by a few steps of angle, followed by her throw's follower.
    Play(Right | Up);
    ASSERT_EQ(Heroine.kind, ActionThrow);
    EXPECT_EQ(enemy.state, HostileThrown);
    EXPECT_GE(enemy.angle, 30);
    EXPECT_LE(enemy.angle, 33);
    EXPECT_GE(enemy.speed, 12.0f);
    EXPECT_EQ(LiveSide(KindThrowFollower), 1);
    // Her own throw (its flash) points the held way.
    Play(Right | Up);
    EXPECT_EQ(Heroine.angle, 32);
    Play(0, 27);
    EXPECT_EQ(Heroine.state, HeroineStanding);
}

// ATTACK+JUMP above 100.0 % faith: the special attack; on stage B tip 3 at its frame 80,
// and tip 4 when its 1,340 frames run out, which cost 1,000 of the faith rate.
TEST_F(ScriptedPlay, TheSpecialAttackShowsTipsThreeAndFour) {
    StartAndOpen(1);
    Heroine.value = 3000;
    Play(Attack | Jump);
    ASSERT_EQ(Heroine.kind, ActionSpecialStart);
    Play(0, 47);
    EXPECT_EQ(SpecialTimer, 0);
    Play(0);
    EXPECT_EQ(SpecialTimer, 1340 - 1);  // set by her update, counted by the stage's
    Play(0, 31);
    EXPECT_EQ(Heroine.kind, ActionSpecialStart);
    EXPECT_FALSE(MessageState.MessageKind == 1 && MessageState.MessageId == 3);
    Play(0);
    EXPECT_EQ(Heroine.state, HeroineStanding);
    ExpectMessage(1, 3, 0);
    // A second ATTACK+JUMP while it runs starts nothing.
    Play(Attack | Jump);
    EXPECT_NE(Heroine.kind, ActionSpecialStart);
    int32_t faith = 0;
    while (SpecialTimer > 0) {
        faith = Heroine.value;
        Play(MessageState.MessageOpen && MessageFrames % 2 ? Advance : 0);
        if (SpecialTimer > 0) {
            EXPECT_EQ(Heroine.counter >= 15, true);
        }
    }
    EXPECT_EQ(SpecialTimer, -1);
    EXPECT_LE(Heroine.value, faith - 1000 + 12);
    ExpectMessage(1, 4, 0);
}

// Stage A's tips in play: the first pick-up shows tip 0, and the end of a knock-back with
// no message open shows tip 2; the hit is recorded for the clear's miracle.
TEST_F(ScriptedPlay, StageATipsForAPickUpAndAKnockBack) {
    StartAndOpen(0);
    ObjectRecord at = Heroine;
    SpawnItem(&at, 0, 10);
    Play(0);
    ExpectMessage(1, 0, 0);
    while (MessageState.MessageOpen != 0) {
        ASSERT_LT(LapFrame, 2000);
        Guard();
        Play(MessageFrames % 2 ? Advance : 0);
    }
    EXPECT_EQ(HeroineWasHit, 0);
    Heroine.counter = 0;
    RecoveryTimer = 0;
    PutEnemy(61, Heroine.x, Heroine.y).state = HostileChase;
    Play(0);
    ASSERT_EQ(Heroine.state, HeroineKnockedBack);
    EXPECT_EQ(HeroineWasHit, 1);
    while (Heroine.state == HeroineKnockedBack) {
        ASSERT_EQ(MessageState.MessageOpen, 0);
        Play(0);
    }
    ExpectMessage(1, 2, 0);
}

}  // namespace
