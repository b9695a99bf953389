/*
 * Checks the boss attack spawner SpawnBossAttack and the per-frame behaviour UpdateAttackObject
 * against one fixed scene: the boss live in hostile slot 0 at (700, 250) facing left with timer
 * 70, and the heroine at (400, 300). Spawn tests clear the slots they read, call the spawner, and
 * compare each field with values worked by hand on a 256-step angle circle. Behaviour tests step a
 * single object through Frame, which runs the behaviour and then advances its timer. Because the
 * tests expect each spawn to take the lowest free slot, most of them clear slots 1 onward first.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/resource_table.h"
#include "stage/attack_objects.h"
#include "stage/stage_math.h"
#include "stage_fixture.h"

namespace {

// One unit of the 256-step angle circle in radians, so angle 64 is a quarter turn and angle 128 a
// half turn.
constexpr double Step = 6.283185307179586 / 256;

double Cos(int a) { return std::cos(a * Step); }
// With the sign flipped, angle 64 gives Sin = -1: it points up the screen, as the spawner's angles
// do.
double Sin(int a) { return -std::sin(a * Step); }  // y grows downward

// The value GetRand(max) will give next, the generator left as it was.
int32_t NextDraw(int32_t max) {
    // Restoring the generator lets a test learn the coming draw without spending it, so the spawn
    // under test still receives that same value.
    const RandomState saved = Random;
    const int32_t v = GetRand(max);
    Random = saved;
    return v;
}

class AttackTest : public StageTest {
protected:
    // The boss timer of 70 matters because some patterns read it. BossIndex 0 names slot 0 so the
    // patterns that mirror with the boss can find it.
    void SetUp() override {
        StageTest::SetUp();
        SceneId = SceneStage;
        SceneFrame = 250;
        Heroine.x = 400;
        Heroine.y = 300;
        Heroine.value = 1000;
        // The boss in slot 0, facing left, in its attack.
        ObjectRecord& b = HostilePool[0];
        b.kind = 33;
        b.state = 4;
        b.spawnMode = 2;
        b.x = 700;
        b.y = 250;
        b.facing = 1;
        b.timer = 70;
        BossIndex = 0;
        std::memset(SoundCooldowns, 0, sizeof SoundCooldowns);
    }
    // Returns a reference, so `Boss() = src` replaces the live boss record itself.
    static ObjectRecord& Boss() { return HostilePool[0]; }

    // One frame as the hostile update runs it: the behaviour, then the timer.
    static void Frame(ObjectRecord& o) {
        // The cooldowns are cleared before each frame, so Played reports only sounds started
        // during this frame.
        std::memset(SoundCooldowns, 0, sizeof SoundCooldowns);
        UpdateAttackObject(&o);
        // The timer advances after the behaviour, so a frame run at timer t acts on t. This is why
        // tests record o.timer before calling Frame.
        ++o.timer;
    }
    // A positive cooldown is taken to mean the sound started.
    static bool Played(int id) { return SoundCooldowns[id] > 0; }

    static int LiveHostiles() {
        int n = 0;
        for (const ObjectRecord& o : HostilePool) n += o.state != 0;
        return n;
    }
    static int LiveEffects(uint8_t kind) {
        int n = 0;
        for (const ObjectRecord& e : EffectPool) n += e.state != 0 && e.kind == kind;
        return n;
    }
    // Leaves no free slot from `first` to the end of the pool with live kind-24 records; slots
    // below `first` keep whatever they hold.
    static void FillPoolFrom(int first) {
        for (int i = first; i < HostilePoolSize; ++i) {
            HostilePool[i] = ObjectRecord{};
            HostilePool[i].kind = 24;
            HostilePool[i].state = 5;
        }
    }
};

// ---- spawns ----

struct PatternCase {
    // `n` is the object's index within its volley, passed through to the spawner.
    int pattern, n;
    uint8_t kind, state, param;
    int angle;        // -1: the case computes it from its draw
    float speed;
    double vx, vy;
    double x, y;
    int32_t hp;
    // The number of random draws the spawn is expected to take.
    int draws;
};

TEST_F(AttackTest, EachPatternWritesItsObject) {
    // SceneFrame 250, faith 1000, the boss at (700, 250) facing left (s = -1) with timer 70.
    const double hx = 400, hy = 300;
    // Pattern 7's ring-trap n = 47: m = 37, angle 140, k = 1.5.
    const double trapX = hx - 192 * Cos(140), trapY = hy - 192 * Sin(140);
    // Worked examples: pattern 5 with n 4 mirrors vx to -20·Cos(248) for a boss facing left, and
    // pattern 14 starts two steps of vx = -12 out, at 700 - 24 = 676. The ring-trap's position
    // lies 192 back from her along angle 140.
    const PatternCase cases[] = {
        {3, 1, 11, 1, 0, 10, 8, 8 * Cos(10), 8 * Sin(10), 700, 250, 999999, 0},
        {5, 4, 13, 1, 0, 248, 20, -20 * Cos(248), 20 * Sin(248), 700, 250, 20, 0},
        {5, 13, 13, 1, 1, 128, -2, 2, 0, 764, 106, 20, 0},
        {6, 0, 14, 1, 0, 0, 0, 0, 0, 700, 250, 999999, 0},
        {7, 2, 15, 1, 0, 232, 10, 10 * Cos(232), 10 * Sin(232), 700 + 20 * Cos(232), 250 + 20 * Sin(232),
         999999, 0},
        {7, 47, 15, 1, 1, 140, 0, 0, 0, trapX, trapY, 999999, 0},
        {8, 1, 16, 1, 0, 40, 9, 9 * Cos(40) - 1.5, 9 * Sin(40) - 2.5, 700 + 2 * (9 * Cos(40) - 1.5),
         250 + 2 * (9 * Sin(40) - 2.5), 999999, 0},
        // u = 1000 * 37 + 250 * 143 = 72750: u mod 24 = 6, u mod 128 = 46.
        {9, 12, 17, 5, 0, 104, 20, 20 * Cos(104), 20 * Sin(104), 1300, 328, 999999, 0},
        {11, 2, 19, 5, 2, 0, 6, 0, 0, 700, 250, 999999, 0},
        // (250 + 8 * 31) mod 256 = 242.
        {12, 31, 20, 5, 15, 0, 1.5f, 1.5 * Cos(242), 1.5 * Sin(242), 700 + 1.5 * Cos(242),
         250 + 1.5 * Sin(242), 999999, 0},
        {12, 105, 20, 1, 5, 1, 1.5f, 1.5 * Cos(34), 1.5 * Sin(34), 700 + 1.5 * Cos(34), 250 + 1.5 * Sin(34),
         999999, 0},
        {14, 0, 22, 1, 0, 128, 0, -12, 0, 676, 250, 999999, 0},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " n " << c.n);
        // Slot 0 holds the boss, so clearing slot 1 keeps it the first free slot for every case.
        HostilePool[1] = ObjectRecord{};
        MarkDrawsHere();
        SpawnBossAttack(c.pattern, &Boss(), c.n);
        // Every row expects zero draws, so none of these patterns may use the generator with these
        // inputs.
        EXPECT_EQ(Draws(), c.draws);
        const ObjectRecord& o = HostilePool[1];
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.state, c.state);
        EXPECT_EQ(o.param, c.param);
        EXPECT_EQ(o.angle, c.angle);
        EXPECT_EQ(o.speed, c.speed);
        EXPECT_NEAR(o.vx, c.vx, 1e-3);
        EXPECT_NEAR(o.vy, c.vy, 1e-3);
        EXPECT_NEAR(o.x, c.x, 1e-3);
        EXPECT_NEAR(o.y, c.y, 1e-3);
        EXPECT_EQ(o.value, c.hp);
        EXPECT_EQ(o.group, 255);
        EXPECT_EQ(o.index, 1);
        EXPECT_EQ(o.spawnMode, 0);
        EXPECT_EQ(o.timer, 0);
        EXPECT_EQ(o.counter, 0);
        // Only pattern 9 is expected to keep the boss's facing.
        EXPECT_EQ(o.facing, c.pattern == 9 ? 1 : 0);
    }
}

// Each of patterns 4, 10 and 15 is expected to take exactly one draw and derive its angle from it.
TEST_F(AttackTest, DrawnPatternsTakeOneWordEach) {
    struct Drawn {
        int pattern, n, max;
        int (*angle)(int draw);
        uint8_t kind;
        float speed;
        double velocityScale, xOffset, yOffset;  // from the boss; velocity along `angle`
        double spread;                            // vx times this
    };
    const Drawn cases[] = {
        // 80 + (r + 8) * -1.
        {4, 3, 2, [](int r) { return 72 - r; }, 12, 3, 6, 15, -20, 1},
        {10, 2, 3, [](int r) { return r + 32; }, 18, 6, 6, 0, 0, 1},
        // 48 + r - 8, mirrored for a boss facing left.
        {15, 1, 12, [](int r) { return 88 - r; }, 23, 6.5f, 6.5, 0, 0, 0.5},
    };
    for (const Drawn& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern);
        HostilePool[1] = ObjectRecord{};
        // The angle is predicted before spawning. For example, pattern 4 with a draw of 1 gives 72
        // - 1 = 71.
        const int a = c.angle(NextDraw(c.max));
        MarkDrawsHere();
        SpawnBossAttack(c.pattern, &Boss(), c.n);
        EXPECT_EQ(Draws(), 1);
        const ObjectRecord& o = HostilePool[1];
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.angle, a);
        EXPECT_EQ(o.speed, c.speed);
        // `spread` scales only vx. With pattern 15's 0.5, the ball moves half as fast sideways as
        // the angle alone would give.
        const double vx = c.velocityScale * Cos(a) * c.spread, vy = c.velocityScale * Sin(a);
        EXPECT_NEAR(o.vx, vx, 1e-3);
        EXPECT_NEAR(o.vy, vy, 1e-3);
        if (c.pattern == 4) {
            // Pattern 4 starts at a fixed offset of (+15, -20) from the boss, not along its angle.
            EXPECT_EQ(o.x, 715.0f);
            EXPECT_EQ(o.y, 230.0f);
            EXPECT_EQ(o.value, 2);
        } else {
            const double k = c.pattern == 10 ? 1 : 2;  // the fan starts one step out, the ball two
            EXPECT_NEAR(o.x, 700 + k * vx, 1e-3);
            EXPECT_NEAR(o.y, 250 + k * vy, 1e-3);
        }
    }
}

TEST_F(AttackTest, TurretsAndStarShots) {
    // n 121 makes a turret. A small n given a turret as the source makes a star shot (below).
    SpawnBossAttack(13, &Boss(), 121);
    const ObjectRecord turret = HostilePool[1];
    // The bearing from the boss to her is turned into the y-down sense with `1 - AngleOf`, then
    // turned a further 192. The uint8_t cast wraps the sum into 0..255.
    const int a = static_cast<uint8_t>(1 - AngleOf(700, 250, 400, 300) + 64 + 128);
    EXPECT_EQ(turret.kind, 21);
    EXPECT_EQ(turret.state, 5);
    EXPECT_EQ(turret.param, 2);  // re-aims
    EXPECT_EQ(turret.speed, 1.0f);
    EXPECT_EQ(turret.angle, a);
    EXPECT_NEAR(turret.x, 700 + 160 * Cos(a), 1e-3);
    EXPECT_NEAR(turret.y, 250 + 160 * Sin(a), 1e-3);
    EXPECT_EQ(turret.vx, 0.0f);

    // A copy of the turret serves as the source, so the star goes into slot 2 while the turret
    // stays in slot 1.
    ObjectRecord source = turret;
    source.angle = 10;
    SpawnBossAttack(13, &source, 3);
    const ObjectRecord& star = HostilePool[2];
    EXPECT_EQ(star.state, 1);
    EXPECT_EQ(star.param, 1);  // the turret's speed: its turning sense
    EXPECT_EQ(star.angle, 163);
    EXPECT_EQ(star.speed, 7.0f);
    EXPECT_EQ(star.x, source.x);
}

TEST_F(AttackTest, NothingIsMadeOrDrawnWhenAPatternCannotSpawn) {
    // The lambdas below capture nothing, so they can name `src` only because it is static.
    static ObjectRecord src;
    src = Boss();
    const auto unchanged = [](const char* what, auto spawn) {
        SCOPED_TRACE(what);
        // A snapshot of the whole pool compared with memcmp, so any changed byte in any slot fails
        // the case.
        static ObjectRecord before[HostilePoolSize];
        std::memcpy(before, HostilePool, sizeof before);
        MarkDrawsHere();
        spawn();
        EXPECT_EQ(Draws(), 0);
        EXPECT_EQ(std::memcmp(before, HostilePool, sizeof before), 0);
    };
    unchanged("pattern 16", [] { SpawnBossAttack(16, &src, 0); });
    unchanged("pattern -1", [] { SpawnBossAttack(-1, &src, 0); });

    // The patterns that mirror with the boss, or read its timer, with no boss.
    const int needBoss[][2] = {{4, 0}, {5, 0}, {5, 12}, {7, 0}, {8, 0}, {9, 0}, {14, 0}, {15, 0}};
    const auto noBoss = [&](const char* why) {
        for (const auto& p : needBoss) {
            SCOPED_TRACE(testing::Message() << why << ", pattern " << p[0] << " n " << p[1]);
            unchanged("no boss", [&] { SpawnBossAttack(p[0], &src, p[1]); });
        }
    };
    // An index past the pool: no boss can be found through it.
    BossIndex = 9999;
    noBoss("BossIndex 9999");
    BossIndex = 0;
    Boss().state = 0;  // a stale index: the slot is free
    noBoss("free slot");
    // The others do not need it.
    for (const int p : {3, 6, 10, 11, 12, 13}) {
        SpawnBossAttack(p, &src, 0);
        EXPECT_NE(HostilePool[0].state, 0) << p;
        HostilePool[0] = ObjectRecord{};
    }
    // Pattern 7 with n 10, unlike n 0, needs no boss.
    SpawnBossAttack(7, &src, 10);
    EXPECT_EQ(HostilePool[0].kind, 15);

    // A full pool.
    Boss() = src;
    // With the boss restored and slots 1 onward filled, the pool has no free slot at all.
    FillPoolFrom(1);
    for (int p = 2; p <= 15; ++p) unchanged("full pool", [p] { SpawnBossAttack(p, &src, 0); });
}

TEST_F(AttackTest, AFullPoolDropsAVolleysLaterObjects) {
    // A volley of 16 ring shots with n 0 to 15. Only the first three fit.
    FillPoolFrom(4);  // slots 1 to 3 free
    for (int n = 0; n < 16; ++n) SpawnBossAttack(3, &Boss(), n);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(HostilePool[i].kind, 11);
        // Angles step 16 per n from 250 and wrap: n 1 gives 266, stored as 10. Later shots are
        // dropped, not written over earlier ones.
        EXPECT_EQ(HostilePool[i].angle, static_cast<uint8_t>(250 + 16 * (i - 1)));
    }
    EXPECT_EQ(LiveHostiles(), HostilePoolSize);
}

// ---- behaviour ----

struct LifeCase {
    const char* name;
    int pattern, n;
    int changeAt;   // timer at which it changes state (-1: never)
    uint8_t changedTo;
    int endAt;      // timer (counted again after a change) at which it ends
};

// Each object is stepped until it frees, recording the timer on the frame it changes state and on
// the frame it ends. For example, a ring shot switches to state 5 at timer 65 and ends 9 frames
// later.
TEST_F(AttackTest, LifetimesAndStateChanges) {
    const LifeCase cases[] = {
        {"ring shot", 3, 0, 65, 5, 9},
        {"homing shot", 4, 0, -1, 0, 211},
        {"missile", 5, 10, -1, 0, 121},
        {"blast", 6, 0, 48, 5, 8},
        {"braking shot", 7, 0, -1, 0, 241},
        {"ring-trap shot", 7, 10, -1, 0, 241},
        {"spray", 8, 0, -1, 0, 211},
        {"sweeping shot", 9, 0, -1, 0, 211},
        {"unseen sweep", 9, 10, -1, 0, 151},
        {"fan shot", 10, 0, -1, 0, 241},
        {"cross beam", 11, 0, 96, 1, 5},
        {"drift", 12, 20, -1, 0, 361},
        {"laser", 14, 0, -1, 0, 49},
        {"ball", 15, 0, 601, 5, 13},
    };
    for (const LifeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Any object a case spawns sits in slot 1, and its children go from slot 2.
        for (int i = 1; i < HostilePoolSize; ++i) HostilePool[i] = ObjectRecord{};
        // Resetting the boss timer gives patterns that read it the same input in every case.
        Boss().timer = 70;
        SpawnBossAttack(c.pattern, &Boss(), c.n);
        ObjectRecord& o = HostilePool[1];
        const uint8_t first = o.state;
        int changed = -1, ended = -1;
        // The 2000-frame cap turns an object that never ends into a failure instead of a hang.
        for (int f = 0; f < 2000 && ended < 0; ++f) {
            const int t = o.timer;
            const uint8_t s = o.state;
            Frame(o);
            if (o.state == 0)
                ended = t;
            else if (o.state != s && o.kind != 20) {
                changed = t;
                EXPECT_EQ(o.state, c.changedTo);
            }
        }
        EXPECT_EQ(changed, c.changeAt);
        EXPECT_EQ(ended, c.endAt);
        // Confirms the spawn made a live object.
        EXPECT_NE(first, 0);
    }
}

TEST_F(AttackTest, ADriftBlinksByItsPhase) {
    // n 3 sets the drift's phase. It is expected to switch every 64 frames from timer 12.
    SpawnBossAttack(12, &Boss(), 3);  // state 1, switching where timer mod 64 = 12
    ObjectRecord& o = HostilePool[1];
    std::vector<int> switches;
    uint8_t last = o.state;
    while (o.state != 0) {
        const int t = o.timer;
        Frame(o);
        // Only switches while alive are kept, so the final free is not counted.
        if (o.state != 0 && o.state != last) switches.push_back(t);
        last = o.state;
    }
    EXPECT_EQ(switches, (std::vector<int>{12, 76, 140, 204, 268, 332}));
}

TEST_F(AttackTest, OutOfFlightShotsEndAndMinesAndHomingShotsBurst) {
    // Each object is forced into state 6 at timer 3 and run for one frame, which must free it.
    struct Case {
        int pattern, n;
        int blasts, bursts;  // kind-14 objects and kind-34 effects left
        bool sound;
    };
    const Case cases[] = {
        {3, 0, 0, 0, false}, {7, 0, 0, 0, false}, {8, 0, 0, 0, false}, {10, 0, 0, 0, false},
        {4, 0, 0, 1, false}, {5, 0, 1, 0, true},  {5, 12, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " n " << c.n);
        for (int i = 1; i < HostilePoolSize; ++i) HostilePool[i] = ObjectRecord{};
        ClearEffectPool();
        ShakeCounter = 0;
        SpawnBossAttack(c.pattern, &Boss(), c.n);
        ObjectRecord& o = HostilePool[1];
        o.state = 6;  // stunned after her defeat
        o.timer = 3;
        Frame(o);
        EXPECT_EQ(o.state, 0);
        // A mine or missile (pattern 5) leaves a live kind-14 blast in slot 2, and a homing shot
        // leaves one kind-34 effect. The other patterns vanish without a trace.
        EXPECT_EQ(HostilePool[2].kind == 14 && HostilePool[2].state == 1, c.blasts == 1);
        EXPECT_EQ(LiveEffects(34), c.bursts);
        // Any burst sets the shake counter to 8; a quiet end leaves it at 0.
        EXPECT_EQ(ShakeCounter, (c.blasts + c.bursts) > 0 ? 8 : 0);
        EXPECT_EQ(Played(SeEshot2), c.sound);
    }
}

TEST_F(AttackTest, AMineBurstsAfterItsFuse) {
    SpawnBossAttack(5, &Boss(), 2);
    ObjectRecord& mine = HostilePool[1];
    // Frames 0 through 480 bring the timer to 481 with the mine still in state 1. The next frame
    // bursts it.
    for (int f = 0; f <= 480; ++f) {
        Frame(mine);
        ASSERT_EQ(mine.state, 1) << f;
    }
    EXPECT_EQ(mine.vx, 0.0f);  // it has come to rest
    EXPECT_EQ(mine.vy, 0.0f);
    const float x = mine.x, y = mine.y;
    Frame(mine);
    EXPECT_EQ(mine.state, 0);
    EXPECT_TRUE(Played(SeEshot2));
    EXPECT_EQ(ShakeCounter, 8);
    // The blast stands where the mine was: harmful 48 frames, then 8 harmless.
    const ObjectRecord& blast = HostilePool[2];
    EXPECT_EQ(blast.kind, 14);
    EXPECT_EQ(blast.x, x);
    EXPECT_EQ(blast.y, y);
    EXPECT_EQ(blast.value, 999999);
}

TEST_F(AttackTest, AHandledMineBurstsWithoutItsSound) {
    // States 7, 8 and 9 are handed to BurstHandledMine. It frees the mine and leaves a blast
    // without playing SeEshot2.
    for (const uint8_t state : {7, 8, 9}) {
        for (const int n : {0, 10}) {  // a missile too
            SCOPED_TRACE(testing::Message() << "state " << int(state) << " n " << n);
            for (int i = 1; i < HostilePoolSize; ++i) HostilePool[i] = ObjectRecord{};
            std::memset(SoundCooldowns, 0, sizeof SoundCooldowns);
            // Freeze is reset to 2 each case, so a drop to 1 can only come from state 8.
            Heroine.freeze = 2;
            SpawnBossAttack(5, &Boss(), n);
            ObjectRecord& mine = HostilePool[1];
            mine.state = state;
            EXPECT_TRUE(BurstHandledMine(&mine));
            EXPECT_EQ(mine.state, 0);
            EXPECT_EQ(HostilePool[2].kind, 14);
            EXPECT_FALSE(Played(SeEshot2));
            EXPECT_EQ(Heroine.freeze, state == 8 ? 1 : 2);  // she holds one thing fewer
        }
    }
    for (int i = 1; i < HostilePoolSize; ++i) HostilePool[i] = ObjectRecord{};
    // From zero, state 8 leaves freeze at 0 rather than taking it below.
    Heroine.freeze = 0;
    SpawnBossAttack(5, &Boss(), 0);
    HostilePool[1].state = 8;
    EXPECT_TRUE(BurstHandledMine(&HostilePool[1]));
    EXPECT_EQ(Heroine.freeze, 0);
    // Other kinds and the mine's own states are left to the hostile update.
    for (int i = 1; i < HostilePoolSize; ++i) HostilePool[i] = ObjectRecord{};
    SpawnBossAttack(3, &Boss(), 0);
    HostilePool[1].state = 8;
    EXPECT_FALSE(BurstHandledMine(&HostilePool[1]));
    // Slot 1 still holds the ring shot, so this mine lands in slot 2 in its own state 1, which the
    // function refuses.
    SpawnBossAttack(5, &Boss(), 0);
    EXPECT_FALSE(BurstHandledMine(&HostilePool[2]));
    EXPECT_EQ(HostilePool[2].state, 1);
}

TEST_F(AttackTest, ACrossBeamStrikesThreeTimesAQuarterApart) {
    // A strike shows as a switch from state 5 back to state 1, with SeEshot3 and a 4-frame flash.
    SpawnBossAttack(11, &Boss(), 2);
    ObjectRecord& beam = HostilePool[1];
    std::vector<int> strikeAngles;
    int bossResets = 0;
    for (int f = 0; f < 400 && beam.state != 0; ++f) {
        // The boss timer is rewritten to 200 before each frame. Reading 90 afterwards can only
        // mean the beam set it.
        Boss().timer = 200;
        const uint8_t before = beam.state;
        Frame(beam);
        if (before == 5 && beam.state == 1) {
            strikeAngles.push_back(beam.angle);
            EXPECT_TRUE(Played(SeEshot3));
            EXPECT_EQ(FlashRemaining, 4);
        }
        if (Boss().timer == 90) ++bossResets;
    }
    EXPECT_EQ(beam.state, 0);
    // Level, upright, level: the third strike is drawn and boxed as the first.
    EXPECT_EQ(strikeAngles, (std::vector<int>{0, 64, 128}));
    EXPECT_EQ(bossResets, 2);
    // One kind-37 effect per strike.
    EXPECT_EQ(LiveEffects(37), 3);
    // Before its strike it closes in on her.
    EXPECT_LT(std::fabs(beam.x - Heroine.x), 1.0f);

    // A boss that dies, or is gone, takes its beam with it.
    SpawnBossAttack(11, &Boss(), 1);
    // State 7 is treated as a dying boss; its beam is freed on the next frame.
    Boss().state = 7;
    Frame(HostilePool[1]);
    EXPECT_EQ(HostilePool[1].state, 0);
    Boss().state = 4;
    SpawnBossAttack(11, &Boss(), 1);
    BossIndex = 9999;
    Frame(HostilePool[1]);
    EXPECT_EQ(HostilePool[1].state, 0);
}

TEST_F(AttackTest, ATurretFiresFiveStarShotsEveryFourthFrame) {
    // n 120 gives a turret whose param counts its re-aims down to 0.
    SpawnBossAttack(13, &Boss(), 120);  // re-aims twice
    ObjectRecord& turret = HostilePool[1];
    std::vector<int> volleys;
    int aims = 0;
    for (int f = 0; f < 1000 && turret.state != 0; ++f) {
        const int before = LiveHostiles();
        const int t = turret.timer;
        const uint8_t angle = turret.angle;
        // Moving her each frame makes every re-aim change the turret's angle, so `aims` can count
        // them.
        Heroine.x = static_cast<float>(300 + f);  // she moves, so each aim shows
        Frame(turret);
        if (turret.angle != angle) ++aims;
        if (LiveHostiles() > before) {
            EXPECT_EQ(LiveHostiles() - before, 5) << t;
            EXPECT_TRUE(Played(SeEshot1));
            volleys.push_back(t);
        }
        // Clearing stars after each frame keeps slots free for the next volley and lets
        // LiveHostiles show only new stars.
        for (int i = 2; i < HostilePoolSize; ++i) HostilePool[i] = ObjectRecord{};  // no star lives on
    }
    const std::vector<int> round = {60, 64, 68, 72, 76, 80, 84, 88, 92, 96};
    std::vector<int> expected;
    // Three rounds from 60 to 96 every 4 frames: 10 volleys in the first round and 9 in each later
    // one, 28 in all.
    for (int r = 0; r < 3; ++r) expected.insert(expected.end(), round.begin() + (r ? 1 : 0), round.end());
    // After a re-aim at 180 the timer stands at 60 and counts on from 61.
    EXPECT_EQ(volleys, expected);
    EXPECT_EQ(aims, 3);
    EXPECT_EQ(turret.param, 0);

    // The boss starts dying: no more shots, and the turret is gone within 15 frames.
    Boss().state = 4;
    // Slot 1 was freed, so the new turret lands there and the `turret` reference follows it.
    SpawnBossAttack(13, &Boss(), 120);
    for (int f = 0; f < 70; ++f) Frame(turret);
    Boss().state = 7;
    int alive = 0;
    const int before = LiveHostiles();
    // Counts the frames after the first on which the turret is still alive once the boss is dying.
    for (Frame(turret); turret.state != 0; Frame(turret)) ++alive;
    EXPECT_EQ(LiveHostiles(), before - 1);
    EXPECT_EQ(alive, 15);
}

TEST_F(AttackTest, StarShotsTurnByTheirTurretsSense) {
    ObjectRecord turret = Boss();
    turret.angle = 0;
    for (const float sense : {0.0f, 1.0f}) {
        turret.speed = sense;
        // The local copy of the boss, with angle 0 and the chosen speed, is the source. The star
        // lands in slot 1.
        SpawnBossAttack(13, &turret, 0);
        ObjectRecord& star = HostilePool[1];
        for (int f = 0; f < 120; ++f) Frame(star);
        // The two senses turn opposite ways: 211 is 256 - 45.
        EXPECT_EQ(star.angle, sense == 1 ? 45 : 211);  // 45 odd frames in 30..119
        EXPECT_NEAR(star.speed, 7 * std::pow(0.97, 30), 1e-3);
        for (int f = 120; f < 150; ++f) Frame(star);
        const double fast = std::hypot(star.vx, star.vy);
        // From 120 to 149 the velocity grows by 1.05 a frame while the stored speed stays as it
        // was.
        EXPECT_NEAR(fast, star.speed * std::pow(1.05, 30), 1e-2);
        while (star.state != 0) Frame(star);
        // Both stars are expected to end at the same timer whatever their sense.
        EXPECT_EQ(star.timer, 182);
    }
}

TEST_F(AttackTest, TheBallKeepsToItsFixedLines) {
    // Moved clear of the scene and facing right, so the ball's floor and walls are the fixed lines
    // checked below.
    Boss().x = 1100;
    Boss().y = 1700;
    Boss().facing = 0;
    SpawnBossAttack(15, &Boss(), 3);
    ObjectRecord& ball = HostilePool[1];
    float maxFall = 0;
    int floorHits = 0, wallHits = 0;
    for (int f = 0; f <= 601; ++f) {
        const float vy = ball.vy, vx = ball.vx;
        Frame(ball);
        maxFall = std::max(maxFall, ball.vy);
        // A bounce shows as vy turning from falling to rising; a wall hit shows as vx changing
        // sign.
        if (vy > 0 && ball.vy < 0) {
            ++floorHits;
            EXPECT_EQ(ball.y, 1792.0f);
            // Each bounce 1.2 to 1.28 times the fall, the fall itself capped at 7.
            const float fall = std::min(7.0f, static_cast<float>(vy + 0.1));
            EXPECT_GE(-ball.vy, fall * 1.2f - 1e-4f);
            EXPECT_LE(-ball.vy, fall * 1.28f + 1e-4f);
        }
        if ((vx < 0) != (ball.vx < 0)) {
            ++wallHits;
            EXPECT_TRUE(ball.x == 768.0f || ball.x == 1504.0f) << ball.x;
        }
        ASSERT_GE(ball.x, 768.0f);
        ASSERT_LE(ball.x, 1504.0f);
    }
    EXPECT_LE(maxFall, 7.0f);
    EXPECT_GT(floorHits, 0);
    EXPECT_GT(wallHits, 0);
    // After 602 frames the ball is expected to be fading in state 5.
    EXPECT_EQ(ball.state, 5);  // fading after 600
}

TEST_F(AttackTest, SweepAndBrakingShots) {
    // The sweeping shot waits 60 frames, sounds, then turns toward its facing's side.
    SpawnBossAttack(9, &Boss(), 0);
    ObjectRecord& sweep = HostilePool[1];
    const uint8_t a0 = sweep.angle;
    for (int f = 0; f < 60; ++f) Frame(sweep);
    // 1300 is pattern 9's starting x from the spawn table. It has not moved through its first 60
    // frames.
    EXPECT_EQ(sweep.x, 1300.0f);
    Frame(sweep);
    EXPECT_TRUE(Played(SeEshot2));
    Frame(sweep);
    Frame(sweep);
    EXPECT_EQ(sweep.angle, static_cast<uint8_t>(a0 + 2));  // facing left: +1 a frame
    // Only one trail is live: odd frame 61 made it, and frame 62 made none.
    EXPECT_EQ(LiveEffects(36), 1);                          // a trail on the odd frame 61

    // The braking shot stops, spins, then aims at her at 7 px a frame.
    SpawnBossAttack(7, &Boss(), 0);
    // Slot 1 still holds the sweep, so the braking shot lands in slot 2.
    ObjectRecord& brake = HostilePool[2];
    for (int f = 0; f < 64; ++f) Frame(brake);
    EXPECT_EQ(brake.vx, 0.0f);
    EXPECT_EQ(brake.vy, 0.0f);
    for (int f = 64; f < 80; ++f) Frame(brake);
    const uint8_t bearing =
        static_cast<uint8_t>(1 - AngleOf(TruncToI32(brake.x), TruncToI32(brake.y), 400, 300));
    Frame(brake);
    EXPECT_EQ(brake.angle, bearing);
    EXPECT_NEAR(std::hypot(brake.vx, brake.vy), 7.0, 1e-4);

    // The ring-trap shot flies at 8 px a frame toward where she stood, at 64 or 112.
    for (const int n : {10, 26}) {
        SpawnBossAttack(7, &Boss(), n);
        ObjectRecord& trap = HostilePool[3];
        const int launch = n == 10 ? 64 : 112;
        while (trap.timer < launch) Frame(trap);
        EXPECT_EQ(trap.vx, 0.0f);
        Frame(trap);
        EXPECT_NEAR(std::hypot(trap.vx, trap.vy), 8.0, 1e-4);
        // Clearing slot 3 lets the second case land there too.
        HostilePool[3] = ObjectRecord{};
    }
}

}  // namespace
