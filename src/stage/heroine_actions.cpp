/*
 * Runs the heroine's actions. HeroineActionTriggers, called from HeroineWalk when input is taken,
 * starts an action by setting an acting state, a kind and timer 0. HeroineActions then advances
 * the timer each frame and dispatches on the kind. Each action acts at fixed frames of t and ends
 * by returning her to standing or airborne, or by switching kind with the timer reset. That switch
 * chains catch into throw, taking into the taken scene, fusing into fusion and choosing into order
 * given. Actions use h.freeze as per-action scratch and set h.counter to keep her faith drain
 * paused.
 */
#include "stage/heroine_actions.h"

#include <algorithm>
#include <cstdint>

#include "frame/data_files.h"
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

constexpr int32_t FaithCap = 9999;
constexpr int64_t RunScoreLimit = 999999999;
constexpr int32_t SpecialFrames = 1340;

bool Held(const int32_t* counters) { return counters[0] > 0; }
bool Pressed(const int32_t* counters) { return counters[0] == 1; }
// Pressed this frame or the one before, so attack and jump pressed a frame apart still count
// together.
bool PressedLately(const int32_t* counters) { return counters[0] == 1 || counters[0] == 2; }

bool OnGroundOrHovering(const ObjectRecord& h) { return h.flag == 0 || HoverState == 1; }
bool FallingFree(const ObjectRecord& h) { return h.flag != 0 && HoverState != 1; }

// The ground actions end when she leaves the ground without hovering; true when this one did.
bool LeaveWhenFalling(ObjectRecord& h) {
    if (!FallingFree(h)) return false;
    h.timer = 0;
    h.state = HeroineAirborne;
    return true;
}
// Holding attack loops an action by rewinding its timer instead of ending it.
bool Repeats() { return Held(HoldAttack) && IsInGame(); }

void PlayDirect(int id) { PlaySoundMem(SoundEffectHandles[id], DX_PLAYTYPE_BACK, 1); }

float Offset(float v, double c) { return Single(static_cast<double>(v) + c); }

// The site she is taking, through her group; none when it names no slot.
SiteRecord* TakenSite(const ObjectRecord& h) { return SiteAt(h.group); }

void ReleaseSite(const ObjectRecord& h) {
    if (SiteRecord* site = TakenSite(h)) AbandonSiteTaking(*site);
}

void AddRunScore(int64_t gain) {
    // The sum is taken in 64 bits and clamped to 999,999,999, so it always fits back into int32.
    const int64_t score = static_cast<int64_t>(CurrentRunRecord.score) + gain;
    CurrentRunRecord.score = static_cast<int32_t>(std::min(score, RunScoreLimit));
}

// Faith is capped at 9999.
void RaiseFaith(ObjectRecord& h, int32_t add) { h.value = std::min(WrapAdd(h.value, add), FaithCap); }

// DOWN+ATTACK: a taking beside an alert site, a fusing beside a ready gathering, else a catch.
void ChooseDownAction(ObjectRecord& h) {
    h.state = HeroineActing;
    h.timer = 0;
    h.freeze = 0;
    // During the special the down action is always the catch. A site within 42 takes priority over
    // a fusion.
    if (SpecialTimer > 0)
        h.kind = ActionCatch;
    else if (FindSiteNear(&h, 42, 0))
        h.kind = ActionTaking;
    else if (IsFusionInRange(h))
        h.kind = ActionFusing;
    else
        h.kind = ActionCatch;
}

// Five bursts on a circle of `radius` around (x, y - 22), starting at angle r + first.
void CompletionBursts(float x, float y, int32_t r, int32_t first, float radius, double speed) {
    // The five directions are 51 apart, spreading over the 256-step circle. Each burst's speed is
    // `speed` plus 0.1 times GetRand(12).
    for (int i = 0; i < 5; ++i) {
        const int32_t g = GetRand(12);
        const float s = Single(static_cast<double>(MulConst(static_cast<float>(g), 0.1)) + speed);
        const uint8_t a = static_cast<uint8_t>(r + first + 51 * i);
        SpawnEffect(x + CosTable[Dir(a)] / 256 * radius, Offset(y + SinTable[Dir(a)] / 256 * radius, -22),
                    EffectCompletionBurst, 56, a, s);
    }
}

void Attack(ObjectRecord& h, int32_t t) {
    // A fresh DOWN+ATTACK press on the ground or while hovering cuts the attack short.
    if (Pressed(HoldAttack) && Held(HoldDown) && OnGroundOrHovering(h)) {
        ChooseDownAction(h);
        return;
    }
    const bool special = SpecialTimer > 0;
    // Shots fire on odd frames from 3 through 11, five per cycle. Normal fire needs fewer than 16
    // heroine shots alive, while the special ignores that limit and fires three at a time.
    if (t >= 3 && t % 2 == 1 && (HeroineShotCount < 16 || special)) {
        const int shots = special ? 3 : 1;
        for (int n = 0; n < shots; ++n)
            if (ObjectRecord* r = FirstFreePlayerSide()) SpawnHeroineShot(r, &h, KindHeroineShot, n);
    }
    // With t running 3..12, only t 9 matches, so the special adds two homing shots per cycle.
    if (t >= 3 && t % 8 == 1 && special)
        for (int n = 0; n < 2; ++n)
            if (ObjectRecord* r = FirstFreePlayerSide()) SpawnHeroineShot(r, &h, KindHomingShot, n);
    if (t == 12) {
        if (Repeats()) {
            // Rewinding to 2 makes the next frame t 3, which gives a 10-frame firing loop while
            // attack is held.
            h.timer = 2;
        } else {
            h.timer = 0;
            h.state = h.flag != 0 ? HeroineAirborne : HeroineStanding;
        }
    }
}

void Catch(ObjectRecord& h, int32_t t) {
    if (LeaveWhenFalling(h)) return;
    if (t == 4)
        if (ObjectRecord* r = FirstFreePlayerSide()) SpawnHeroineShot(r, &h, KindGrabField, PlayerSideSlot(r));
    // Sounds on t 1 and 17. A repeat rewinds to 16, which replays the sound at 17 without spawning
    // a new grab field.
    if (t % 16 == 1) PlaySoundEffect(SeAir, DX_PLAYTYPE_BACK);
    if (t == 32) {
        if (Repeats()) {
            h.timer = 16;
        } else {
            h.timer = 0;
            h.counter = 8;
            // ChooseDownAction clears freeze when the catch starts, so a non-zero value set during
            // the catch turns its end into a throw. The state stays acting, so Throw runs from t 1
            // next frame.
            if (h.freeze != 0)
                h.kind = ActionThrow;
            else
                h.state = HeroineStanding;
        }
    }
}

void Throw(ObjectRecord& h, int32_t t) {
    LeaveWhenFalling(h);
    if (t == 1) {
        PlayDirect(SeDoll2);
        const bool right = Held(HoldRight), left = Held(HoldLeft), up = Held(HoldUp), down = Held(HoldDown);
        // Directions are 256 steps per turn: 0 right, 64 up, 128 left, 192 down, with the odd
        // multiples of 32 for diagonals. Held directions override facing.
        uint8_t a = h.facing == 0 ? 0 : 128;
        if (right)
            a = up ? 32 : down ? 224 : 0;
        else if (left)
            a = up ? 96 : down ? 160 : 128;
        else if (up)
            a = 64;
        else if (down)
            a = 192;
        h.angle = a;
        SpawnThrowFlash(h, a);
    }
    if (t == 28) {
        h.timer = 0;
        h.state = HeroineStanding;
    }
}

void Taking(ObjectRecord& h, int32_t t) {
    LeaveWhenFalling(h);
    if (t == 4) {
        // The site is checked again at distance 43, one more than the 42 used when choosing the
        // action.
        if (FindSiteNear(&h, 43, 0)) {
            if (SiteRecord* site = TakenSite(h)) BeginSiteTaking(*site);
        } else {
            h.state = HeroineStanding;
            h.timer = 0;
            ReleaseSite(h);
        }
        PlaySoundEffect(SeAir2, DX_PLAYTYPE_BACK);
    }
    if (t > 4) {
        SiteRecord* site = TakenSite(h);
        if (site != nullptr) {
            // Each frame after t 4 wears down the site's resistance. Once it gives way, the action
            // becomes the taken scene from timer 0.
            if (WearSiteResistance(*site)) {
                h.timer = 0;
                h.kind = ActionSiteTaken;
                h.counter = 2;
                return;
            }
            if (t % 4 == 0) SpawnTakingSparks(*site);
            if (t % 24 == 5) PlaySoundEffect(SeAir2b, DX_PLAYTYPE_BACK);
        }
    }
    if (t == 32) {
        if (Repeats()) {
            // Holding attack loops frames 25..32.
            h.timer = 24;
        } else {
            h.timer = 0;
            h.state = HeroineStanding;
            ReleaseSite(h);
        }
    }
}

void TakenScene(ObjectRecord& h, int32_t t) {
    h.counter = 2;
    CameraMode = 3;
    SiteRecord* site = TakenSite(h);
    // The taking completes at t 16, and the scene returns her to standing at t 42 with 120 frames
    // of counter.
    if (t == 16 && site != nullptr) {
        const int32_t gain = CompleteSiteTaking(*site, h);
        SpawnScreenTint(32);
        SpawnSiteGlow(*site);
        SpawnNumberPopup(Offset(site->x, 5), Offset(site->y, -22), gain, 0);
        const int32_t r = GetRand(255);
        CompletionBursts(site->x, site->y, r, 4, 64, 10);
        SpawnCompletionCue(*site);
        StartFlash(8, 12);
        RaiseShake(28);
        PlaySoundEffect(SeMiso, DX_PLAYTYPE_BACK);
        OpenLapGates();
    }
    if (t == 42) {
        h.counter = 120;
        h.timer = 0;
        h.state = HeroineStanding;
        CameraMode = 0;
        ShowEmote(&h, 0, 0, 0);
    }
}

void ChoosingOrder(ObjectRecord& h, int32_t t) {
    LeaveWhenFalling(h);
    // Here freeze drives the selector's slide and decays toward 0. A value of ±18 from up or down
    // snaps to 0 at ±10, and ±8 from left or right runs out, so each slide lasts 8 frames.
    if (h.freeze > 0)
        --h.freeze;
    else if (h.freeze < 0)
        ++h.freeze;
    if (h.freeze == 10 || h.freeze == -10) h.freeze = 0;

    int32_t order = Partner.group;
    if (Pressed(HoldUp) && !Held(HoldDown)) {
        order = 4;
        h.freeze = 18;
    } else if (Pressed(HoldDown) && !Held(HoldUp)) {
        order = 3;
        h.freeze = -18;
    } else {
        bool stepped = false;
        if (Pressed(HoldRight) && !Held(HoldLeft)) {
            order += 1;
            h.freeze = 8;
            stepped = true;
        } else if (Pressed(HoldLeft) && !Held(HoldRight)) {
            order -= 1;
            h.freeze = -8;
            stepped = true;
        }
        if (stepped) {
            // Left and right cycle the orders 2..5 with wrap-around: 5 + 1 gives 2, and 2 - 1
            // gives 5.
            if (order < 2) order = 5;
            if (order > 5) order = 2;
        }
    }
    Partner.group = static_cast<uint8_t>(order);

    // The choice is made when the order button is released, but not before t 16. A partner still
    // cooling down (freeze above 0), or order 5 with no spirit alive, cancels the order.
    if (t >= 16 && HoldOrder[0] == 0) {
        h.timer = 0;
        h.counter = 8;
        if (Partner.freeze > 0 || (Partner.group == 5 && !AnySpiritAlive())) {
            h.state = HeroineStanding;
        } else {
            h.kind = ActionOrderGiven;
            SpawnOrderIcon(h);
        }
    }
}

void OrderGiven(ObjectRecord& h, int32_t t) {
    h.counter = 8;
    ObjectRecord& p = Partner;
    const int32_t order = p.group;
    // At t 3 the partner starts the order, with its cooldown from OrderCooldownFrames. Order 2
    // also picks a random angle of 0 or 1.
    if (t == 3) {
        PlayDirect(order == 4 ? SeDoll2 : order == 5 ? SeCaution : SeOrder);
        p.state = PartnerActing;
        p.kind = static_cast<uint8_t>(order);
        p.timer = 0;
        p.freeze = static_cast<int16_t>(OrderCooldownFrames(p));
        p.facing = h.facing;
        AddTraining(200);
        RidingPartner = 0;
        if (order == 2) p.angle = static_cast<uint8_t>(GetRand(1));
    }
    if (order == 2) {
        if (t >= 32) {
            h.timer = 0;
            h.state = HeroineStanding;
        }
        return;
    }
    // Orders other than 2 keep her busy until t 48.
    if (t < 48) return;
    // The carry order waits for the ride, but not once the partner has given it up.
    const bool carrying = p.state == PartnerActing && (p.kind == PartnerCarryOrder || p.kind == PartnerLaunch);
    if (order == 4 && RidingPartner == 0 && carrying) return;
    h.timer = 0;
    h.state = HeroineStanding;
    h.counter = 32;
}

void Dash(ObjectRecord& h, int32_t t) {
    h.counter = 12;
    // The timer is pulled back one, so the dash's schedule pauses with her.
    if (h.freeze > 0) {
        // A hit-pause holds her where she is; the frame does not count.
        --h.freeze;
        h.vx = 0;
        h.vy = 0;
        h.timer = WrapSub(h.timer, 1);
    } else if (t < 42) {
        h.vx = 0;
        h.vy = 0;
    } else if (t < 86) {
        // From t 42 to 85 she moves along h.angle at the table value / 256 * 12 per frame.
        h.vx = CosTable[Dir(h.angle)] / 256 * 12;
        h.vy = SinTable[Dir(h.angle)] / 256 * 12;
        if (t == 42) PlayDirect(SeDoll2);
        if (t > 42 && t % 3 == 0) SpawnDashTrail(h, h.angle);
    }
    // At t 86, or as soon as an event pauses play, the dash ends by throwing her upward with 96
    // frames of counter.
    if (h.timer == 86 || MessageState.EventPause != 0) {
        h.timer = 0;
        h.vx = 0;
        h.state = HeroineAirborne;
        h.flag = 1;
        h.vy = -8.0f;
        h.counter = 96;
    }
}

void SpecialStart(ObjectRecord& h, int32_t t) {
    h.counter = 8;
    if (t == 1) CameraMode = 1;
    // At t 48 the special starts for 1340 frames. The BGM stops, and at t 80 the special music
    // starts on the second handle.
    if (t == 48) {
        SpecialTimer = SpecialFrames;
        PlaySoundEffect(SeGod, DX_PLAYTYPE_BACK);
        StopSoundMem(BgmHandle);
        SpawnScreenTint(1320);
        RaiseShake(48);
        StartFlash(8, 12);
    }
    if (t == 80) {
        SecondBgmHandle = LoadSoundMem("Resource\\BGM\\14.bgm", 3, -1);
        ChangeVolumeSoundMem(VolumeOfLevel(SettingsBlock.BgmLevel), SecondBgmHandle);
        PlaySoundMem(SecondBgmHandle, DX_PLAYTYPE_BACK, 1);
        h.timer = 0;
        h.state = HeroineStanding;
        CameraMode = 0;
        if (StageNumber == 1) TriggerMessage(1, 3);
    }
}

void Fusing(ObjectRecord& h, int32_t t) {
    CameraMode = 2;
    if (LeaveWhenFalling(h)) CameraMode = 0;
    if (t == 4) {
        if (!IsFusionInRange(h)) {
            h.timer = 0;
            h.state = HeroineStanding;
            CameraMode = 0;
        }
        PlaySoundEffect(SeAir2, DX_PLAYTYPE_BACK);
    }
    if (t > 4) {
        // After t 4 the partner's value drains by 1 per frame until it reaches 0 or less, which
        // starts the fusion.
        Partner.value = WrapSub(Partner.value, 1);
        // A charge already spent counts as reached, as the taking's resistance does.
        if (Partner.value <= 0) {
            h.timer = 0;
            h.kind = ActionFusion;
            h.counter = 2;
            return;
        }
        if (t % 4 == 0) SpawnFusionSparks(Partner);
        if (t % 24 == 5) PlaySoundEffect(SeAir2b, DX_PLAYTYPE_BACK);
    }
    if (t == 32) {
        if (Repeats()) {
            h.timer = 24;
        } else {
            h.timer = 0;
            h.state = HeroineStanding;
            CameraMode = 0;
        }
    }
}

void Fusion(ObjectRecord& h, int32_t t) {
    h.counter = 2;
    ObjectRecord& p = Partner;
    if (t == 16) {
        // n is the partner's angle. The gain is 500·n² times 0.0005 times faith. Example: n 10 and
        // faith 1000 give 50000 × 0.5 = 25000, and faith rises by 400.
        const int32_t n = p.angle;
        // The partner's counter drops by 1000, floored at 0.
        p.counter = static_cast<int16_t>(std::max(0, p.counter - 1000));
        p.timer = 820;
        const float spirits = static_cast<float>(500 * n * n);
        const int32_t gain = TruncToI32(spirits * MulConst(static_cast<float>(h.value), 0.0005));
        AddRunScore(gain);
        RaiseFaith(h, 40 * n);
        SpawnScreenTint(32);
        SpawnFusionGlow(p);
        SpawnNumberPopup(Offset(p.x, 5), Offset(p.y, -32), gain, 1);
        SpawnNumberPopup(Offset(p.x, 5), Offset(p.y, -56), n, 2);
        const int32_t r = GetRand(255);
        CompletionBursts(p.x, p.y, r, 132, 52, 10);
        CompletionBursts(p.x, p.y, r, 4, 80, 18);
        SpawnCompletionCue(p);
        StartFlash(8, 12);
        RaiseShake(28);
        SlowMotion = 16;
        PlaySoundEffect(SeMiso2, DX_PLAYTYPE_BACK);
        if (n >= 100) UnlockMiracle(MiracleBigFusion);
    }
    if (t == 42) {
        h.counter = 120;
        h.timer = 0;
        h.state = HeroineStanding;
        CameraMode = 0;
        ShowEmote(&h, 0, 0, 0);
    }
}

}  // namespace

int32_t OrderCooldownFrames(const ObjectRecord& partner) {
    // Example: a counter of 0 gives (60 - 0) * 30 = 1800 frames. At 30000 or more, the result
    // bottoms out at 900.
    return std::max(900, (60 - partner.counter / 1000) * 30);
}

void HeroineActions(ObjectRecord& h) {
    // Each action runs with t starting at 1 on its first frame, because starts and kind switches
    // set the timer to 0.
    h.timer = WrapAdd(h.timer, 1);
    const int32_t t = h.timer;
    switch (h.kind) {
    case ActionAttack: Attack(h, t); break;
    case ActionCatch: Catch(h, t); break;
    case ActionThrow: Throw(h, t); break;
    case ActionTaking: Taking(h, t); break;
    case ActionSiteTaken: TakenScene(h, t); break;
    case ActionChoosingOrder: ChoosingOrder(h, t); break;
    case ActionOrderGiven: OrderGiven(h, t); break;
    case ActionDash: Dash(h, t); break;
    case ActionSpecialStart: SpecialStart(h, t); break;
    case ActionFusing: Fusing(h, t); break;
    case ActionFusion: Fusion(h, t); break;
    default: break;
    }
}

void HeroineActionTriggers(ObjectRecord& h) {
    const bool free = h.state <= HeroineAirborne;
    // Attack only needs to be held, not pressed, so holding it starts a new attack whenever she is
    // free.
    if (Held(HoldAttack) && free) {
        if (Held(HoldDown) && OnGroundOrHovering(h)) {
            ChooseDownAction(h);
        } else {
            h.state = FallingFree(h) ? HeroineActingInAir : HeroineActing;
            h.kind = ActionAttack;
            h.timer = 0;
        }
    } else if (Pressed(HoldOrder) && free && OnGroundOrHovering(h) && !(StageNumber == 0 && Lap < 4)) {
        h.state = HeroineActing;
        h.kind = ActionChoosingOrder;
        h.timer = 0;
        h.freeze = 0;
        const bool up = Held(HoldUp), down = Held(HoldDown);
        Partner.group = up && !down ? 4 : down && !up ? 3 : 2;
    }
    // The special is blocked while the partner carries out an order of kind PartnerGatherOrder or
    // above.
    const bool partnerBusy = Partner.state == PartnerActing && Partner.kind >= PartnerGatherOrder;
    // The special needs faith above 1000 and no special running. Since the free-state check is not
    // applied here, it can cut into another action.
    if (PressedLately(HoldAttack) && PressedLately(HoldJump) && h.value > 1000 && SpecialTimer == 0 &&
        h.kind != ActionSpecialStart && !partnerBusy) {
        h.state = HeroineActing;
        h.kind = ActionSpecialStart;
        h.timer = 0;
        h.freeze = 0;
        h.vx = 0;
        h.vy = 0;
        // Starting in the air puts her into a hover, which holds her in place for the start-up.
        if (h.flag != 0) {
            HoverState = 1;
            SpawnFootPuff(h, 0);
            SpawnFootPuff(h, 1);
        }
        PlaySoundEffect(SeAir, DX_PLAYTYPE_BACK);
    }
}
