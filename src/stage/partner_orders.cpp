// The partner's acting state: its automatic attack, the four orders the heroine gives (a shot
// from behind her, a field in front of her, carrying her, gathering spirits), the launch of her
// dash and a failed gathering; and the player-side objects it makes.
#include <algorithm>
#include <cmath>

#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/miracles.h"
#include "frame/resources.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "stage/effects.h"
#include "stage/emotes.h"
#include "stage/heroine.h"
#include "stage/hostiles.h"
#include "stage/message_window.h"
#include "stage/partner.h"
#include "stage/player_objects.h"
#include "stage/sites.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"

namespace {

// Heroine action kinds used by the orders. The carry order puts her into 8 for the dash. A
// gathering fails at its deadline unless she is in 11. While she is in 6, that failure leaves the
// camera mode unchanged.
constexpr uint8_t ActionDash = 8;
constexpr uint8_t ActionFusion = 11;
constexpr uint8_t ActionChoosingOrder = 6;

float Offset(float v, double c) { return Single(static_cast<double>(v) + c); }

// Braking step applied once per frame. At 0.8 a speed of 4 falls to about 0.43 after ten frames,
// since 0.8^10 is about 0.107.
void Scale(ObjectRecord& p, double k) {
    p.vx = MulConst(p.vx, k);
    p.vy = MulConst(p.vy, k);
}

// Zeroes any component under 0.1 in size, so repeated braking ends at rest instead of shrinking
// forever.
void DropSmall(ObjectRecord& p) {
    if (std::fabs(p.vx) < 0.1) p.vx = 0;
    if (std::fabs(p.vy) < 0.1) p.vy = 0;
}

// Velocity that covers 1/d of the way to (tx, ty) this frame.
void Approach(ObjectRecord& p, float tx, float ty, float d) {
    // The velocity is recomputed every frame, so the approach eases in. With d = 18 and the target
    // 90 px away, the first step is 5 px and each later step is smaller.
    p.vx = (tx - p.x) / d;
    p.vy = (ty - p.y) / d;
}

void EndAction(ObjectRecord& p) {
    p.timer = 0;
    p.state = PartnerIdle;
}

void PlayDirect(int id) { PlaySoundMem(SoundEffectHandles[id], DX_PLAYTYPE_BACK, 1); }

void MakeObject(ObjectRecord& p, int32_t kind) {
    if (ObjectRecord* r = FirstFreePlayerSide()) SpawnFromActor(r, &p, kind, PlayerSideSlot(r));
}

bool Pressed(const int32_t* counters) { return counters[0] == 1; }
bool Held(const int32_t* counters) { return counters[0] > 0; }

// Her dash direction from the directions held as she jumps off.
uint8_t DashAngle(const ObjectRecord& h) {
    const bool left = Held(HoldLeft), right = Held(HoldRight), up = Held(HoldUp), down = Held(HoldDown);
    const bool downOnly = down && !up, upOnly = up && !down;
    // Angles use 256 steps, with 0 right, 64 up, 128 left and 192 down. A diagonal sits halfway:
    // left with down gives 160. Opposite directions cancel, and with no direction held she dashes
    // the way she faces.
    if (left && !right) return downOnly ? 160 : upOnly ? 96 : 128;
    if (right && !left) return downOnly ? 224 : upOnly ? 32 : 0;
    if (downOnly) return 192;
    if (upOnly) return 64;
    return h.facing == 0 ? 0 : 128;
}

// The partner brakes hard for 24 frames. On frame 24 it makes the jab and lunges forward at 4 px a
// frame until frame 48. It then glides to a stop and goes idle at frame 96.
void AutoAttack(ObjectRecord& p, int32_t t) {
    if (t == 24) MakeObject(p, KindPartnerJab);
    if (t < 24) {
        Scale(p, 0.3);
    } else if (t < 48) {
        p.vx = p.facing == 0 ? 4.0f : -4.0f;
    } else {
        p.vx = MulConst(p.vx, 0.8);
    }
    DropSmall(p);
    if (t == 96) EndAction(p);
}

void ShotOrder(ObjectRecord& p, int32_t t) {
    const ObjectRecord& h = Heroine;
    if (t < 52) {
        // The target point is 48 px on the far side of the heroine from where the partner faces
        // and 64 px above her, so the bolt it fires forward passes her.
        const float tx = p.facing == 0 ? Offset(h.x, -48) : Offset(h.x, 48);
        Approach(p, tx, Offset(h.y, -64), 18);
    } else if (t < 68) {
        Scale(p, 0.8);
    }
    if (t == 68) MakeObject(p, KindPartnerBolt);
    // After the bolt, the partner recoils 2 px a frame against its facing for eight frames and
    // then glides.
    if (t >= 68 && t < 76)
        p.vx = p.facing == 0 ? -2.0f : 2.0f;
    else if (t >= 76)
        p.vx = MulConst(p.vx, 0.8);
    if (t == 128) {
        EndAction(p);
        ShowEmote(&p, 0, 1, 0);
    }
}

void FieldOrder(ObjectRecord& p, int32_t t) {
    const ObjectRecord& h = Heroine;
    if (t < 44) {
        // Unlike the shot, this point follows the heroine's own facing: 56 px ahead of her and 64
        // px above.
        const float tx = h.facing == 0 ? Offset(h.x, 56) : Offset(h.x, -56);
        Approach(p, tx, Offset(h.y, -64), 16);
    } else {
        Scale(p, 0.8);
    }
    if (t == 52) {
        MakeObject(p, KindPartnerField);
        StartFlash(8, 12);
    }
    if (t == 100) {
        EndAction(p);
        ShowEmote(&p, 0, 1, 0);
    }
}

void CarryOrder(ObjectRecord& p, int32_t t) {
    ObjectRecord& h = Heroine;
    // Before she mounts, the partner gives up after 128 frames. It holds still while she is in the
    // air and not hovering, and otherwise moves to a point 8 px below her.
    if (RidingPartner == 0) {
        if (t >= 128) {
            EndAction(p);
            return;
        }
        const bool airborne = h.flag != 0 && HoverState != 1;
        if (airborne) {
            p.vx = 0;
            p.vy = 0;
        } else {
            Approach(p, h.x, Offset(h.y, 8), 12);
        }
        // Near means within 16 px (256 squared) of a point 16 px above the partner. A grounded or
        // hovering heroine is bounced up at -8 px a frame. Once she is falling onto the partner
        // she mounts, and the timer restarts so the 600-frame ride limit counts from then.
        const bool near = DistanceSquared(p.x, Offset(p.y, -16), h.x, h.y) < 256;
        if (near && (h.flag == 0 || HoverState == 1)) {
            h.flag = 1;
            h.vy = -8.0f;
            HoverState = 0;
            PlaySoundEffect(SeJump, DX_PLAYTYPE_BACK);
        }
        if (near && h.flag != 0 && HoverState != 1 && h.vy > 0) {
            RidingPartner = 1;
            p.vx = p.vy = 0;
            h.vx = h.vy = 0;
            p.x = h.x;
            p.y = Offset(h.y, 16);
            p.timer = 0;
        }
        return;
    }
    p.facing = h.facing;
    p.x = h.facing == 0 ? Offset(h.x, 12) : Offset(h.x, -12);
    p.y = Offset(h.y, 16);
    // A jump press turns the ride into the launch: the partner's kind changes, and the heroine
    // enters the dash action at an angle chosen from her held directions. RidingPartner stays set
    // until LaunchDash ends.
    if (Pressed(HoldJump)) {
        p.kind = PartnerLaunch;
        p.timer = 0;
        h.state = HeroineActing;
        h.kind = ActionDash;
        h.timer = 0;
        PlayDirect(SeOrder);
        h.angle = DashAngle(h);
        return;
    }
    if (t >= 600 || h.state == HeroineKnockedBack || h.state == HeroineDefeated) {
        EndAction(p);
        RidingPartner = 0;
    }
}

void GatherOrder(ObjectRecord& p, int32_t t) {
    ObjectRecord& h = Heroine;
    if (t < 24) {
        Approach(p, h.x, Offset(h.y, -64), 16);
    } else {
        Scale(p, 0.8);
        DropSmall(p);
    }
    if (t == 96) {
        // Sets the gathering's charge. The fusion gauge draws 100 - value/3, so 300 starts it at 0
        // percent.
        p.value = 300;
        p.angle = 0;
        RaiseShake(28);
    }
    if (t > 96) {
        // The shake grows by one every 60 frames after frame 96, up to 6: it is 1 until frame 155
        // and 6 from frame 396. It fires only on alternate pairs of frames.
        const int32_t m = std::min(6, (t - 96) / 60 + 1);
        if ((SceneFrame / 2) % 2 != 0 && t < 820) RaiseShake(static_cast<int8_t>(m));
        if (t < 600) AttractSpirits(&p, WrapMul(28, t));
        // Every fourth frame, four sparks start, one in each quarter turn. Each starts 32s px out,
        // where s is between 8 and 12.8, so between 256 and about 410 px from the partner.
        if (t % 4 == 2) {
            for (int i = 0; i < 4; ++i) {
                const int32_t g = GetRand(24);
                const float s = Single(static_cast<double>(MulConst(static_cast<float>(g), 0.2)) + 8);
                const uint8_t a = static_cast<uint8_t>(GetRand(63) + 64 * i);
                const float ex = p.x - CosTable[Dir(a)] / 256 * s * 32;
                const float ey = Offset(p.y - SinTable[Dir(a)] / 256 * s * 32, -10);
                SpawnEffect(ex, ey, EffectGatherSpark, 32, a, s);
            }
        }
        if (t < 820 && t % 24 == 1) PlaySoundEffect(t < 400 ? SeFusion : t < 600 ? SeFusionb : SeFusionc, DX_PLAYTYPE_BACK);
    }
    if (t == 480 || t == 680) SpawnTrackingCue(p, 1);
    // At frame 816 the gathering fails unless she has entered the fusion action. If she is already
    // defeated, the failure's timer starts at 1 with a shake; otherwise she is knocked back. The
    // return skips the end check below.
    if (t == 816 && h.kind != ActionFusion) {
        p.kind = PartnerFailedGathering;
        if (h.state == HeroineDefeated) {
            p.timer = 1;
            RaiseShake(28);
        } else {
            h.state = HeroineKnockedBack;
        }
        h.counter = 0;
        RecoveryTimer = 0;
        if (h.kind != ActionChoosingOrder) CameraMode = 2;
        return;
    }
    if (t >= 920) {
        EndAction(p);
        ShowEmote(&p, 1, 1, 0);
        if (StageNumber == 0) TriggerMessage(1, 1);
    }
}

void LaunchDash(ObjectRecord& p, int32_t t) {
    const ObjectRecord& h = Heroine;
    // While value is positive, the timeline is held by stepping the timer back one for each frame.
    // A ram strike on a roaming enemy or a boss sets this value to 4.
    if (p.value > 0) {
        --p.value;
        p.timer = WrapSub(p.timer, 1);
        return;
    }
    // The partner is pinned 6 px below the heroine. The ram appears at frame 42. The launch ends
    // at frame 86, or when an event pauses the stage, and lets her off the ride.
    p.x = h.x;
    p.y = Offset(h.y, 6);
    p.facing = h.facing;
    if (t == 42) MakeObject(p, KindPartnerRam);
    if (t >= 86 || MessageState.EventPause != 0) {
        EndAction(p);
        RidingPartner = 0;
        ShowEmote(&p, 0, 1, 0);
    }
}

void FailedGathering(ObjectRecord& p, int32_t t) {
    ObjectRecord& h = Heroine;
    if (t < 108) return;
    if (t == 108) {
        EndAction(p);
        ShowEmote(&p, 1, 1, 0);
        return;
    }
    if ((SceneFrame / 2) % 2 != 0 && h.state != HeroineDefeated) RaiseShake(6);
    // At frame 912 the heroine is defeated outright, the music stops and a miracle is unlocked.
    if (t == 912) {
        h.state = HeroineDefeated;
        h.value = 0;
        h.timer = 0;
        h.vx = 0;
        h.vy = -8.0f;
        StopSoundMem(BgmHandle);
        PlaySoundEffect(SeBomb, DX_PLAYTYPE_BACK);
        RaiseShake(48);
        UnlockMiracle(MiracleCriticalFusion);
    }
}

}  // namespace

void PartnerAttack(ObjectRecord& p) {
    const int32_t t = p.timer;
    switch (p.kind) {
    case PartnerAutoAttack: AutoAttack(p, t); break;
    case PartnerShotOrder: ShotOrder(p, t); break;
    case PartnerFieldOrder: FieldOrder(p, t); break;
    case PartnerCarryOrder: CarryOrder(p, t); break;
    case PartnerGatherOrder: GatherOrder(p, t); break;
    case PartnerLaunch: LaunchDash(p, t); break;
    case PartnerFailedGathering: FailedGathering(p, t); break;
    default: break;
    }
}

void SpawnFromActor(ObjectRecord* r, const ObjectRecord* actor, int32_t kind, int32_t param) {
    // Null records are ignored. Kind, state, timer and owner index are set for every kind. Only
    // kinds 5 to 9, the contiguous range from jab to blast, get the rest.
    if (r == nullptr || actor == nullptr) return;
    r->kind = static_cast<uint8_t>(kind);
    r->state = 1;
    r->timer = 0;
    r->index = actor->index;
    if (kind < KindPartnerJab || kind > KindPartnerBlast) return;
    r->angle = 0;
    r->freeze = 0;
    // forward is +1 when facing 0 and -1 otherwise. The spawn offsets and the bolt's 4 px a frame
    // therefore point the way the actor faces.
    const float forward = actor->facing == 0 ? 1.0f : -1.0f;
    switch (kind) {
    case KindPartnerJab:
        r->x = actor->x + 8 * forward;
        r->y = Offset(actor->y, -4);
        r->vx = r->vy = 0;
        r->speed = 0;
        r->param = 0;
        PlaySoundEffect(SeDoll, DX_PLAYTYPE_BACK);
        break;
    case KindPartnerBolt:
        r->x = actor->x + 32 * forward;
        r->y = Offset(actor->y, -10);
        r->vx = 4 * forward;
        r->vy = 0;
        r->param = static_cast<uint8_t>(param);
        SpawnBoltLaunch(*r);
        PlayDirect(SeOshot1);
        RaiseShake(24);
        break;
    case KindPartnerField:
        r->x = actor->x;
        r->y = Offset(actor->y, -4);
        r->vx = r->vy = 0;
        r->param = static_cast<uint8_t>(actor->index);
        RaiseShake(22);
        PlayDirect(SeOshot2);
        break;
    case KindPartnerRam:
        r->x = actor->x;
        r->y = Offset(actor->y, -4);
        r->vx = r->vy = 0;
        r->speed = 0;
        r->param = 0;
        break;
    case KindPartnerBlast:
        r->x = actor->x;
        r->y = Offset(actor->y, -4);
        r->vx = r->vy = 0;
        // A param of 0 marks a blast that has not hit yet. Its first hit on a hostile or a site
        // sets it to 1 and triggers an 8-frame hit stop.
        r->param = 0;
        RaiseShake(28);
        SpawnEffect(r->x, r->y, EffectPartnerBlast, 24, 0, 0);
        PlayDirect(SeOshot3);
        break;
    default:
        break;
    }
}

bool IsFusionInRange(const ObjectRecord& actor) {
    const ObjectRecord& p = Partner;
    // Counts only after frame 96 of a gathering order. 9216 is 96 squared, so exactly 96 px still
    // counts.
    return p.state == PartnerActing && p.kind == PartnerGatherOrder && p.timer > 96 && AnySpiritAlive() &&
           DistanceSquared(p.x, p.y, actor.x, actor.y) <= 9216;
}
