/*
 * Tests the partner's per-frame update, which draws random words, moves the partner between idle,
 * wandering, returning and acting, strikes hostiles, and spawns a ready cue when its cooldown
 * ends. The fixture rebuilds the stage, stands the heroine at (600, 500) and puts the partner at
 * rest at its home point. Table tests reset between cases, set one condition and run one update.
 * `MarkDrawsHere` then lets `Draws` count only that update's random words. The file also checks
 * `InRadius` on its own.
 */
#include <cmath>
#include <functional>

#include "actor_fixture.h"

namespace {

// Home sits 72 above the heroine's y of 500, so the partner's offsets in every case are measured
// from (600, 428).
constexpr float HomeX = 600, HomeY = 500 - 72;

class PartnerTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        ResetPartner();
    }
    // `SetUp` runs once per test, so the table loops call this before each case to clear what the
    // previous case changed.
    static void ResetPartner() {
        ResetStage();
        Heroine.x = HomeX;
        Heroine.y = 500;
        PlaceAt(HomeX, HomeY);
    }
    // Velocity is zeroed so that any motion seen afterwards comes from `UpdatePartner` alone.
    static void PlaceAt(float x, float y) {
        Partner.x = x;
        Partner.y = y;
        Partner.vx = 0;
        Partner.vy = 0;
    }
    // A hostile the partner may strike, in `slot`.
    static ObjectRecord& Target(int slot, float dx, float dy) {
        // Offsets are taken from the partner's current position, so `PlaceAt` must come first;
        // state 1, value 10 and counter 0 make a hostile that the targeting cases below accept.
        ObjectRecord& e = HostilePool[slot];
        e.state = 1;
        e.value = 10;
        e.counter = 0;
        e.x = Partner.x + dx;
        e.y = Partner.y + dy;
        return e;
    }
};

// The return threshold lies between 63 and 64: a partner returning from 63 to the side turns idle
// with no draw, while one at 64 keeps returning and draws one word.
TEST_F(PartnerTest, RandomWordsPerFrameByState) {
    const struct {
        const char* name;
        std::function<void()> setUp;
        int draws;
        uint8_t state;
    } cases[] = {
        {"idle, late", [] { Partner.timer = 20; }, 1, PartnerIdle},
        {"idle, early: the attack's chance too", [] { Partner.timer = 3; }, 2, PartnerIdle},
        {"idle, early, out of play", [] { Partner.timer = 3; SceneId = SceneResults; }, 1, PartnerIdle},
        {"idle, starts wandering and may attack", [] { Partner.timer = 300; }, 3, PartnerWandering},
        {"idle, message pause: no wandering", [] { Partner.timer = 300; MessageState.EventPause = 1; }, 1,
         PartnerIdle},
        {"idle, far from home", [] { Partner.timer = 20; PlaceAt(HomeX + 150, HomeY); }, 1, PartnerReturning},
        {"idle, no faith, late", [] { Partner.timer = 20; Heroine.value = 0; }, 0, PartnerIdle},
        {"idle, no faith, early", [] { Partner.timer = 3; Heroine.value = 0; }, 1, PartnerIdle},
        {"idle, no faith, far: stays", [] { Partner.timer = 20; Heroine.value = 0; PlaceAt(HomeX + 150, HomeY); },
         0, PartnerIdle},
        {"wandering near", [] { Partner.state = PartnerWandering; }, 2, PartnerWandering},
        {"wandering far from her", [] { Partner.state = PartnerWandering; PlaceAt(HomeX + 300, HomeY); }, 2,
         PartnerReturning},
        {"wandering, far, message pause", [] {
             Partner.state = PartnerWandering;
             PlaceAt(HomeX + 150, HomeY);
             MessageState.EventPause = 1;
         },
         2, PartnerWandering},
        {"wandering, no faith", [] { Partner.state = PartnerWandering; Heroine.value = 0; PlaceAt(HomeX + 150, HomeY); },
         2, PartnerIdle},
        {"returning, home reached", [] { Partner.state = PartnerReturning; PlaceAt(HomeX + 63, HomeY); }, 0,
         PartnerIdle},
        {"returning", [] { Partner.state = PartnerReturning; PlaceAt(HomeX + 64, HomeY); }, 1, PartnerReturning},
        {"acting", [] { Partner.state = PartnerActing; }, 0, PartnerActing},
        {"stage A before lap 4", [] { StageNumber = 0; Lap = 3; Partner.timer = 3; }, 0, PartnerIdle},
    };
    for (const auto& c : cases) {
        ResetPartner();
        c.setUp();
        // The draw count starts here, after the setup lambda, so only words drawn by the single
        // update are counted.
        MarkDrawsHere();
        UpdatePartner(Partner);
        EXPECT_EQ(Draws(), c.draws) << c.name;
        EXPECT_EQ(Partner.state, c.state) << c.name;
    }
}

// Ten updates in stage A before lap 4 leave every byte of the record equal, freeze and vx
// included; on lap 4 the same call advances the timer to 1.
TEST_F(PartnerTest, StageABeforeLap4ChangesNothing) {
    StageNumber = 0;
    Lap = 3;
    Partner.vx = 1;
    Partner.freeze = 1;
    const ObjectRecord before = Partner;
    for (int i = 0; i < 10; ++i) UpdatePartner(Partner);
    EXPECT_EQ(std::memcmp(&Partner, &before, sizeof before), 0);
    Lap = 4;
    UpdatePartner(Partner);
    EXPECT_EQ(Partner.timer, 1);
}

// The strike window is under 96 to either side and at most 35 up or down. States 1 and 6 count,
// but 0 and 7 do not; a counter of 1 protects a hostile while a negative one does not, and a value
// of 999999 is never struck. Facing becomes 0 for a target to the right and 1 for one to the left
// or straight above.
TEST_F(PartnerTest, FindPartnerTargetTakesTheFirstStrikableInPoolOrder) {
    const struct {
        const char* name;
        float dx, dy;
        uint8_t state;
        int16_t counter;
        int32_t value;
        bool found;
        uint8_t facing;
    } cases[] = {
        {"95 right, 35 up", 95, -35, 1, 0, 10, true, 0},
        {"95 left, 35 down", -95, 35, 6, 0, 10, true, 1},
        {"95.9 to the side", 95.9f, 0, 1, 0, 10, true, 0},
        {"96 to the side", 96, 0, 1, 0, 10, false, 9},
        {"36 above", 0, -36, 1, 0, 10, false, 9},
        {"straight above: faces left", 0, -10, 1, 0, 10, true, 1},
        {"free slot", 10, 0, 0, 0, 10, false, 9},
        {"state 7", 10, 0, 7, 0, 10, false, 9},
        {"immune", 10, 0, 1, 1, 10, false, 9},
        {"negative counter", 10, 0, 1, -5, 10, true, 0},
        {"unbreakable", 10, 0, 1, 0, 999999, false, 9},
    };
    for (const auto& c : cases) {
        ClearHostilePool();
        // 9 is a value facing never takes here, so it shows that a miss leaves facing untouched.
        Partner.facing = 9;
        ObjectRecord& e = Target(40, c.dx, c.dy);
        e.state = c.state;
        e.counter = c.counter;
        e.value = c.value;
        EXPECT_EQ(FindPartnerTarget(Partner), c.found) << c.name;
        EXPECT_EQ(Partner.facing, c.facing) << c.name;
    }

    // Pool order, not distance.
    ClearHostilePool();
    Target(7, 5, 0);
    Target(3, -90, 0);
    Target(1, 10, 0).value = 999999;
    ASSERT_TRUE(FindPartnerTarget(Partner));
    EXPECT_EQ(Partner.facing, 1);
}

// Sixty seeds each run up to 40 idle frames and stop once the state leaves idle. More than 45
// attacks means an attack in the early window is likely but random. An attack sets kind 1, timer 0
// and facing 0, because the target is 50 to the right.
TEST_F(PartnerTest, AutomaticAttackOnlyInTheFirstFifteenIdleFrames) {
    int attacks = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        ResetPartner();
        SeedRandom(seed);
        Heroine.value = seed % 2 ? 500 : 0;  // no faith does not stop it
        Target(0, 50, 0);
        for (int frame = 1; frame <= 40 && Partner.state == PartnerIdle; ++frame) {
            UpdatePartner(Partner);
            if (Partner.state == PartnerActing) {
                ++attacks;
                EXPECT_LE(frame, 15) << seed;
                EXPECT_EQ(Partner.kind, 1);
                EXPECT_EQ(Partner.timer, 0);
                EXPECT_EQ(Partner.facing, 0);
            }
        }
    }
    EXPECT_GT(attacks, 45);

    // Not while a message holds the game, but the target still turns it.
    ResetPartner();
    MessageState.EventPause = 1;
    Target(0, -50, 0);
    Partner.facing = 0;
    // Fifteen frames cover the whole window in which an automatic attack could start.
    for (int frame = 0; frame < 15; ++frame) UpdatePartner(Partner);
    EXPECT_EQ(Partner.state, PartnerIdle);
    EXPECT_EQ(Partner.facing, 1);
}

// With freeze at 2, one update spawns no effect 33. On the next update freeze reaches 0 and the
// cue appears 10 above the partner with a timer of 48, drawing no extra random word. A further
// update still finds one cue, so it is spawned only once.
TEST_F(PartnerTest, CooldownEndsWithTheReadyCue) {
    Partner.freeze = 2;
    UpdatePartner(Partner);
    EXPECT_EQ(LiveEffects(33), 0);
    MarkDrawsHere();
    Partner.timer = 20;
    UpdatePartner(Partner);
    EXPECT_EQ(Partner.freeze, 0);
    EXPECT_EQ(Draws(), 1);  // the idle test's own
    const ObjectRecord& e = EffectPool[0];
    EXPECT_EQ(e.state, 1);
    EXPECT_EQ(e.kind, 33);
    EXPECT_EQ(e.timer, 48);
    EXPECT_EQ(e.x, HomeX);
    EXPECT_EQ(e.y, HomeY - 10);
    UpdatePartner(Partner);
    EXPECT_EQ(LiveEffects(33), 1);
}

TEST_F(PartnerTest, ReturnsHomeFasterFromFarAndStopsWithin64) {
    const struct {
        float dx;
        float minSpeed, maxSpeed;
    } cases[] = {{400, 4.0f, 5.0f}, {140, 1.5f, 2.5f}};
    for (const auto& c : cases) {
        ResetPartner();
        PlaceAt(HomeX + c.dx, HomeY);
        Partner.state = PartnerReturning;
        for (int i = 0; i < 25; ++i) UpdatePartner(Partner);
        const float speed = std::hypot(Partner.vx, Partner.vy);
        EXPECT_GT(speed, c.minSpeed) << c.dx;
        EXPECT_LE(speed, c.maxSpeed) << c.dx;
        EXPECT_LT(Partner.vx, 0.0f);
        EXPECT_EQ(Partner.facing, 1);
    }
    // This continues from the last case, which started 140 to the right of home.
    for (int i = 0; i < 200 && Partner.state == PartnerReturning; ++i) UpdatePartner(Partner);
    EXPECT_EQ(Partner.state, PartnerIdle);
    EXPECT_LT(std::fabs(Partner.x - HomeX), 64.0f);
}

TEST_F(PartnerTest, WanderingEasesTowardItsDirectionAndSmallSpeedsDrop) {
    Partner.state = PartnerWandering;
    Partner.angle = 0;
    Partner.vx = 0.05f;
    Partner.vy = -0.09f;
    SeedRandom(77);
    UpdatePartner(Partner);
    // 1.5 along an angle near 0, eased one eleventh of the way; a small vy drops to 0.
    EXPECT_GT(Partner.vx, 0.15f);
    EXPECT_LT(Partner.vx, 0.2f);
    EXPECT_EQ(Partner.vy, 0.0f);
    // The first trail entry holds the position truncated to int16, which is still 600 after the
    // small move.
    EXPECT_EQ(Partner.trailX[0], static_cast<int16_t>(HomeX));
}

}  // namespace

namespace {

// Coordinates are truncated before the squared distance is compared strictly below r squared. For
// example, (-0.9, 0) to (41, 9.9) becomes (0, 0) to (41, 9), and 1762 < 1764 gives true.
TEST(InRadiusTest, TruncatesFirstAndComparesBelowTheSquare) {
    EXPECT_FALSE(InRadius(0, 0, 42, 0.9f, 42));     // 1764
    EXPECT_TRUE(InRadius(0, 0, 42.9f, 0, 41 + 2));  // 42 after truncation
    EXPECT_TRUE(InRadius(-0.9f, 0, 41, 9.9f, 42));  // 1681 + 81 = 1762
    EXPECT_FALSE(InRadius(0, 0, 41, 10, 42));       // 1781
}

}  // namespace
