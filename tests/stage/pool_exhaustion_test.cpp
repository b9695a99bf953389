// Full pools, as a long fight can leave them: with every hostile slot taken by an inert
// record a level release, the sites and the boss door make nothing and take nothing; with
// the effect pool full the spawners of fixed effects draw nothing while callers of
// SpawnEffect keep their draws; with the player-side pool full the orders and the throw
// run on without the objects they would make. Run under the sanitizers as well.
#include <gtest/gtest.h>

#include <cmath>

#include "actor_fixture.h"
#include "frame/frame_state.h"
#include "game_folder_fixture.h"
#include "stage/heroine_actions.h"
#include "stage/hostiles.h"
#include "stage/player_objects.h"
#include "stage/sites.h"
#include "stage/stage_draw.h"
#include "stage_session.h"

namespace {

// An issued kind-24 record does nothing: the filler of a full pool.
void FillHostilesInert(float x = 100, float y = 100) {
    for (int i = 0; i < HostilePoolSize; ++i) {
        ObjectRecord& o = HostilePool[i];
        o = ObjectRecord{};
        o.kind = 24;
        o.state = HostileIssued;
        o.x = x;
        o.y = y;
        o.value = 3;
        o.group = 255;
        o.index = static_cast<uint16_t>(i);
    }
}

bool HostilesAllInert() {
    for (const ObjectRecord& o : HostilePool)
        if (o.state != HostileIssued || o.kind != 24 || o.group != 255) return false;
    return true;
}

class FullPoolTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        StageMap.SizeX = 100;
        StageMap.SizeY = 60;
        Row(25, 0, 99, 1);
        StandAt(400, 800);
    }
    static SiteRecord& Site(int slot, float x, float y) {
        SiteRecord& s = SiteTable[slot];
        s = SiteRecord{};
        s.state = SiteIdle;
        s.index = static_cast<uint16_t>(slot);
        s.x = x;
        s.y = y;
        s.areaX = static_cast<int32_t>(x);
        s.areaY = static_cast<int32_t>(y);
        s.areaRx = s.areaRy = 180;
        s.spiritInterval = 32;
        s.spiritsLeft = 8;
        s.resistance = 100;
        return s;
    }
};

TEST_F(FullPoolTest, ALevelReleaseFillsOnlyTheFreeHostileSlots) {
    for (int free : {0, 5}) {
        ClearHostilePool();
        ClearEffectPool();
        FillHostilesInert();
        for (int i = 0; i < free; ++i) HostilePool[100 + 40 * i].state = 0;
        SiteRecord& site = Site(2, 1000, 500);
        site.level = 1999;
        StrikeSite(site, 10, 6);
        EXPECT_EQ(site.level, 2000) << free;
        int launched = 0;
        for (const ObjectRecord& o : HostilePool) launched += o.state == HostileLaunched && o.group == 2;
        EXPECT_EQ(launched, free);
        EXPECT_EQ(LiveEffects(24) + LiveEffects(25), 2) << free;  // the release itself still shows
    }
}

TEST_F(FullPoolTest, SitesSpawnNothingIntoAFullHostilePoolAndCountNoEnemies) {
    for (int full = 0; full < 2; ++full) {
        ClearHostilePool();
        if (full) FillHostilesInert();
        Lap = 1;
        LapFrame = 400;
        StageMap.LapGroupCounts[1][0] = 1;
        SiteRecord& site = Site(0, 2000, 300);  // far from her: it stays idle and issues by cadence
        for (int f = 0; f < 600; ++f) {
            UpdateSites();
            ++SceneFrame;
            ++LapFrame;
        }
        EXPECT_EQ(site.state, SiteIdle) << full;
        if (full) {
            EXPECT_EQ(site.liveEnemies, 0);
            EXPECT_EQ(site.spawnCount, 0);
            EXPECT_TRUE(HostilesAllInert());
        } else {
            EXPECT_GT(site.spawnCount, 0);  // the same 600 frames issue enemies into free slots
        }
    }
}

TEST_F(FullPoolTest, TheGatheringKeepsItsParticleDrawsWithTheEffectPoolFull) {
    // t = 98: t mod 4 = 2, four particles of two draws each, made or not.
    int draws[2];
    for (int full = 0; full < 2; ++full) {
        ResetStage();
        ClearEffectPool();
        if (full)
            for (ObjectRecord& e : EffectPool) e.state = 1, e.kind = 0, e.timer = 1 << 20;
        Partner.state = PartnerActing;
        Partner.kind = PartnerGatherOrder;
        Partner.timer = 98;
        Partner.x = Heroine.x;
        Partner.y = Heroine.y - 64;
        MarkDrawsHere();
        PartnerAttack(Partner);
        draws[full] = Draws();
    }
    EXPECT_EQ(draws[0], draws[1]);
    EXPECT_GE(draws[1], 8);
}

TEST_F(FullPoolTest, ATakeKeepsItsBurstDrawsAndLosesItsFixedCuesWithTheEffectPoolFull) {
    // Frame 16 of the taken scene: r, then five bursts of one draw each (SpawnEffect's
    // callers), between the glow and the completion cue (fixed spawners, one draw each).
    const int expected[2] = {8, 6};
    for (int full = 0; full < 2; ++full) {
        ClearEffectPool();
        if (full)
            for (ObjectRecord& e : EffectPool) e.state = 1, e.kind = 0, e.timer = 1 << 20;
        SiteRecord& site = Site(0, 420, 780);
        site.state = SiteBeingTaken;
        site.resistance = 0;
        Heroine.state = HeroineActing;
        Heroine.kind = ActionSiteTaken;
        Heroine.timer = 15;
        Heroine.group = 0;
        MarkDrawsHere();
        HeroineActions(Heroine);
        EXPECT_EQ(Draws(), expected[full]) << "full " << full;
        EXPECT_EQ(site.state, SiteTaken);
    }
}

TEST_F(FullPoolTest, AThrowWithThePlayerSidePoolFullFlingsWithoutAFollower) {
    // Her grab field in slot 0 holds one enemy; every other slot is taken.
    ObjectRecord* field = FirstFreePlayerSide();
    ASSERT_NE(field, nullptr);
    SpawnHeroineShot(field, &Heroine, KindGrabField, PlayerSideSlot(field));
    for (ObjectRecord& r : PlayerSidePool)
        if (r.state == 0) r.state = 1, r.kind = 99;
    ObjectRecord& held = HostilePool[7];
    held.kind = 1;
    held.state = HostileCarried;
    held.x = Heroine.x + 20;
    held.y = Heroine.y;
    held.value = 3;
    held.group = 255;
    held.index = 7;
    held.param = static_cast<uint8_t>(PlayerSideSlot(field));
    Heroine.state = HeroineActing;
    Heroine.kind = ActionThrow;
    Heroine.timer = 0;
    Heroine.freeze = 1;
    HeroineActions(Heroine);
    UpdateHostile(&held, 7);
    EXPECT_EQ(held.state, HostileThrown);
    EXPECT_GT(held.speed, 11.0f);
    for (const ObjectRecord& r : PlayerSidePool) EXPECT_NE(r.kind, KindThrowFollower);
    for (int f = 0; f < 60; ++f) UpdateHostile(&held, 7);  // flies on, alone
    EXPECT_TRUE(std::isfinite(held.x) && std::isfinite(held.y));
}

// In play on a stand-in map: the sites of a lap and the boss door with every hostile slot
// taken by an inert record, under random buttons; the boss comes once a slot is free.
class FullPoolPlay : public StandInFolderTest {};

TEST_F(FullPoolPlay, SitesAndTheDoorWaitForAFreeHostileSlot) {
    ASSERT_TRUE(OpenStageSession(false));
    StagePaintingOff = 1;
    ASSERT_TRUE(StartRecordedStage(4, 77));
    while (SceneFrame < 180) ASSERT_TRUE(StagePass(0));
    const float farX = 16, farY = 16;  // the map's corner, away from her
    FillHostilesInert(farX, farY);
    InputGenerator g = MakeInputGenerator(3);
    for (int f = 0; f < 900 && StageRunning(); ++f) {
        Heroine.counter = 100;  // no knock-back: the run stays in play
        ASSERT_TRUE(StagePass(NextInputWord(g)));
        ASSERT_TRUE(HostilesAllInert()) << "frame " << f;
    }
    int sites = 0;
    for (const SiteRecord& s : SiteTable) {
        sites += s.state != SiteFree;
        if (s.state != SiteFree) {
            EXPECT_EQ(s.liveEnemies, 0);
        }
    }
    EXPECT_GT(sites, 0);

    // The last lap: at the door nothing happens until a slot is free.
    int doorColumn = -1, doorRow = -1;
    for (int r = 0; r < MapSizeY() && doorColumn < 0; ++r)
        for (int c = 0; c < MapSizeX() && doorColumn < 0; ++c)
            if (MapChip(c, r) == ChipBossDoor) doorColumn = c, doorRow = r + 1;
    ASSERT_GE(doorColumn, 0);
    Lap = 7;
    const auto atTheDoor = [&] {
        Heroine.x = static_cast<float>(doorColumn * ChipPixels + 16);
        Heroine.y = static_cast<float>(doorRow * ChipPixels + 16);
        Heroine.vx = Heroine.vy = 0;
    };
    for (int f = 0; f < 10; ++f) {
        atTheDoor();
        ASSERT_TRUE(StagePass(0));
    }
    EXPECT_EQ(BossPhase, 0);
    EXPECT_EQ(BossIndex, 9999);
    EXPECT_EQ(MapChip(doorColumn, doorRow), ChipBossDoor);
    EXPECT_FALSE(MessageState.MessageOpen == 1 && MessageState.MessageKind == 5);
    HostilePool[321] = ObjectRecord{};
    atTheDoor();
    ASSERT_TRUE(StagePass(0));
    EXPECT_EQ(BossPhase, 1);
    EXPECT_EQ(BossIndex, 321);
    EXPECT_EQ(HostilePool[321].spawnMode, SpawnBoss);
    EXPECT_EQ(MessageState.MessageKind, 5);
    StagePaintingOff = 0;
    CloseStageSession();
}

}  // namespace
