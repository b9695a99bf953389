/*
 * Maps an object's state, action kind and timer to a cell of its sprite sheet. Most animations
 * divide the timer by a hold length and wrap it over the cycle's length, offset to the cycle's
 * first cell. HeroineFrame hands her actions to ActionFrame and AttackFrame, which also read the
 * held-direction counters; PartnerFrame hands orders to PartnerOrderFrame; BossFrame hands attacks
 * to a per-stage picker. PartnerOrderFrame can also dim the draw brightness, so its caller must
 * restore it.
 */
#include "stage/sprite_frames.h"

#include <algorithm>

#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "platform/DxLib.h"
#include "stage/actor_states.h"
#include "stage/bosses.h"
#include "stage/hostiles.h"
#include "stage/message_window.h"
#include "stage/stage_globals.h"

namespace {

// The held counter of an actor's row; rows past the table read as released.
int32_t Held(const int32_t (&counters)[4], uint16_t row) { return row < 4 ? counters[row] : 0; }

// In the air, up alone gives 3, down gives 4 and anything else gives 1. On the ground, a sideways
// hold plays a six-cell cycle: SceneFrame 50 gives 50/6 % 6 = 2, so cell 8, or 14 with up held.
int32_t AttackFrame(const ObjectRecord& h, bool airborne) {
    const uint16_t row = h.index;
    const bool up = Held(HoldUp, row) > 0;
    const bool sideways = Held(HoldLeft, row) > 0 || Held(HoldRight, row) > 0;
    const bool upAlone = up && !sideways;
    if (airborne) {
        if (upAlone) return 3;
        return Held(HoldDown, row) > 0 ? 4 : 1;
    }
    if (RidingPartner > 0) return upAlone ? 2 : 0;
    if (sideways) {
        const int32_t w = (SceneFrame / 6) % 6;
        return up ? w + 12 : w + 6;
    }
    return upAlone ? 2 : 0;
}

int32_t ActionFrame(const ObjectRecord& h) {
    // Hovering counts as standing for the attack's cells.
    const bool airborne = h.flag != 0 && HoverState != 1;
    switch (h.kind) {
    case ActionAttack: return AttackFrame(h, airborne);
    case ActionCatch: case ActionTaking: case ActionChoosingOrder: case ActionFusing:
        // Cells 18 to 20, each shown for 6 scene frames.
        return (SceneFrame / 6) % 3 + 18;
    case ActionThrow: case ActionSiteTaken: case ActionSpecialStart: case ActionFusion: return 21;
    case ActionOrderGiven: return airborne ? 3 : 21;
    // After 42 frames the dash hides the body.
    case ActionDash: return h.timer < 42 ? 4 : HeroineFrameHidden;
    default: return 0;
    }
}

int32_t PartnerOrderFrame(const ObjectRecord& p) {
    const int32_t t = p.timer;
    switch (p.kind) {
    // Cell 0 for t below 8 and 1 up to 23; after that, t=28 gives (4/4)+2 = 3, the cap.
    case PartnerAutoAttack: return t < 24 ? std::min(t / 8, 1) : std::min((t - 24) / 4 + 2, 3);
    // Angle 1 shifts the shot's cells 4 to 6 up to 7 to 9.
    case PartnerShotOrder: return (t < 68 ? 4 : std::min((t - 68) / 4 + 5, 6)) + (p.angle == 1 ? 3 : 0);
    case PartnerFieldOrder: return (t / 5) % 2 + (t < 52 ? 10 : 12);
    case PartnerCarryOrder: return (t / 7) % 4 + 15;
    case PartnerGatherOrder:
        // Between frames 97 and 819, the first 4 of every 8 frames are drawn at half brightness.
        if (t > 96 && t < 820 && t % 8 < 4) SetDrawBright(128, 128, 128);
        return t < 820 ? 19 : 20;
    case PartnerLaunch: return t < 42 ? std::min(t / 7 + 10, 11) : (t / 4) % 4 + 21;
    case PartnerFailedGathering: return 20;
    default: return 0;
    }
}

// Stages B, C and E: the wind-up, then the strike; `strikeAt` is the frame it starts.
int32_t StrikeFrame(int32_t t, int32_t strikeAt) {
    // Example with strikeAt 48: t=12 gives 12/5 + 9 = 11, and t=52 gives 4/4 + 12 = 13.
    return t < strikeAt ? std::min(t / 5 + 9, 11) : std::min((t - strikeAt) / 4 + 12, 14);
}

// Before the strike, t 0 to 6 shows cell 0, t 7 to 13 shows cell 9, and later frames stop at 10.
int32_t StageDFrame(int32_t t, int32_t strikeAt) {
    if (t < strikeAt) {
        const int32_t u = t / 7 + 8;
        return u == 8 ? 0 : std::min(u, 10);
    }
    return std::min((t - strikeAt) / 4 + 11, 15);
}

int32_t StageHFrame(int32_t t, uint8_t p) {
    if (p == BossRitual) return (t / 6) % 4 + 9;
    if (p == BossRitualBroken) return 4;
    if (p % 100 >= 3) return t < 70 ? std::min(t / 6 + 13, 15) : std::min((t - 70) / 4 + 16, 18);
    return t < 38 ? std::min(t / 6 + 13, 15) : ((t - 38) / 6) % 4 + 9;
}

int32_t BossAttackFrame(const ObjectRecord& b) {
    const int32_t t = b.timer;
    const bool special = b.param != 0;
    switch (StageNumber) {
    case 0:
        // Stage A's special attack shows cell 5 until frame 40, cycles 9 to 17 from frame 60 to
        // 149, and otherwise loops cells 17 to 19.
        if (!special) return t < 48 ? 5 : ((t - 48) / 5) % 3 + 17;
        if (t < 40) return 5;
        if (t >= 60 && t < 150) return ((t - 60) / 3) % 9 + 9;
        return ((t - 40) / 3) % 3 + 17;
    case 1:
    case 2: return StrikeFrame(t, special ? 70 : 48);
    case 3: return StageDFrame(t, special ? 60 : 48);
    case 4: return StrikeFrame(t, special ? 56 : 48);
    case 5: return (t / 6) % 4 + 9;
    case 6:
        // On stage G, a special boss moving at any speed loops cells 5 to 8.
        if (special && (b.vx != 0 || b.vy != 0)) return (t / 4) % 4 + 5;
        return (t / 6) % 4 + 9;
    case 7: return StageHFrame(t, b.param);
    default: return 0;
    }
}

}  // namespace

int32_t HeroineFrame(const ObjectRecord& h) {
    const int32_t t = h.timer;
    switch (h.state) {
    case HeroineStanding: return (t / 10) % 4;
    case HeroineWalking: return (t / 6) % 6;
    case HeroineAirborne:
        if (HoverState == 1) {
            const bool steering = Held(HoldRight, h.index) > 0 || Held(HoldLeft, h.index) > 0;
            return MessageState.EventPause == 0 && steering ? (t / 6) % 6 : (t / 10) % 4;
        }
        if (RidingPartner > 0) return (t / 10) % 4;
        // Falling faster than 5.5 shows cell 1.
        return h.vy > 5.5 ? 1 : 0;
    case HeroineActing:
    case HeroineActingInAir: return ActionFrame(h);
    default: return 0;
    }
}

int32_t PartnerFrame(const ObjectRecord& p) {
    const int32_t t = p.timer;
    switch (p.state) {
    case PartnerIdle: return (t / 10) % 4;
    case PartnerWandering:
    case PartnerReturning: return (t / 7) % 4;
    case PartnerActing: return PartnerOrderFrame(p);
    default: return 0;
    }
}

// Kinds past the spirit that lie outside the roaming range use pair 0. Example: the third roaming
// kind while stunned gives 2 × 2 + 1 = 5.
int32_t HostileSpriteSet(const ObjectRecord& o) {
    int32_t base = 0;
    if (o.kind <= HostileKindSpirit)
        base = o.kind;
    else if (o.kind >= HostileKindRoaming && o.kind <= HostileKindRoamingLast)
        base = o.kind - HostileKindRoaming;
    return 2 * base + (o.state >= HostileStunned && o.state <= HostileDrawnIn ? 1 : 0);
}

int32_t BossFrame(const ObjectRecord& b) {
    const int32_t t = b.timer;
    switch (b.state) {
    case BossHover:
    case BossStopped: return (t / 10) % 4;
    case BossMove:
    case BossEntrance: return (t / 6) % 4 + 5;
    case BossAttack: return BossAttackFrame(b);
    case HostileLaunched: return 4;
    default: return 0;
    }
}
