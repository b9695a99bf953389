// The player-side objects, the partner's orders and the heroine's actions on placed records:
// known answers for strikes, scores and faith, the volley shapes, the site releases, the
// order cooldown, and the mends (a worn-out take completes, the wait for a ride ends, a ram's
// blast in the ram's own slot is not run as the ram).
#include <gtest/gtest.h>

#include "actor_fixture.h"
#include "frame/data_files.h"
#include "stage/heroine_actions.h"
#include "stage/player_objects.h"

namespace {

// Gives every test a 100 by 60 map, a zero score and the heroine placed at (400, 800).
class PlayerSideTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        StageMap.SizeX = 100;
        StageMap.SizeY = 60;
        CurrentRunRecord.score = 0;
        StandAt(400, 800);
    }
    // A live normal enemy at (x, y) with the given hit points.
    static ObjectRecord& Enemy(int slot, float x, float y, int32_t hp, uint8_t kind = 0) {
        // Resets the whole record first, so fields left by an earlier case cannot leak in. The
        // index matches the slot, and group 255 is used for a normal enemy.
        ObjectRecord& h = HostilePool[slot];
        h = ObjectRecord{};
        h.kind = kind;
        h.state = 1;
        h.x = x;
        h.y = y;
        h.value = hp;
        h.index = static_cast<uint16_t>(slot);
        h.group = 255;
        return h;
    }
    static ObjectRecord& Shot(int slot, uint8_t kind, float x, float y) {
        // Fills all eight trail points with the start position, so the trail begins where the shot
        // is. A heroine shot also raises HeroineShotCount, keeping the count in step with the
        // pool; the update lowers it again when the shot ends, as the first test checks.
        ObjectRecord& s = PlayerSidePool[slot];
        s = ObjectRecord{};
        s.kind = kind;
        s.state = 1;
        s.x = x;
        s.y = y;
        s.value = NoHostileSlot;
        for (int i = 0; i < 8; ++i) {
            s.trailX[i] = StoreTrail(x);
            s.trailY[i] = StoreTrail(y);
        }
        if (kind == KindHeroineShot) ++HeroineShotCount;
        return s;
    }
};

// One hit point and a shot of power 1: the enemy goes to state 7 with value 5, the score rises by
// 10, and the shot and its count are gone. The homing shot then destroys the launched enemy and
// adds another 10, for 20 in all.
TEST_F(PlayerSideTest, ANormalEnemyIsLaunchedByItsLastHitPointAndDestroyedByTheNext) {
    ObjectRecord& e = Enemy(3, 400, 300, 1);
    e.flag = 0;
    Shot(0, KindHeroineShot, 400, 300).param = 1;
    UpdatePlayerSideObjects();
    EXPECT_EQ(e.state, 7);
    EXPECT_EQ(e.value, 5);
    EXPECT_EQ(CurrentRunRecord.score, 10);
    EXPECT_EQ(PlayerSidePool[0].state, 0);
    EXPECT_EQ(HeroineShotCount, 0);

    // Launched, it takes the homing shot's 10 and is gone.
    Shot(1, KindHomingShot, e.x, e.y).timer = 10;
    UpdatePlayerSideObjects();
    EXPECT_EQ(e.state, 0);
    EXPECT_EQ(CurrentRunRecord.score, 20);
}

// With SpecialTimer running, the same kill removes the enemy outright. Faith goes from 988 to
// 1000, the score gets 100 on top of the usual 10, and one kind-5 pop-up appears.
TEST_F(PlayerSideTest, ASpecialStateKillAddsTheFaithBonus) {
    SpecialTimer = 100;
    Heroine.value = 988;
    Enemy(0, 400, 300, 1);
    Shot(0, KindHeroineShot, 400, 300).param = 1;
    UpdatePlayerSideObjects();
    EXPECT_EQ(HostilePool[0].state, 0);
    EXPECT_EQ(Heroine.value, 1000);
    EXPECT_EQ(CurrentRunRecord.score, 100 + 10);
    EXPECT_EQ(LiveEffects(5), 1);  // the bonus pop-up
}

// A kind-9 record in slot 0 is struck first and removed. The scan ends there, so the enemy in slot
// 1 keeps its 3 hit points and the shot stays live.
TEST_F(PlayerSideTest, AnAimedBulletVanishesAndTheShotFliesOn) {
    Enemy(0, 400, 300, 1, 9);
    Enemy(1, 400, 300, 3);
    ObjectRecord& s = Shot(0, KindHeroineShot, 400, 300);
    s.param = 1;
    UpdatePlayerSideObjects();
    EXPECT_EQ(HostilePool[0].state, 0);
    EXPECT_EQ(HostilePool[1].value, 3);  // the scan stopped at the bullet
    EXPECT_EQ(s.state, 1);
}

// A bolt raises the level, which stops at 1000 and at 2000. Only the cases that end on those marks
// (1999 to 2000, 900 to 1000) spawn the two release effects of kinds 24 and 25. Every strike sets
// the countdown to 6.
TEST_F(PlayerSideTest, SiteReleasesAtTheThresholdsOnly) {
    struct Case {
        int16_t level;
        int16_t after;
        int effects;  // the two release effects, or none
    } cases[] = {{1999, 2000, 2}, {1100, 1300, 0}, {900, 1000, 2}, {700, 900, 0}};
    for (const Case& c : cases) {
        ClearEffectPool();
        ClearPlayerSidePool();
        SiteRecord& site = SiteTable[5];
        site = SiteRecord{};
        site.index = 5;
        site.state = 1;
        site.x = 1000;
        site.y = 500;
        site.level = c.level;
        Shot(0, KindPartnerBolt, 1000, 500);
        UpdatePlayerSideObjects();
        EXPECT_EQ(site.level, c.after) << c.level;
        EXPECT_EQ(site.countdown, 6);
        EXPECT_EQ(LiveEffects(24) + LiveEffects(25), c.effects) << c.level;
    }
}

// One blast strikes two enemies and the site, yet sets HitStop to 8 only once. Each struck enemy
// goes to state 7, the site reaches 1000, and each enemy strike adds 2 to the partner's counter.
TEST_F(PlayerSideTest, ABlastGivesOneHitStopForAllItStrikes) {
    Enemy(0, 600, 300, 50);
    Enemy(1, 610, 300, 50);
    SiteRecord& site = SiteTable[0];
    site.state = 1;
    site.x = 600;
    site.y = 300;
    ObjectRecord& b = Shot(0, KindPartnerBlast, 600, 300);
    HitStop = 0;
    UpdatePlayerSideObjects();
    EXPECT_EQ(HitStop, 8);
    EXPECT_EQ(b.param, 1);
    EXPECT_EQ(HostilePool[0].state, 7);
    EXPECT_EQ(HostilePool[1].state, 7);
    EXPECT_EQ(site.level, 1000);
    EXPECT_EQ(Partner.counter, 4);  // two strikes of +2
}

// Angles are byte steps, 256 to a turn. Casting the difference to int8_t gives the signed gap
// across the wrap, so an angle of 28 against 30 reads as −2. Each of the twenty trials must lie
// within 8 steps of its aim.
TEST_F(PlayerSideTest, TwoHomingShotsLeaveSixtyStepsApart) {
    SpecialTimer = 100;
    Heroine.facing = 0;
    for (int trial = 0; trial < 20; ++trial) {
        ClearPlayerSidePool();
        SpawnHeroineShot(&PlayerSidePool[0], &Heroine, KindHomingShot, 0);
        SpawnHeroineShot(&PlayerSidePool[1], &Heroine, KindHomingShot, 1);
        const int a0 = PlayerSidePool[0].angle, a1 = PlayerSidePool[1].angle;
        EXPECT_LE(std::abs(static_cast<int8_t>(a0 - 226)), 8);
        EXPECT_LE(std::abs(static_cast<int8_t>(a1 - 30)), 8);  // 60 + 226, mod 256
        EXPECT_EQ(PlayerSidePool[0].value, NoHostileSlot);
    }
}

// Outside the special state a heroine shot takes one random draw. Inside it, the shot takes none
// and gets power 1. Both shots add to HeroineShotCount.
TEST_F(PlayerSideTest, AShotTakesOneDrawOutsideTheSpecialStateAndNoneInIt) {
    SeedRandom(77);
    MarkDrawsHere();
    SpawnHeroineShot(&PlayerSidePool[0], &Heroine, KindHeroineShot, 0);
    EXPECT_EQ(Draws(), 1);
    SpecialTimer = 100;
    SpawnHeroineShot(&PlayerSidePool[1], &Heroine, KindHeroineShot, 2);
    EXPECT_EQ(Draws(), 0);
    EXPECT_EQ(PlayerSidePool[1].param, 1);
    EXPECT_EQ(HeroineShotCount, 2);
}

// Known answers for cooldown frames by training points: 0 gives 1800, 10000 gives 1500, 29999
// gives 930 and 30000 gives 900.
TEST_F(PlayerSideTest, OrderCooldownByTraining) {
    const struct {
        int16_t points;
        int32_t frames;
    } cases[] = {{0, 1800}, {10000, 1500}, {29999, 930}, {30000, 900}};
    for (const auto& c : cases) {
        Partner.counter = c.points;
        EXPECT_EQ(OrderCooldownFrames(Partner), c.frames) << c.points;
    }
}

// Faith 1000 with three live enemies on the taken site gives a score of 400 and faith of 1157. The
// site moves from state 3 to 4, and GradeAllowed is set.
TEST_F(PlayerSideTest, TakenSiteScoresByFaithAndLiveEnemies) {
    SiteRecord& site = SiteTable[2];
    site.state = 3;
    site.liveEnemies = 3;
    site.x = 400;
    site.y = 700;
    Heroine.value = 1000;
    Heroine.group = 2;
    Heroine.state = HeroineActing;
    Heroine.kind = ActionSiteTaken;
    Heroine.timer = 15;
    HeroineActions(Heroine);
    EXPECT_EQ(CurrentRunRecord.score, 400);
    EXPECT_EQ(Heroine.value, 1157);
    EXPECT_EQ(site.state, 4);
    EXPECT_EQ(GradeAllowed, 1);
}

// With 10 in Partner.angle and faith 2000, the fusion scores 50000 and lifts faith to 2400. It
// also clears the partner's counter, sets its timer to 820 and sets SlowMotion to 16.
TEST_F(PlayerSideTest, FusionScoresBySpiritsAndFaith) {
    Heroine.value = 2000;
    Heroine.state = HeroineActing;
    Heroine.kind = ActionFusion;
    Heroine.timer = 15;
    Partner.angle = 10;
    Partner.counter = 500;
    HeroineActions(Heroine);
    EXPECT_EQ(CurrentRunRecord.score, 50000);
    EXPECT_EQ(Heroine.value, 2400);
    EXPECT_EQ(Partner.counter, 0);
    EXPECT_EQ(Partner.timer, 820);
    EXPECT_EQ(SlowMotion, 16);
}

// Resistance already at 0 stays at 0, and the take moves on to ActionSiteTaken.
TEST_F(PlayerSideTest, AWornOutTakeCompletesInsteadOfWrapping) {
    SiteRecord& site = SiteTable[1];
    site.state = 3;
    site.resistance = 0;
    Heroine.group = 1;
    Heroine.state = HeroineActing;
    Heroine.kind = ActionTaking;
    Heroine.timer = 4;
    HeroineActions(Heroine);
    EXPECT_EQ(site.resistance, 0);
    EXPECT_EQ(Heroine.kind, ActionSiteTaken);
}

// While the carry order runs, she keeps waiting. Once the partner is idle, the next call stands
// her up with her counter set to 32.
TEST_F(PlayerSideTest, TheWaitForARideEndsOnceThePartnerGaveUp) {
    Heroine.state = HeroineActing;
    Heroine.kind = ActionOrderGiven;
    Heroine.timer = 60;
    Partner.group = 4;
    Partner.state = PartnerActing;
    Partner.kind = PartnerCarryOrder;
    RidingPartner = 0;
    HeroineActions(Heroine);
    EXPECT_EQ(Heroine.state, HeroineActing);  // still waiting while the carry runs
    Partner.state = PartnerIdle;
    HeroineActions(Heroine);
    EXPECT_EQ(Heroine.state, HeroineStanding);
    EXPECT_EQ(Heroine.counter, 32);
}

// Her state is below 3, so the ram ends on this update and turns its own slot into a blast with
// timer 0. That blast must not strike in the same update; the enemy is only launched (state 7) on
// the next one.
TEST_F(PlayerSideTest, ARamEndingIntoItsOwnSlotLeavesABlastThatWaitsForTheNextFrame) {
    Heroine.state = HeroineStanding;  // below 3: the ram ends at once
    Partner.x = 900;
    Partner.y = 400;
    Enemy(0, 900, 396, 50);
    Shot(0, KindPartnerRam, 900, 396).index = 1;
    UpdatePlayerSideObjects();
    const ObjectRecord& slot = PlayerSidePool[0];
    EXPECT_EQ(slot.kind, KindPartnerBlast);
    EXPECT_EQ(slot.state, 1);
    EXPECT_EQ(slot.timer, 0);
    EXPECT_EQ(HostilePool[0].value, 50);  // struck by neither the ram nor the blast this frame
    UpdatePlayerSideObjects();
    EXPECT_EQ(HostilePool[0].state, 7);
}

// Every slot is filled with kind 99. The partner's shot order still runs out to idle within 130
// updates, and her attack makes no shot.
TEST_F(PlayerSideTest, AFullPoolMakesNothingAndTheOrdersRunOn) {
    for (ObjectRecord& r : PlayerSidePool) r.state = 1, r.kind = 99;
    Partner.state = PartnerActing;
    Partner.kind = PartnerShotOrder;
    for (int t = 0; t < 130; ++t) UpdatePartner(Partner);
    EXPECT_EQ(Partner.state, PartnerIdle);
    Heroine.state = HeroineActing;
    Heroine.kind = ActionAttack;
    Heroine.timer = 2;
    HeroineActions(Heroine);
    EXPECT_EQ(HeroineShotCount, 0);

    // A ram that ends with every other slot taken leaves its own slot free, so the blast
    // takes it; with that slot refilled first, no blast is made.
    Heroine.state = HeroineStanding;
    // The ram's own slot becomes the single blast, so exactly one record of that kind exists
    // afterwards.
    ObjectRecord& ram = PlayerSidePool[200];
    ram = ObjectRecord{};
    ram.state = 1;
    ram.kind = KindPartnerRam;
    ram.index = 1;
    UpdatePlayerSideObjects();
    EXPECT_EQ(ram.kind, KindPartnerBlast);
    int blasts = 0;
    for (const ObjectRecord& r : PlayerSidePool) blasts += r.kind == KindPartnerBlast;
    EXPECT_EQ(blasts, 1);
}

// Every effect slot is filled with a long timer. The strike still launches the enemy and adds its
// 10 to the score, even though no effect can be made.
TEST_F(PlayerSideTest, AFullEffectPoolLeavesStrikesWhole) {
    for (ObjectRecord& e : EffectPool) e.state = 1, e.kind = 0, e.timer = 1 << 20;
    Enemy(0, 400, 300, 1);
    Shot(0, KindHeroineShot, 400, 300).param = 1;
    UpdatePlayerSideObjects();
    EXPECT_EQ(HostilePool[0].state, 7);
    EXPECT_EQ(CurrentRunRecord.score, 10);
}

}  // namespace
