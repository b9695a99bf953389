/*
 * Moves the heroine each frame. UpdateHeroine shifts her position trail, then dispatches on her
 * state to walking, actions, knock-back or defeat. After that it applies gravity, conveyors,
 * landing against the map and the faith time limit. h.flag is 0 on the ground and 1 in the air.
 * h.timer counts frames in the current state, h.spawnMode counts jumps since leaving the ground,
 * and h.value is her faith. HoverState is 1 while hovering, and 2 only for the rest of the frame
 * in which a hover is ended. HeroineLand resolves collision from trailX[0]/trailY[0], so the trail
 * shift must run before any movement.
 */
#include "stage/heroine.h"

#include <cmath>
#include <cstdio>

#include "frame/data_files.h"
#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/resources.h"
#include "platform/DxLib.h"
#include "stage/effects.h"
#include "stage/emotes.h"
#include "stage/heroine_actions.h"
#include "stage/hostiles.h"
#include "stage/message_window.h"
#include "stage/run_record.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"

namespace {

constexpr float WalkSpeed = 2.5f;
constexpr float JumpSpeed = -6.0f;
constexpr float FallCap = 6.0f;
constexpr float ThrownUpSpeed = -8.0f;
// Frames a held jump keeps its launch speed before gravity starts pulling.
constexpr int32_t JumpHoldStart = 24;
// Compared with spawnMode, which a ground jump sets to 1: this allows the ground jump plus two air
// jumps. After walking off a ledge, spawnMode is still 0, so three air jumps remain.
constexpr int32_t MaxJumps = 3;
constexpr int32_t KnockbackFrames = 48;
constexpr int32_t DefeatHandOverFrames = 180;
constexpr int32_t DashLandFrame = 42;  // a dash ends on contact only after this frame

constexpr int BodyWidth = 20;
constexpr int BodyHeight = 54;

// counters[0] is how many frames the button has been held, so 1 means it went down this frame.
bool Held(const int32_t* counters) { return counters[0] > 0; }
bool Pressed(const int32_t* counters) { return counters[0] == 1; }

bool TakesInput() { return IsInGame() && SceneFrame >= OpeningFrames; }

bool Acting(const ObjectRecord& h) {
    return h.state == HeroineActing || h.state == HeroineActingInAir;
}

// A velocity component too small to keep becomes 0.
float DropBelow(float v, double limit) { return std::fabs(v) < limit ? 0.0f : v; }

// The sum is taken in double and then rounded to single through Single.
float AddConst(float v, double c) { return Single(static_cast<double>(v) + c); }

// Standing or walking, or the airborne state while she is on the ground.
void StandStill(ObjectRecord& h) {
    // The timer restarts only on entering the standing state; a frame that is already standing
    // keeps counting.
    if (h.state != HeroineStanding) h.timer = 0;
    h.state = HeroineStanding;
}

void Jump(ObjectRecord& h) {
    // The flag marks her airborne. An action in progress carries on in the air, while a plain jump
    // restarts the animation timer.
    h.vy = JumpSpeed;
    h.flag = 1;
    if (Acting(h)) {
        h.state = HeroineActingInAir;
    } else {
        h.state = HeroineAirborne;
        h.timer = 0;
    }
    h.spawnMode = static_cast<uint8_t>(h.spawnMode + 1);
    // Gives the held jump its JumpHoldStart frames of rise, which HeroineGravity spends.
    JumpHoldFrames = JumpHoldStart;
    PlaySoundEffect(SeJump, DX_PLAYTYPE_BACK);
}

// On the ground she jumps on a press; in the air a press ends a hover, starts one
// (DOWN+JUMP) or makes an air jump while any are left.
void HeroineJumping(ObjectRecord& h, float& targetY) {
    const bool pressed = Pressed(HoldJump);
    if (h.flag == 0) {
        h.spawnMode = 0;
        HoverState = 0;
        if (pressed) Jump(h);
    } else {
        if (RidingPartner != 0) {
            const bool down = Held(HoldDown), up = Held(HoldUp);
            // Riding the partner, up or down steers vertically at 2.5; both or neither held gives
            // 0.
            targetY = down && !up ? 2.5f : up && !down ? -2.5f : 0.0f;
        }
        bool press = false;
        // While hovering, her vertical speed stays 0. A press ends the hover (state 2), and that
        // same press may then make an air jump, because state 2 blocks a new hover on that frame.
        if (HoverState == 1) {
            h.vy = 0;
            if (pressed) {
                HoverState = 2;
                press = true;
            }
        } else {
            press = pressed;
        }
        if (press) {
            if (Held(HoldDown) && !Held(HoldAttack)) {
                if (HoverState != 2 && RidingPartner == 0) {
                    HoverState = 1;
                    h.vx = 0;
                    h.vy = 0;
                    SpawnFootPuff(h, 0);
                    SpawnFootPuff(h, 1);
                    PlaySoundEffect(SeAir, DX_PLAYTYPE_BACK);
                }
            } else if (h.spawnMode < MaxJumps) {
                Jump(h);
                SpawnFootPuff(h, 1);
            }
        }
    }
    // State 2 lasts only through this call, so the next press with DOWN held can hover again.
    if (HoverState == 2) HoverState = 0;
}

void StopKnockedAround() {
    HoverState = 0;
    RidingPartner = 0;
    CameraMode = 0;
}

// On the ground a knocked-back or defeated heroine slides to a stop.
void SlideToStop(ObjectRecord& h) {
    if (h.flag != 0) return;
    // Each grounded frame keeps 4/5 of vx: 2.5 becomes 2.0, then 1.6, and so on until it falls
    // below 0.2 and snaps to 0.
    h.vx = DropBelow(WeightedMean(h.vx, 0, 4, 1), 0.2);
}

}  // namespace

float WeightedMean(float a, float b, int32_t wa, int32_t wb) {
    const float fa = static_cast<float>(wa), fb = static_cast<float>(wb);
    // Example: a=0, b=2.5, wa=2, wb=1 gives 0.833, a third of the way to b.
    return (fa * a + fb * b) / static_cast<float>(wa + wb);
}

void UpdateHeroine(ObjectRecord& h) {
    // Eight trail entries, newest first. Entry 0 holds her position from before this frame's
    // movement.
    for (int i = 7; i > 0; --i) {
        h.trailX[i] = h.trailX[i - 1];
        h.trailY[i] = h.trailY[i - 1];
    }
    h.trailX[0] = StoreTrail(h.x);
    h.trailY[0] = StoreTrail(h.y);

    switch (h.state) {
    case HeroineStanding:
    case HeroineWalking:
    case HeroineAirborne:
        HeroineWalk(h);
        break;
    // Actions run before walking, so an action that returns her to standing still walks on the
    // same frame.
    case HeroineActing:
    case HeroineActingInAir:
        HeroineActions(h);
        HeroineWalk(h);
        break;
    // Knock-back and defeat move her themselves and skip HeroineWalk.
    case HeroineKnockedBack:
        HeroineKnockback(h);
        break;
    case HeroineDefeated:
        HeroineDefeat(h);
        break;
    default:
        break;
    }
    HeroineGravity(h);
    // Conveyors push her only while she is grounded.
    if (h.flag == 0) HeroineConveyor(h);
    if (h.state != HeroineDefeated) HeroineLand(h);
    HeroineTimeLimit(h);
    StartBossBattle();
    // The counter is decremented after HeroineTimeLimit has checked it, so the faith drain stays
    // paused on the frame it runs out.
    if (h.counter > 0) --h.counter;
    if (RecoveryTimer > 0) --RecoveryTimer;
    // The map editor's play-test never hurts her.
    if (SceneId == SceneMapEditor) h.counter = 1;
}

void HeroineWalk(ObjectRecord& h) {
    const bool input = TakesInput();
    const bool acting = Acting(h);
    // Only the standing, walking and airborne states switch between standing and walking, and only
    // on the ground.
    const bool onGroundFree = h.flag == 0 && h.state <= HeroineAirborne;
    float target = 0, targetY = 0;

    // Actions other than the attack and the catch take her steering and jumping away.
    if (!acting || h.kind == ActionAttack || h.kind == ActionCatch) {
        const bool right = Held(HoldRight), left = Held(HoldLeft);
        // With both directions or neither held, or without input, the target speed stays 0.
        if (!input || right == left) {
            if (onGroundFree) StandStill(h);
        } else {
            target = right ? WalkSpeed : -WalkSpeed;
            // During an action her facing stays fixed, so an attack keeps its direction.
            if (!acting) h.facing = right ? 0 : 1;
            if (onGroundFree) h.state = HeroineWalking;
        }
        if (h.state <= HeroineAirborne) ++h.timer;

        // The catch walk is slow and stops at ledges instead of walking off them.
        if (h.state == HeroineActing && h.kind == ActionCatch) {
            target = target * 0.5f;
            if (HoverState != 1) {
                // The probe is an 8-wide box 16 pixels ahead in the walking direction and one
                // pixel lower. If it finds nothing, she is at a ledge, so she stops.
                const int32_t s = target > 0 ? 1 : target < 0 ? -1 : 0;
                if (MapHitTest(WrapAdd(TruncToI32(h.x), 16 * s), WrapAdd(TruncToI32(h.y), 1), 8, BodyHeight, 0,
                               0) == 0) {
                    target = 0;
                    h.vx = 0;
                }
            }
        }

        if (input) HeroineJumping(h, targetY);
    }
    // Triggers are checked even during actions that took her steering; each trigger decides for
    // itself whether it may start.
    if (input) HeroineActionTriggers(h);

    // vx eases toward the target, a third of the way per frame on the ground and a thirteenth in
    // the air. From rest, walking gives 0.833, then 1.389, and so on toward 2.5.
    h.vx = DropBelow(WeightedMean(h.vx, target, h.flag != 0 ? 12 : 2, 1), 0.05);
    // Riding adds a second 4:1 easing pass on top, plus the vertical steering toward targetY.
    if (RidingPartner != 0) {
        h.vx = DropBelow(WeightedMean(h.vx, target, 4, 1), 0.05);
        h.vy = DropBelow(WeightedMean(h.vy, targetY, 4, 1), 0.05);
    }
    // While the special runs, her counter stays above 0, which also keeps the faith drain paused.
    if (SpecialTimer > 0) h.counter = 16;
    // She moves before gravity and landing, which then resolve the move against the map from trail
    // entry 0.
    h.x = h.x + h.vx;
    h.y = h.y + h.vy;
}

void HeroineGravity(ObjectRecord& h) {
    // No gravity on the ground, while hovering or while riding.
    if (h.flag == 0 || HoverState == 1 || RidingPartner != 0) return;
    // A held jump rises at full speed; letting go falls from this frame on.
    if (JumpHoldFrames > 0 && Held(HoldJump)) {
        --JumpHoldFrames;
        return;
    }
    // Releasing the jump zeroes the remaining hold, so pressing again mid-air cannot resume the
    // rise.
    JumpHoldFrames = 0;
    // Gravity is 0.4 per frame: a jump at -6 stops rising 15 frames after the hold ends.
    h.vy = AddConst(h.vy, 0.4);
    // A defeated heroine falls without the cap.
    if (h.state != HeroineDefeated && h.vy > FallCap) h.vy = FallCap;
}

void HeroineConveyor(ObjectRecord& h) {
    // Both probes test one pixel below her. A result of -3 shifts her one pixel right, and -4 one
    // pixel left.
    if (MapHitTest(TruncToI32(h.x), TruncToI32(AddConst(h.y, 1)), BodyWidth, BodyHeight, 0, 3) == -3)
        h.x = AddConst(h.x, 1);
    if (MapHitTest(TruncToI32(h.x), TruncToI32(AddConst(h.y, 1)), BodyWidth, BodyHeight, 0, 4) == -4)
        h.x = AddConst(h.x, -1);
}

void HeroineLand(ObjectRecord& h) {
    if (h.state == HeroineDefeated) return;

    // Ground probe, a little wider than her body.
    if (MapHitTest(TruncToI32(h.x), WrapAdd(TruncToI32(h.y), 1), 24, BodyHeight, 0, 0) == 0) {
        if (h.state == HeroineStanding || h.state == HeroineWalking) h.state = HeroineAirborne;
        if (h.state == HeroineActing && HoverState != 1) h.state = HeroineActingInAir;
        h.flag = 1;
    }

    // A rightward move of less than a pixel would truncate to no move at all.
    const float x0 = h.x;
    const float moved = h.x - static_cast<float>(h.trailX[0]);
    // Example: trail 100, x 100.5 gives moved 0.5, so x becomes 101. x0 lets the nudge be undone
    // when no collision happens.
    if (moved > 0 && moved < 1) h.x = static_cast<float>(WrapAdd(TruncToI32(h.x), 1));

    // A result of 0 means no contact and restores x0. A result of 1 lands her unless she is
    // riding. Any other result except 9 only stops her vertical motion.
    const int32_t r = MoveWithMapCollision(&h.x, &h.y, h.trailX[0], h.trailY[0], BodyWidth, BodyHeight, 0);
    bool contact = r > 0;
    if (r == 0) {
        h.x = x0;
    } else if (r == 1 && RidingPartner == 0) {
        // An air action keeps running as a ground action, and a knock-back stays a knock-back with
        // only the flag cleared.
        if (h.state == HeroineActingInAir)
            h.state = HeroineActing;
        else if (h.state != HeroineKnockedBack)
            h.state = Held(HoldLeft) || Held(HoldRight) ? HeroineWalking : HeroineStanding;
        h.flag = 0;
        h.vy = 0;
        JumpHoldFrames = 0;
    } else if (r != 9) {
        h.vy = 0;
        JumpHoldFrames = 0;
    }

    // Map bounds: she never leaves the map alive.
    const int32_t width = MapSizeX() * ChipPixels, height = MapSizeY() * ChipPixels;
    // The left and top limits keep her half-width of 12 and half-height of 27 inside the map, and
    // the right edge stops 142 pixels short of the map width.
    if (AddConst(h.x, -12) < 1) {
        h.x = 13;
        contact = true;
    }
    if (AddConst(h.x, 12) >= static_cast<float>(width - 129)) {
        h.x = static_cast<float>(width - 142);
        contact = true;
    }
    if (AddConst(h.y, -27) < 0) {
        h.y = 27;
        h.vy = 0;
        JumpHoldFrames = 0;
        contact = true;
    }
    if (AddConst(h.y, -27) >= static_cast<float>(height)) {
        // The bottom limit sets y 26 pixels below the map height.
        h.y = static_cast<float>(height + 26);
        contact = true;
    }

    // A dash ends when it strikes the map; she bounces up off it.
    if (contact && Acting(h) && h.kind == ActionDash && h.timer > DashLandFrame) {
        h.timer = 0;
        h.state = HeroineAirborne;
        h.vx = 0;
        h.vy = ThrownUpSpeed;
        h.flag = 1;
        h.counter = 64;
        Partner.timer = 86;  // ends the partner's launch
    }
}

void HeroineKnockback(ObjectRecord& h) {
    // A failed gathering holds her where she is until it defeats her.
    if (Partner.kind == PartnerFailedGathering) return;
    // These resets run every frame of the knock-back.
    StopKnockedAround();
    if (h.flag != 0) {
        // While timer is 0 or 1 she neither falls nor moves, which gives a two-frame pause at the
        // hit.
        if (h.timer >= 2) h.vy = AddConst(h.vy, 0.4);
        if (h.vy > FallCap) h.vy = FallCap;
    } else {
        SlideToStop(h);
    }
    if (h.timer >= 2) {
        h.x = h.x + h.vx;
        h.y = h.y + h.vy;
    }
    ++h.timer;
    // After 48 frames she recovers with 128 frames of RecoveryTimer. The emote is 2 when faith is
    // below 100, otherwise 1.
    if (h.timer == KnockbackFrames) {
        h.state = h.flag != 0 ? HeroineAirborne : HeroineStanding;
        h.timer = 0;
        h.vx = 0;
        RecoveryTimer = 128;
        ShowEmote(&h, h.value < 100 ? 2 : 1, 0, 0);
        // On stage 0, message (1, 2) is triggered, but only when no message is open.
        if (StageNumber == 0 && MessageState.MessageOpen == 0) TriggerMessage(1, 2);
    }
}

void HeroineDefeat(ObjectRecord& h) {
    if (SceneId == SceneResults) return;
    StopKnockedAround();
    SlideToStop(h);
    // Defeat starts with timer 0 and it is incremented below, so timer 1 is the second frame. The
    // defeat music loads once into the second BGM handle.
    if (h.timer == 1) {
        char path[64];
        std::snprintf(path, sizeof path, RESOURCE_MUSIC_SINGLE_PATH, static_cast<int>(MusicDefeat));
        SecondBgmHandle = LoadSoundMem(path, 3, -1);
        ChangeVolumeSoundMem(VolumeOfLevel(SettingsBlock.BgmLevel), SecondBgmHandle);
        PlaySoundMem(SecondBgmHandle, DX_PLAYTYPE_BACK, 1);
    }
    // No landing step: she falls through the map.
    if (h.timer >= 2) {
        h.x = h.x + h.vx;
        h.y = h.y + h.vy;
    }
    ++h.timer;
    // After 180 frames, replay playback ends the session through its flag, and normal play goes to
    // the results scene.
    if (h.timer == DefeatHandOverFrames) {
        if (ReplayMode == ReplayPlayback) {
            StageSessionFlag = 0;
        } else {
            SceneId = SceneResults;
            ResultsFrame = 0;
        }
    }
}

void HeroineTimeLimit(ObjectRecord& h) {
    // The drain runs only in the stage scene after the opening, with no event pause, no clear
    // countdown and her counter at 0.
    if (h.state == HeroineDefeated || ClearCountdown > 0 || SceneFrame < OpeningFrames ||
        MessageState.EventPause != 0 || SceneId != SceneStage || h.counter > 0)
        return;
    // Faith drops by 1 every 12 frames, or every 60 once BossPhase is above 1. At the normal rate,
    // 100 faith lasts about 1200 frames.
    const int32_t period = BossPhase > 1 ? 60 : 12;
    if (SceneFrame % period == 1 && h.value > 0) --h.value;
    // The value stays 49 for several frames, but an unforced ShowEmote is refused while the slot
    // shows or cools down.
    if (h.value == 49) ShowEmote(&h, 2, 0, 0);
    // Reaching 0 faith defeats her: she is thrown up, with a 48-frame hit stop, a shake of 16, the
    // BGM stopped and the damage sounds played.
    if (h.value == 0) {
        h.timer = 0;
        h.flag = 1;
        h.state = HeroineDefeated;
        h.vx = 0;
        h.vy = ThrownUpSpeed;
        HitStop = 48;
        RaiseShake(16);
        StopSoundMem(BgmHandle);
        PlaySoundMem(SoundEffectHandles[SeDmg], DX_PLAYTYPE_BACK, 1);
        PlaySoundEffect(SeFue, DX_PLAYTYPE_BACK);
    }
}
