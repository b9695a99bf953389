/*
 * Drives the heroine's per-frame update, HeroineFrame, on a test map whose row 20 is solid floor,
 * and pins jumping, hovering, steering, conveyors, map bounds, knockback, faith drain, defeat and
 * landing to exact numbers. Each test writes her record and the stage globals directly, using
 * ActorTest's StandAt or the FloatAt helper here. It then steps frames with buttons held and reads
 * her fields back. The last two suites check the shake and foot puff from the effects code, and
 * WeightedMean.
 */
#include <algorithm>
#include <cmath>

#include "actor_fixture.h"
#include "frame/input_replay.h"
#include "stage/run_record.h"
#include "stage/effects.h"

namespace {

constexpr int FloorRow = 20;
// Row 20 of 32-pixel rows puts the floor's top edge at y 640, and StandAt is given this edge as
// the surface to stand on.
constexpr int FloorTop = FloorRow * 32;  // 640
// Her y when standing on that floor is 27 px above its top (640 - 27 = 613); every landing in
// these tests is expected to put her back at exactly this value.
constexpr float StandY = FloorTop - 27;  // 613

class HeroineTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // Chip 1 across columns 0 to 39 of row 20 is the floor every test stands on, unless the
        // test rewrites the row.
        Row(FloorRow, 0, 39, 1);
    }
    // In open air: airborne, not moving.
    static void FloatAt(float x, float y) {
        // StandAt at y 0 sets her up, then y and the first trail entry are overwritten so the
        // trail agrees with the new height.
        StandAt(x, 0);
        Heroine.y = y;
        Heroine.trailY[0] = StoreTrail(y);
        // Airborne with flag 1 is what the tests read as off the ground; the flag drops to 0 once
        // she lands.
        Heroine.state = HeroineAirborne;
        Heroine.flag = 1;
    }
    // Frames until she stands again (at most `limit`), tracking the highest point.
    static float RiseOfJump(unsigned heldAfterPress, int* sixPixelFrames) {
        // The result is StandY minus the smallest y seen, so a larger number is a higher jump,
        // because y grows downward.
        float top = Heroine.y, previous = Heroine.y;
        *sixPixelFrames = 0;
        // JUMP is pressed on this frame only; heldAfterPress decides whether it stays held for the
        // rest of the jump.
        HeroineFrame(BtnJump);
        for (int frame = 0; frame < 200; ++frame) {
            // A frame counts only if she rose exactly 6 px since the previous one, the rise of a
            // fresh jump.
            if (previous - Heroine.y == 6.0f) ++*sixPixelFrames;
            top = std::min(top, Heroine.y);
            previous = Heroine.y;
            // Flag 0 means she has landed; otherwise the loop gives up after 200 frames.
            if (Heroine.flag == 0) break;
            HeroineFrame(heldAfterPress);
        }
        return StandY - top;
    }
};

TEST_F(HeroineTest, HeldJumpRisesTwentyFiveFramesAtSixPixelsToApex192) {
    StandAt(300, FloorTop);
    // One idle frame lets the ground probe settle her on the floor with flag 0 before the jump.
    HeroineFrame();
    ASSERT_EQ(Heroine.flag, 0);
    int sixes = 0;
    // Held throughout, the jump tops out 192 px above StandY: 25 frames at the full 6 px give 150
    // px, and the slower frames give the other 42.
    EXPECT_NEAR(RiseOfJump(BtnJump, &sixes), 192.0f, 0.01f);
    EXPECT_EQ(sixes, 25);
    EXPECT_EQ(Heroine.state, HeroineStanding);
    EXPECT_EQ(Heroine.y, StandY);
    // Landing clears the hold counter, so a later jump carries no hold over.
    EXPECT_EQ(JumpHoldFrames, 0);
}

TEST_F(HeroineTest, TappedJumpRisesTwoFramesAtSixPixelsToApex54) {
    StandAt(300, FloorTop);
    HeroineFrame();
    int sixes = 0;
    // Released after the press frame, she gets only 2 frames at 6 px and an apex of 54 px.
    EXPECT_NEAR(RiseOfJump(0, &sixes), 54.0f, 0.01f);
    EXPECT_EQ(sixes, 2);
    EXPECT_EQ(Heroine.y, StandY);
}

TEST_F(HeroineTest, GroundJumpLeavesTwoAirJumpsAndALedgeThree) {
    StandAt(300, FloorTop);
    HeroineFrame();
    int jumps = 0;
    for (int press = 0; press < 5; ++press) {
        // vy is forced positive before each press, so a jump that is granted shows as a negative
        // vy and a refused press leaves it positive.
        Heroine.vy = 1.0f;  // falling: a jump shows as -6
        HeroineFrame(BtnJump);
        jumps += Heroine.vy < 0;
        HeroineFrame();
    }
    // Five presses give three jumps: the ground jump plus two air jumps.
    EXPECT_EQ(jumps, 3);
    // spawnMode ends at 3, one per jump taken; the hover test sees the same count climb to 1, then
    // 2.
    EXPECT_EQ(Heroine.spawnMode, 3);
    EXPECT_EQ(LiveEffects(14), 2);  // a puff for each air jump only

    // Off a ledge: the first airborne frame comes from the ground probe, no jump used.
    ClearEffectPool();
    // 200 px above the floor there is nothing to stand on, so the next frame finds no ground under
    // her.
    StandAt(300, FloorTop - 200);
    HeroineFrame();
    // She is airborne from the probe alone, yet the count below is still three: walking off a
    // ledge uses none of her jumps.
    ASSERT_EQ(Heroine.flag, 1);
    ASSERT_EQ(Heroine.state, HeroineAirborne);
    jumps = 0;
    for (int press = 0; press < 5; ++press) {
        Heroine.vy = 1.0f;
        HeroineFrame(BtnJump);
        jumps += Heroine.vy < 0;
        HeroineFrame();
    }
    EXPECT_EQ(jumps, 3);
}

TEST_F(HeroineTest, DownJumpHoversAndJumpEndsIt) {
    // She is airborne and moving on both axes, so the hover's zeroing of vx and vy is visible.
    FloatAt(300, 300);
    Heroine.vy = 2.0f;
    Heroine.vx = 1.0f;
    // DOWN+JUMP in the air starts the hover: it stops her dead and makes two foot puffs (kind 14).
    HeroineFrame(BtnDown | BtnJump);
    EXPECT_EQ(HoverState, 1);
    EXPECT_EQ(Heroine.vy, 0.0f);
    EXPECT_EQ(Heroine.vx, 0.0f);
    EXPECT_EQ(LiveEffects(14), 2);
    const float y = Heroine.y;
    // Thirty frames of DOWN alone leave y where it was and the hover still on.
    for (int i = 0; i < 30; ++i) HeroineFrame(BtnDown);
    EXPECT_EQ(Heroine.y, y);
    EXPECT_EQ(HoverState, 1);

    // JUMP alone ends the hover and is an air jump.
    HeroineFrame(BtnJump);
    EXPECT_EQ(HoverState, 0);
    EXPECT_EQ(Heroine.vy, -6.0f);
    EXPECT_EQ(Heroine.spawnMode, 1);

    // DOWN+JUMP on a hover only ends it: she falls from that frame.
    HeroineFrame();
    HeroineFrame(BtnDown | BtnJump);
    ASSERT_EQ(HoverState, 1);
    HeroineFrame(BtnDown);
    // A DOWN+JUMP while hovering only ends the hover: vy comes out at 0.4, the first step of a
    // fall, and no jump is counted.
    HeroineFrame(BtnDown | BtnJump);
    EXPECT_EQ(HoverState, 0);
    EXPECT_FLOAT_EQ(Heroine.vy, 0.4f);
    EXPECT_EQ(Heroine.spawnMode, 1);

    // DOWN+JUMP+ATTACK is a jump, not a hover; and no hover while riding.
    HeroineFrame();
    HeroineFrame(BtnDown | BtnJump | BtnAttack);
    EXPECT_EQ(HoverState, 0);
    EXPECT_EQ(Heroine.spawnMode, 2);
    HeroineFrame();
    // Riding the partner blocks the hover even with DOWN+JUMP.
    RidingPartner = 1;
    HeroineFrame(BtnDown | BtnJump);
    EXPECT_EQ(HoverState, 0);
}

TEST_F(HeroineTest, OpeningTakesNoInputButSheFallsAndLands) {
    // The opening starts at SceneFrame 100. For 79 frames she gets RIGHT, plus JUMP on every other
    // frame, yet neither moves her.
    SceneFrame = 100;
    FloatAt(300, StandY - 100);
    for (int i = 0; i < 79; ++i) HeroineFrame(BtnRight | (i % 2 ? BtnJump : 0u));
    EXPECT_EQ(Heroine.x, 300.0f);
    EXPECT_EQ(Heroine.flag, 0);
    EXPECT_EQ(Heroine.y, StandY);
    // Faith is still 500 after the opening.
    EXPECT_EQ(Heroine.value, 500);
    EXPECT_EQ(SceneFrame, 179);
    // Two more frames of RIGHT, past SceneFrame 180, and she walks.
    HeroineFrame(BtnRight);
    HeroineFrame(BtnRight);
    EXPECT_GT(Heroine.x, 300.0f);
    EXPECT_EQ(Heroine.state, HeroineWalking);
}

TEST_F(HeroineTest, SteeringFacingAndBothDirections) {
    StandAt(300, FloorTop);
    // Forty frames of LEFT bring her to the walking speed of 2.5 and set facing to 1.
    for (int i = 0; i < 40; ++i) HeroineFrame(BtnLeft);
    EXPECT_EQ(Heroine.facing, 1);
    EXPECT_NEAR(Heroine.vx, -2.5f, 0.001f);
    EXPECT_EQ(Heroine.state, HeroineWalking);
    // LEFT and RIGHT together cancel, giving vx 0 and standing; timer counts the 40 frames she
    // spends standing.
    for (int i = 0; i < 40; ++i) HeroineFrame(BtnLeft | BtnRight);
    EXPECT_EQ(Heroine.vx, 0.0f);
    EXPECT_EQ(Heroine.state, HeroineStanding);
    EXPECT_EQ(Heroine.timer, 40);

    // During an attack with ATTACK held she walks but keeps her facing.
    Heroine.state = HeroineActing;
    Heroine.kind = 1;
    Heroine.timer = 0;
    Heroine.facing = 0;
    for (int i = 0; i < 10; ++i) HeroineFrame(BtnLeft | BtnAttack);
    EXPECT_EQ(Heroine.facing, 0);
    EXPECT_LT(Heroine.vx, -1.0f);
    EXPECT_EQ(Heroine.state, HeroineActing);

    // Any other action: no steering at all.
    Heroine.kind = 5;
    Heroine.vx = 0;
    for (int i = 0; i < 10; ++i) HeroineFrame(BtnLeft | BtnJump);
    EXPECT_EQ(Heroine.vx, 0.0f);
    EXPECT_EQ(Heroine.flag, 0);
}

TEST_F(HeroineTest, CatchWalkIsSlowAndStopsAtALedgeUnlessHovering) {
    // With columns 13 to 39 cleared, the floor ends at column 13's left edge, 13 × 32 = 416.
    for (int c = 13; c < 40; ++c) Put(c, FloorRow, 0);  // the floor ends at x 416
    StandAt(300, FloorTop);
    Heroine.state = HeroineActing;
    // Action kind 2 is the catch.
    Heroine.kind = 2;
    // ATTACK held keeps the catch going.
    for (int i = 0; i < 30; ++i) HeroineFrame(BtnRight | BtnAttack);
    // The catch walk is half the normal walking speed: 1.25 against 2.5.
    EXPECT_NEAR(Heroine.vx, 1.25f, 0.001f);
    for (int i = 0; i < 200; ++i) HeroineFrame(BtnRight | BtnAttack);
    // After 200 more frames she has stopped at the ledge rather than stepping off: vx 0, still
    // grounded, and x + 12 between 400 and 418, around the 416 edge.
    EXPECT_EQ(Heroine.vx, 0.0f);
    EXPECT_EQ(Heroine.flag, 0);
    EXPECT_EQ(Heroine.state, HeroineActing);
    EXPECT_GT(Heroine.x + 12, 400.0f);
    EXPECT_LT(Heroine.x + 12, 418.0f);

    // Hovering past the ledge she keeps walking.
    FloatAt(600, 300);
    Heroine.state = HeroineActing;
    Heroine.kind = 2;
    // With HoverState 1 the ledge does not stop her, and she keeps walking in the air.
    HoverState = 1;
    for (int i = 0; i < 10; ++i) HeroineFrame(BtnRight);
    EXPECT_GT(Heroine.vx, 0.5f);
    EXPECT_EQ(Heroine.state, HeroineActing);
}

TEST_F(HeroineTest, ConveyorsCarryHerOnlyOnTheGround) {
    const struct {
        int chip;
        float step;
    } cases[] = {{ChipConveyorRight, 1.0f}, {ChipConveyorLeft, -1.0f}, {1, 0.0f}};
    for (const auto& c : cases) {
        Row(FloorRow, 0, 39, c.chip);
        StandAt(300, FloorTop);
        for (int i = 0; i < 10; ++i) HeroineFrame();
        // Ten grounded frames give 300 + 10 × step, e.g. 310 on the right conveyor.
        EXPECT_EQ(Heroine.x, 300.0f + 10 * c.step) << c.chip;
        EXPECT_EQ(Heroine.flag, 0);

        // Floating 150 px above the floor, one frame must leave x at 300 whatever chip lies below.
        FloatAt(300, StandY - 150);
        HeroineFrame();
        EXPECT_EQ(Heroine.x, 300.0f) << c.chip;
    }
}

TEST_F(HeroineTest, MapBoundsHoldHerInsideWhileAlive) {
    const struct {
        const char* name;
        float x, y, vy;
        float wantX, wantY;
        uint8_t flag;
    } cases[] = {
        {"left edge", 5, 300, 0, 13, 300, 1},
        {"right edge", 1150, 300, 0, 1280 - 142, 300, 1},
        {"top", 300, 10, -3, 300, 27, 1},
        {"below the last row", 1200, 990, 6, 1200 - 62, 30 * 32 + 26, 1},
    };
    // With the floor row cleared to chip 0, no case can land, so only the bounds act on her.
    Row(FloorRow, 0, 39, 0);
    for (const auto& c : cases) {
        FloatAt(c.x, c.y);
        Heroine.vy = c.vy;
        // The hold count is set before every case and must read 0 after the last one, the case
        // below the last row.
        JumpHoldFrames = 10;
        HeroineFrame();
        // x 5 comes back as 13 and 1150 as 1280 - 142 = 1138. At the top, y 10 becomes 27. Below
        // the last row, y 990 becomes 30 × 32 + 26 = 986 and x 1200 becomes 1138.
        EXPECT_EQ(Heroine.x, c.wantX) << c.name;
        EXPECT_FLOAT_EQ(Heroine.y, c.wantY) << c.name;
        EXPECT_EQ(Heroine.flag, c.flag) << c.name;
    }
    EXPECT_EQ(JumpHoldFrames, 0);

    // Defeated, she falls out of the map.
    FloatAt(300, 980);
    // Once defeated the bounds no longer hold her: 20 frames from y 980 take her past 1000.
    Heroine.state = HeroineDefeated;
    Heroine.timer = 5;
    for (int i = 0; i < 20; ++i) HeroineFrame();
    EXPECT_GT(Heroine.y, 1000.0f);
}

TEST_F(HeroineTest, ASubPixelMoveKeepsItsFraction) {
    StandAt(300, FloorTop);
    Heroine.vx = 0.3f;
    HeroineFrame();
    // vx 0.3 gives 300.2, not 300.3; the test pins this exact float, so the kept fraction must not
    // be rounded differently.
    EXPECT_FLOAT_EQ(Heroine.x, 300.2f);
}

TEST_F(HeroineTest, KnockbackRunsFortyEightFramesUnlessTheGatheringFailed) {
    StandAt(300, FloorTop);
    Heroine.state = HeroineKnockedBack;
    Heroine.flag = 1;
    Heroine.vy = -5;
    Heroine.vx = 3;
    HoverState = 1;
    RidingPartner = 1;
    CameraMode = 2;

    // With partner kind 7 the knockback never runs: for 100 frames she stays knocked back with
    // timer 0, unmoved, and CameraMode stays 2.
    Partner.kind = 7;
    for (int i = 0; i < 100; ++i) HeroineFrame();
    EXPECT_EQ(Heroine.state, HeroineKnockedBack);
    EXPECT_EQ(Heroine.timer, 0);
    EXPECT_EQ(Heroine.x, 300.0f);
    EXPECT_EQ(Heroine.y, StandY);
    EXPECT_EQ(CameraMode, 2);

    // With partner kind 0 the knockback runs. Its first two frames stand still and clear the
    // hover, the riding flag and the camera mode; the third applies vx 3, so x becomes 303.
    Partner.kind = 0;
    Heroine.vy = -5;
    HeroineFrame();
    HeroineFrame();
    EXPECT_EQ(Heroine.x, 300.0f);  // the first two frames stand still
    EXPECT_EQ(HoverState, 0);
    EXPECT_EQ(RidingPartner, 0);
    EXPECT_EQ(CameraMode, 0);
    HeroineFrame();
    EXPECT_EQ(Heroine.x, 303.0f);
    // Frames 4 to 47 keep her knocked back; by then she has landed and slid to vx 0.
    for (int i = 3; i < 47; ++i) HeroineFrame();
    EXPECT_EQ(Heroine.state, HeroineKnockedBack);
    EXPECT_EQ(Heroine.flag, 0);
    EXPECT_EQ(Heroine.vx, 0.0f);  // slid to a stop on the ground
    // The 48th frame ends the knockback: she is standing, RecoveryTimer is set, and emote slot 0
    // gets kind 1.
    HeroineFrame();
    EXPECT_EQ(Heroine.state, HeroineStanding);
    EXPECT_EQ(Heroine.timer, 0);
    EXPECT_EQ(RecoveryTimer, 127);  // 128, then this frame's count
    EXPECT_EQ(EmoteSlots[0].state, 1);
    EXPECT_EQ(EmoteSlots[0].kind, 1);

    // Low faith shows the worried emote.
    ClearEmoteSlots();
    Heroine.state = HeroineKnockedBack;
    // At faith 99 the knockback's end shows emote kind 2 instead of kind 1.
    Heroine.value = 99;
    for (int i = 0; i < 48; ++i) HeroineFrame();
    EXPECT_EQ(EmoteSlots[0].kind, 2);
}

TEST_F(HeroineTest, FaithDrainsByPeriodOnlyInPlay) {
    const struct {
        const char* name;
        int scene, bossPhase, counter, pause, clear;
        int drained;
    } cases[] = {
        {"normal", SceneStage, 0, 0, 0, 0, 10},
        {"boss fight", SceneStage, 2, 0, 0, 0, 2},
        {"boss issued", SceneStage, 1, 0, 0, 0, 10},
        {"invulnerable", SceneStage, 0, 1000, 0, 0, 0},
        {"message holds", SceneStage, 0, 0, 1, 0, 0},
        {"cleared", SceneStage, 0, 0, 0, 1, 0},
        {"results", SceneResults, 0, 0, 0, 0, 0},
        {"editor", SceneMapEditor, 0, 0, 0, 0, 0},
    };
    // Each case starts at SceneFrame 180 with faith 500 and runs 120 frames. 10 drained is one
    // unit per 12 frames, and the boss fight's 2 is one per 60. Invulnerability, a message pause,
    // a clear countdown, the results scene and the editor drain nothing.
    for (const auto& c : cases) {
        SceneId = c.scene;
        SceneFrame = 180;
        BossPhase = c.bossPhase;
        MessageState.EventPause = static_cast<uint8_t>(c.pause);
        ClearCountdown = c.clear;
        StandAt(300, FloorTop);
        Heroine.value = 500;
        Heroine.counter = static_cast<int16_t>(c.counter);
        for (int i = 0; i < 120; ++i) HeroineFrame();
        EXPECT_EQ(500 - Heroine.value, c.drained) << c.name;
    }
}

TEST_F(HeroineTest, FaithAt49ShowsTheEmoteAndAt0SheIsDefeated) {
    StandAt(300, FloorTop);
    // 12 × 20 + 1 = 241 is a frame on which the test expects a unit to drain: 50 becomes 49, and
    // emote kind 2 appears.
    SceneFrame = 12 * 20 + 1;
    Heroine.value = 50;
    HeroineFrame();
    EXPECT_EQ(Heroine.value, 49);
    EXPECT_EQ(EmoteSlots[0].state, 1);
    EXPECT_EQ(EmoteSlots[0].kind, 2);

    // 0 with invulnerability left: defeated once it has run out.
    Heroine.value = 0;
    // Three frames of invulnerability remain, so she is still standing at faith 0 after them; the
    // fourth frame defeats her.
    Heroine.counter = 3;
    for (int i = 0; i < 3; ++i) HeroineFrame();
    EXPECT_EQ(Heroine.state, HeroineStanding);
    // ShakeCounter starts at 4 so the defeat's raise to 16 shows, along with HitStop 48, vy -8 and
    // vx 0.
    ShakeCounter = 4;
    HeroineFrame();
    EXPECT_EQ(Heroine.state, HeroineDefeated);
    EXPECT_EQ(Heroine.flag, 1);
    EXPECT_EQ(Heroine.vy, -8.0f);
    EXPECT_EQ(Heroine.vx, 0.0f);
    EXPECT_EQ(Heroine.timer, 0);
    EXPECT_EQ(HitStop, 48);
    EXPECT_EQ(ShakeCounter, 16);

    // The last unit drains on its frame and defeats at once.
    StandAt(300, FloorTop);
    Heroine.value = 1;
    // 12 × 30 + 1 = 361 is another draining frame: faith 1 goes to 0 and she is defeated on that
    // same frame.
    SceneFrame = 12 * 30 + 1;
    HeroineFrame();
    EXPECT_EQ(Heroine.state, HeroineDefeated);

    // Under the results overlay and in the editor, 0 does not defeat her.
    for (int scene : {SceneResults, SceneMapEditor}) {
        SceneId = scene;
        StandAt(300, FloorTop);
        Heroine.value = 0;
        for (int i = 0; i < 5; ++i) HeroineFrame();
        EXPECT_EQ(Heroine.state, HeroineStanding) << scene;
    }
    EXPECT_EQ(Heroine.counter, 1);  // the editor keeps her invulnerable
}

TEST_F(HeroineTest, DefeatFallsThroughTheMapAndHandsOverAfter180Frames) {
    for (int mode : {ReplayNone, ReplayPlayback}) {
        SceneId = SceneStage;
        // The session flag and ResultsFrame get known values so the hand-over's effect on each can
        // be seen.
        StageSessionFlag = 1;
        ResultsFrame = 7;
        ReplayMode = mode;
        StandAt(300, FloorTop);
        Heroine.state = HeroineDefeated;
        Heroine.flag = 1;
        Heroine.vy = -8;
        float fastest = 0;
        // For 179 frames she falls from vy -8 with no floor to stop her: y passes 2000 and vy
        // passes 6.
        for (int i = 0; i < 179; ++i) {
            HeroineFrame();
            fastest = std::max(fastest, Heroine.vy);
        }
        EXPECT_EQ(SceneId, SceneStage);
        EXPECT_GT(Heroine.y, 2000.0f);  // no landing, no bounds
        EXPECT_GT(fastest, 6.0f);       // and no cap on the fall
        // The 180th frame hands over. In playback the session flag drops to 0 and the scene stays
        // the stage; otherwise the scene becomes results with ResultsFrame 0.
        HeroineFrame();
        EXPECT_EQ(Heroine.timer, 180);
        if (mode == ReplayPlayback) {
            EXPECT_EQ(StageSessionFlag, 0);
            EXPECT_EQ(SceneId, SceneStage);
        } else {
            EXPECT_EQ(SceneId, SceneResults);
            EXPECT_EQ(ResultsFrame, 0);
            const float y = Heroine.y;
            HeroineFrame();
            EXPECT_EQ(Heroine.timer, 180);  // the overlay stops her
            EXPECT_EQ(Heroine.y, y);
        }
    }
    // ReplayMode is a shared global; it is put back so the remaining steps run outside playback.
    ReplayMode = ReplayNone;

    // Defeated standing on the ground (the failed gathering's way), she rises.
    SceneId = SceneStage;
    StandAt(300, FloorTop);
    Heroine.state = HeroineDefeated;
    Heroine.vy = -8;
    // Defeated while grounded, she rises exactly 8 px a frame for ten frames, 64 px in all.
    for (int i = 0; i < 10; ++i) HeroineFrame();
    EXPECT_EQ(Heroine.y, StandY - 8 * 8);
}

TEST_F(HeroineTest, DashEndsOnContactOnlyPastItsFrame42) {
    Column(12, 0, FloorRow, 1);  // a wall from x 384
    // The dash's own frame raises the timer first: 41 becomes frame 42, 42 frame 43.
    for (int timer : {41, 42}) {
        // At x 370 and 8 px a frame she reaches the wall at 384 on this frame.
        FloatAt(370, 300);
        Heroine.state = HeroineActingInAir;
        Heroine.kind = 8;
        Heroine.timer = timer;
        Heroine.angle = 0;
        Heroine.vx = 8;
        Partner.timer = 10;
        HeroineFrame();
        // At timer 41 the contact does not end the dash. At 42 it does: she is airborne with vy
        // -8, counter 63, and Partner.timer becomes 86.
        if (timer == 41) {
            EXPECT_EQ(Heroine.state, HeroineActingInAir);
            EXPECT_EQ(Partner.timer, 10);
        } else {
            EXPECT_EQ(Heroine.state, HeroineAirborne);
            EXPECT_EQ(Heroine.timer, 0);
            EXPECT_EQ(Heroine.vx, 0.0f);
            EXPECT_EQ(Heroine.vy, -8.0f);
            EXPECT_EQ(Heroine.counter, 63);
            EXPECT_EQ(Partner.timer, 86);
        }
        // In both cases she is kept out of the wall.
        EXPECT_LE(Heroine.x + 10, 384.0f);
    }
}

TEST_F(HeroineTest, LandingSetsTheStateByHeldDirectionAndAction) {
    const struct {
        uint8_t state;
        unsigned held;
        int riding;
        uint8_t want;
    } cases[] = {
        {HeroineAirborne, 0, 0, HeroineStanding},
        {HeroineAirborne, BtnLeft, 0, HeroineWalking},
        {HeroineActingInAir, 0, 0, HeroineActing},
        {HeroineKnockedBack, 0, 0, HeroineKnockedBack},
        {HeroineAirborne, 0, 1, HeroineAirborne},
    };
    for (const auto& c : cases) {
        // 3 px above StandY and falling at 6, she lands on this frame.
        FloatAt(300, StandY - 3);
        Heroine.state = c.state;
        Heroine.kind = 5;
        Heroine.timer = 5;
        Heroine.vy = 6;
        // While she rides the partner the landing leaves her airborne with flag 1, though y and vy
        // are still set to the floor's.
        RidingPartner = c.riding;
        Partner.kind = 0;
        HeroineFrame(c.held);
        EXPECT_EQ(Heroine.state, c.want) << int(c.state) << " " << c.held;
        EXPECT_EQ(Heroine.y, StandY);
        EXPECT_EQ(Heroine.vy, 0.0f);
        EXPECT_EQ(Heroine.flag, c.riding ? 1 : 0);
    }
}

TEST(EffectsActorsTest, ShakeOnlyGrowsAndTheFootPuffSitsUnderHer) {
    ClearStage();
    // RaiseShake only raises: 8 against 20 leaves 20, while 28 replaces it.
    ShakeCounter = 20;
    RaiseShake(8);
    EXPECT_EQ(ShakeCounter, 20);
    RaiseShake(28);
    EXPECT_EQ(ShakeCounter, 28);

    Heroine.x = 10;
    Heroine.y = 20;
    // Slot 0 is taken, so the puff must go to slot 1.
    EffectPool[0].state = 1;
    SeedRandom(5);
    MarkDrawsHere();
    SpawnFootPuff(Heroine, 1);
    // The puff takes no random draws.
    EXPECT_EQ(Draws(), 0);
    const ObjectRecord& e = EffectPool[1];
    EXPECT_EQ(e.state, 1);
    EXPECT_EQ(e.kind, 14);
    EXPECT_EQ(e.timer, 16);
    EXPECT_EQ(e.x, 10.0f);
    // The puff keeps her x and sits 30 px below her y (20 → 50); its angle is the 1 passed in.
    EXPECT_EQ(e.y, 50.0f);
    EXPECT_EQ(e.angle, 1);
    for (ObjectRecord& r : EffectPool) r.state = 1;
    SpawnFootPuff(Heroine, 0);  // a full pool: nothing
    EXPECT_EQ(EffectPool[1].angle, 1);
}

TEST(WeightedMeanTest, EasesInSinglePrecision) {
    // The expected values match (a·wa + b·wb) / (wa + wb) in float: (0·12 + 2.5·1) / 13, then (3·4
    // + 0·1) / 5 = 2.4, then (-1 + 1) / 2 = 0.
    EXPECT_EQ(WeightedMean(0.0f, 2.5f, 12, 1), 2.5f / 13.0f);
    EXPECT_EQ(WeightedMean(3.0f, 0.0f, 4, 1), 2.4f);
    EXPECT_EQ(WeightedMean(-1.0f, 1.0f, 1, 1), 0.0f);
}

}  // namespace
