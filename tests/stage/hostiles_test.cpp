/*
 * Exercises the hostile pool: spawning from sites, behaviour under UpdateHostile, the hit on the
 * heroine, dying, group operations, attack objects and the boss door. Each test writes site and
 * object records straight into SiteTable and HostilePool with the Site and Put helpers, steps one
 * object with Frame, and reads back states, positions and counters. MarkDrawsHere and Draws count
 * the random draws taken between two points, so many checks pin exactly how much of the random
 * stream a step consumes. ResetHostiles rebuilds the floor and puts the heroine on it before each
 * case that needs a fresh stage.
 */
#include <cmath>
#include <functional>

#include "actor_fixture.h"
#include "frame/data_files.h"
#include "stage/attack_objects.h"
#include "stage/hostiles.h"

namespace {

// The floor's top edge is row 25 × 32 px = 800.
constexpr float FloorTop = 800;  // row 25 of the 40 x 30 test map

class HostileTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        ResetHostiles();
    }
    static void ResetHostiles() {
        // After ResetStage she stands on the rebuilt floor at x 640 with faith 1000, and OptionA
        // is 0, the setting under which a hit cuts faith instead of defeating her at once.
        ResetStage();
        Row(25, 0, 39, 1);
        StandAt(640, static_cast<int>(FloorTop));
        Heroine.value = 1000;
        ProgressBlock.OptionA = 0;
    }
    // A site in `slot` whose territory is a circle of 180 px round (x, y).
    static SiteRecord& Site(int slot, float x, float y) {
        // The territory centre is the position truncated to int; spawn interval 32 and 8 spirits
        // left give the spawn tests a known spirit rhythm.
        SiteRecord& s = SiteTable[slot];
        s.state = 1;
        s.index = static_cast<uint16_t>(slot);
        s.x = x;
        s.y = y;
        s.areaX = static_cast<int32_t>(x);
        s.areaY = static_cast<int32_t>(y);
        s.areaRx = s.areaRy = 180;
        s.spiritInterval = 32;
        s.spiritsLeft = 8;
        return s;
    }
    // A live hostile of `kind` in `slot`, at rest, its trail on its position.
    static ObjectRecord& Put(int slot, uint8_t kind, uint8_t state, float x, float y) {
        ObjectRecord& o = HostilePool[slot];
        // The slot is wiped first so no field from an earlier case leaks in; value 3 and speed 1
        // are the defaults the tests compare against.
        o = ObjectRecord{};
        o.kind = kind;
        o.state = state;
        o.x = x;
        o.y = y;
        o.value = 3;
        o.speed = 1.0f;
        o.group = 0;
        o.index = static_cast<uint16_t>(slot);
        for (int i = 0; i < 8; ++i) {
            o.trailX[i] = StoreTrail(x);
            o.trailY[i] = StoreTrail(y);
        }
        return o;
    }
    static void Frame(ObjectRecord& o, int n = 1) {
        // The object's own index, as Put stored it, is passed as its slot.
        for (int i = 0; i < n; ++i) UpdateHostile(&o, o.index);
    }
    static void FillPool() {
        // With kind 24 in state 5 in every slot, no slot is free, which the full-pool tests rely
        // on.
        for (int i = 0; i < HostilePoolSize; ++i) Put(i, 24, 5, 100, 100);
    }
};

// ---- spawning ----

TEST_F(HostileTest, SpawnFromSiteDrawsInTheWrittenOrder) {
    SiteRecord& site = Site(3, 400, 300);
    site.enemyKind = 2;
    StageNumber = 2;
    Heroine.x = 500;
    Heroine.y = 600;
    const uint32_t seed = 777;

    // Mode 0: speed, angle, x, y, facing.
    SeedRandom(seed);
    // The same seed is used twice. The first run records the draws in order, and the second lets
    // SpawnFromSite take them, so each field is checked against the draw it should come from.
    const int r0 = GetRand(10), a0 = GetRand(12), x0 = GetRand(8), y0 = GetRand(8), f0 = GetRand(1);
    SeedRandom(seed);
    MarkDrawsHere();
    SpawnFromSite(SiteSpawnIssue, &site);
    EXPECT_EQ(Draws(), 5);
    const ObjectRecord& a = HostilePool[0];
    EXPECT_EQ(a.state, HostileIssued);
    EXPECT_EQ(a.kind, 2);
    EXPECT_EQ(a.angle, 58 + a0);
    // Single rounds to float after each step: float(r0 × 0.02) is added to 1.1 in double, rounded
    // to float, and then 0.1 is taken off.
    EXPECT_EQ(a.speed, Single(static_cast<double>(Single(1.1 + static_cast<double>(Single(r0 * 0.02)))) - 0.1));
    EXPECT_EQ(a.x, 396.0f + x0);
    EXPECT_EQ(a.y, 284.0f + y0);
    EXPECT_EQ(a.facing, f0);
    EXPECT_EQ(a.group, 3);
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(a.value, 3);
    // vx is the cosine entry divided by 256, times the speed.
    EXPECT_EQ(a.vx, CosTable[a.angle] / 256 * a.speed);

    // Mode 10: speed, angle, the two launch speeds, x, y, facing.
    SeedRandom(seed);
    // The speed draw is taken and discarded to keep the stream in step; the launched angle then
    // runs from 48 to 48 + 32.
    GetRand(10);
    const int a10 = GetRand(32), sx = GetRand(32), sy = GetRand(32);
    SeedRandom(seed);
    MarkDrawsHere();
    SpawnFromSite(SiteSpawnLaunched, &site);
    EXPECT_EQ(Draws(), 7);
    const ObjectRecord& b = HostilePool[1];
    EXPECT_EQ(b.state, HostileLaunched);
    EXPECT_EQ(b.timer, 4);
    EXPECT_EQ(b.counter, 64);
    EXPECT_EQ(b.angle, 48 + a10);
    EXPECT_EQ(b.vx, CosTable[b.angle] / 256 * Single(4.0 + static_cast<double>(Single(sx * 0.1))));
    EXPECT_EQ(b.vy, SinTable[b.angle] / 256 * Single(4.0 + static_cast<double>(Single(sy * 0.1))));

    // Mode 1: x, y, facing, angle.
    SeedRandom(seed);
    // Roaming draws put x in 200..1720 and y in 80..780, and its value is (2 + 8) × 64 = 640.
    const int rx = GetRand(1520), ry = GetRand(700), rf = GetRand(1), ra = GetRand(12);
    SeedRandom(seed);
    MarkDrawsHere();
    SpawnFromSite(SiteSpawnRoaming, &site);
    EXPECT_EQ(Draws(), 4);
    const ObjectRecord& c = HostilePool[2];
    EXPECT_EQ(c.kind, HostileKindRoaming);
    EXPECT_EQ(c.spawnMode, SpawnRoaming);
    EXPECT_EQ(c.x, 200.0f + rx);
    EXPECT_EQ(c.y, 80.0f + ry);
    EXPECT_EQ(c.facing, rf);
    EXPECT_EQ(c.angle, 58 + ra);
    EXPECT_EQ(c.value, (2 + 8) * 64);
    EXPECT_EQ(RoamingActive, 1);
    EXPECT_EQ(RoamingGroup, 3);

    // Mode 2: no draw; placed by the stage's offsets from her.
    MarkDrawsHere();
    // On stage 2 the boss is placed 640 px right of her (500 → 1140) and 300 px above (600 → 300),
    // with value (2 × 5 + 90) × 20 = 2000 and group 255.
    SpawnFromSite(SiteSpawnBoss, &site);
    EXPECT_EQ(Draws(), 0);
    const ObjectRecord& d = HostilePool[3];
    EXPECT_EQ(d.kind, 32);
    EXPECT_EQ(d.x, 1140.0f);
    EXPECT_EQ(d.y, 300.0f);
    EXPECT_EQ(d.facing, 1);
    EXPECT_EQ(d.group, 255);
    EXPECT_EQ(d.value, (2 * 5 + 90) * 20);
    EXPECT_EQ(BossIndex, 3);

    // Unknown modes write nothing.
    SpawnFromSite(3, &site);
    EXPECT_EQ(HostilePool[4].state, 0);
}

TEST_F(HostileTest, AFullPoolTakesNoDrawAndTouchesNoCounter) {
    SiteRecord& site = Site(0, 400, 300);
    // spawnCount 31 makes the next spawn the 32nd, a spirit; with no free slot the count must stay
    // at 31.
    site.spawnCount = 31;
    FillPool();
    for (int mode : {0, 10, 1, 2}) {
        MarkDrawsHere();
        SpawnFromSite(mode, &site);
        EXPECT_EQ(Draws(), 0) << mode;
    }
    EXPECT_EQ(site.spawnCount, 31);
    EXPECT_EQ(site.spiritsLeft, 8);
    EXPECT_EQ(SpawnsSinceCarrier, 0);
    EXPECT_EQ(RoamingActive, 0);
    // 9999 is what BossIndex reads when no boss was placed.
    EXPECT_EQ(BossIndex, 9999);
}

TEST_F(HostileTest, SpiritsAndItemCarriers) {
    SiteRecord& site = Site(0, 400, 300);
    site.enemyKind = 1;
    // 255 spirits left means the supply never runs out over 600 spawns.
    site.spiritsLeft = 255;
    int spirits = 0, carriers = 0, firstCarrier = -1, made = 0;
    for (int i = 0; i < 600; ++i) {
        // The pool is cleared each time so every spawn lands in slot 0.
        ClearHostilePool();
        SpawnFromSite(SiteSpawnIssue, &site);
        const ObjectRecord& o = HostilePool[0];
        if (o.kind == HostileKindSpirit) {
            ++spirits;
            EXPECT_EQ(o.flag, 0);
            EXPECT_EQ(o.value, 2);
            continue;
        }
        ++made;
        if (o.flag == 1) {
            ++carriers;
            if (firstCarrier < 0) firstCarrier = made;
        }
    }
    // 600 / 32 gives 18 spirits and 582 ordinary spawns; exactly one of those carries an item, the
    // 501st.
    EXPECT_EQ(spirits, 600 / 32);  // every 32nd spawn
    EXPECT_EQ(carriers, 1);
    EXPECT_EQ(firstCarrier, 501);  // spirits do not count

    // In the last lap a site alone issues no more spirits.
    ClearHostilePool();
    // In lap 7 with spawnCount 31, the 32nd spawn comes out as an ordinary kind 1 while this is
    // the only site.
    Lap = 7;
    site.spawnCount = 31;
    SpawnFromSite(SiteSpawnIssue, &site);
    EXPECT_EQ(HostilePool[0].kind, 1);
    // A second site in state 2 brings the spirit back on the next 32nd spawn.
    Site(1, 900, 300).state = 2;
    site.spawnCount = 31;
    SpawnFromSite(SiteSpawnIssue, &site);
    EXPECT_EQ(HostilePool[1].kind, HostileKindSpirit);
}

TEST_F(HostileTest, SpeedFactorBasesAndSteps) {
    const struct {
        uint8_t kind;
        double base;
    } cases[] = {{0, 1.0}, {7, 1.0}, {1, 1.5}, {2, 1.1}, {3, 0.8}, {4, 0.8}, {5, 0.5}, {8, 0.5},
                 {26, 0.5}, {28, 0.5}, {27, 0.6}, {9, 0.0}, {30, 0.0}, {6, 0.5}, {29, 0.0}, {200, 0.0}};
    for (const auto& c : cases) {
        for (int r : {0, 5, 10}) {
            // The draw that gives r: found by trying seeds.
            uint32_t seed = 1;
            // Seeds are tried from 1 upward until the first GetRand(10) gives r; reseeding with it
            // makes RandomSpeedFactor take that same draw.
            for (;; ++seed) {
                SeedRandom(seed);
                if (GetRand(10) == r) break;
            }
            SeedRandom(seed);
            const float got = RandomSpeedFactor(c.kind);
            // The factor is base + r × 0.02 - 0.1. Kind 1 gives 1.4, 1.5 and 1.6 at r 0, 5 and 10,
            // and kinds with base 0 come out between -0.1 and 0.1.
            EXPECT_NEAR(got, c.base + r * 0.02 - 0.1, 1e-6) << int(c.kind) << " r " << r;
        }
    }
}

// ---- enemy behaviour ----

TEST_F(HostileTest, IdleAndWanderDrawsPerFrame) {
    const struct {
        const char* name;
        uint8_t kind, state;
        int32_t timer;
        int draws;
        uint8_t after;
    } cases[] = {
        {"idle, early", 0, HostileIdle, 0, 1, HostileIdle},
        {"idle, late: leaves for wander", 0, HostileIdle, 500, 2, HostileWander},
        {"leaper leaves idle at once", HostileKindLeaper, HostileIdle, 0, 2, HostileWander},
        {"wander inside, threshold not reached", 0, HostileWander, 0, 2, HostileWander},
        {"wander, threshold reached", 0, HostileWander, 600, 2, HostileIdle},
        {"leaper wanders without the threshold", HostileKindLeaper, HostileWander, 600, 1, HostileWander},
        {"issued", 0, HostileIssued, 1, 1, HostileIssued},
        {"issued ends at 72", 0, HostileIssued, 72, 0, HostileIdle},
        {"stunned", 0, HostileStunned, 5, 0, HostileStunned},
    };
    for (const auto& c : cases) {
        ResetHostiles();
        Site(0, 300, 300);
        // At x 1200 she is 900 px away, past every sight range, so only the idle and wander timing
        // decides.
        Heroine.x = 1200;  // out of every sight range
        ObjectRecord& o = Put(0, c.kind, c.state, 300, 300);
        o.timer = c.timer;
        MarkDrawsHere();
        // Idle takes 1 draw, or 2 when it leaves for wander. Wander takes 2, except a leaper's 1.
        // Issued takes 1 until timer 72, where it ends with none. Stunned takes none.
        Frame(o);
        EXPECT_EQ(Draws(), c.draws) << c.name;
        EXPECT_EQ(o.state, c.after) << c.name;
    }
}

TEST_F(HostileTest, SightAndLosingTheChase) {
    const struct {
        const char* name;
        uint8_t kind;
        float dx;
        bool pause;
        uint8_t wanderTo;  // from wander
        uint8_t chaseTo;   // from chase at the same distance
    } cases[] = {
        {"kind 0 at 239 px", 0, 239, false, HostileChase, HostileChase},
        {"kind 0 at 240 px", 0, 240, false, HostileWander, HostileChase},
        {"kind 0 at 300 px loses her", 0, 300, false, HostileWander, HostileIdle},
        {"kind 4 anywhere", 4, 1500, false, HostileChase, HostileChase},
        {"kind 26 anywhere", 26, 1500, false, HostileChase, HostileChase},
        {"kind 4 through a dialogue", 4, 100, true, HostileWander, HostileChase},
        {"kind 0 in a dialogue", 0, 100, true, HostileWander, HostileIdle},
        {"kind 8 at 96 px", 8, 96, false, HostileWander, HostileChase},
        {"kind 8 at 256 px", 8, 256, false, HostileWander, HostileIdle},
        {"kind 5 at 199 px", 5, 199, false, HostileChase, HostileChase},
    };
    for (const auto& c : cases) {
        for (uint8_t from : {HostileWander, HostileChase}) {
            ResetHostiles();
            // With the territory widened to 5000, staying inside it never decides the state; only
            // distance and pause do.
            Site(0, 300, 300).areaRx = 5000;
            MessageState.EventPause = c.pause ? 1 : 0;
            ObjectRecord& o = Put(0, c.kind, from, 300, 300);
            o.timer = 10;
            Heroine.x = 300 + c.dx;
            Heroine.y = 300;
            Frame(o);
            // Kind 0 starts a chase under 240 px and keeps one at 240 but loses her at 300. Kinds
            // 4 and 26 see her anywhere, and kind 4 keeps, but does not start, a chase through a
            // dialogue. Kind 8 starts none at 96 px and drops a chase at 256.
            EXPECT_EQ(o.state, from == HostileWander ? c.wanderTo : c.chaseTo)
                << c.name << (from == HostileWander ? ", wandering" : ", chasing");
        }
    }
}

TEST_F(HostileTest, AKindTwoAlertsItsGroupAndHoldsOn) {
    Site(0, 300, 300);
    ObjectRecord& scout = Put(0, 2, HostileWander, 300, 300);
    ObjectRecord& mate = Put(1, 2, HostileIdle, 320, 300);
    ObjectRecord& other = Put(2, 2, HostileIdle, 320, 300);
    other.group = 1;
    ObjectRecord& dead = Put(3, 2, HostileIdle, 320, 300);
    dead.value = 0;
    Heroine.x = 400;
    Heroine.y = 300;
    // A kind 2 that sees her puts the live members of its group into the chase; a hostile from
    // group 1, or one with value 0, stays idle.
    Frame(scout);
    EXPECT_EQ(scout.state, HostileChase);
    EXPECT_EQ(mate.state, HostileChase);
    EXPECT_EQ(other.state, HostileIdle);
    EXPECT_EQ(dead.state, HostileIdle);

    // Far away and in a dialogue, it keeps chasing for its first 240 frames.
    Heroine.x = 3000;
    MessageState.EventPause = 1;
    // At timer 239 one more frame keeps the chase; the next drops it to idle, since she is far
    // away and a dialogue is open.
    mate.timer = 239;
    Frame(mate);
    EXPECT_EQ(mate.state, HostileChase);
    Frame(mate);
    EXPECT_EQ(mate.state, HostileIdle);
}

TEST_F(HostileTest, ChargerAndShooter) {
    Site(0, 300, 300);
    Heroine.x = 400;
    Heroine.y = 300;
    // The charger aims on its first two frames only and rushes at four times its speed.
    ObjectRecord& c = Put(0, HostileKindCharger, HostileChase, 300, 300);
    // The first two frames take two draws, the aim, and the next ten take none; vx is then above
    // 2.
    MarkDrawsHere();
    Frame(c, 2);
    EXPECT_EQ(Draws(), 2);
    Frame(c, 10);
    EXPECT_EQ(Draws(), 0);
    EXPECT_GT(c.vx, 2.0f);
    // At timer 151 the rush ends and the charger goes idle.
    c.timer = 151;
    Frame(c);
    EXPECT_EQ(c.state, HostileIdle);

    // Kind 5 fires its aimed shot at chase frame 48, 348, ...
    ObjectRecord& s = Put(1, 5, HostileChase, 300, 300);
    // The first frame leaves slot 2 empty; the second, chase frame 48, fires into slot 2, the
    // first free slot.
    s.timer = 47;
    Frame(s);
    EXPECT_EQ(HostilePool[2].state, 0);
    Frame(s);
    const ObjectRecord& shot = HostilePool[2];
    EXPECT_EQ(shot.kind, HostileKindAimedShot);
    EXPECT_EQ(shot.value, 99);
    EXPECT_EQ(shot.group, 255);
    EXPECT_GT(shot.vx, 2.9f);  // toward her, to the right
}

// ---- launched, carried, thrown, drawn in ----

TEST_F(HostileTest, LaunchedBouncesRegainsAndRecovers) {
    ObjectRecord& o = Put(0, 0, HostileLaunched, 300, FloorTop - 12);
    // Falling just above the floor, it bounces up at no less than 4 px a frame.
    o.vy = 1.0f;
    o.timer = 3;
    o.value = 1;
    Frame(o);
    EXPECT_EQ(o.vy, -4.0f);  // at least 4 upward
    EXPECT_EQ(o.value, 1);

    // At timer 31 it regains a unit of value (1 → 2); at 61 a value of 5 stays 5.
    o.timer = 31;
    Frame(o);
    EXPECT_EQ(o.value, 2);
    o.value = 5;
    o.timer = 61;
    Frame(o);
    EXPECT_EQ(o.value, 5);

    // Recovery after 600 frames, kind 3 after 300.
    for (uint8_t kind : {0, 3}) {
        ObjectRecord& r = Put(1, kind, HostileLaunched, 300, 300);
        // One frame short of recovery, the first update keeps it launched and the second makes it
        // idle, with value 3 for kind 0 and 9 for kind 3.
        r.timer = kind == 3 ? 300 : 600;
        Frame(r);
        EXPECT_EQ(r.state, HostileLaunched);
        Frame(r);
        EXPECT_EQ(r.state, HostileIdle) << int(kind);
        EXPECT_EQ(r.value, kind == 3 ? 9 : 3);
    }
}

TEST_F(HostileTest, CarriedObjectsAreLetGoOrThrown) {
    // The carried object is tied to this field object, PlayerSidePool slot 7, through param 7.
    ObjectRecord& field = PlayerSidePool[7];
    field.state = 1;
    field.kind = 2;
    field.index = 0;
    field.x = 660;
    field.y = FloorTop - 43;

    // Not catching any more: let go, G(28) then G(12).
    ObjectRecord& o = Put(0, 0, HostileCarried, 700, 700);
    o.param = 7;
    // She is standing, not catching, so the carried object is let go: two draws, then launched
    // with value 5 and an angle from 50 to 78.
    Heroine.state = HeroineStanding;
    MarkDrawsHere();
    Frame(o);
    EXPECT_EQ(Draws(), 2);
    EXPECT_EQ(o.state, HostileLaunched);
    EXPECT_EQ(o.value, 5);
    EXPECT_GE(o.angle, 50);
    EXPECT_LE(o.angle, 78);

    // A field slot out of the pool lets go too.
    ObjectRecord& lost = Put(1, 0, HostileCarried, 700, 700);
    // param 255 names no pool slot, so the object is let go even while she catches (kind 2).
    lost.param = 255;
    Heroine.state = HeroineActing;
    Heroine.kind = 2;
    Frame(lost);
    EXPECT_EQ(lost.state, HostileLaunched);

    // The throw: G(16) then the direction's draw; up and right aims at 30..34.
    const struct {
        unsigned buttons;
        int lo, hi;
    } throws[] = {{BtnRight | BtnUp, 30, 34},  {BtnRight | BtnDown, 222, 226}, {BtnRight, 1, 4},
                  {BtnLeft | BtnUp, 94, 98},   {BtnLeft | BtnDown, 158, 162},  {BtnLeft, 124, 127},
                  {BtnUp, 62, 66},             {BtnDown, 190, 194},            {0, 1, 4}};
    // Angles run 256 to a turn with 64 straight up. Up-right aims at 30..34, around 32, and left
    // at 124..127; with no direction held and facing 0 it throws forward at 1..4.
    for (const auto& t : throws) {
        ObjectRecord& c = Put(2, 0, HostileCarried, 700, 700);
        c.param = 7;
        Heroine.state = HeroineActing;
        Heroine.kind = 3;
        Heroine.facing = 0;
        Hold(0);
        Hold(t.buttons);
        MarkDrawsHere();
        Frame(c);
        EXPECT_EQ(Draws(), 2) << t.buttons;
        EXPECT_EQ(c.state, HostileThrown) << t.buttons;
        EXPECT_GE(c.angle, t.lo) << t.buttons;
        EXPECT_LE(c.angle, t.hi) << t.buttons;
        // Every throw leaves at speed 12 or more.
        EXPECT_GE(c.speed, 12.0f);
    }
}

TEST_F(HostileTest, AThrownObjectThatStrikesTheEdgeIsLaunched) {
    ObjectRecord& o = Put(0, 0, HostileThrown, 30, 300);
    // Moving 12 px a frame left from x 30, it strikes the edge, takes two draws, and comes back
    // launched at x 20 with value 5.
    o.vx = -12;
    MarkDrawsHere();
    Frame(o);
    EXPECT_EQ(Draws(), 2);
    EXPECT_EQ(o.state, HostileLaunched);
    EXPECT_EQ(o.x, 20.0f);  // h + 8
    EXPECT_EQ(o.counter, 47);  // 48, counted down at the end of the update
    EXPECT_EQ(o.value, 5);

    // The roaming enemy meets only the edges, with its 96 px box.
    ObjectRecord& r = Put(1, HostileKindRoaming, HostileHalt, 1200, 300);
    r.spawnMode = SpawnRoaming;
    CollideHostileWithMap(&r);
    // Only the right edge limits it: 40 × 32 - 48 - 133 = 1099.
    EXPECT_EQ(r.x, static_cast<float>(40 * 32 - 48 - 133));
}

TEST_F(HostileTest, SpiritsDrawnInFollowTheGathering) {
    Partner.x = 500;
    Partner.y = 300;
    Partner.state = PartnerActing;
    Partner.kind = 5;
    // The partner's angle counts spirits drawn in; two more would pass 255, so it stops there.
    Partner.angle = 254;
    ObjectRecord& near = Put(0, HostileKindSpirit, HostileWander, 520, 300);
    ObjectRecord& far = Put(1, HostileKindSpirit, HostileWander, 700, 300);
    ObjectRecord& enemy = Put(2, 0, HostileWander, 520, 300);
    ObjectRecord& third = Put(3, HostileKindSpirit, HostileIdle, 480, 300);
    // With range 100, near (20 px from the partner) and third (20 px) are drawn in; far (200 px)
    // and the ordinary enemy are not.
    AttractSpirits(&Partner, 100);
    EXPECT_EQ(near.state, HostileDrawnIn);
    EXPECT_EQ(third.state, HostileDrawnIn);
    EXPECT_EQ(far.state, HostileWander);
    EXPECT_EQ(enemy.state, HostileWander);
    EXPECT_EQ(Partner.angle, 255);  // counted up to 255 and held

    AttractSpirits(&Partner, 100);  // already drawn in: not counted again
    Frame(near);
    EXPECT_EQ(near.counter, 1);  // held at 2, then the end-of-update step
    EXPECT_EQ(near.state, HostileDrawnIn);

    // The fusion takes it.
    Heroine.state = HeroineActing;
    // Heroine action kind 11 at timer 16 is the fusion; a drawn-in spirit updated then is removed
    // (state 0).
    Heroine.kind = 11;
    Heroine.timer = 16;
    Frame(near);
    EXPECT_EQ(near.state, 0);

    // The gathering over: released, G(32) then G(96).
    Heroine.state = HeroineStanding;
    Partner.state = PartnerIdle;
    MarkDrawsHere();
    // A released spirit takes two draws and is launched at speed 10 or more.
    Frame(third);
    EXPECT_EQ(Draws(), 2);
    EXPECT_EQ(third.state, HostileLaunched);
    EXPECT_GE(third.speed, 10.0f);

    EXPECT_TRUE(AnySpiritAlive());
    // With SpecialTimer set, AnySpiritAlive reports false even with a spirit in the pool.
    SpecialTimer = 5;
    EXPECT_FALSE(AnySpiritAlive());
}

TEST_F(HostileTest, TheClearTakesEverySpiritWithABurst) {
    // While the clear counts down, a spirit is removed with four draws and one effect of kind 1,
    // and a halted enemy is left as it is.
    ClearCountdown = 1;
    ObjectRecord& s = Put(0, HostileKindSpirit, HostileWander, 300, 300);
    ObjectRecord& e = Put(1, 0, HostileHalt, 300, 300);
    MarkDrawsHere();
    Frame(s);
    EXPECT_EQ(Draws(), 4);
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(LiveEffects(1), 1);
    Frame(e);
    EXPECT_EQ(e.state, HostileHalt);
}

// ---- the hit on the heroine ----

TEST_F(HostileTest, FaithCutPerStage) {
    const struct {
        int32_t stage, faith, after;
        uint8_t state;
    } cases[] = {
        {0, 1000, 650, HeroineKnockedBack}, {0, 180, 117, HeroineKnockedBack}, {2, 100, 65, HeroineKnockedBack},
        {3, 1000, 500, HeroineKnockedBack}, {5, 999, 499, HeroineKnockedBack}, {6, 1000, 400, HeroineKnockedBack},
        {7, 51200, 20480, HeroineKnockedBack}, {0, 99, 0, HeroineDefeated},
    };
    // Stage 0 keeps 65% of faith (1000 → 650, 180 → 117), and stage 2 the same. Stages 3 and 5
    // keep half (999 → 499), and stages 6 and 7 keep 40% (51200 → 20480). At stage 0, 99 drops to
    // 0 and defeats her.
    for (const auto& c : cases) {
        ResetHostiles();
        StageNumber = c.stage;
        Heroine.value = c.faith;
        ObjectRecord& o = Put(0, 0, HostileHalt, Heroine.x + 10, Heroine.y);
        Frame(o);
        EXPECT_EQ(Heroine.value, c.after) << c.stage << " " << c.faith;
        EXPECT_EQ(Heroine.state, c.state) << c.stage << " " << c.faith;
        // The object is 10 px to her right, so she is pushed left at vx -3; a defeat leaves vx 0
        // and adds a 48-frame HitStop.
        EXPECT_EQ(Heroine.vx, c.state == HeroineDefeated ? 0.0f : -3.0f);  // away from the object
        EXPECT_EQ(HeroineWasHit, 1);
        EXPECT_EQ(HitStop, c.state == HeroineDefeated ? 48 : 0);
    }
    ResetHostiles();
    // With OptionA 1, one hit defeats her even at full faith, with vy -8.
    ProgressBlock.OptionA = 1;
    Frame(Put(0, 0, HostileHalt, Heroine.x - 10, Heroine.y));
    EXPECT_EQ(Heroine.state, HeroineDefeated);
    EXPECT_EQ(Heroine.vy, -8.0f);
}

// A cross beam in its striking state, turned by `angle`; frozen, so it stays without a boss.
void CrossBeam(ObjectRecord& o, uint8_t angle) {
    o.kind = HostileKindCrossBeam;
    o.state = 1;
    o.angle = angle;
    o.freeze = 1;
}

TEST_F(HostileTest, WhenAHitCounts) {
    const struct {
        const char* name;
        std::function<void(ObjectRecord&)> setUp;
        bool hits;
    } cases[] = {
        {"halted, touching", [](ObjectRecord&) {}, true},
        {"frozen: its timer stands, it still hurts", [](ObjectRecord& o) { o.freeze = 3; }, true},
        {"issued", [](ObjectRecord& o) { o.state = HostileIssued; }, false},
        {"launched", [](ObjectRecord& o) { o.state = HostileLaunched; }, false},
        {"dialogue", [](ObjectRecord&) { MessageState.EventPause = 1; }, false},
        {"map editor", [](ObjectRecord&) { SceneId = SceneMapEditor; }, false},
        {"cleared", [](ObjectRecord&) { ClearCountdown = 1; }, false},
        {"invulnerable", [](ObjectRecord&) { Heroine.counter = 1; }, false},
        {"recovering", [](ObjectRecord&) { RecoveryTimer = 1; }, false},
        {"knocked back", [](ObjectRecord&) { Heroine.state = HeroineKnockedBack; }, false},
        {"16 px aside", [](ObjectRecord& o) { o.x = Heroine.x + 16; }, false},
        {"15.9 px aside", [](ObjectRecord& o) { o.x = Heroine.x + 15.9f; }, true},
        {"18 px below", [](ObjectRecord& o) { o.y = Heroine.y + 18; }, false},
        {"hazard", [](ObjectRecord& o) { o.kind = HostileKindHazard; o.state = 1; o.value = 999999; }, true},
        {"blast box 22", [](ObjectRecord& o) { o.kind = 14; o.state = 1; o.x = Heroine.x + 29; }, true},
        {"kind past the list: box 8", [](ObjectRecord& o) { o.kind = 200; o.x = Heroine.x + 15.9f; }, true},
        {"kind past the list: 16 px aside", [](ObjectRecord& o) { o.kind = 200; o.x = Heroine.x + 16; }, false},
        // The cross beam's box is 120 wide and 68 high when level, turned when upright.
        {"level cross beam, 100 px aside", [](ObjectRecord& o) { CrossBeam(o, 0); o.x = Heroine.x + 100; }, true},
        {"level cross beam, 100 px below", [](ObjectRecord& o) { CrossBeam(o, 128); o.y = Heroine.y + 100; }, false},
        {"upright cross beam, 100 px aside", [](ObjectRecord& o) { CrossBeam(o, 64); o.x = Heroine.x + 100; }, false},
        {"upright cross beam, 100 px below", [](ObjectRecord& o) { CrossBeam(o, 192); o.y = Heroine.y + 100; }, true},
        {"roaming at 89 px",
         [](ObjectRecord& o) {
             o.spawnMode = SpawnRoaming;
             o.kind = HostileKindRoaming;
             o.x = Heroine.x + 89;
         },
         true},
        {"roaming at 90 px",
         [](ObjectRecord& o) {
             o.spawnMode = SpawnRoaming;
             o.kind = HostileKindRoaming;
             o.x = Heroine.x + 90;
         },
         false},
    };
    for (const auto& c : cases) {
        ResetHostiles();
        // Each case starts from a halted kind 0 right on top of her with timer 5, then applies its
        // change.
        ObjectRecord& o = Put(0, 0, HostileHalt, Heroine.x, Heroine.y);
        o.timer = 5;
        c.setUp(o);
        // Timer and freeze are read after the case's change, so a frozen case can check that its
        // timer stood still.
        const int32_t timer = o.timer;
        const bool frozen = o.freeze > 0;
        Frame(o);
        // 15.9 px aside hits and 16 misses, so the box edge is exclusive. Kind 200 falls back to
        // box 8 with the same edge, kind 14's box reaches 29 px, and the roaming enemy hits at 89
        // and misses at 90.
        EXPECT_EQ(HeroineWasHit == 1, c.hits) << c.name;
        if (frozen) {
            EXPECT_EQ(o.timer, timer) << c.name;
        }
    }
}

// ---- dying ----

TEST_F(HostileTest, TheRoamingEnemyAndTheBossDie) {
    ObjectRecord& roaming = Put(0, HostileKindRoaming, HostileLaunched, 900, 300);
    roaming.spawnMode = SpawnRoaming;
    RoamingActive = 1;
    ObjectRecord& boss = Put(1, HostileKindBossFirst, HostileLaunched, 1200, 300);
    boss.spawnMode = SpawnBoss;
    BossIndex = 1;
    BossPhase = 2;
    // 129 updates while launched (f from 0 to 128) keep the boss alive; the 130th kills it.
    for (int f = 0; f <= 128; ++f) {
        Frame(boss);
        ASSERT_EQ(boss.state, HostileLaunched) << f;
    }
    EXPECT_GT(boss.x, 1200.0f);  // thrown away from her
    MarkDrawsHere();
    Frame(boss);
    EXPECT_EQ(boss.state, 0);
    // The boss's death sets BossPhase to -1 and a 16-frame flash, and leaves RoamingActive alone.
    EXPECT_EQ(BossPhase, -1);
    EXPECT_EQ(FlashRemaining, 16);
    EXPECT_EQ(RoamingActive, 1);  // the roaming enemy still lives

    const float x = roaming.x;
    for (int f = 0; f <= 128; ++f) Frame(roaming);
    // The roaming enemy does not move while dying, and its death clears RoamingActive.
    EXPECT_EQ(roaming.x, x);  // it stays where it is
    Frame(roaming);
    EXPECT_EQ(roaming.state, 0);
    EXPECT_EQ(RoamingActive, 0);
}

// ---- group operations ----

TEST_F(HostileTest, StunAllHostilesDrawsPerObject) {
    Put(0, 0, HostileIdle, 100, 100);
    Put(1, 0, HostileLaunched, 100, 100);
    Put(2, 0, HostileHalt, 100, 100);
    Put(5, HostileKindHazard, 1, 100, 100);
    MarkDrawsHere();
    StunAllHostiles();
    // Three draws for the three objects stunned; the launched one is skipped and keeps its state,
    // and the halted one ends with timer 16 or less.
    EXPECT_EQ(Draws(), 3);
    EXPECT_EQ(HostilePool[0].state, HostileStunned);
    EXPECT_EQ(HostilePool[1].state, HostileLaunched);
    EXPECT_EQ(HostilePool[5].state, HostileStunned);
    EXPECT_LE(HostilePool[2].timer, 16);
}

TEST_F(HostileTest, SteeringTurnsTowardTheTarget) {
    // Moving right, the target straight above: each step turns it up by a bounded amount.
    ObjectRecord& o = Put(0, 12, 1, 300, 300);
    ObjectRecord target{};
    target.x = 300;
    target.y = 100;
    o.vx = 3;
    o.speed = 3;
    o.timer = 10;
    // At timer 10 one step turns it upward by less than 16 angle units; at timer 100 the same call
    // changes nothing.
    SteerToward(&o, &target, 1, 100, 4, 1, 16);
    EXPECT_LT(o.vy, 0.0f);
    EXPECT_GT(o.angle, 0);
    EXPECT_LT(o.angle, 16);
    // Outside its window it does nothing.
    const float vy = o.vy;
    o.timer = 100;
    SteerToward(&o, &target, 1, 100, 4, 1, 16);
    EXPECT_EQ(o.vy, vy);
    // Turned often enough it heads for the target.
    o.timer = 10;
    for (int i = 0; i < 60; ++i) SteerTowardWeighted(&o, &target, 1, 100, 4, 1, 16);
    // Sixty weighted steps bring it within 3 of angle 64, straight up toward the target.
    EXPECT_NEAR(o.angle, 64, 3);
}

// ---- attack objects ----

TEST_F(HostileTest, AimedShotsLiveTheirSpanAndAVolleyStopsAtAFullPool) {
    // The source is a copy of slot 0's record, and slot 0 is then freed so the shot lands there.
    ObjectRecord source = Put(0, 26, HostileChase, 400, 300);
    source.facing = 1;
    HostilePool[0].state = 0;
    Heroine.x = 200;
    Heroine.y = 326;
    MarkDrawsHere();
    SpawnBossAttack(1, &source, 0);
    EXPECT_EQ(Draws(), 0);
    ObjectRecord& shot = HostilePool[0];
    EXPECT_EQ(shot.kind, HostileKindRoamingShot);
    // The shot starts 42 px ahead of the source in its facing (400 → 358), at her y of 326, with
    // angle 129.
    EXPECT_EQ(shot.x, 358.0f);
    EXPECT_EQ(shot.y, 326.0f);
    EXPECT_NEAR(shot.vx, -3.0f, 0.01f);  // toward her, one step off the straight line
    EXPECT_EQ(shot.angle, 129);
    // 129 updates keep the shot alive; the 130th ends it.
    for (int f = 0; f <= 128; ++f) Frame(shot);
    EXPECT_EQ(shot.state, 1);
    Frame(shot);
    EXPECT_EQ(shot.state, 0);

    SpawnBossAttack(0, &source, 0);
    shot.state = HostileStunned;  // any other state ends it at once
    Frame(shot);
    EXPECT_EQ(shot.state, 0);

    // Every slot but the last is filled, so the first volley can take only that slot and the
    // second must not overwrite it.
    for (int i = 0; i < HostilePoolSize - 1; ++i) Put(i, 24, 5, 0, 0);
    SpawnBossAttack(0, &source, 0);
    SpawnBossAttack(0, &source, 0);
    EXPECT_EQ(HostilePool[HostilePoolSize - 1].kind, HostileKindAimedShot);
}

// ---- territories from outside ----

TEST_F(HostileTest, ExtremeTerritoriesStayDefined) {
    const int32_t values[] = {INT32_MIN, -1, 0, 1 << 30, INT32_MAX};
    for (uint8_t areaKind : {0, 1, 2, 3})
        for (int32_t v : values)
            for (int16_t level : {0, 1000, 2000}) {
                ResetHostiles();
                SiteRecord& s = Site(0, 300, 300);
                s.areaKind = areaKind;
                // Every territory field gets the same extreme, from INT32_MIN to INT32_MAX, for
                // each area kind and level; 20 frames of a wanderer and a leaper must leave both
                // positions finite.
                s.areaX = s.areaY = s.areaRx = s.areaRy = v;
                s.level = level;
                ObjectRecord& o = Put(0, 1, HostileWander, 300, 300);
                o.group = static_cast<uint8_t>(v & 0xff);  // some groups name no site
                ObjectRecord& leaper = Put(1, HostileKindLeaper, HostileWander, 300, 300);
                Frame(o, 20);
                Frame(leaper, 20);
                EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y));
                EXPECT_TRUE(std::isfinite(leaper.x) && std::isfinite(leaper.y));
            }
}

// ---- the boss door ----

class BossDoorTest : public HostileTest {
protected:
    void SetUp() override {
        HostileTest::SetUp();
        PrepareDoor();
    }
    // Stage H's last lap: the door where she stands, the arena barriers and the wall away.
    static void PrepareDoor() {
        ResetHostiles();
        Lap = 7;
        StageNumber = 7;
        BuildStageMessages();
        // The door chips sit at column 20, rows 22 to 24, under her standing spot at x 640 (640 /
        // 32 = 20). Barrier chips go at columns 30 and 31 of row 20, and a stage H wall chip at
        // (5, 5).
        for (int r = 22; r <= 24; ++r) ActorTest::Put(20, r, ChipBossDoor);
        ActorTest::Put(30, 20, ChipBarrierFirst);
        ActorTest::Put(31, 20, ChipBarrierLast);
        ActorTest::Put(5, 5, ChipStageHWall);
    }
};

TEST_F(BossDoorTest, TheDoorClosesTheArenaAndIssuesTheBoss) {
    // Message state is cleared so the boss's message is the only one open.
    MessageState = MessageStateRecord{};
    StartBossBattle();
    EXPECT_EQ(MapChip(20, 23), 0);
    // The door opens to chip 0, and the barrier chips become 166 and 169.
    EXPECT_EQ(MapChip(30, 20), 166);
    EXPECT_EQ(MapChip(31, 20), 169);
    EXPECT_EQ(MapChip(5, 5), ChipStageHWallOpen);
    EXPECT_EQ(BossPhase, 1);
    ASSERT_EQ(BossIndex, 0);
    EXPECT_EQ(HostilePool[0].kind, 37);
    EXPECT_EQ(HostilePool[0].spawnMode, SpawnBoss);
    EXPECT_EQ(MessageState.MessageKind, 5);
    EXPECT_EQ(MessageState.MessageId, 0);
    EXPECT_EQ(MessageState.EventPause, 1);
    // Once out, no second boss.
    BossPhase = 2;
    StartBossBattle();
    EXPECT_EQ(HostilePool[1].state, 0);
}

TEST_F(BossDoorTest, NothingHappensBeforeItsTime) {
    const struct {
        const char* name;
        std::function<void()> setUp;
    } cases[] = {
        {"lap 6", [] { Lap = 6; }},
        {"gathering", [] { Partner.state = PartnerActing; Partner.kind = 5; }},
        {"away from the door", [] { Heroine.x = 400; }},
        {"a barrier in her box", [] { ActorTest::Put(19, 23, ChipBarrierFirst); }},
        {"a wall before the door", [] { ActorTest::Put(19, 24, 1); }},
    };
    // Each case leaves one condition unmet: lap 6, a gathering under way, her x at 400 away from
    // column 20, a barrier chip inside her box, or a wall chip just before the door. In each case
    // the door and BossPhase 0 must stay.
    for (const auto& c : cases) {
        PrepareDoor();
        c.setUp();
        StartBossBattle();
        EXPECT_EQ(BossPhase, 0) << c.name;
        EXPECT_EQ(MapChip(20, 23), ChipBossDoor) << c.name;
    }
}

TEST_F(BossDoorTest, TheBossWaitsForAFreeSlot) {
    FillPool();
    MarkDrawsHere();
    StartBossBattle();
    EXPECT_EQ(Draws(), 0);
    EXPECT_EQ(BossPhase, 0);
    EXPECT_EQ(BossIndex, 9999);
    EXPECT_EQ(MapChip(20, 23), ChipBossDoor);  // the door stays for the next frame
    EXPECT_EQ(MessageState.MessageOpen, 0);
    // Freeing slot 300 alone lets the next call issue the boss there.
    HostilePool[300].state = 0;
    StartBossBattle();
    EXPECT_EQ(BossPhase, 1);
    EXPECT_EQ(BossIndex, 300);
}

}  // namespace
