// A stage in play for the heroine and the partner: an empty map of the test's size,
// scene 4 past the opening, the heroine standing with faith 500, and buttons held or
// released frame by frame the way the input step counts them.
#pragma once

#include <cstring>

#include "frame/frame_fixture.h"
#include "stage/heroine.h"
#include "stage/message_window.h"
#include "stage/partner.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage_fixture.h"

enum ButtonBit : unsigned {
    BtnUp = 1,
    BtnDown = 2,
    BtnLeft = 4,
    BtnRight = 8,
    BtnAttack = 16,
    BtnJump = 32,
};

class ActorTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ResetStage();
    }
    // The stage part of SetUp, for tests that run several cases from scratch.
    static void ResetStage() {
        BuildTrigTables();
        SeedRandom(4321);
        ClearStage();
        std::memset(&StageMap, 0, sizeof StageMap);
        std::memset(ChipDamage, 0, sizeof ChipDamage);
        StageMap.SizeX = 40;
        StageMap.SizeY = 30;
        SceneId = SceneStage;
        SceneFrame = 200;
        StageNumber = 1;
        Hold(0);
        Heroine.index = 0;
        Heroine.value = 500;
        Partner.index = 1;
        Partner.state = PartnerIdle;
    }

    static void Put(int c, int r, int chip) { SetMapChip(c, r, chip); }
    static void Row(int r, int c0, int c1, int chip) {
        for (int c = c0; c <= c1; ++c) Put(c, r, chip);
    }
    static void Column(int c, int r0, int r1, int chip) {
        for (int r = r0; r <= r1; ++r) Put(c, r, chip);
    }

    // Stands her on the floor whose top is at `floorTop`, trail included.
    static void StandAt(float x, int floorTop) {
        Heroine.x = x;
        Heroine.y = static_cast<float>(floorTop - 27);
        Heroine.vx = 0;
        Heroine.vy = 0;
        Heroine.state = HeroineStanding;
        Heroine.timer = 0;
        Heroine.kind = 0;
        Heroine.flag = 0;
        for (int i = 0; i < 8; ++i) {
            Heroine.trailX[i] = StoreTrail(Heroine.x);
            Heroine.trailY[i] = StoreTrail(Heroine.y);
        }
    }

    // The held-frame counters as the input step leaves them for this frame.
    static void Hold(unsigned buttons) {
        const struct {
            int32_t* row;
            unsigned bit;
        } map[] = {{HoldUp, BtnUp},         {HoldDown, BtnDown},     {HoldLeft, BtnLeft},
                   {HoldRight, BtnRight},   {HoldAttack, BtnAttack}, {HoldJump, BtnJump}};
        for (const auto& m : map) m.row[0] = (buttons & m.bit) ? m.row[0] + 1 : 0;
    }

    // One stage frame of the heroine with these buttons held.
    static void HeroineFrame(unsigned buttons = 0) {
        Hold(buttons);
        UpdateHeroine(Heroine);
        ++SceneFrame;
    }

    static int LiveEffects(int kind) {
        int n = 0;
        for (const ObjectRecord& e : EffectPool) n += e.state != 0 && e.kind == kind;
        return n;
    }
};
