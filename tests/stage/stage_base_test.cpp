/*
 * Checks the stage's shared base: ClearStage's start values, the truncating and wrapping
 * arithmetic helpers, bounds on sheet cells and on the boss record, the emote show-and-cool-down
 * cycle, and what StageStateHash covers. Tests call the code under test and then read the globals
 * directly. The hash test clears the stage and reseeds before each single change, so only that
 * change can move the hash.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/resources.h"
#include "stage/message_window.h"
#include "stage/stage.h"
#include "stage/stage_math.h"
#include "stage_fixture.h"

using StageBaseTest = StageTest;

TEST_F(StageBaseTest, ClearStageGivesTheStartValues) {
    // Each StageDirt entry first dirties some state, so each zero checked below shows that
    // ClearStage wrote it rather than it starting at zero.
    for (const StageDirt& d : EveryStageDirt) d.apply();
    ClearStage();
    // Pools are compared byte by byte, so padding between fields must be cleared as well as the
    // fields themselves.
    const auto zeroed = [](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i)
            if (b[i] != 0) return false;
        return true;
    };
    EXPECT_TRUE(zeroed(Actors, sizeof Actors));
    EXPECT_TRUE(zeroed(HostilePool, sizeof HostilePool));
    EXPECT_TRUE(zeroed(PlayerSidePool, sizeof PlayerSidePool));
    EXPECT_TRUE(zeroed(EffectPool, sizeof EffectPool));
    EXPECT_TRUE(zeroed(AmbientPool, sizeof AmbientPool));
    EXPECT_TRUE(zeroed(ItemPool, sizeof ItemPool));
    EXPECT_TRUE(zeroed(EmoteSlots, sizeof EmoteSlots));
    EXPECT_TRUE(zeroed(SiteTable, sizeof SiteTable));
    EXPECT_TRUE(zeroed(RadarBlips, sizeof RadarBlips));
    // LapFrame 48 and BossIndex 9999 are the non-zero start values checked here; 9999 is the index
    // BossRecord answers with no boss.
    EXPECT_EQ(LapFrame, 48);
    EXPECT_EQ(BossIndex, 9999);
    for (int32_t v : {int32_t(Lap), ClearCountdown, BossPhase, int32_t(GradeAllowed), int32_t(HeroineWasHit),
                      HoverState, RidingPartner, JumpHoldFrames, RecoveryTimer, SpecialTimer, HeroineShotCount,
                      int32_t(RoamingActive), int32_t(RoamingGroup), SpawnsSinceCarrier, int32_t(CameraMode),
                      ShakeCounter, FlashRemaining, FlashLength, int32_t(EditorPlayTest),
                      int32_t(EditorMouseOutside), MessageWindowOpening, MessageWindowClosing})
        EXPECT_EQ(v, 0);
    for (float v : {CameraX, CameraY, CameraTargetX, CameraTargetY}) EXPECT_EQ(v, 0.0f);
    const MessageStateRecord& m = MessageState;
    for (int32_t v : {int32_t(m.MessageKind), int32_t(m.MessageOpen), int32_t(m.NextNewsId), int32_t(m.MessageId),
                      int32_t(m.EventPause), m.NewsTimer, int32_t(m.MessageLine), int32_t(m.NextNewsKind)})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(MessageFrames, 0u);
    // Partner aliases Actors[1], 80 bytes past Heroine.
    EXPECT_EQ(&Partner, &Actors[1]);
    EXPECT_EQ(reinterpret_cast<char*>(&Partner) - reinterpret_cast<char*>(&Heroine), 80);
}

TEST(StageMath, TruncationAndTrails) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct { double in; int32_t out; } cases[] = {
        {1.9, 1}, {-1.9, -1}, {-0.5, 0}, {2147483647.0, INT32_MAX}, {2147483648.0, INT32_MIN},
        {-2147483648.0, INT32_MIN}, {-2147483648.9, INT32_MIN}, {-3e9, INT32_MIN}, {nan, INT32_MIN},
        {std::numeric_limits<double>::infinity(), INT32_MIN},
    };
    // Every value outside the int32 range, NaN and infinity included, comes out as INT32_MIN,
    // while 2147483647.0 itself still fits.
    for (const auto& c : cases) EXPECT_EQ(TruncToI32(c.in), c.out) << c.in;
    // 40000.7 truncates to 40000, which kept to 16 bits is 40000 - 65536 = -25536; NaN stores as
    // 0, unlike TruncToI32's INT32_MIN.
    EXPECT_EQ(StoreTrail(40000.7f), -25536);
    EXPECT_EQ(StoreTrail(-1.5f), -1);
    EXPECT_EQ(StoreTrail(nan), 0);
    // 2^30 times 2^30 is 2^60, whose low 32 bits are all zero.
    EXPECT_EQ(WrapMul(1 << 30, 1 << 30), 0);
    EXPECT_EQ(WrapMul(70000, 70000), static_cast<int32_t>(4900000000u & 0xffffffffu));
    EXPECT_EQ(WrapAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(Dir(static_cast<uint8_t>(300)), 44);
    // A double constant, the product rounded once: 117; a float constant would give 116.
    EXPECT_EQ(TruncToI32(MulConst(180.0f, 0.65)), 117);
    EXPECT_EQ(TruncToI32(180.0f * 0.65f), 116);
}

TEST_F(StageBaseTest, SheetCellsStayInsideTheTable) {
    SheetHandles[40][255] = 4711;  // "block", 256 cells
    SheetHandles[106][3] = 4712;   // "emo01", 4 cells
    EXPECT_EQ(SheetCell(40, 255), 4711);
    EXPECT_EQ(SheetCell(106, 3), 4712);
    // Cells past a sheet's own count, negative cells, and sheet numbers -1, 123, 128 and 5000 all
    // give -1.
    const int none[][2] = {{106, 4}, {106, -1}, {106, 9999}, {40, 256}, {-1, 0}, {123, 0}, {128, 0}, {5000, 0}};
    for (const auto& c : none) EXPECT_EQ(SheetCell(c[0], c[1]), -1) << c[0] << "," << c[1];
}

TEST_F(StageBaseTest, BossRecordNeedsALiveBossInThePool) {
    EXPECT_EQ(BossRecord(), nullptr);  // 9999
    BossIndex = 511;
    // SpawnMode 2 is set while the slot's state is still 0, so the slot is free and names no boss.
    HostilePool[511].spawnMode = 2;
    EXPECT_EQ(BossRecord(), nullptr);  // free slot
    HostilePool[511].state = 1;
    EXPECT_EQ(BossRecord(), &HostilePool[511]);
    // The dead boss's slot refilled by a site enemy (or the roaming enemy) names no boss.
    for (uint8_t mode : {0, 1}) {
        HostilePool[511].spawnMode = mode;
        EXPECT_EQ(BossRecord(), nullptr) << int(mode);
    }
    HostilePool[511].spawnMode = 2;
    // Both ends are checked: -1 and 512 give no record even though slot 511 holds a live boss.
    for (int bad : {-1, 512}) {
        BossIndex = bad;
        EXPECT_EQ(BossRecord(), nullptr) << bad;
    }
}

TEST_F(StageBaseTest, EmoteShowsThenCoolsDown) {
    Partner.index = 1;
    MarkDrawsHere();
    // The first call shows the emote and draws once for a cooldown between 600 and 900.
    ShowEmote(&Partner, 3, 1, 0);
    EXPECT_EQ(Draws(), 1);
    const ObjectRecord& e = EmoteSlots[1];
    EXPECT_EQ(e.state, 1);
    EXPECT_EQ(e.kind, 3);
    EXPECT_EQ(e.index, 1);
    EXPECT_EQ(e.timer, 96);
    EXPECT_GE(e.freeze, 600);
    EXPECT_LE(e.freeze, 900);
    const int cooldown = e.freeze;

    ShowEmote(&Partner, 1, 1, 0);  // showing: nothing, no draw
    EXPECT_EQ(Draws(), 0);
    EXPECT_EQ(e.kind, 3);

    // 95 updates keep it showing and the 96th ends it, matching the timer of 96.
    for (int f = 0; f < 95; ++f) UpdateEmotes();
    EXPECT_EQ(e.state, 1);
    UpdateEmotes();
    EXPECT_EQ(e.state, 0);
    EXPECT_EQ(e.freeze, cooldown);  // the cooldown waits for the showing to end
    UpdateEmotes();
    EXPECT_EQ(e.freeze, cooldown - 1);
    ShowEmote(&Partner, 1, 1, 0);  // cooling: nothing
    EXPECT_EQ(e.state, 0);
    EXPECT_EQ(Draws(), 0);

    // The heroine's forced call reuses slot 1 and writes her index 0 into it; slot 0 is never
    // touched.
    ShowEmote(&Heroine, 0, 1, 1);  // forced: restarts with a new, longer cooldown
    EXPECT_EQ(Draws(), 1);
    EXPECT_EQ(e.state, 1);
    EXPECT_EQ(e.index, 0);
    EXPECT_GE(e.freeze, 1000);
    EXPECT_LE(e.freeze, 1300);
    // 2000 updates outlast the longest forced cooldown of 1300 plus the 96-frame showing, so the
    // slot ends fully idle.
    for (int f = 0; f < 2000; ++f) UpdateEmotes();
    EXPECT_EQ(e.freeze, 0);
    EXPECT_EQ(EmoteSlots[0].state, 0);
    EXPECT_EQ(EmoteSlots[0].freeze, 0);
}

TEST_F(StageBaseTest, HashSeesEveryFamilyButNotPaddingOrDisplayState) {
    const uint64_t base = StageStateHash();
    EXPECT_EQ(StageStateHash(), base);

    // Each change is applied to a freshly cleared and reseeded stage, so an earlier change cannot
    // hide one that the hash misses.
    struct Change { const char* name; void (*apply)(); };
    const Change changes[] = {
        {"heroine x", [] { Heroine.x = 1.0f; }},
        {"-0.0 differs from 0.0", [] { Partner.vy = -0.0f; }},
        {"hostile flag", [] { HostilePool[511].flag = 1; }},
        {"effect trail", [] { EffectPool[2047].trailY[7] = 1; }},
        {"ambient", [] { AmbientPool[63].timer = 1; }},
        {"player-side", [] { PlayerSidePool[254].index = 1; }},
        {"item", [] { ItemPool[15].image = 1; }},
        {"emote", [] { EmoteSlots[2].freeze = 1; }},
        {"site", [] { SiteTable[79].areaKind = 1; }},
        {"radar", [] { RadarBlips[549].y = 1; }},
        {"lap", [] { Lap = 1; }},
        {"camera", [] { CameraTargetY = 0.5f; }},
        {"flash", [] { FlashLength = 4; }},
        {"run record", [] { CurrentRunRecord.topName[4][2] = 1; }},
        {"message", [] { MessageState.NewsTimer = 1; }},
        {"tip shown", [] { TipShown[15] ^= 1; }},
        {"message frames", [] { MessageFrames += 1; }},
        {"window opening", [] { MessageWindowOpening += 1; }},
        {"window closing", [] { MessageWindowClosing += 1; }},
        {"scene frame", [] { SceneFrame += 1; }},
        {"hit-stop", [] { HitStop += 1; }},
        {"input", [] { InputState ^= 0x10; }},
        {"held row 0", [] { HoldFifth[0] += 1; }},
        {"generator", [] { GetRand(5); }},
    };
    // The generator entry only draws a number, so the hash must cover the generator's state as
    // well as the tables.
    for (const Change& c : changes) {
        ClearStage();
        SeedRandom(12345);
        const uint64_t before = StageStateHash();
        c.apply();
        EXPECT_NE(StageStateHash(), before) << c.name;
    }

    ClearStage();
    SeedRandom(12345);
    const uint64_t before = StageStateHash();
    reinterpret_cast<unsigned char*>(&HostilePool[3])[1] = 0x77;  // padding after kind
    reinterpret_cast<unsigned char*>(&SiteTable[3])[45] = 0x77;   // padding before level
    // The padding bytes, SceneId, GlobalFrame and HoldUp row 1 must all leave the hash unchanged;
    // the scene is restored afterwards for later tests.
    const int32_t scene = SceneId;
    SceneId = 77;
    GlobalFrame += 5;
    HoldUp[1] += 3;  // rows other than 0 belong to no input
    EXPECT_EQ(StageStateHash(), before);
    SceneId = scene;
}
