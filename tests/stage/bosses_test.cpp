/*
 * Exercises each stage's boss one hostile update at a time, in a fixture that puts the boss in
 * slot 0 as the fight's boss, parks the heroine 200 px left of it and 100 px below, and records
 * kit calls so sounds can be counted per frame. Frame clears the cooldowns and the recorded calls
 * and then runs UpdateHostiles, so each check reads only that update's effects. Several tests
 * predict random draws by saving the generator, drawing the same values the update will draw, and
 * restoring it before the frame runs. Table-driven cases clear the pools between runs, and
 * StageHBossTest adds forty taken sites for stage H's ritual.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "actor_fixture.h"
#include "frame/frame_loop.h"
#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/miracles.h"
#include "frame/resource_table.h"
#include "platform/headless.h"
#include "stage/attack_objects.h"
#include "stage/bosses.h"
#include "stage/hostiles.h"
#include "stage/sites.h"

namespace {

// The value GetRand(max) will give next, the generator left as it was.
int32_t NextDraw(int32_t max) {
    // Copies the generator so the draw can be undone; the frame that follows then makes the same
    // draw and gets the same value.
    const RandomState saved = Random;
    const int32_t v = GetRand(max);
    Random = saved;
    return v;
}

// Each stage's boss placed inside its roaming zone.
constexpr float ZoneCentre[8][2] = {{416, 512},  {3344, 592}, {1408, 300},  {1360, 1072},
                                    {416, 416},  {736, 2496}, {1744, 208},  {1120, 1584}};

class BossTest : public ActorTest {
protected:
    void SetUp() override {
        // Base setup runs first so the fields set below are not overwritten.
        ActorTest::SetUp();
        // A full-size map keeps every zone centre in ZoneCentre inside its bounds.
        StageMap.SizeX = MapMaxSize;
        StageMap.SizeY = MapMaxSize;
        // Gives each sound effect its own handle, so SoundsPlayed can tell the effects apart by
        // handle alone.
        for (int id = 0; id < SoundEffectCount; ++id) SoundEffectHandles[id] = 1000 + id;
        std::memset(SoundCooldowns, 0, sizeof SoundCooldowns);
        // Only recorded calls can be counted, so every test here can inspect the sound calls.
        headless::RecordKitCalls(true);
        BuildEventDialogueTable();
        ProgressBlock.OptionA = 0;
    }
    void TearDown() override {
        // Stops recording before the base teardown, the reverse of the order in SetUp.
        headless::RecordKitCalls(false);
        ActorTest::TearDown();
    }

    // The stage's boss in slot 0 at the middle of its zone, the heroine parked (never hit)
    // 200 px to its left and 100 px below.
    static ObjectRecord& PutBoss(int stage, uint8_t state, int32_t hp, uint8_t param = 0) {
        StageNumber = stage;
        ObjectRecord& b = HostilePool[0];
        // Resets the whole record, so no field from an earlier table case carries over.
        b = ObjectRecord{};
        b.kind = static_cast<uint8_t>(HostileKindBossFirst + stage);
        b.state = state;
        b.spawnMode = SpawnBoss;
        b.group = 255;
        b.x = ZoneCentre[stage][0];
        b.y = ZoneCentre[stage][1];
        b.value = hp;
        b.param = param;
        b.facing = 1;
        // Makes slot 0 the fight's boss, with the phase already past the entrance dialogue.
        BossIndex = 0;
        BossPhase = 2;
        Heroine.x = b.x - 200;
        Heroine.y = b.y + 100;
        // The large counter is what keeps her from being hit during the test.
        Heroine.counter = 30000;
        return b;
    }
    static ObjectRecord& Boss() { return HostilePool[0]; }

    // One hostile update with the effect cooldowns cleared, so every sound call shows.
    static void Frame() {
        std::memset(SoundCooldowns, 0, sizeof SoundCooldowns);
        // Clears the recorded calls so SoundsPlayed counts only this update's calls.
        headless::ClearKitCalls();
        UpdateHostiles();
    }
    static int SoundsPlayed(int id) {
        int n = 0;
        for (const headless::KitCall& c : headless::KitCalls())
            n += c.op == headless::CallPlaySoundMem && c.handle == SoundEffectHandles[id];
        return n;
    }
    static int LiveEffects(int kind) {
        int n = 0;
        for (const ObjectRecord& e : EffectPool) n += e.state != 0 && e.kind == kind;
        return n;
    }
};

// ---- the programmes ----

struct ProgrammeCase {
    // The boss's programme depends on the stage and on the param the attack starts with.
    int stage, param;
    // The hit points choose the tier; the same programme at lower hp fires more or denser volleys.
    int32_t hp;
    uint8_t kind, kindState;  // what each volley makes
    // The number of new objects of the kind that each volley frame must produce.
    int perVolley;
    // For example, stage A param 0 at 500 hp gives first 50, step 16 and 4 volleys, which is
    // timers 50, 66, 82 and 98.
    int first, step, volleys;  // volley frames: first, first + step, ...
    int sound;
    int32_t end;     // the timer on the frame it leaves for the hover
    int frames;      // frames in the attack, that frame included
    // The param the boss holds when it starts hovering, which is the programme it will run next.
    int nextParam;
    int32_t hoverStart;
};

// Each case runs one attack from timer 0 until the boss leaves BossAttack. It records the timer
// value on every frame where new objects of the case's kind appear, then compares those timers,
// the end timer, the frame count and the hover state the boss lands in. Frames is end + 1 except
// in the beam cases, where strikes set the timer back.
TEST_F(BossTest, EachProgrammeFiresItsVolleysAndHovers) {
    const ProgrammeCase cases[] = {
        {0, 0, 1800, 11, 1, 16, 50, 100, 1, SeEshot1, 180, 181, 1, 0},
        {0, 0, 1000, 11, 1, 16, 50, 30, 2, SeEshot1, 180, 181, 1, 0},
        {0, 0, 500, 11, 1, 16, 50, 16, 4, SeEshot1, 180, 181, 1, 0},
        {0, 1, 1800, 12, 1, 2, 60, 30, 3, SeEshot1, 210, 211, 0, 0},
        {0, 1, 1000, 12, 1, 2, 60, 20, 5, SeEshot1, 210, 211, 0, 0},
        {0, 1, 500, 12, 1, 2, 60, 15, 6, SeEshot1, 210, 211, 0, 0},
        {1, 0, 1900, 13, 1, 1, 50, 10, 3, SeEshot1, 180, 181, 1, 0},
        {1, 0, 1000, 13, 1, 1, 50, 6, 5, SeEshot1, 180, 181, 1, 0},
        {1, 0, 500, 13, 1, 1, 50, 5, 6, SeEshot1, 180, 181, 1, 0},
        {1, 1, 1900, 13, 1, 6, 80, 60, 1, SeEshot1, 210, 211, 0, 0},
        {1, 1, 700, 13, 1, 6, 80, 30, 2, SeEshot1, 210, 211, 0, 0},
        {2, 0, 2000, 15, 1, 3, 50, 100, 1, SeEshot1, 210, 211, 1, 0},
        {2, 0, 1000, 15, 1, 3, 50, 15, 4, SeEshot1, 210, 211, 1, 0},
        {2, 0, 700, 15, 1, 3, 50, 10, 5, SeEshot1, 210, 211, 1, 0},
        {2, 1, 2000, 15, 1, 16, 120, 1, 1, SeEshot1, 480, 481, 0, 0},
        {2, 1, 1000, 15, 1, 32, 120, 1, 1, SeEshot1, 480, 481, 0, 0},
        {2, 1, 500, 15, 1, 64, 120, 1, 1, SeEshot1, 480, 481, 0, 0},
        {3, 0, 2100, 16, 1, 4, 50, 4, 8, SeEshot1, 180, 181, 1, 0},
        {3, 0, 1000, 16, 1, 4, 50, 3, 17, SeEshot1, 180, 181, 1, 0},
        {3, 0, 500, 16, 1, 4, 50, 3, 24, SeEshot1, 180, 181, 1, 0},
        {3, 1, 2100, 17, 1, 2, 80, 40, 2, SeEshot1, 270, 271, 0, 0},  // one seen sweep, one unseen
        {3, 1, 1000, 17, 1, 2, 80, 30, 3, SeEshot1, 270, 271, 0, 0},
        {3, 1, 500, 17, 1, 2, 80, 25, 4, SeEshot1, 270, 271, 0, 0},
        {4, 0, 2200, 18, 1, 16, 50, 8, 7, SeEshot1, 160, 161, 1, 120},
        {4, 0, 1000, 18, 1, 16, 50, 6, 14, SeEshot1, 160, 161, 1, 120},
        {4, 0, 500, 18, 1, 16, 50, 6, 17, SeEshot1, 160, 161, 1, 120},
        // The beam: each strike after the first sets the boss back to timer 90.
        {4, 1, 2200, 19, 5, 1, 60, 1, 1, SeAir, 330, 331, 0, 0},
        {4, 1, 1000, 19, 5, 1, 60, 1, 1, SeAir, 330, 403, 0, 0},
        {4, 1, 500, 19, 5, 1, 60, 1, 1, SeAir, 330, 504, 0, 0},
        {5, 0, 2300, 20, 1, 32, 50, 120, 1, SeEshot1, 160, 161, 1, 120},
        {5, 0, 1000, 20, 1, 32, 50, 40, 2, SeEshot1, 160, 161, 1, 120},
        {5, 0, 500, 20, 1, 32, 50, 30, 3, SeEshot1, 160, 161, 1, 120},
        {5, 1, 2300, 20, 1, 32, 50, 120, 1, SeEshot1, 210, 211, 0, 0},
        {6, 0, 2400, 21, 5, 2, 50, 1, 1, SeEshot1, 200, 201, 1, 90},
        {6, 0, 1000, 21, 5, 2, 50, 1, 1, SeEshot1, 200, 201, 1, 90},
        {6, 0, 500, 21, 5, 2, 50, 1, 1, SeEshot1, 200, 201, 1, 90},
        {7, 0, 2500, 22, 1, 1, 40, 4, 10, SeEshot1, 140, 141, 1, 110},
        {7, 0, 1000, 22, 1, 1, 40, 4, 15, SeEshot1, 140, 141, 1, 110},
        {7, 2, 700, 22, 1, 1, 40, 4, 18, SeEshot1, 140, 141, 3, 110},
        {7, 3, 2500, 23, 1, 1, 80, 16, 4, SeEshot1, 180, 181, 0, 0},
        {7, 3, 1000, 23, 1, 1, 80, 12, 5, SeEshot1, 180, 181, 0, 0},
        {7, 3, 700, 23, 1, 1, 80, 8, 8, SeEshot1, 180, 181, 0, 0},
    };
    for (const ProgrammeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " param " << c.param << " hp " << c.hp);
        ClearHostilePool();
        ClearEffectPool();
        PutBoss(c.stage, BossAttack, c.hp, static_cast<uint8_t>(c.param));
        // The pattern-9 and -7 spreads read them; the case's numbers do not depend on them.
        SceneFrame = 300;
        std::vector<int> volleyFrames;
        int frames = 0, soundFrames = 0;
        int32_t end = -1;
        // The 700-frame cap ends the loop if an attack never leaves its state.
        while (Boss().state == BossAttack && frames < 700) {
            bool wasFree[HostilePoolSize];
            // A snapshot of the free slots, so only objects created by this frame are counted.
            for (int i = 0; i < HostilePoolSize; ++i) wasFree[i] = HostilePool[i].state == 0;
            // The timer before the update names the frame; the volley and end expectations use
            // this value.
            const int32_t t = Boss().timer;
            Frame();
            ++frames;
            int made = 0;
            for (int i = 0; i < HostilePoolSize; ++i) {
                const ObjectRecord& o = HostilePool[i];
                // Skips slots that were already taken, are still free, or hold a different kind.
                if (!wasFree[i] || o.state == 0 || o.kind != c.kind) continue;
                // Objects the volley makes start in its state; a later slot has run a frame.
                if (c.kind == HostileKindTurret && o.state != 5) continue;
                ++made;
            }
            if (made > 0) {
                EXPECT_EQ(made, c.perVolley) << "t " << t;
                volleyFrames.push_back(t);
                EXPECT_GE(SoundsPlayed(c.sound), 1) << "t " << t;
            }
            // Counts every frame that plays the sound, which checks that the sound plays on volley
            // frames only.
            soundFrames += SoundsPlayed(c.sound) > 0;
            // Keeps the timer of the frame on which the boss left the attack.
            if (Boss().state != BossAttack) end = t;
        }
        std::vector<int> expected;
        // Builds first, first + step, and so on; stage D param 0 at 2100 hp gives 50, 54, …, 78.
        for (int v = 0; v < c.volleys; ++v) expected.push_back(c.first + v * c.step);
        EXPECT_EQ(volleyFrames, expected);
        // The turrets fire the same sound later, on their own.
        if (c.kind != HostileKindTurret) {
            EXPECT_EQ(soundFrames, c.volleys);
        }
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(Boss().state, BossHover);
        EXPECT_EQ(Boss().param, c.nextParam);
        EXPECT_EQ(Boss().timer, c.hoverStart + 1);  // the hostile update has counted the frame
        EXPECT_EQ(Boss().facing, 1);                // toward her, on its left
    }
}

// After 16 updates (timers 0 to 15) there is no charge effect yet. The 17th update draws the
// effect's angle, and NextDraw predicts that draw without using it up.
TEST_F(BossTest, TheChargeEffectComesAtFrameSixteen) {
    PutBoss(0, BossAttack, 1800);
    for (int f = 0; f < 16; ++f) Frame();
    EXPECT_EQ(LiveEffects(35), 0);
    const int32_t angle = NextDraw(255);
    Frame();
    ASSERT_EQ(LiveEffects(35), 1);
    EXPECT_EQ(EffectPool[0].angle, angle);
}

// With stage C's param 1 and the timer at 119, the first update makes no flash. The second update
// moves the boss to the other column: from x 1408 to 2032, or from 2016 to 1424. It lands at y 176
// from y 300, and at y 432 from y 250 or 200.
TEST_F(BossTest, StageCJumpsToTheOtherColumnUnderAFlash) {
    struct Case {
        float x, y, toX, toY;
    } cases[] = {{1408, 300, 2032, 176}, {1408, 250, 2032, 432}, {2016, 300, 1424, 176}, {2016, 200, 1424, 432}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ClearHostilePool();
        PutBoss(2, BossAttack, 2000, 1);
        Boss().x = c.x;
        Boss().y = c.y;
        Boss().timer = 119;
        // Cleared so that the 8 checked afterwards can only come from the jump.
        FlashRemaining = 0;
        Frame();
        EXPECT_EQ(FlashRemaining, 0);
        Frame();
        EXPECT_EQ(Boss().x, c.toX);
        EXPECT_EQ(Boss().y, c.toY);
        EXPECT_EQ(FlashRemaining, 8);
        EXPECT_EQ(FlashLength, 4);
    }
}

// ---- stage G's dash ----

TEST_F(BossTest, StageGChargesStillThenDashesThreeTimes) {
    struct Tier {
        int32_t hp, w;
    } tiers[] = {{2400, 25}, {1200, 25}, {1199, 20}, {600, 20}, {599, 15}};
    for (const Tier& tier : tiers) {
        SCOPED_TRACE(testing::Message() << "hp " << tier.hp);
        ClearHostilePool();
        ClearEffectPool();
        ObjectRecord& b = PutBoss(6, BossAttack, tier.hp, 1);
        b.vx = 3;  // the move's velocity: the charge must not carry it
        b.vy = -1;
        const float x0 = b.x, y0 = b.y;
        for (int dash = 1; dash <= 3; ++dash) {
            SCOPED_TRACE(testing::Message() << "dash " << dash);
            const int32_t from = b.timer;
            // Every frame up to timer w + 80 leaves the boss where it was; for example, at 2400 hp
            // it holds through timer 104.
            for (int32_t t = from; t < tier.w + 80; ++t) {
                Frame();
                ASSERT_EQ(b.x, x0) << t;
                ASSERT_EQ(b.y, y0) << t;
            }
            // It aims at her (200 px left, 100 px down) and dashes at 12 px a frame.
            const uint8_t aim = static_cast<uint8_t>(1 - AngleOf(TruncToI32(b.x), TruncToI32(b.y),
                                                                 TruncToI32(Heroine.x), TruncToI32(Heroine.y)));
            Frame();
            EXPECT_EQ(b.angle, aim);
            EXPECT_EQ(SoundsPlayed(SeDoll2), 1);
            EXPECT_NEAR(std::hypot(b.vx, b.vy), 12.0, 0.01);
            EXPECT_LT(b.vx, 0);
            EXPECT_GT(b.vy, 0);
            // 29 more frames of dashing plus the stop frame make 30 frames at 12 px, about 360 px,
            // which is the distance checked on the stop frame.
            for (int f = 0; f < 29; ++f) Frame();
            EXPECT_EQ(SoundsPlayed(SeBunsha), 0);
            // Cleared so that the 32 checked afterwards comes only from the stop.
            ShakeCounter = 0;
            Frame();  // w + 110: it stops
            EXPECT_EQ(b.vx, 0);
            EXPECT_EQ(b.vy, 0);
            EXPECT_EQ(ShakeCounter, 32);
            EXPECT_EQ(SoundsPlayed(SeBunsha), 1);
            EXPECT_NEAR(std::hypot(b.x - x0, b.y - y0), 12.0 * 30, 1.0);
            // One impact per dash so far, each with its dash's variant.
            std::vector<int> impacts, variants;
            // Impact effects carry their dash's variant in angle, so after dash d the list must be
            // 0 through d − 1.
            for (const ObjectRecord& e : EffectPool)
                if (e.state != 0 && e.kind == 38) impacts.push_back(e.angle);
            for (int d = 0; d < dash; ++d) variants.push_back(d);
            EXPECT_EQ(impacts, variants);
            // Another 39 frames still belong to the attack; the frame after them starts the next
            // dash.
            for (int f = 0; f < 39; ++f) Frame();
            EXPECT_EQ(b.state, BossAttack);
            Frame();  // w + 150 (the next dash), or on to w + 240 after the third
            if (dash < 3) {
                // Each later dash starts again from timer 76, and param counts the dashes.
                EXPECT_EQ(b.timer, 76);
                EXPECT_EQ(b.param, dash + 1);
            }
            b.x = x0;  // back where it charged, for the next dash's numbers
            b.y = y0;
        }
        while (b.state == BossAttack && b.timer < 400) Frame();
        EXPECT_EQ(b.timer, 41);  // hovering at 40
        EXPECT_EQ(b.param, 0);
        EXPECT_EQ(b.state, BossHover);
    }
}

// ---- hover and move ----

TEST_F(BossTest, HoverAndMoveDrawTheirNumbersEachFrame) {
    // Draws per frame: hover below its threshold 1, a hover starting its move 3 or 4
    // (inside the zone's height the sign is drawn too), a move 1, the second form's hover
    // and any hover under the event pause none.
    struct Case {
        int stage;
        uint8_t state, param;
        int32_t timer;
        float y;
        uint8_t pause;
        int draws;
        uint8_t after;
    } cases[] = {
        {0, BossHover, 0, 0, 512, 0, 1, BossHover},
        {0, BossHover, 0, 240, 512, 0, 4, BossMove},
        {0, BossHover, 0, 240, 300, 0, 3, BossMove},
        {0, BossHover, 0, 240, 700, 0, 3, BossMove},
        {0, BossMove, 0, 0, 512, 0, 1, BossMove},
        {0, BossMove, 0, 180, 512, 0, 1, BossAttack},
        {0, BossHover, 0, 240, 512, 1, 0, BossHover},
        {7, BossHover, BossRitual, 50, 1584, 0, 0, BossHover},
        {7, BossHover, BossRitual, 91, 1584, 0, 0, BossAttack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " state " << int(c.state) << " t " << c.timer
                                        << " y " << c.y);
        ClearHostilePool();
        // The hp of 600 is fixed, so only state, param, timer, y and the pause change between
        // cases.
        ObjectRecord& b = PutBoss(c.stage, c.state, 600, c.param);
        b.timer = c.timer;
        b.y = c.y;
        MessageState.EventPause = c.pause;
        // Draws() counts only the generator draws made after this mark, which here means this
        // frame's update.
        MarkDrawsHere();
        Frame();
        EXPECT_EQ(Draws(), c.draws);
        EXPECT_EQ(b.state, c.after);
        // Lifted so that the pause does not carry into the next case.
        MessageState.EventPause = 0;
    }
}

// When a hover reaches timer 240, the boss picks a new move. It first draws GetRand(120), then h =
// GetRand(8) for vx = 2.0 + h × 0.1, so h = 3 gives 2.3. Outside the zone's height it then draws
// the vy step from 8 and heads toward the zone. Inside that height it draws a sign from 1 and a
// drift 0.2 + GetRand(4) × 0.1, and heads horizontally away from her.
TEST_F(BossTest, ANewMoveHeadsIntoTheZoneOrAwayFromHer) {
    // Stage A's zone: x 320..512, y 448..576; the horizontal base 2.0, the vertical 0.5.
    struct Case {
        float x, y, heroineX;
        int sx, sy;  // signs of vx and vy; sy 0: the drawn sign
    } cases[] = {
        {300, 400, 0, +1, +1},   {600, 600, 0, -1, -1},  {416, 512, 300, +1, 0},
        {416, 512, 500, -1, 0},  {416, 512, 416, +1, 0},  // her x not greater: away is right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " her x " << c.heroineX);
        ClearHostilePool();
        ObjectRecord& b = PutBoss(0, BossHover, 1800);
        b.x = c.x;
        b.y = c.y;
        b.timer = 240;
        Heroine.x = c.heroineX;
        // These draws are made in the update's own order and then undone, so the Frame call draws
        // the same values.
        const RandomState saved = Random;
        GetRand(120);
        const int32_t h = GetRand(8);
        const int32_t v0 = GetRand(c.sy == 0 ? 1 : 8);
        const int32_t v1 = c.sy == 0 ? GetRand(4) : 0;
        Random = saved;
        Frame();
        ASSERT_EQ(b.state, BossMove);
        const float across = Single(2.0 + static_cast<double>(Single(h * 0.1)));
        EXPECT_EQ(b.vx, c.sx * across);
        if (c.sy != 0) {
            EXPECT_EQ(b.vy, c.sy * Single(0.5 + static_cast<double>(Single(v0 * 0.1))));
        } else {
            const float drift = Single(0.2 + static_cast<double>(Single(v1 * 0.1)));
            EXPECT_EQ(b.vy, v0 == 1 ? -drift : drift);
        }
        // Facing 0 goes with moving right and facing 1 with moving left.
        EXPECT_EQ(b.facing, c.sx > 0 ? 0 : 1);
    }
}

TEST_F(BossTest, AMoveOutOfBoundsAttacksAtOnce) {
    // Stage A's bounds are x 64..640; only the side it is heading for counts.
    struct Case {
        float x, vx;
        uint8_t after;
    } cases[] = {{641, 2, BossAttack}, {641, -2, BossMove}, {639, 2, BossMove},
                 {63, -2, BossAttack}, {63, 2, BossMove},   {65, -2, BossMove}};
    // For example, at x 641 the boss attacks only while vx is positive; at 639 it keeps moving.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " vx " << c.vx);
        ClearHostilePool();
        ObjectRecord& b = PutBoss(0, BossMove, 1800);
        b.x = c.x;
        b.vx = c.vx;
        Frame();
        EXPECT_EQ(b.state, c.after);
    }
}

// With the timer far past any threshold, the pause alone keeps the boss hovering for 300 frames.
// It draws nothing and does not hit her, even though she overlaps it with her counter at 0. The
// first frame after the pause lifts starts a move.
TEST_F(BossTest, TheEventPauseHoldsTheBossHovering) {
    ObjectRecord& b = PutBoss(3, BossHover, 2100);
    b.timer = 1000;  // past any threshold
    MessageState.EventPause = 1;
    Heroine.counter = 0;
    Heroine.x = b.x;  // touching: no hit under the pause
    Heroine.y = b.y;
    MarkDrawsHere();
    for (int f = 0; f < 300; ++f) Frame();
    EXPECT_EQ(Draws(), 0);
    EXPECT_EQ(b.state, BossHover);
    EXPECT_EQ(HeroineWasHit, 0);
    MessageState.EventPause = 0;
    Frame();
    EXPECT_EQ(b.state, BossMove);
}

TEST_F(BossTest, TheBossKeepsToTheMap) {
    // A 40 x 30 map: the boss's 24-px box stays inside its edge clamp, solid chips or not.
    StageMap.SizeX = 40;
    StageMap.SizeY = 30;
    // A solid top row shows that the clamp holds whether or not there are solid chips.
    Row(0, 0, 39, 1);
    ObjectRecord& b = PutBoss(0, BossDrift, 1800);
    b.x = 1100;
    b.y = 30;
    b.vx = 20;
    b.vy = -20;
    for (int f = 0; f < 30; ++f) Frame();
    // The right clamp is 40 × 32 − 12 − 133 = 1135, and the top clamp is 12, half the 24-px box.
    EXPECT_EQ(b.x, 40 * 32 - 12 - 133);
    EXPECT_EQ(b.y, 12);
    b.vx = -30;
    for (int f = 0; f < 60; ++f) Frame();
    // At −30 px a frame it reaches the left clamp at x 20.
    EXPECT_EQ(b.x, 20);
}

// ---- entrance and spawn ----

TEST_F(BossTest, EachBossIsIssuedBesideHerAndEntersToTwoHundredFiftyPixels) {
    // The boss's spawn position relative to her for each stage; a negative x offset puts it on her
    // left, and it then faces 0.
    const float offsets[8][2] = {{-640, -300}, {-640, -250}, {640, -300}, {-640, -300},
                                 {-640, 400},  {640, -300},  {-340, -600}, {-340, -600}};
    for (int stage = 0; stage < 8; ++stage) {
        SCOPED_TRACE(testing::Message() << "stage " << stage);
        ClearHostilePool();
        StageNumber = stage;
        // Slot 0 is taken, so the spawn has to go to slot 1.
        HostilePool[0].state = 1;  // the boss takes the first free slot
        HostilePool[0].kind = 3;
        Heroine.x = 1800;
        Heroine.y = 1800;
        Heroine.counter = 30000;
        MarkDrawsHere();
        // Spawning draws no random numbers.
        SpawnFromSite(SiteSpawnBoss, &SiteTable[0]);
        EXPECT_EQ(Draws(), 0);
        ASSERT_EQ(BossIndex, 1);
        ObjectRecord& b = HostilePool[1];
        EXPECT_EQ(BossRecord(), &b);
        EXPECT_EQ(b.kind, 30 + stage);
        EXPECT_EQ(b.state, BossEntrance);
        EXPECT_EQ(b.x, 1800 + offsets[stage][0]);
        EXPECT_EQ(b.y, 1800 + offsets[stage][1]);
        EXPECT_EQ(b.facing, offsets[stage][0] < 0 ? 0 : 1);
        // The hit points rise by 100 per stage, so stage H gets 2500, the highest tier in the
        // programme table.
        EXPECT_EQ(b.value, 1800 + 100 * stage);
        int frames = 0;
        // While the squared distance is at least 62500 (250²), vx is a 128th of the x gap to her;
        // on the frame the boss is already nearer, the update halves that vx and the boss turns to
        // hovering.
        while (b.state == BossEntrance && frames < 1000) {
            const int32_t before = DistanceSquared(b.x, b.y, Heroine.x, Heroine.y);
            const float vx = (Heroine.x - b.x) / 128;
            Frame();
            ++frames;
            if (b.state == BossEntrance) {
                EXPECT_GE(before, 62500);
                EXPECT_EQ(b.vx, vx);
            } else {
                EXPECT_LT(before, 62500);
                EXPECT_EQ(b.vx, vx * 0.5f);
            }
        }
        EXPECT_EQ(b.state, BossHover);
        // The hover begins at timer 1, because the update that switched to it has already counted
        // one frame.
        EXPECT_EQ(b.timer, 1);
        EXPECT_GT(frames, 50);
    }
}

// ---- stage H's second form and ritual ----

class StageHBossTest : public BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        // Sites all over the first 40 records; the boss stands right of her.
        for (int i = 0; i < 40; ++i) {
            // Forty taken sites at x 900 to 1290 and y 1700, to the right of her, give the ritual
            // something to draw.
            SiteRecord& s = SiteTable[i];
            s.state = SiteTaken;
            s.index = static_cast<uint16_t>(i);
            s.x = static_cast<float>(900 + 10 * i);
            s.y = 1700;
        }
        // Her value of 1000 is what each completed ritual halves.
        Heroine.value = 1000;
    }
    // The ritual's draws from now: the first of `max` values the table accepts.
    static int ExpectedSite(int32_t max) {
        const RandomState saved = Random;
        int found = -1;
        // Stops at the first drawn index whose record is in states 1 to 5, within 78 draws, and
        // returns −1 if none qualifies. The generator is restored so the ritual draws the same
        // values.
        for (int d = 0; d < 78 && found < 0; ++d) {
            const int32_t i = GetRand(max);
            if (SiteTable[i].state >= 1 && SiteTable[i].state <= 5) found = i;
        }
        Random = saved;
        return found;
    }
    // The ritual begun on its frame 60 (the charge's draw at 16 made).
    static ObjectRecord& AtRitualStart(int32_t hp) {
        ObjectRecord& b = PutBoss(7, BossAttack, hp, BossRitual);
        // Runs 61 updates, timers 0 to 60.
        for (int f = 0; f <= 60; ++f) Frame();
        return b;
    }
};

TEST_F(StageHBossTest, TheSecondFormComesOnceWithItsDialogues) {
    SettingsBlock.MessagesOn = 1;
    ObjectRecord& b = PutBoss(7, BossMove, 600);
    BuildEventDialogueTable();  // stage H's
    Frame();
    EXPECT_EQ(b.param, 0);  // 600 is not below 600
    b.value = 599;
    MessageState.EventPause = 1;  // held while another dialogue holds the game
    Frame();
    EXPECT_EQ(b.param, 0);
    MessageState.EventPause = 0;
    // On this update the second form arrives. The boss switches to hovering with param BossRitual,
    // its hp is reset to 600, and stage H's first event dialogue opens and pauses the game.
    b.timer = 50;
    Frame();
    EXPECT_EQ(b.state, BossHover);
    EXPECT_EQ(b.param, BossRitual);
    EXPECT_EQ(b.value, 600);
    EXPECT_EQ(b.counter, 127);  // 128, counted down at the end of the update
    EXPECT_EQ(b.timer, 51);
    EXPECT_EQ(MessageState.MessageKind, 5);
    EXPECT_EQ(MessageState.MessageId, 1);
    EXPECT_EQ(MessageState.EventPause, 1);

    // Immune for 128 frames; struck again below 600 it stays in this form.
    for (int f = 0; f < 127; ++f) Frame();
    EXPECT_EQ(b.counter, 0);
    b.value = 300;
    MessageState.EventPause = 0;
    MessageState.MessageOpen = 0;
    Frame();
    EXPECT_EQ(b.value, 300);
    EXPECT_EQ(MessageState.MessageOpen, 0);

    // Its dialogue's close opens the next.
    b.value = 300;
    // Reopens the first dialogue. Alternating the attack hold on each update steps through its
    // text, until message 2 opens or 3000 updates have passed.
    TriggerMessage(5, 1);
    int f = 0;
    for (; f < 3000 && !(MessageState.MessageId == 2 && MessageState.MessageOpen == 1); ++f) {
        HoldAttack[0] = HoldAttack[0] == 1 ? 0 : 1;
        UpdateMessageWindow();
    }
    EXPECT_LT(f, 3000);
    EXPECT_EQ(MessageState.MessageKind, 5);
}

TEST_F(StageHBossTest, TheRitualDrawsOnlyRecordsThatHoldASite) {
    // Free records and anti-purified ones are misses: only record 13 is takeable.
    for (int i = 0; i < 40; ++i) SiteTable[i].state = i % 2 ? SiteAntiPurified : SiteFree;
    SiteTable[13].state = SiteGone;
    ObjectRecord& b = PutBoss(7, BossAttack, 599, BossRitual);
    b.value = 350;  // below 400: records 0..39
    // After 60 frames the next update starts the ritual; ExpectedSite(39) predicts which record it
    // will draw.
    for (int f = 0; f < 60; ++f) Frame();
    const int expected = ExpectedSite(39);
    ASSERT_EQ(expected, 13) << "the seed's 78 draws miss record 13";
    Frame();
    EXPECT_EQ(b.angle, 13);
    EXPECT_EQ(b.x, SiteTable[13].x + 24);  // facing left
    EXPECT_EQ(b.y, SiteTable[13].y - 16);
    // The ritual keeps in speed the hp the boss had when the ritual began: 350 here, and 600 with
    // AtRitualStart.
    EXPECT_EQ(b.speed, 350.0f);
    EXPECT_EQ(LiveEffects(39), 2);
    // The ritual start makes two effects of kind 39 and plays one shot sound.
    EXPECT_EQ(SoundsPlayed(SeEshot1), 1);
}

TEST_F(StageHBossTest, WithNoSiteInSeventyEightDrawsItHoversAndTriesAgain) {
    for (int i = 0; i < 40; ++i) SiteTable[i].state = SiteAntiPurified;
    ObjectRecord& b = PutBoss(7, BossAttack, 600, BossRitual);
    b.x = 1100;
    b.y = 1584;
    for (int f = 0; f < 60; ++f) Frame();
    MarkDrawsHere();
    Frame();
    // Every record misses, so the ritual spends all 78 draws, then hovers from timer 1 in the same
    // place with param still BossRitual.
    EXPECT_EQ(Draws(), 78);
    EXPECT_EQ(b.state, BossHover);
    EXPECT_EQ(b.param, BossRitual);
    EXPECT_EQ(b.timer, 1);
    EXPECT_EQ(b.x, 1100);
    // Its next attack draws again.
    for (int f = 0; f < 91; ++f) Frame();
    EXPECT_EQ(b.state, BossAttack);
}

TEST_F(StageHBossTest, ABlowBreaksTheRitual) {
    struct Case {
        int32_t struckAt;
        uint8_t wasHit;
        int32_t brokenAt;
    } cases[] = {{100, 0, 181}, {400, 1, 400}, {779, 0, 779}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "struck at " << c.struckAt);
        ClearHostilePool();
        ClearEffectPool();
        ProgressBlock.MiracleFlags[17] = 0;
        HeroineWasHit = c.wasHit;
        ObjectRecord& b = AtRitualStart(600);
        ASSERT_EQ(b.speed, 600.0f);
        while (b.timer < c.struckAt) Frame();
        b.value = 599;
        while (b.param == BossRitual && b.timer < 800) {
            ShakeCounter = 0;
            Frame();
        }
        EXPECT_EQ(b.param, BossRitualBroken);
        EXPECT_EQ(b.timer, 17);  // set to 16 on frame c.brokenAt
        EXPECT_EQ(ShakeCounter, 24);
        EXPECT_EQ(FlashRemaining, 8);
        EXPECT_EQ(FlashLength, 12);
        EXPECT_EQ(ProgressBlock.MiracleFlags[17], c.wasHit ? 0 : 1);
        // A broken ritual leaves its site taken.
        EXPECT_EQ(SiteTable[b.angle].state, SiteTaken);
        while (b.state == BossAttack) Frame();
        EXPECT_EQ(b.param, BossRitual);
        EXPECT_EQ(b.timer, 1);
    }
}

TEST_F(StageHBossTest, TheCompletedRitualAntiPurifiesItsSiteAndRepeats) {
    ObjectRecord& b = AtRitualStart(600);
    const int site = b.angle;
    int sparksFrames = 0, drainSounds = 0;
    while (b.timer < 780) {
        const int effectsBefore = [] {
            int n = 0;
            for (const ObjectRecord& e : EffectPool) n += e.state != 0;
            return n;
        }();
        const int32_t t = b.timer;
        Frame();
        int effectsAfter = 0;
        for (const ObjectRecord& e : EffectPool) effectsAfter += e.state != 0;
        // From timer 181 on, most frames add effects; they are counted as frames where the number
        // of live effects grew.
        sparksFrames += t >= 181 && effectsAfter > effectsBefore;
        drainSounds += SoundsPlayed(SeAir2b);
    }
    EXPECT_GT(sparksFrames, 100);
    EXPECT_EQ(drainSounds, 25);  // 197, 221, ..., 773
    EXPECT_EQ(SiteTable[site].state, SiteTaken);

    // Frame 780: the glow's angle, then speed before angle for each of the eight bursts.
    const RandomState saved = Random;
    // The glow's angle is drawn first; each of the eight bursts then draws its speed from 12 and
    // then its angle offset from 16, within a 32-wide sector.
    GetRand(255);
    float speeds[8];
    int angles[8];
    for (int i = 0; i < 8; ++i) {
        speeds[i] = Single(2.5 + static_cast<double>(Single(GetRand(12) * 0.1)));
        angles[i] = 32 * i + GetRand(16);
    }
    Random = saved;
    // With the pool cleared, the slot order of the effects follows the order they were created.
    ClearEffectPool();
    ShakeCounter = 0;
    Frame();
    // Completing the ritual halves her value from 1000 to 500 and anti-purifies the site.
    EXPECT_EQ(Heroine.value, 500);
    EXPECT_EQ(SiteTable[site].state, SiteAntiPurified);
    EXPECT_EQ(SiteTable[site].timer, 0);
    EXPECT_EQ(ShakeCounter, 28);
    EXPECT_EQ(SoundsPlayed(SeMiso), 1);
    EXPECT_EQ(FlashRemaining, 8);
    EXPECT_EQ(FlashLength, 12);
    std::vector<const ObjectRecord*> bursts;
    for (const ObjectRecord& e : EffectPool)
        if (e.state != 0 && e.kind == 34) bursts.push_back(&e);
    // The first kind-34 effect comes before the eight bursts, which sit in positions 1 to 8.
    ASSERT_EQ(bursts.size(), 9u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(bursts[i + 1]->angle, angles[i]) << i;
        EXPECT_EQ(bursts[i + 1]->speed, speeds[i]) << i;
    }

    // After 839 it hovers, and its next attack begins another ritual on another site.
    while (b.state == BossAttack) Frame();
    EXPECT_EQ(b.param, BossRitual);
    while (b.state != BossAttack) Frame();
    // 61 more frames start the next ritual, which draws a different site because the first one is
    // now anti-purified.
    for (int f = 0; f <= 60; ++f) Frame();
    EXPECT_NE(b.angle, site);
    for (int f = 0; f < 720; ++f) Frame();
    // The second ritual halves her value again, to 250.
    EXPECT_EQ(Heroine.value, 250);
}

// ---- the heroine's defeat ----

TEST_F(BossTest, TheHeroinesDefeatStopsTheFight) {
    ObjectRecord& b = PutBoss(7, BossAttack, 500);  // below 600: still no second form
    b.vx = 2;
    Heroine.state = HeroineDefeated;
    struct Obj {
        int slot;
        uint8_t kind, state, param;
    } objects[] = {{1, 13, 1, 0}, {2, 9, 1, 0}, {3, 10, 1, 0}, {4, 11, 1, 0}, {5, 15, 1, 0},
                   {6, 16, 1, 0}, {7, 18, 1, 0}, {8, 12, 1, 0}, {9, 13, 1, 1}};
    for (const Obj& p : objects) {
        ObjectRecord& o = HostilePool[p.slot];
        o.kind = p.kind;
        o.state = p.state;
        o.param = p.param;
        o.x = 100;
        o.y = 100;
        o.value = 999999;
        o.group = 255;
    }
    // Stunning stops the boss. On the next update the other hostile objects are removed, except
    // the two that each leave a blast.
    StunAllHostiles();
    EXPECT_EQ(b.state, BossStopped);
    ClearEffectPool();
    Frame();
    EXPECT_EQ(SoundsPlayed(SeEshot2), 1);  // the mine's burst
    int blasts = 0;
    for (const ObjectRecord& o : HostilePool) blasts += o.state != 0 && o.kind == HostileKindBlast;
    EXPECT_EQ(blasts, 2);  // the mine and the missile
    for (int slot = 1; slot <= 9; ++slot)
        EXPECT_TRUE(HostilePool[slot].state == 0 || HostilePool[slot].kind == HostileKindBlast) << slot;
    EXPECT_EQ(LiveEffects(34), 1);  // the homing shot's burst
    const float x = b.x, y = b.y;
    // For 1000 frames the stopped boss neither moves, despite vx 2, nor changes its param.
    for (int f = 0; f < 1000; ++f) Frame();
    EXPECT_EQ(b.state, BossStopped);
    EXPECT_EQ(b.param, 0);
    EXPECT_EQ(b.x, x);
    EXPECT_EQ(b.y, y);
}

// ---- the last lap ----

TEST_F(BossTest, ARitualEmptyingTheLastLapWaitsForTheBoss) {
    Lap = 7;
    LapFrame = 100;
    SiteTable[0].state = SiteAntiPurified;
    SiteTable[0].index = 0;
    PutBoss(7, BossHover, 600, BossRitual);
    MarkDrawsHere();
    // Ten site updates on the last lap, with the boss still alive, neither start the clear
    // countdown nor draw random numbers.
    for (int f = 0; f < 10; ++f) UpdateSites();
    EXPECT_EQ(ClearCountdown, 0);
    EXPECT_EQ(Draws(), 0);
    // Once the boss phase is −1, the next site update starts the countdown at 1.
    BossPhase = -1;
    UpdateSites();
    EXPECT_EQ(ClearCountdown, 1);
}

}  // namespace
