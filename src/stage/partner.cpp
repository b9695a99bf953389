/*
 * Moves the partner each frame through idle, wandering, returning and acting states, anchored to a
 * home point 72 px above the heroine. UpdatePartner advances its timer, freeze count and
 * eight-entry position trail, then the current state sets a target velocity or hands the frame to
 * PartnerAttack. Outside the acting state the velocity eases toward that target, and the position
 * moves by the velocity in every state. The message window's EventPause stops the partner from
 * starting to wander or attack, and FindPartnerTarget supplies the idle state's test for a nearby
 * strikeable hostile.
 */
#include "stage/partner.h"

#include <cmath>

#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/trig_random.h"
#include "stage/effects.h"
#include "stage/heroine.h"
#include "stage/hostiles.h"
#include "stage/message_window.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"

namespace {

constexpr float WanderSpeed = 1.5f;
constexpr float ReturnSpeed = 2.5f;

// Subtracts in double and rounds the result back to float through Single.
float Sub(float v, double c) { return Single(static_cast<double>(v) - c); }

void FaceAlongVelocity(ObjectRecord& p) {
    // A dead zone of 0.1: facing is kept while the partner is nearly still.
    if (p.vx > 0.1)
        p.facing = 0;
    else if (p.vx < -0.1)
        p.facing = 1;
}

// The direction of the tables toward (x, y), from the partner's whole-pixel position.
uint8_t SteerToward(const ObjectRecord& p, int32_t x, int32_t y) {
    // 256 minus AngleOf's angle, wrapped to 8 bits, so an angle of 0 stays 0.
    return static_cast<uint8_t>(256 - AngleOf(TruncToI32(p.x), TruncToI32(p.y), x, y));
}

}  // namespace

bool FindPartnerTarget(ObjectRecord& p) {
    for (const ObjectRecord& e : HostilePool) {
        // Only hostiles in the idle-to-stunned state range, with no positive counter and not
        // Unstrikable, can be targets.
        if (e.state < HostileIdle || e.state > HostileStunned || e.counter > 0 || e.value == Unstrikable)
            continue;
        // The box is 96 px either side and 36 px up or down; the first hostile in pool order
        // inside it wins and the partner turns toward it.
        if (!(std::fabs(e.x - p.x) < 96) || !(std::fabs(e.y - p.y) < 36)) continue;
        p.facing = e.x > p.x ? 0 : 1;
        return true;
    }
    return false;
}

void UpdatePartner(ObjectRecord& p) {
    // On stage A it waits where the stage start put it until lap 4.
    if (StageNumber == 0 && Lap < 4) return;
    ++p.timer;
    if (p.freeze > 0) {
        --p.freeze;
        // The ready effect appears 10 px above the partner only on the frame the freeze count
        // reaches 0.
        if (p.freeze == 0) SpawnEffect(p.x, Sub(p.y, 10), EffectPartnerReady, 48, 0, 0);
    }
    // Index 0 is the newest position; the oldest of the eight is dropped.
    for (int i = 7; i > 0; --i) {
        p.trailX[i] = p.trailX[i - 1];
        p.trailY[i] = p.trailY[i - 1];
    }
    p.trailX[0] = StoreTrail(p.x);
    p.trailY[0] = StoreTrail(p.y);

    const ObjectRecord& h = Heroine;
    const float homeX = h.x, homeY = Sub(h.y, 72);
    const bool paused = MessageState.EventPause != 0;
    float tx = 0, ty = 0;

    // Each test below stops its chain at the first that fails; a draw written into a
    // test is made whenever the test is reached.
    switch (p.state) {
    case PartnerIdle:
        if (h.value > 0) {
            // GetRand draws a fresh threshold each frame, so the wait varies between 128 and 256
            // frames.
            if (p.timer >= 128 + GetRand(128) && !paused) {
                p.angle = static_cast<uint8_t>(GetRand(255));
                p.state = PartnerWandering;
                p.timer = 0;
            }
            // A move to Returning here overrides the wandering just chosen; the break skips the
            // attack test.
            if (!InRadius(homeX, homeY, p.x, p.y, 100)) {
                p.state = PartnerReturning;
                p.timer = 0;
                break;
            }
        }
        // Only in the first 16 idle frames, with a chance of 8 in 33, within 90 px of home.
        // FindPartnerTarget runs before the pause test, so it can turn the partner even while
        // paused. This test also runs right after a switch to wandering and can override it.
        if (IsInGame() && p.timer < 16 && GetRand(32) <= 7 && InRadius(homeX, homeY, p.x, p.y, 90) &&
            FindPartnerTarget(p) && !paused) {
            p.state = PartnerActing;
            p.kind = PartnerAutoAttack;
            p.timer = 0;
        }
        break;
    case PartnerWandering: {
        // 40000 is 200 squared, measured from the heroine herself: beyond it the partner steers
        // home with up to 24 units of jitter, closer in it only drifts by up to 4.
        if (DistanceSquared(p.x, p.y, h.x, h.y) > 40000) {
            p.angle = SteerToward(p, TruncToI32(h.x), WrapSub(TruncToI32(h.y), 72));
            const int32_t turn = GetRand(48) - 24;
            p.angle = static_cast<uint8_t>(p.angle + turn);
        } else {
            const int32_t turn = GetRand(8) - 4;
            p.angle = static_cast<uint8_t>(p.angle + turn);
        }
        tx = CosTable[Dir(p.angle)] / 256 * WanderSpeed;
        ty = SinTable[Dir(p.angle)] / 256 * WanderSpeed;
        FaceAlongVelocity(p);
        if (p.timer >= 30 + GetRand(30) || h.value < 1) {
            p.state = PartnerIdle;
            p.timer = 0;
            // With the heroine's value below 1 the return test is skipped for this frame.
            if (h.value < 1) break;
        }
        if (!paused && !InRadius(homeX, homeY, p.x, p.y, 100)) {
            p.state = PartnerReturning;
            p.timer = 0;
        }
        break;
    }
    case PartnerReturning:
        FaceAlongVelocity(p);
        if (InRadius(homeX, homeY, p.x, p.y, 64)) {
            p.state = PartnerIdle;
            p.timer = 0;
        } else {
            // It aims 96 px above the heroine, 24 px higher than home, but counts as arrived
            // within 64 px of home.
            p.angle = SteerToward(p, TruncToI32(h.x), WrapSub(TruncToI32(h.y), 96));
            const int32_t turn = GetRand(24) - 12;
            p.angle = static_cast<uint8_t>(p.angle + turn);
            // Far from home it hurries at twice the speed.
            const float k = DistanceSquared(homeX, homeY, p.x, p.y) > 40000 ? 2 : 1;
            tx = CosTable[Dir(p.angle)] / 256 * ReturnSpeed * k;
            ty = SinTable[Dir(p.angle)] / 256 * ReturnSpeed * k;
        }
        break;
    case PartnerActing:
        PartnerAttack(p);
        break;
    default:
        break;
    }

    if (p.state != PartnerActing) {
        // The target is 0 in the idle state, so velocity dies away there. Components below 0.1 are
        // zeroed so the partner stops instead of creeping.
        p.vx = WeightedMean(p.vx, tx, 10, 1);
        p.vy = WeightedMean(p.vy, ty, 10, 1);
        if (std::fabs(p.vx) < 0.1) p.vx = 0;
        if (std::fabs(p.vy) < 0.1) p.vy = 0;
    }
    // Applies in every state, acting included, with whatever velocity is left.
    p.x = p.x + p.vx;
    p.y = p.y + p.vy;
}
