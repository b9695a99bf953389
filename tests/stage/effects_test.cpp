/*
 * Tests for the stage's effect spawners and for UpdateEffects, which steps, ends and reseeds
 * pooled effect records each frame. The EffectsTest fixture puts the scene on the stage at frame
 * 100 with a zeroed 30 by 20 map, and builds a sample hostile and site that most spawners receive.
 * Many tests replay the random stream: they seed, call GetRand in the order the spawner should
 * draw, reseed, run the spawner and compare fields, so any change to the count or order of a
 * spawner's draws fails them. Draws() reports how many draws were taken since MarkDrawsHere, and
 * FillEffectsLeaving crowds EffectPool to test spawners when records run short.
 */
#include <cstring>
#include <functional>
#include <string>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "stage/effects.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage_fixture.h"

namespace {

class EffectsTest : public StageTest {
protected:
    // The sample values show up again in later checks: hostile.param 7 is copied by the bolt
    // launch, hostile.index 42 becomes the tracking cue's value, and site.index 9 becomes the
    // smoke's index. site.level stays 0 here, so the hit burst takes its plain-sheet path unless a
    // test sets a level.
    void SetUp() override {
        StageTest::SetUp();
        SceneId = SceneStage;
        SceneFrame = 100;
        // Zeroing the map means the only chip the debris test sees is the one it sets with
        // SetMapChip.
        std::memset(&StageMap, 0, sizeof StageMap);
        StageMap.SizeX = 30;
        StageMap.SizeY = 20;
        hostile.x = 300;
        hostile.y = 200;
        hostile.param = 7;
        hostile.index = 42;
        site.x = 500;
        site.y = 400;
        site.index = 9;
        site.state = 1;
    }
    // Counts records with a nonzero state; tests take the difference before and after a spawn, so
    // records that were already live cancel out.
    static int Live() {
        int n = 0;
        for (const ObjectRecord& e : EffectPool) n += e.state != 0;
        return n;
    }
    // Every record live but the last `free` ones.
    static void FillEffectsLeaving(int free) {
        // Fills from the front, so free records can only sit at the tail; it never clears the
        // tail, so callers run ClearEffectPool first. When free equals EffectPoolSize the loop
        // runs zero times.
        for (int i = 0; i < EffectPoolSize - free; ++i) {
            EffectPool[i].state = 1;
            EffectPool[i].kind = 3;
            EffectPool[i].timer = 1000;
        }
    }
    // Passed by const reference to every SpawnerCase lambda and by non-const reference to every
    // StartCase check.
    ObjectRecord hostile{};
    SiteRecord site{};
};

struct SpawnerCase {
    const char* name;
    std::function<void(const ObjectRecord&, const SiteRecord&)> spawn;
    // Counts for one call on an empty pool: records made, and random draws taken.
    int made, draws;           // into a free pool
    int lastMadeDraws;         // with one record free: the draws for the one it makes
};

// With one record free, a spawner that makes several records makes just one and takes only that
// record's draws; with none free it takes no draws at all. For example, SpawnBoltLaunch makes 2
// records and takes 4 draws into an empty pool, but 1 record and 3 draws with one free.
TEST_F(EffectsTest, RecordsMadeAndWordsDrawnByPoolRoom) {
    using R = const ObjectRecord&;
    using S = const SiteRecord&;
    const SpawnerCase cases[] = {
        {"SpawnEffect", [](R r, S) { SpawnEffect(r.x, r.y, 34, 32, 10, 2.0f); }, 1, 0, 0},
        {"SpawnHitSpark", [](R r, S) { SpawnHitSpark(r); }, 1, 1, 1},
        {"SpawnWallSpark", [](R r, S) { SpawnWallSpark(r); }, 1, 1, 1},
        {"SpawnBoltLaunch", [](R r, S) { SpawnBoltLaunch(r); }, 2, 4, 3},
        {"SpawnBoltTrail", [](R r, S) { SpawnBoltTrail(r); }, 1, 1, 1},
        {"SpawnKillBurst 0", [](R r, S) { SpawnKillBurst(r, 0); }, 2, 5, 4},
        {"SpawnKillBurst 1", [](R r, S) { SpawnKillBurst(r, 1); }, 1, 4, 4},
        {"SpawnKillBurst 2", [](R r, S) { SpawnKillBurst(r, 2); }, 1, 4, 4},
        {"SpawnKillBurst 7", [](R r, S) { SpawnKillBurst(r, 7); }, 2, 5, 4},
        {"SpawnChipDebris", [](R, S) { SpawnChipDebris(3, 4); }, 5, 13, 3},
        {"SpawnSiteHitBurst", [](R, S s) { SpawnSiteHitBurst(s); }, 5, 25, 6},
        {"SpawnGrabSparkle", [](R r, S) { SpawnGrabSparkle(r); }, 1, 1, 1},
        {"SpawnFootPuff", [](R r, S) { SpawnFootPuff(r, 0); }, 1, 0, 0},
        {"SpawnThrowFlash", [](R r, S) { SpawnThrowFlash(r, 30); }, 1, 0, 0},
        {"SpawnDashTrail", [](R r, S) { SpawnDashTrail(r, 30); }, 1, 0, 0},
        {"SpawnTakingSparks", [](R, S s) { SpawnTakingSparks(s); }, 2, 0, 0},
        {"SpawnFusionSparks", [](R r, S) { SpawnFusionSparks(r); }, 2, 0, 0},
        {"SpawnOrderIcon", [](R r, S) { SpawnOrderIcon(r); }, 1, 0, 0},
        {"SpawnSiteSmoke", [](R, S s) { SpawnSiteSmoke(s, 1); }, 1, 6, 6},
        {"SpawnSiteMote", [](R, S s) { SpawnSiteMote(s, 0); }, 1, 6, 6},
        {"SpawnScreenTint", [](R, S) { SpawnScreenTint(32); }, 1, 0, 0},
        {"SpawnCompletionCue", [](R r, S) { SpawnCompletionCue(r); }, 1, 1, 1},
        {"SpawnCompletionCue site", [](R, S s) { SpawnCompletionCue(s); }, 1, 1, 1},
        {"SpawnSiteGlow", [](R, S s) { SpawnSiteGlow(s); }, 1, 1, 1},
        {"SpawnFusionGlow", [](R r, S) { SpawnFusionGlow(r); }, 1, 1, 1},
        {"SpawnTrackingCue 0", [](R r, S) { SpawnTrackingCue(r, 0); }, 1, 2, 2},
        {"SpawnTrackingCue 1", [](R r, S) { SpawnTrackingCue(r, 1); }, 1, 2, 2},
        {"SpawnNumberPopup", [](R r, S) { SpawnNumberPopup(r.x, r.y, 100, 0); }, 1, 0, 0},
    };
    for (const SpawnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Three levels of room: an empty pool, exactly one record free at the end, and a full
        // pool.
        for (int free : {EffectPoolSize, 1, 0}) {
            ClearEffectPool();
            FillEffectsLeaving(free);
            const int before = Live();
            MarkDrawsHere();
            c.spawn(hostile, site);
            // For SpawnChipDebris (5 made, 13 draws): empty pool gives 5 and 13, one free gives 1
            // and 3, a full pool gives 0 and 0.
            const int expectMade = free == EffectPoolSize ? c.made : free == 1 ? (c.made > 0 ? 1 : 0) : 0;
            const int expectDraws = free == EffectPoolSize ? c.draws : free == 1 ? c.lastMadeDraws : 0;
            EXPECT_EQ(Live() - before, expectMade) << "free " << free;
            EXPECT_EQ(Draws(), expectDraws) << "free " << free;
        }
    }
}

// Both ambient spawners take 6 draws when a record is free; once every AmbientPool record is live
// they take none.
TEST_F(EffectsTest, AmbientParticlesDrawOnlyWithARecordFree) {
    for (auto spawn : {SpawnAmbientParticle, SpawnTitleParticle}) {
        ClearAmbientPool();
        MarkDrawsHere();
        spawn(1, 3);
        EXPECT_EQ(AmbientPool[0].state, 1);
        EXPECT_EQ(Draws(), 6);
        for (ObjectRecord& p : AmbientPool) p.state = 1;
        spawn(1, 3);
        EXPECT_EQ(Draws(), 0);
    }
}

// The spawner's draws, in the written order, replayed from the same seed.
TEST_F(EffectsTest, SiteSmokeAndMotesDrawInTheWrittenOrder) {
    // Level 2000 with strong set to 1 selects smoke sheet 88, which the freeze check below
    // expects.
    site.level = 2000;
    SeedRandom(7);
    // The declaration order here is the spawner's draw order; swapping any two of these calls
    // changes every expected value after it.
    const int angle = GetRand(255), vy = GetRand(8), vx = GetRand(8), dx = GetRand(20), dy = GetRand(4),
              value = GetRand(8);
    SeedRandom(7);
    SpawnSiteSmoke(site, 1);
    const ObjectRecord& e = EffectPool[0];
    EXPECT_EQ(e.kind, 6);
    EXPECT_EQ(e.timer, 32);
    EXPECT_EQ(e.angle, angle);
    // The expected speeds are built with the same Single and MulConst steps the spawner is checked
    // against, so the exact float comparison can hold.
    EXPECT_EQ(e.vy, MulConst(Single(-2 - Single(0.2 * vy)), 1.25));
    EXPECT_EQ(e.vx, MulConst(Single(Single(0.1 * vx) - 0.4), 1.5));
    // The draw is added to an offset from the site: x starts 10 left of site.x, y starts 18 below
    // site.y.
    EXPECT_EQ(e.x, static_cast<float>(dx + 500 - 10));
    EXPECT_EQ(e.y, static_cast<float>(dy + 400 + 18));
    EXPECT_EQ(e.value, value);
    EXPECT_EQ(e.index, 9);
    EXPECT_EQ(e.freeze, 88);

    // The sheet by strength: a weak one always the plain sheet.
    const struct { int16_t level; int strong; int16_t smoke, mote; } sheets[] = {
        {2000, 1, 88, 90}, {1999, 1, 87, 89}, {1000, 1, 87, 89}, {999, 1, 61, 64}, {2000, 0, 61, 64},
    };
    for (const auto& s : sheets) {
        ClearEffectPool();
        site.level = s.level;
        SpawnSiteSmoke(site, s.strong);
        SpawnSiteMote(site, s.strong);
        EXPECT_EQ(EffectPool[0].freeze, s.smoke) << s.level << "," << s.strong;
        EXPECT_EQ(EffectPool[1].freeze, s.mote) << s.level << "," << s.strong;
    }

    ClearEffectPool();
    SeedRandom(8);
    const int mAngle = GetRand(24), mvy = GetRand(8), mvx = GetRand(12), mdx = GetRand(12), mdy = GetRand(4),
              mValue = GetRand(20);
    SeedRandom(8);
    SpawnSiteMote(site, 0);
    EXPECT_EQ(EffectPool[0].kind, 7);
    // The mote's angle is its draw minus 12, wrapped to 8 bits, so a draw of 3 gives 247.
    EXPECT_EQ(EffectPool[0].angle, static_cast<uint8_t>(mAngle - 12));
    EXPECT_EQ(EffectPool[0].vy, Single(Single(0.2 * mvy) - 1));
    EXPECT_EQ(EffectPool[0].vx, Single(Single(0.2 * mvx) - 1.2));
    EXPECT_EQ(EffectPool[0].x, static_cast<float>(mdx + 500 - 6));
    EXPECT_EQ(EffectPool[0].y, static_cast<float>(mdy + 400 + 18));
    EXPECT_EQ(EffectPool[0].value, mValue);
}

// Each of the four kind 20 pieces takes 6 draws, and the kind 21 record takes 1, giving 25 at
// level 0. Each piece then takes 1 more draw at level 1000, and 1 or 2 more at level 2000.
TEST_F(EffectsTest, SiteHitBurstDrawsForItsSheetOnlyWhereALevelTestReachesIt) {
    for (int16_t level : {0, 1000, 2000}) {
        SCOPED_TRACE(level);
        ClearEffectPool();
        site.level = level;
        MarkDrawsHere();
        SpawnSiteHitBurst(site);
        int expected = 4 * 6 + 1;
        for (int i = 0; i < 4; ++i) {
            const int16_t sheet = EffectPool[i].freeze;
            if (level == 0) {
                EXPECT_EQ(sheet, 61);
            } else if (level == 1000) {
                EXPECT_TRUE(sheet == 87 || sheet == 61);
            }
            // At 2000 a 0 on the first test draws again for the second.
            expected += level == 0 ? 0 : level == 1000 ? 1 : sheet == 88 ? 1 : 2;
            EXPECT_EQ(EffectPool[i].kind, 20);
            EXPECT_EQ(EffectPool[i].index, 9);
        }
        EXPECT_EQ(EffectPool[4].kind, 21);
        EXPECT_EQ(Draws(), expected);
    }

    // Piece 1: its direction a quarter turn on, its speeds from two separate draws.
    ClearEffectPool();
    site.level = 0;
    SeedRandom(5);
    // At level 0 the six draws of piece 0 are skipped, so the next three draws belong to piece 1.
    for (int i = 0; i < 6; ++i) GetRand(1);  // piece 0
    // On the 256-step circle, 64 is a quarter turn, so piece 1 aims between 64 and 64 plus its
    // draw.
    const int d = 64 + GetRand(43), sx = GetRand(16), sy = GetRand(16);
    SeedRandom(5);
    SpawnSiteHitBurst(site);
    EXPECT_EQ(EffectPool[1].vx, CosTable[d] / 256 * Single(8 + Single(0.2 * sx)));
    // The vertical speed gets 1.0 added after the table scaling; the horizontal one does not.
    EXPECT_EQ(EffectPool[1].vy, Single(SinTable[d] / 256 * Single(8 + Single(0.2 * sy)) + 1.0));
}

TEST_F(EffectsTest, BurstsKeepTheirUnkeptDrawAndTheirKinds) {
    SeedRandom(3);
    // The kill burst's first draw sets no field checked here, but it still moves the stream, so
    // the replay must take it too.
    GetRand(43);
    const int facing = GetRand(1), angle = GetRand(255), value = GetRand(8), second = GetRand(255);
    SeedRandom(3);
    SpawnKillBurst(hostile, 0);
    EXPECT_EQ(EffectPool[0].kind, 1);
    EXPECT_EQ(EffectPool[0].timer, 36);
    EXPECT_EQ(EffectPool[0].facing, facing);
    EXPECT_EQ(EffectPool[0].angle, angle);
    EXPECT_EQ(EffectPool[0].value, value);
    EXPECT_EQ(EffectPool[1].kind, 2);
    // The second record in mode 0 is kind 2 with a 16-frame life and its own angle draw, the fifth
    // draw.
    EXPECT_EQ(EffectPool[1].timer, 16);
    EXPECT_EQ(EffectPool[1].angle, second);

    ClearEffectPool();
    // Modes 1 and 2 each make a single record, kind 13 and kind 1, so two calls leave two live
    // records.
    SpawnKillBurst(hostile, 1);
    SpawnKillBurst(hostile, 2);
    EXPECT_EQ(EffectPool[0].kind, 13);
    EXPECT_EQ(EffectPool[1].kind, 1);
    EXPECT_EQ(Live(), 2);

    ClearEffectPool();
    SpawnBoltLaunch(hostile);
    EXPECT_EQ(EffectPool[0].kind, 17);
    EXPECT_EQ(EffectPool[0].param, 7);
    EXPECT_EQ(EffectPool[1].kind, 16);
    // The bolt launch makes a kind 17 record and then a 600-frame kind 16 record; both copy the
    // hostile's param.
    EXPECT_EQ(EffectPool[1].timer, 600);
    EXPECT_EQ(EffectPool[1].param, 7);
}

// Each spawner's fixed start values, one case each on a fresh pool.
struct StartCase {
    const char* name;
    void (*check)(ObjectRecord& hostile, SiteRecord& site);
};

// Lets gtest print a case by its name instead of by the raw bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

// Each parameter runs on a new EffectsTest fixture, so every check starts from SetUp's hostile and
// site.
class SpawnerStart : public EffectsTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SpawnerStart, FixedStartValues) { GetParam().check(hostile, site); }

const StartCase StartCases[] = {
    {"ThrowFlash",
     [](ObjectRecord& hostile, SiteRecord&) {
         // A spawner writes only its own fields: a stale speed stays.
         EffectPool[0].speed = 5.5f;
         // With facing 1 the flash sits at 300 plus 28 minus 56, which is 272, and 16 above the
         // hostile's y of 200.
         hostile.facing = 1;
         SpawnThrowFlash(hostile, 0);
         const ObjectRecord& flash = EffectPool[0];
         EXPECT_EQ(flash.kind, 17);
         EXPECT_EQ(flash.x, 300.0f + 28 - 56);
         EXPECT_EQ(flash.y, 184.0f);
         EXPECT_EQ(flash.angle, 192);
         EXPECT_EQ(flash.vx, CosTable[128] / 256 * 3.0f);
         EXPECT_EQ(flash.speed, 5.5f);
     }},
    {"DashTrail",
     [](ObjectRecord& hostile, SiteRecord&) {
         // Only the angle, the vertical speed and an unshifted x are pinned for an argument of
         // 200.
         SpawnDashTrail(hostile, 200);
         EXPECT_EQ(EffectPool[0].angle, 136);
         EXPECT_EQ(EffectPool[0].vy, SinTable[72] / 256 * 3.0f);
         EXPECT_EQ(EffectPool[0].x, 300.0f);
     }},
    {"TakingSparks",
     [](ObjectRecord&, SiteRecord& site) {
         // Sparks rise half a turn apart around the site; the value tells a taking from a rest.
         SceneFrame = 50;
         // State 3 gives value 0 and state 4 gives value 1, so the spark records which of the two
         // it came from.
         site.state = 3;
         SpawnTakingSparks(site);
         EXPECT_EQ(EffectPool[0].angle, 44);  // 300 mod 256
         // 172 is 44 plus 128, half a turn on the 256-step circle. The spark's y is 108 above
         // site.y, 400 minus 108 giving 292.
         EXPECT_EQ(EffectPool[1].angle, 172);
         EXPECT_EQ(EffectPool[0].x, 500 + SinTable[44] / 256 * 56);
         EXPECT_EQ(EffectPool[0].y, 292.0f);
         EXPECT_EQ(EffectPool[0].vy, 2.5f);
         EXPECT_EQ(EffectPool[0].value, 0);
         site.state = 4;
         SpawnTakingSparks(site);
         EXPECT_EQ(EffectPool[2].value, 1);
     }},
    {"FusionTwinsAndSiteGlow",
     [](ObjectRecord& hostile, SiteRecord& site) {
         // The fusion's twins set variant 0, whatever the records held before.
         for (ObjectRecord& e : EffectPool) e.value = 9999;
         // With timer 3 the twins start at angle 18, at y 72, and rising at 2.8.
         hostile.timer = 3;
         SpawnFusionSparks(hostile);
         SpawnFusionGlow(hostile);
         EXPECT_EQ(EffectPool[0].angle, 18);
         EXPECT_EQ(EffectPool[0].y, 72.0f);
         EXPECT_EQ(EffectPool[0].vy, 2.8f);
         // The fusion makes three records, two sparks and one glow, and all three overwrite the
         // planted 9999 with 0.
         for (int i = 0; i < 3; ++i) EXPECT_EQ(EffectPool[i].value, 0) << i;
         site.state = 6;
         SpawnSiteGlow(site);
         EXPECT_EQ(EffectPool[3].value, 1);
     }},
    {"OrderIcon",
     [](ObjectRecord& hostile, SiteRecord&) {
         // Group 4 on Partner gives the icon param 2; the icon starts 50 above the hostile and
         // moves at a speed of minus 8.
         Partner.group = 4;
         SpawnOrderIcon(hostile);
         EXPECT_EQ(EffectPool[0].param, 2);
         EXPECT_EQ(EffectPool[0].y, 150.0f);
         EXPECT_EQ(EffectPool[0].vy, -8.0f);
     }},
    {"TrackingCue",
     [](ObjectRecord& hostile, SiteRecord&) {
         SeedRandom(4);
         // The first draw is skipped, and the second draw sets the speed's hundredths.
         GetRand(255);
         const int tenths = GetRand(16);
         SeedRandom(4);
         SpawnTrackingCue(hostile, 1);
         SpawnTrackingCue(hostile, 0);
         EXPECT_EQ(EffectPool[0].kind, 27);
         EXPECT_EQ(EffectPool[0].timer, 420);
         EXPECT_EQ(EffectPool[0].speed, Single(1.0 + Single(0.01 * tenths)));
         // Mode 1 makes a kind 27 cue with a 420-frame life, and its value is the hostile's index,
         // 42. Mode 0 makes a kind 12 cue 8 below the hostile.
         EXPECT_EQ(EffectPool[0].value, 42);
         EXPECT_EQ(EffectPool[1].kind, 12);
         EXPECT_EQ(EffectPool[1].y, 208.0f);
     }},
    {"ScreenTintAndCompletionCue",
     [](ObjectRecord&, SiteRecord& site) {
         // The tint takes its x from CameraX, and its timer is the length passed in.
         CameraX = 64;
         CameraY = 32;
         SpawnScreenTint(1320);
         SpawnCompletionCue(site);
         EXPECT_EQ(EffectPool[0].timer, 1320);
         EXPECT_EQ(EffectPool[0].x, 64.0f);
         // The site cue is placed at 48 left of site.x and 16 below site.y, giving 452 and 416.
         EXPECT_EQ(EffectPool[1].x, 452.0f);
         EXPECT_EQ(EffectPool[1].y, 416.0f);
     }},
    {"ChipDebris",
     [](ObjectRecord&, SiteRecord&) {
         // Chip 130 at cell 3,4 becomes the value of every piece.
         SetMapChip(3, 4, 130);
         SpawnChipDebris(3, 4);
         const float pieces[4][2] = {{120, 152}, {120, 144}, {112, 152}, {112, 144}};
         for (int i = 0; i < 4; ++i) {
             EXPECT_EQ(EffectPool[i].x, pieces[i][0]) << i;
             EXPECT_EQ(EffectPool[i].y, pieces[i][1]) << i;
             EXPECT_EQ(EffectPool[i].value, 130);
             // The first two pieces move right and the other two move left; a fifth record of kind
             // 31 sits at x 112.
             EXPECT_EQ(EffectPool[i].vx > 0, i < 2);
         }
         EXPECT_EQ(EffectPool[4].kind, 31);
         EXPECT_EQ(EffectPool[4].x, 112.0f);
     }},
};

INSTANTIATE_TEST_SUITE_P(EverySpawner, SpawnerStart, ::testing::ValuesIn(StartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// Draw order where only the counts were checked: debris piece 0 (speeds, then facing)
// and a title particle (angle, two speeds, x, y, size).
TEST_F(EffectsTest, DebrisAndTitleParticlesDrawInTheWrittenOrder) {
    SeedRandom(13);
    // Piece 0 draws its two speeds first and its facing last.
    const int sx = GetRand(16), sy = GetRand(16), facing = GetRand(1);
    SeedRandom(13);
    SpawnChipDebris(3, 4);
    EXPECT_EQ(EffectPool[0].vx, Single(0.5 + Single(0.05 * sx)));
    EXPECT_EQ(EffectPool[0].vy, Single(-4 - Single(0.2 * sy)));
    EXPECT_EQ(EffectPool[0].facing, facing != 0);
    EXPECT_EQ(EffectPool[0].angle, 0);

    SeedRandom(17);
    const int a = GetRand(42), s1 = GetRand(32), s2 = GetRand(32), x = GetRand(240), y = GetRand(480),
              size = GetRand(64);
    SeedRandom(17);
    SpawnTitleParticle(3, 2);
    const ObjectRecord& p = AmbientPool[0];
    // The title particle's angle is its draw minus 56, wrapped to 8 bits.
    const uint8_t angle = static_cast<uint8_t>(a - 56);
    EXPECT_EQ(p.angle, angle);
    EXPECT_EQ(p.vx, CosTable[angle] / 256 * Single(0.5 + Single(0.01 * s1)));
    EXPECT_EQ(p.vy, SinTable[angle] / 256 * Single(0.5 + Single(0.01 * s2)));
    // With a first argument of 3, x is offset by 320 minus 120 and y by 160. With a second
    // argument of 2, the life is 600 minus 64, which is 536.
    EXPECT_EQ(p.x, static_cast<float>(x + 320 - 120));
    EXPECT_EQ(p.y, static_cast<float>(y + 160));
    EXPECT_EQ(p.value, 24 + size);
    EXPECT_EQ(p.timer, 536);
    EXPECT_EQ(p.freeze, 536);
}

TEST_F(EffectsTest, NumberPopupsRiseAboutSeventeenPixels) {
    SpawnNumberPopup(100, 200, 1234, 0);
    // Kinds differ by the last argument: 0 gives kind 5 and 2 gives kind 30. Both start 16 above
    // the y passed in.
    SpawnNumberPopup(100, 200, 5, 2);
    EXPECT_EQ(EffectPool[0].kind, 5);
    EXPECT_EQ(EffectPool[1].kind, 30);
    EXPECT_EQ(EffectPool[0].value, 1234);
    EXPECT_EQ(EffectPool[0].y, 184.0f);
    MarkDrawsHere();
    UpdateEffects();
    // The rise slows by 0.85 each frame: 2.55, then 2.1675, and so on. The series sums to 2.55
    // divided by 0.15, which is 17 pixels.
    EXPECT_FLOAT_EQ(EffectPool[0].y, 184.0f - 2.55f);
    UpdateEffects();
    EXPECT_FLOAT_EQ(EffectPool[0].y, 184.0f - 2.55f - 2.1675f);
    // Through 47 updates both popups stay live. The 48th frees them, and updating them draws
    // nothing.
    for (int i = 2; i < 47; ++i) UpdateEffects();
    EXPECT_EQ(EffectPool[0].state, 1);
    EXPECT_NEAR(EffectPool[0].y, 184.0f - 17.0f, 0.1f);
    UpdateEffects();
    EXPECT_EQ(EffectPool[0].state, 0);
    EXPECT_EQ(EffectPool[1].state, 0);
    EXPECT_EQ(Draws(), 0);
}

TEST_F(EffectsTest, FollowersEndWhenWhatTheyFollowIsFree) {
    // A kind 16 record follows PlayerSidePool at its param, and a kind 12 record follows
    // HostilePool at its value, sitting 8 lower.
    PlayerSidePool[5] = {};
    PlayerSidePool[5].state = 1;
    PlayerSidePool[5].x = 40;
    PlayerSidePool[5].y = 50;
    HostilePool[6].state = 1;
    HostilePool[6].x = 70;
    HostilePool[6].y = 80;
    SpawnEffect(0, 0, 16, 600, 0, 0);
    EffectPool[0].param = 5;
    SpawnEffect(0, 0, 12, 128, 0, 0);
    EffectPool[1].value = 6;
    SpawnEffect(0, 0, 16, 600, 0, 0);
    EffectPool[2].param = 255;  // past the player-side pool
    SpawnEffect(0, 0, 12, 128, 0, 0);
    // Indices beyond either pool free the record on its first update instead of following.
    EffectPool[3].value = 512;  // past the hostile pool
    UpdateEffects();
    EXPECT_EQ(EffectPool[0].x, 40.0f);
    EXPECT_EQ(EffectPool[0].y, 50.0f);
    EXPECT_EQ(EffectPool[1].x, 70.0f);
    EXPECT_EQ(EffectPool[1].y, 88.0f);
    EXPECT_EQ(EffectPool[2].state, 0);
    EXPECT_EQ(EffectPool[3].state, 0);
    PlayerSidePool[5].state = 0;
    HostilePool[6].state = 0;
    UpdateEffects();
    // Freed with life left; the move and the count-down still ran.
    EXPECT_EQ(EffectPool[0].state, 0);
    // Two updates took the 600-frame life down to 598 before the free.
    EXPECT_EQ(EffectPool[0].timer, 598);
    EXPECT_EQ(EffectPool[1].state, 0);
    EXPECT_EQ(EffectPool[1].timer, 126);

    // The boss marker stays put without a boss, and follows one.
    SpawnEffect(10, 20, 35, 16, 0, 0);
    UpdateEffects();
    EXPECT_EQ(EffectPool[0].kind, 35);
    EXPECT_EQ(EffectPool[0].x, 10.0f);
    BossIndex = 30;
    HostilePool[30].state = 1;
    HostilePool[30].spawnMode = 2;
    HostilePool[30].x = 900;
    HostilePool[30].y = 100;
    Partner.x = 5;
    Partner.y = 15;
    SpawnEffect(0, 0, 33, 48, 0, 0);
    SpawnEffect(0, 0, 8, 32, 0, 0);
    CameraX = 11;
    CameraY = 12;
    UpdateEffects();
    EXPECT_EQ(EffectPool[0].x, 900.0f);
    EXPECT_EQ(EffectPool[0].y, 90.0f);
    EXPECT_EQ(EffectPool[1].y, 5.0f);
    // Kind 8 is pinned to the camera position after the update.
    EXPECT_EQ(EffectPool[2].x, 11.0f);
    EXPECT_EQ(EffectPool[2].y, 12.0f);
}

TEST_F(EffectsTest, KindRulesBeforeTheMove) {
    // Each kind's speed change is applied before the move, so x ends at 100 plus the already
    // changed vx.
    const struct {
        uint8_t kind;
        float vx, vy;
        int draws;  // per frame
    } cases[] = {
        {1, MulConst(4, 0.85), MulConst(-2, 0.85), 0},
        {19, 4, MulConst(-2, 0.85), 0},
        {29, 4, MulConst(-2, 0.85), 0},
        {20, MulConst(4, 0.95), 0, 1},  // vy checked below
        {24, 0, 0, 0},
        {26, MulConst(4, 0.92), MulConst(-2, 0.92), 0},
        {32, MulConst(4, 0.99), Single(-2 + 0.4), 0},
        {34, 4, -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ClearEffectPool();
        SpawnEffect(100, 100, c.kind, 30, 0, 0);
        EffectPool[0].vx = 4;
        EffectPool[0].vy = -2;
        MarkDrawsHere();
        UpdateEffects();
        EXPECT_EQ(Draws(), c.draws);
        EXPECT_EQ(EffectPool[0].vx, c.vx);
        if (c.kind != 20) {
            EXPECT_EQ(EffectPool[0].vy, c.vy);
        }
        EXPECT_EQ(EffectPool[0].x, 100 + c.vx);
        EXPECT_EQ(EffectPool[0].timer, 29);
    }

    // Kind 7 drifts: three times in four it floats up a little, always a sideways jitter.
    ClearEffectPool();
    SpawnEffect(0, 0, 7, 30, 0, 0);
    SeedRandom(11);
    // Kind 7 takes two draws per frame: a lift draw, where values below 3 set vy to minus 0.01,
    // then a jitter draw that sets vx to minus 0.02, 0 or plus 0.02.
    const int lift = GetRand(3), jitter = GetRand(2);
    SeedRandom(11);
    MarkDrawsHere();
    UpdateEffects();
    EXPECT_EQ(Draws(), 2);
    EXPECT_EQ(EffectPool[0].vy, lift < 3 ? Single(-0.01) : 0.0f);
    EXPECT_EQ(EffectPool[0].vx, Single((jitter - 1) * 0.02));

    // Kind 26 turns by its sense, faster while young; kind 32 spins by its facing.
    ClearEffectPool();
    SpawnEffect(0, 0, 26, 56, 10, 0.1f);  // trunc(1.0) odd: turns up
    SpawnEffect(0, 0, 26, 56, 10, 0.2f);
    // The kind 32 record at angle 2 with facing 1 ends the frame at 254, wrapped below zero.
    SpawnEffect(0, 0, 32, 48, 2, 0);
    EffectPool[2].facing = 1;
    UpdateEffects();
    EXPECT_EQ(EffectPool[0].angle, 10 + 8);
    EXPECT_EQ(EffectPool[1].angle, 10 - 8);
    EXPECT_EQ(EffectPool[2].angle, 254);

    // Kind 25 rises at first, then slows.
    ClearEffectPool();
    // Kind 25 sets vy to minus 8 on its first update, whatever it held before. With the timer
    // moved to 62 it instead multiplies vy by 0.9.
    SpawnEffect(0, 0, 25, 64, 0, 3.0f);
    EffectPool[0].vy = 1;
    UpdateEffects();
    EXPECT_EQ(EffectPool[0].vy, -8.0f);
    EffectPool[0].timer = 62;
    UpdateEffects();
    EXPECT_EQ(EffectPool[0].vy, MulConst(-8.0f, 0.9));
}

TEST_F(EffectsTest, GlowsAndCuesEndOnTheirConditions) {
    // The glow's speed names a SiteTable entry: 3.0 points at site 3, whose level of 2000 ends an
    // unturned kind 24 glow. Kind 25 at site 4, or at 80, stays.
    SiteTable[3].level = 2000;
    SpawnEffect(0, 0, 24, 24, 0, 3.0f);  // site 3 at full level: ends
    SpawnEffect(0, 0, 24, 24, 1, 3.0f);  // the turned one stays
    SpawnEffect(0, 0, 25, 64, 0, 4.0f);  // site 4 below: stays
    SpawnEffect(0, 0, 25, 64, 0, 80.0f); // no such site: stays
    UpdateEffects();
    EXPECT_EQ(EffectPool[0].state, 0);
    EXPECT_EQ(EffectPool[1].state, 1);
    EXPECT_EQ(EffectPool[2].state, 1);
    EXPECT_EQ(EffectPool[3].state, 1);

    const struct {
        uint8_t heroineState, heroineKind;
        int32_t heroineTimer;
        uint8_t partnerState, partnerKind;
        int32_t partnerTimer;
        bool ends;
    } cases[] = {
        {3, 11, 17, 0, 0, 0, true},   {3, 11, 16, 0, 0, 0, false}, {4, 11, 17, 0, 0, 0, false},
        {3, 10, 17, 0, 0, 0, false},  {0, 0, 0, 4, 7, 107, true},  {0, 0, 0, 4, 7, 108, false},
        {0, 0, 0, 4, 5, 0, false},    {0, 0, 0, 3, 7, 0, false},
    };
    for (const auto& c : cases) {
        ClearEffectPool();
        ClearActors();
        Heroine.state = c.heroineState;
        Heroine.kind = c.heroineKind;
        Heroine.timer = c.heroineTimer;
        Partner.state = c.partnerState;
        Partner.kind = c.partnerKind;
        Partner.timer = c.partnerTimer;
        SpawnEffect(0, 0, 27, 420, 0, 1.0f);
        UpdateEffects();
        EXPECT_EQ(EffectPool[0].state == 0, c.ends) << &c - cases;
    }

    ClearEffectPool();
    // A kind 23 cue survives at Partner.timer 820 and ends at 821.
    Partner.timer = 820;
    SpawnEffect(0, 0, 23, 32, 0, 0);
    UpdateEffects();
    EXPECT_EQ(EffectPool[0].state, 1);
    Partner.timer = 821;
    UpdateEffects();
    EXPECT_EQ(EffectPool[0].state, 0);
}

TEST_F(EffectsTest, AHoverLeavesAChainOfPuffsMovedInTheSamePass) {
    Heroine.x = 100;
    Heroine.y = 100;
    HoverState = 1;
    // A puff at slot 5 with 8 frames left; the new one goes to slot 0 (before it, not moved
    // this frame) and then, with 0 taken, after it (moved at once).
    SpawnEffect(0, 0, 14, 8, 0, 0);
    // Moving the puff to slot 5 leaves slot 0 free, ahead of the puff in the update order.
    EffectPool[5] = EffectPool[0];
    EffectPool[0].state = 0;
    UpdateEffects();
    EXPECT_EQ(EffectPool[0].kind, 14);
    EXPECT_EQ(EffectPool[0].timer, 16);
    // The new puff has a 16-frame life and starts 30 below the heroine's y of 100.
    EXPECT_EQ(EffectPool[0].y, 130.0f);
    for (int i = 1; i < 5; ++i) EffectPool[i].state = 1, EffectPool[i].timer = 100;
    EffectPool[0].timer = 100;
    // Slots 0 to 4 are filled, so the next puff must go to slot 6. The puff at slot 5 is put back
    // to 8 frames left, as in the first pass.
    EffectPool[5].timer = 8;
    UpdateEffects();
    EXPECT_EQ(EffectPool[6].kind, 14);
    // Timer 15 rather than 16 shows the puff in slot 6 was stepped in the same pass that made it.
    EXPECT_EQ(EffectPool[6].timer, 15);
    HoverState = 0;
    EffectPool[5].timer = 8;
    UpdateEffects();
    // With HoverState cleared, the same setup leaves slot 7 empty.
    EXPECT_EQ(EffectPool[7].state, 0);
}

TEST_F(EffectsTest, PeriodicParticlesByScene) {
    const struct { int32_t scene, frame; int title, ambient; } cases[] = {
        {SceneTitle, 31, 1, 0}, {SceneTitle, 63, 1, 0}, {SceneTitle, 30, 0, 0},
        {SceneStage, 63, 0, 1}, {SceneStage, 31, 0, 0}, {SceneResults, 127, 0, 1}, {SceneConfig, 63, 0, 1},
    };
    for (const auto& c : cases) {
        ClearAmbientPool();
        SceneId = c.scene;
        SceneFrame = c.frame;
        UpdateEffects();
        int title = 0, ambient = 0;
        for (const ObjectRecord& p : AmbientPool) {
            title += p.state != 0 && p.kind == 1;
            ambient += p.state != 0 && p.kind == 0;
        }
        EXPECT_EQ(title, c.title) << c.scene << "/" << c.frame;
        EXPECT_EQ(ambient, c.ambient) << c.scene << "/" << c.frame;
    }

    // Scene 4, frame 191: quarter 2 (right half, top), a full life.
    ClearAmbientPool();
    SceneId = SceneStage;
    SceneFrame = 191;
    SeedRandom(21);
    // The periodic spawn draws angle, two speeds, x, y and size, in that order, and the same
    // update then moves and steps the new particle.
    const int angle = GetRand(255), s1 = GetRand(32), s2 = GetRand(32), x = GetRand(960), y = GetRand(480),
              size = GetRand(128);
    SeedRandom(21);
    UpdateEffects();
    const ObjectRecord& p = AmbientPool[0];
    EXPECT_EQ(p.angle, angle);
    const float vx = CosTable[angle] / 256 * Single(0.5 + Single(0.01 * s1));
    EXPECT_EQ(p.vx, vx);
    EXPECT_EQ(p.vy, SinTable[angle] / 256 * Single(0.5 + Single(0.01 * s2)));
    // For frame 191, x is shifted right by 960 and y is not shifted; both then include one step of
    // movement.
    EXPECT_EQ(p.x, static_cast<float>(x + 960) + vx);  // moved once already
    // The timer was counted down once, from 600 to 599, while freeze keeps the full 600.
    EXPECT_EQ(p.timer, 599);
    EXPECT_EQ(p.freeze, 600);
    EXPECT_EQ(p.value, 64 + size);
    EXPECT_EQ(p.y, static_cast<float>(y) + p.vy);
}

TEST_F(EffectsTest, TitleParticlesDriftDownRight) {
    // The first argument picks a quadrant for the spawn area, and the second shortens the life by
    // 32 for each step.
    for (int i = 0; i < 16; ++i) SpawnTitleParticle(i % 4, i);
    for (int i = 0; i < 16; ++i) {
        const ObjectRecord& p = AmbientPool[i];
        EXPECT_EQ(p.kind, 1);
        EXPECT_GE(p.angle, 200);
        EXPECT_LE(p.angle, 242);
        EXPECT_EQ(p.timer, 600 - 32 * i);
        EXPECT_GE(p.value, 24);
        EXPECT_LE(p.value, 88);
        const int cell = i % 4;
        EXPECT_GE(p.x, cell / 2 * 320 - 120);
        EXPECT_LE(p.x, cell / 2 * 320 + 120);
        EXPECT_GE(p.y, cell % 2 * 160);
        EXPECT_LE(p.y, cell % 2 * 160 + 480);
    }
    // The last made lives 120 frames.
    SceneId = SceneConfig;
    SceneFrame = 0;
    for (int f = 0; f < 119; ++f) UpdateEffects();
    EXPECT_EQ(AmbientPool[15].state, 1);
    UpdateEffects();
    EXPECT_EQ(AmbientPool[15].state, 0);
    EXPECT_EQ(AmbientPool[14].state, 1);
}

TEST_F(EffectsTest, FlashAndShakeRequests) {
    StartFlash(16, 16);
    // StartFlash takes its first argument as the remaining frames and its second as the length.
    EXPECT_EQ(FlashRemaining, 16);
    EXPECT_EQ(FlashLength, 16);
    StartFlash(8, 4);
    // A later request replaces the earlier one even when it is shorter.
    EXPECT_EQ(FlashRemaining, 8);
    EXPECT_EQ(FlashLength, 4);
    ShakeCounter = 20;
    RaiseShake(8);
    // RaiseShake never lowers the counter: 8 leaves 20 in place, while 28 replaces it.
    EXPECT_EQ(ShakeCounter, 20);
    RaiseShake(28);
    EXPECT_EQ(ShakeCounter, 28);
}

}  // namespace
