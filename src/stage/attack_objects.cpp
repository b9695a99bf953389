/*
 * Creates the bosses' attack objects in HostilePool and advances them frame by frame.
 * SpawnBossAttack takes the first record whose state is 0, clears it, marks it state 1 with group
 * 255 and its own slot index, then lets the pattern's spawn function write only the fields it
 * uses; patterns that read the boss's facing or timer are refused while no boss exists.
 * UpdateAttackObject sends the kinds from ring shot to ball through the AttackKinds table, and
 * aimed and roaming shots have their own entry points. The behaviours switch between InFlight and
 * Harmless on their timers, free the slot by setting state 0, and some spawn further attacks
 * through SpawnBossAttack.
 */
#include "stage/attack_objects.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/resource_table.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "stage/bosses.h"
#include "stage/effects.h"
#include "stage/hostiles.h"
#include "stage/stage_math.h"

namespace {

// A shot is freed on the first frame its timer passes its life, so an aimed shot flies while its
// timer is 48 or less.
constexpr int32_t AimedShotLife = 48;
constexpr int32_t RoamingShotLife = 128;
constexpr uint8_t InFlight = 1;  // an attack object as issued, before it is stunned or spent
constexpr uint8_t Harmless = 5;  // an attack object's fuse, fade or resting phase

// The stage-H boss's ball keeps to fixed world lines, whatever the map.
constexpr float BallFloor = 1792;
constexpr float BallLeftWall = 768;
constexpr float BallRightWall = 1504;
constexpr float BallFallCap = 7;

float DirX(uint8_t a, float speed) { return CosTable[Dir(a)] / 256 * speed; }
float DirY(uint8_t a, float speed) { return SinTable[Dir(a)] / 256 * speed; }

void SetVelocity(ObjectRecord& o, uint8_t a, float speed) {
    o.vx = DirX(a, speed);
    o.vy = DirY(a, speed);
}

void Move(ObjectRecord& o) {
    o.x = o.x + o.vx;
    o.y = o.y + o.vy;
}

void Damp(ObjectRecord& o, double k) {
    o.vx = MulConst(o.vx, k);
    o.vy = MulConst(o.vy, k);
}

// Each component zeroed once its magnitude is below the limit.
void ZeroBelow(ObjectRecord& o, float limit) {
    // Stops a decaying drift from creeping on: a mine damped by 0.95 a frame halts each axis once
    // it drops under 0.5.
    if (std::fabs(o.vx) < limit) o.vx = 0;
    if (std::fabs(o.vy) < limit) o.vy = 0;
}

// base + c * k, each step rounded to single precision.
float Scaled(double base, double c, int32_t k) {
    // Example: Scaled(8.0, 0.1, 20) is 8.0 + 2.0 = 10.0.
    return Single(base + static_cast<double>(Single(c * static_cast<double>(k))));
}

uint8_t AimAtHeroine(float x, float y) {
    // The result is cut to 8 bits, so any angle wraps into the 256-step circle the tables use.
    return static_cast<uint8_t>(
        1 - AngleOf(TruncToI32(x), TruncToI32(y), TruncToI32(Heroine.x), TruncToI32(Heroine.y)));
}

void Aim(ObjectRecord& o, uint8_t a, float speed) {
    o.angle = a;
    o.vx = CosTable[Dir(a)] / 256 * speed;
    o.vy = SinTable[Dir(a)] / 256 * speed;
}

void MoveShot(ObjectRecord* o, int32_t life) {
    // Any state other than InFlight frees the shot at once instead of moving it.
    if (o->state != InFlight) {
        o->state = 0;
        return;
    }
    o->x = o->x + o->vx;
    o->y = o->y + o->vy;
    if (o->timer > life) o->state = 0;
}

// A boss that is gone counts as dying.
bool BossDying() {
    const ObjectRecord* boss = BossRecord();
    return boss == nullptr || boss->state > BossStopped;
}

// ---- spawns: each writes the fields its pattern sets into a cleared record ----

// The patterns that mirror with the boss's facing or read its timer.
bool NeedsBoss(int32_t pattern, int32_t n) {
    // Patterns 4, 5, 8, 9, 14 and 15 read the boss's facing, and pattern 7's main shots (n below
    // 10) read its timer; the ring-trap shots of pattern 7 need neither, so they can still be
    // issued without a boss.
    switch (pattern) {
    case 4: case 5: case 8: case 9: case 14: case 15: return true;
    case 7: return n < 10;
    default: return false;
    }
}

void SpawnHazard(ObjectRecord& o, const ObjectRecord& src) {
    o.kind = HostileKindHazard;
    o.x = src.x + 16;
    o.y = src.y + 16;
    o.value = Unstrikable;
}

void SpawnRingShot(ObjectRecord& o, const ObjectRecord& src, int32_t n) {
    o.kind = HostileKindRingShot;
    // Each n adds 16 angle steps and the frame count turns the whole ring, so n 0 to 15 would
    // close the 256-step circle.
    o.angle = static_cast<uint8_t>(WrapAdd(WrapMul(16, n), SceneFrame));
    o.speed = 8;
    SetVelocity(o, o.angle, 8);
    o.x = src.x;
    o.y = src.y;
    o.value = Unstrikable;
}

void SpawnHomingShot(ObjectRecord& o, const ObjectRecord& src, int32_t n, int32_t s) {
    o.kind = HostileKindHomingShot;
    // n / 2 picks the distance, 8 steps per pair plus a random 0 to 2, and n % 2 the side: n 3
    // lands at 80 - 8 - r.
    const int32_t spread = WrapAdd(GetRand(2), WrapMul(8, n / 2));
    o.angle = static_cast<uint8_t>(WrapAdd(80, WrapMul(spread, 1 - 2 * (n % 2))));
    o.speed = 3;
    SetVelocity(o, o.angle, 6);
    o.x = src.x - static_cast<float>(15 * s);
    o.y = src.y - 20;
    o.value = 2;
}

void SpawnMine(ObjectRecord& o, const ObjectRecord& src, int32_t n, int32_t f, int32_t s) {
    o.kind = HostileKindMine;
    if (n < 10) {
        o.param = 0;
        // Three directions 16 steps apart, 232, 248 and 264, which the 8-bit cast wraps to 8; the
        // speed grows by 3 per n, so n 4 flies at angle 248 and speed 20, mirrored in x by the
        // facing.
        o.angle = static_cast<uint8_t>(232 + 16 * (n % 3));
        o.speed = static_cast<float>(WrapAdd(8, WrapMul(3, n)));
        SetVelocity(o, o.angle, o.speed);
        o.vx = o.vx * static_cast<float>(s);
        o.x = src.x;
        o.y = src.y;
    } else {  // a missile, one of a column above and below the boss
        o.param = static_cast<uint8_t>(n / 10);
        o.angle = static_cast<uint8_t>(128 * f);
        // The negative speed starts the missile backward; MineAi adds 0.2 a frame along its angle,
        // so it stops after 10 frames and reverses.
        o.speed = -2;
        SetVelocity(o, o.angle, -2);
        o.x = src.x - static_cast<float>(64 * s);
        // n % 2 picks the sign and (n % 10) / 2 the row, 96 pixels apart from 48: n 13 sits at y -
        // 144 from the boss.
        o.y = src.y + static_cast<float>((1 - 2 * (n % 2)) * (48 + 96 * ((n % 10) / 2)));
    }
    o.value = 20;
}

void SpawnBlast(ObjectRecord& o, const ObjectRecord& src) {
    o.kind = HostileKindBlast;
    o.x = src.x;
    o.y = src.y;
    o.value = Unstrikable;
}

void SpawnBrakingShot(ObjectRecord& o, const ObjectRecord& src, int32_t n, const ObjectRecord* boss) {
    o.kind = HostileKindBrakingShot;
    if (n < 10) {
        o.param = 0;
        // Three directions 85 steps apart, about a third of the circle each, turning with the
        // frame; the speed grows with the boss's timer.
        o.angle = static_cast<uint8_t>(85 * (n % 3) + SceneFrame / 4);
        o.speed = Scaled(8.0, 0.1, WrapSub(boss->timer, 50));
        SetVelocity(o, o.angle, o.speed);
        o.x = src.x + 2 * o.vx;
        o.y = src.y + 2 * o.vy;
    } else {  // a ring-trap shot: waits on a ring round her, then flies at where she stood
        o.param = 1;
        // m / 16 picks the ring and, through speed 0 or 1, whether BrakingShotAi releases the shot
        // at timer 64 or 112; each shot sits 128 x k pixels back along its own heading, so it
        // flies through her position at spawn. m 0 gets angle 228 and k 1.
        const int32_t m = WrapSub(n, 10);
        o.angle = static_cast<uint8_t>(
            WrapAdd(228 + 8 * (m % 8), WrapMul(64, WrapAdd(m / 16, WrapMul(2, m / 8)))));
        o.speed = static_cast<float>((m / 16) % 2);
        const float k = Single(static_cast<double>(o.speed + 1) + 0.5 * static_cast<double>(m / 32));
        o.x = Heroine.x - k * 128 * (CosTable[Dir(o.angle)] / 256);
        o.y = Heroine.y - k * 128 * (SinTable[Dir(o.angle)] / 256);
    }
    o.value = Unstrikable;
}

void SpawnSpray(ObjectRecord& o, const ObjectRecord& src, int32_t n, int32_t s, const ObjectRecord* boss) {
    o.kind = HostileKindSpray;
    // Four directions a quarter turn apart, rotating 4 steps a frame; the extra vx of 1.5 x s and
    // vy of -2.5 throw the spray up before SprayAi's gravity pulls it down.
    o.angle = static_cast<uint8_t>(64 * (n % 4) + WrapMul(4, SceneFrame));
    o.speed = Scaled(6.0, 0.15, WrapSub(boss->timer, 50));
    o.vx = Single(static_cast<double>(DirX(o.angle, o.speed)) + 1.5 * s);
    o.vy = Single(static_cast<double>(DirY(o.angle, o.speed)) - 2.5);
    o.x = src.x + 2 * o.vx;
    o.y = src.y + 2 * o.vy;
    o.value = Unstrikable;
}

void SpawnSweepShot(ObjectRecord& o, const ObjectRecord& src, int32_t n, int32_t f, int32_t s) {
    o.kind = HostileKindSweepShot;
    // Spread from the faith rate and the frame, not the generator.
    const int32_t u = WrapAdd(WrapMul(Heroine.value, 37), WrapMul(SceneFrame, 143));
    o.facing = static_cast<uint8_t>(f);
    // The angle leans from the facing's axis by 6 plus u % 24 plus 6 per n % 10, mirrored by s;
    // the shot starts 600 x s pixels back in x and 32 pixels lower per n % 10.
    o.angle = static_cast<uint8_t>(128 * f + s * ((u % 24) + 6 + 6 * (n % 10)));
    o.speed = 20;
    SetVelocity(o, o.angle, 20);
    o.x = src.x - static_cast<float>(600 * s);
    o.y = src.y - 32 + static_cast<float>(u % 128) + static_cast<float>(32 * (n % 10));
    // n above 9 gives the trail-only sweep of SweepShotAi's Harmless branch.
    if (n > 9) o.state = Harmless;
    o.value = Unstrikable;
}

void SpawnFanShot(ObjectRecord& o, const ObjectRecord& src, int32_t n) {
    o.kind = HostileKindFanShot;
    // 16 steps per n plus a random 0 to 3.
    o.angle = static_cast<uint8_t>(WrapAdd(GetRand(3), WrapMul(16, n)));
    o.speed = 6;
    SetVelocity(o, o.angle, 6);
    o.x = src.x + o.vx;
    o.y = src.y + o.vy;
    o.value = Unstrikable;
}

void SpawnCrossBeam(ObjectRecord& o, const ObjectRecord& src, int32_t n) {
    o.kind = HostileKindCrossBeam;
    o.state = Harmless;
    o.param = static_cast<uint8_t>(n);  // strikes after the first
    // Angle 0 or 64: alternate beams start a quarter turn apart, and each later strike turns
    // another quarter.
    o.angle = static_cast<uint8_t>(64 * (n % 2));
    o.speed = 6;
    o.x = src.x;
    o.y = src.y;
    o.value = Unstrikable;
}

void SpawnDrift(ObjectRecord& o, const ObjectRecord& src, int32_t n) {
    o.kind = HostileKindDrift;
    // n packs three values: n % 100 gives the phase and whether it starts harmful (the first 16),
    // n / 100 the drawn cell; n 217 starts Harmless with param 1 and cell 2.
    const int32_t m = n % 100;
    o.state = m < 16 ? 1 : Harmless;
    o.param = static_cast<uint8_t>(m % 16);
    o.speed = 1.5f;
    SetVelocity(o, static_cast<uint8_t>(WrapAdd(SceneFrame, 8 * m)), 1.5f);
    o.angle = static_cast<uint8_t>(n / 100);  // the cell drawn
    o.x = src.x + o.vx;
    o.y = src.y + o.vy;
    o.value = Unstrikable;
}

void SpawnTurretOrStar(ObjectRecord& o, const ObjectRecord& src, int32_t n) {
    o.kind = HostileKindTurret;
    if (n < 100) {  // a star shot of the turret `src`
        o.speed = 7;
        // The turret's speed holds the n % 10 of its own spawn; StarShotFrame turns the star +1
        // step when param is 1, otherwise -1. Five stars 51 steps apart, i 0 to 4 in TurretFrame,
        // span nearly the whole circle.
        o.param = static_cast<uint8_t>(TruncToI32(src.speed));
        o.angle = static_cast<uint8_t>(WrapAdd(WrapMul(51, n), src.angle));
        SetVelocity(o, o.angle, 7);
        o.x = src.x;
        o.y = src.y;
    } else {  // a turret beside her, square to the line from the boss
        o.state = Harmless;
        o.param = static_cast<uint8_t>((n % 100) / 10);  // re-aims
        o.speed = static_cast<float>(n % 10);
        // Square to the line from src to her (+64), on the side n % 2 picks (+128), placed 160
        // pixels from src; n 112 gets one re-aim and stars with param 2.
        o.angle = static_cast<uint8_t>(1 - AngleOf(TruncToI32(src.x), TruncToI32(src.y), TruncToI32(Heroine.x),
                                                   TruncToI32(Heroine.y)) +
                                       64 + 128 * (n % 2));
        o.x = src.x + 160 * (CosTable[Dir(o.angle)] / 256);
        o.y = src.y + 160 * (SinTable[Dir(o.angle)] / 256);
    }
    o.value = Unstrikable;
}

void SpawnLaser(ObjectRecord& o, const ObjectRecord& src, int32_t s) {
    o.kind = HostileKindLaser;
    o.angle = 128;
    // 12 pixels a frame over its 48-frame life carries the laser about 576 pixels.
    o.vx = static_cast<float>(12 * s);
    o.x = src.x + static_cast<float>(24 * s);
    o.y = src.y;
    o.value = Unstrikable;
}

void SpawnBall(ObjectRecord& o, const ObjectRecord& src, int32_t n, int32_t f) {
    o.kind = HostileKindBall;
    // Base 48 plus a random 0 to 12, less 8 per n % 4, mirrored to 128 - a for facing 1; the speed
    // grows by 0.5 per n and the halved vx gives a steeper throw than the angle alone.
    int32_t a = 48 + GetRand(12) - 8 * (n % 4);
    if (f == 1) a = 128 - a;
    o.angle = static_cast<uint8_t>(a);
    o.speed = Single(6.0 + 0.5 * static_cast<double>(n));
    o.vx = MulConst(DirX(o.angle, o.speed), 0.5);
    o.vy = DirY(o.angle, o.speed);
    o.x = src.x + 2 * o.vx;
    o.y = src.y + 2 * o.vy;
    o.value = Unstrikable;
}

// Patterns 3 to 15; `boss` is live for the patterns that need it.
void SpawnBossPattern(ObjectRecord& o, int32_t pattern, const ObjectRecord& src, int32_t n,
                      const ObjectRecord* boss) {
    // s is +1 for facing 0 and -1 for facing 1; a missing boss counts as facing 0, which only
    // patterns NeedsBoss lets through see.
    const int32_t f = boss ? boss->facing : 0;
    const int32_t s = 1 - 2 * f;
    switch (pattern) {
    case 3: SpawnRingShot(o, src, n); break;
    case 4: SpawnHomingShot(o, src, n, s); break;
    case 5: SpawnMine(o, src, n, f, s); break;
    case 6: SpawnBlast(o, src); break;
    case 7: SpawnBrakingShot(o, src, n, boss); break;
    case 8: SpawnSpray(o, src, n, s, boss); break;
    case 9: SpawnSweepShot(o, src, n, f, s); break;
    case 10: SpawnFanShot(o, src, n); break;
    case 11: SpawnCrossBeam(o, src, n); break;
    case 12: SpawnDrift(o, src, n); break;
    case 13: SpawnTurretOrStar(o, src, n); break;
    case 14: SpawnLaser(o, src, s); break;
    case 15: SpawnBall(o, src, n, f); break;
    default: break;
    }
}

// ---- behaviour by kind ----

void End(ObjectRecord& o) { o.state = 0; }

// A shot that only flies: any state but InFlight ends it at once.
void ShotOnlyInFlight(ObjectRecord& o) {
    if (o.state != InFlight) End(o);
}

void RingShotAi(ObjectRecord& o) {
    if (o.state == InFlight) {
        // Brakes over frames 4 to 19, then after 64 frames rests Harmless for 8 before it is
        // freed; the timer reset starts that count from zero.
        if (o.timer >= 4 && o.timer <= 19) Damp(o, 0.9);
        Move(o);
        if (o.timer > 64) {
            o.state = Harmless;
            o.timer = 0;
        }
    } else if (o.state == Harmless) {
        if (o.timer > 8) End(o);
    } else {
        End(o);
    }
}

void HomingShotAi(ObjectRecord& o) {
    if (o.state == InFlight) {
        if (o.timer < 8) Damp(o, 0.85);
        // After steering, the velocity is rebuilt from the new angle at o.speed each frame.
        SteerTowardWeighted(&o, &Heroine, 16, 210, 12, 1, 16);
        SetVelocity(o, o.angle, o.speed);
        Move(o);
        if (o.timer <= 210) return;
    }
    // Spent by its hit, or its time is up.
    SpawnEffect(o.x, o.y, EffectBurst, 32, static_cast<uint8_t>(GetRand(255)), 0);
    RaiseShake(8);
    End(o);
}

void Burst(ObjectRecord& o, bool sound) {
    RaiseShake(8);
    // The blast is spawned before End, so this record still counts as taken and the blast lands in
    // another slot at the same position.
    SpawnBossAttack(6, &o, 0);
    End(o);
    if (sound) PlaySoundEffect(SeEshot2, DX_PLAYTYPE_BACK);
}

void MineAi(ObjectRecord& o) {
    if (o.state != InFlight) {  // stunned or spent: a missile too
        Burst(o, true);
        return;
    }
    // A plain mine (param 0) drifts to a halt and bursts with a sound after 480 frames; a missile
    // accelerates along its angle for 60 frames and vanishes silently after 120.
    if (o.param == 0) {
        Damp(o, 0.95);
        ZeroBelow(o, 0.5f);
        Move(o);
        if (o.timer > 480) Burst(o, true);
    } else {
        if (o.timer < 60) {
            o.vx = o.vx + MulConst(CosTable[Dir(o.angle)] / 256, 0.2);
            o.vy = o.vy + MulConst(SinTable[Dir(o.angle)] / 256, 0.2);
        }
        Move(o);
        if (o.timer > 120) End(o);
    }
}

void BlastAi(ObjectRecord& o) {
    // Harmful for 48 frames, then Harmless for 8; the timer reset makes the second count start at
    // zero.
    if (o.state == InFlight && o.timer >= 48) {
        o.state = Harmless;
        o.timer = 0;
    } else if (o.state == Harmless && o.timer >= 8) {
        End(o);
    }
}

void BrakingShotAi(ObjectRecord& o) {
    ShotOnlyInFlight(o);
    if (o.state == 0) return;
    if (o.param == 0) {
        // Main shots brake for 64 frames, spin 32 steps a frame for 16 frames, two full turns,
        // then at frame 80 fly at her at speed 7.
        if (o.timer < 64) {
            Damp(o, 0.92);
            ZeroBelow(o, 0.3f);
        } else if (o.timer < 80) {
            o.angle = static_cast<uint8_t>(o.angle + 32);
        } else if (o.timer == 80) {
            o.angle = AimAtHeroine(o.x, o.y);
            SetVelocity(o, o.angle, 7);
        }
    } else if ((o.timer == 64 && o.speed == 0) || (o.timer == 112 && o.speed == 1)) {
        SetVelocity(o, o.angle, 8);
    }
    Move(o);
    if (o.timer > 240) End(o);
}

void SprayAi(ObjectRecord& o) {
    ShotOnlyInFlight(o);
    if (o.state == 0) return;
    // Braking for 48 frames, then falling under a gravity of 0.15 a frame.
    if (o.timer < 48)
        Damp(o, 0.93);
    else
        o.vy = Single(static_cast<double>(o.vy) + 0.15);
    Move(o);
    if (o.timer > 210) End(o);
}

void Sweep(ObjectRecord& o) {
    // Turns 1 step a frame, down in angle for facing 0 and up for facing 1, rebuilding the
    // velocity each time.
    o.angle = static_cast<uint8_t>(o.angle - 1 + 2 * o.facing);
    SetVelocity(o, o.angle, o.speed);
    Move(o);
}

void SweepShotAi(ObjectRecord& o) {
    if (o.state == InFlight) {
        // Holds still for 60 frames with its spawn velocity unused, sounds at 60 and sweeps until
        // 210, dropping a trail every other frame whose cell cycles through 6.
        if (o.timer == 60) PlaySoundEffect(SeEshot2, DX_PLAYTYPE_BACK);
        if (o.timer > 60) {
            Sweep(o);
            if (o.timer % 2 == 1) SpawnEffect(o.x, o.y, EffectSweepTrail, 16, static_cast<uint8_t>((o.timer / 2) % 6), 0);
        }
        if (o.timer > 210) End(o);
    } else if (o.state == Harmless) {  // the unseen sweep that only leaves a trail
        Sweep(o);
        // A trail every 6 frames, ending after 150.
        if (o.timer % 6 == 1) SpawnEffect(o.x, o.y, EffectSweepTrail, 16, static_cast<uint8_t>((o.timer / 6) % 6), 0);
        if (o.timer > 150) End(o);
    } else {
        Move(o);
    }
}

void FanShotAi(ObjectRecord& o) {
    ShotOnlyInFlight(o);
    if (o.state == 0) return;
    // Slows by 3% a frame for 56 frames, coasts, then speeds up by 3% a frame from frame 128.
    if (o.timer < 56) Damp(o, 0.97);
    if (o.timer >= 128) Damp(o, 1.03);
    Move(o);
    if (o.timer > 240) End(o);
}

void CrossBeamAi(ObjectRecord& o) {
    // BossDying also covers a missing boss, so the BossRecord() write below always reaches a boss.
    if (BossDying()) {
        End(o);
        return;
    }
    if (o.state == Harmless) {  // homing in on her, then braking
        if (o.timer < 64) {
            // Velocity is reset each frame to a sixteenth of the gap, so it closes in on her as
            // she moves, then brakes until frame 95 and strikes.
            o.vx = (Heroine.x - o.x) / 16;
            o.vy = (Heroine.y - o.y) / 16;
        } else if (o.timer <= 95) {
            Damp(o, 0.94);
        }
        Move(o);
        if (o.timer > 95) {
            // The strike becomes state 1 with a fresh timer and stays harmful until that timer
            // passes 4.
            o.state = 1;
            o.timer = 0;
            SpawnEffect(o.x, o.y, EffectBeamStrike, 24, o.angle, 0);
            StartFlash(4, 4);
            PlaySoundEffect(SeEshot3, DX_PLAYTYPE_BACK);
        }
        return;
    }
    Move(o);
    if (o.state != InFlight || o.timer <= 4) return;
    // param counts the strikes still to come; at 0 the beam ends.
    if (o.param == 0) {
        End(o);
        return;
    }
    // The next strike, turned a quarter; the boss holds its attack meanwhile.
    o.param = static_cast<uint8_t>(o.param - 1);
    o.state = Harmless;
    o.timer = 0;
    o.angle = static_cast<uint8_t>(o.angle + 64);
    BossRecord()->timer = 90;
}

void DriftAi(ObjectRecord& o) {
    // At each 64-frame point set by its phase, 4 x param, the drift swaps InFlight and Harmless;
    // param 3 swaps on timers 12, 76, 140 and on.
    if (o.timer % 64 == 4 * o.param) {
        if (o.state == InFlight)
            o.state = Harmless;
        else if (o.state == Harmless)
            o.state = 1;
    }
    Move(o);
    if (o.timer > 360) End(o);
}

void StarShotFrame(ObjectRecord& o) {
    // Stars slow by 3% a frame for 30 frames, bend 1 step every odd frame until 120, 45 steps in
    // all, then speed up by 5% a frame over 120..149 by scaling the velocity rather than
    // rebuilding it.
    if (o.timer < 30) {
        o.speed = MulConst(o.speed, 0.97);
    } else if (o.timer < 120) {
        if (o.timer % 2 == 1) o.angle = static_cast<uint8_t>(o.angle + (o.param == 1 ? 1 : -1));
    }
    if (o.timer >= 120 && o.timer < 150)
        Damp(o, 1.05);
    else
        SetVelocity(o, o.angle, o.speed);
    Move(o);
    if (o.timer > 180) End(o);
}

void TurretFrame(ObjectRecord& o) {
    // Pushing the timer past 180 skips the re-aim jump, so a turret ends within 15 frames of its
    // boss dying.
    if (BossDying() && o.timer < 180) o.timer = 181;  // it winds down
    if (o.timer == 60) o.angle = AimAtHeroine(o.x, o.y);
    // A volley of five stars every 4 frames from 60 to 96, 10 volleys per aim.
    if (o.timer >= 60 && o.timer <= 99 && (o.timer - 60) % 4 == 0) {
        for (int32_t i = 0; i < 5; ++i) SpawnBossAttack(13, &o, i);
        PlaySoundEffect(SeEshot1, DX_PLAYTYPE_BACK);
    }
    // Each re-aim sends the timer back to 60 for another round of volleys.
    if (o.timer == 180 && o.param > 0) {
        o.timer = 60;
        o.param = static_cast<uint8_t>(o.param - 1);
        o.angle = AimAtHeroine(o.x, o.y);
    }
    Move(o);
    if (o.timer > 195) End(o);
}

void TurretAi(ObjectRecord& o) {
    if (o.state == InFlight)
        StarShotFrame(o);
    else if (o.state == Harmless)
        TurretFrame(o);
    else
        Move(o);
}

void LaserAi(ObjectRecord& o) {
    Move(o);
    if (o.timer > 48) End(o);
}

void BallAi(ObjectRecord& o) {
    if (o.state == Harmless) {
        if (o.timer > 12) End(o);
        return;
    }
    if (o.state != InFlight) {
        Move(o);
        return;
    }
    // Gravity of 0.1 a frame, capped at a fall of 7.
    o.vy = Single(static_cast<double>(o.vy) + 0.1);
    if (o.vy > BallFallCap) o.vy = BallFallCap;
    Move(o);
    if (o.vy > 0 && o.y >= BallFloor) {
        o.y = BallFloor;
        // The factor is -1.20 to -1.29, since GetRand(9) gives 0 to 9, so each floor hit sends it
        // up faster than it came down; the fall cap limits the next descent.
        const float bounce = Single(-1.2 - static_cast<double>(Single(static_cast<double>(GetRand(9)) * 0.01)));
        o.vy = o.vy * bounce;
    }
    if (o.x <= BallLeftWall && o.vx < 0) {
        o.x = BallLeftWall;
        o.vx = -o.vx;
    } else if (o.x >= BallRightWall && o.vx > 0) {
        o.x = BallRightWall;
        o.vx = -o.vx;
    }
    // After 600 frames it rests Harmless for 12 frames, then is freed.
    if (o.timer > 600) {
        o.state = Harmless;
        o.timer = 0;
    }
}

// Kinds 11 to 23 by number.
using AttackAi = void (*)(ObjectRecord&);
// The order must follow the kind numbering from ring shot to ball; the assert checks only the
// count.
constexpr AttackAi AttackKinds[] = {
    RingShotAi, HomingShotAi, MineAi,  BlastAi,  BrakingShotAi, SprayAi, SweepShotAi,
    FanShotAi,  CrossBeamAi,  DriftAi, TurretAi, LaserAi,       BallAi,
};
static_assert(std::size(AttackKinds) == HostileKindBall - HostileKindRingShot + 1);

}  // namespace

void SpawnBossAttack(int32_t pattern, const ObjectRecord* source, int32_t n) {
    // Patterns outside 0 to 15, boss-dependent patterns without a boss and a full pool all spawn
    // nothing.
    if (pattern < 0 || pattern > 15) return;
    const ObjectRecord* boss = BossRecord();
    if (NeedsBoss(pattern, n) && boss == nullptr) return;
    int slot = 0;
    while (slot < HostilePoolSize && HostilePool[slot].state != 0) ++slot;
    if (slot == HostilePoolSize) return;
    ObjectRecord& o = HostilePool[slot];
    // Clearing first lets each spawn write only its own fields; the timer, the velocity and the
    // rest start at zero.
    std::memset(&o, 0, sizeof o);
    o.state = 1;
    o.group = 255;
    o.index = static_cast<uint16_t>(slot);
    switch (pattern) {
    case 0:
        o.kind = HostileKindAimedShot;
        o.x = source->x;
        o.y = source->y;
        Aim(o, AimAtHeroine(source->x, source->y), 3.0f);
        o.value = 99;
        break;
    case 1: {
        // The roaming shot leaves 42 pixels toward the facing and 26 below the source and is aimed
        // from that point.
        const int32_t s = 1 - 2 * source->facing;
        o.kind = HostileKindRoamingShot;
        o.x = source->x + static_cast<float>(42 * s);
        o.y = source->y + 26;
        Aim(o, AimAtHeroine(o.x, o.y), 3.0f);
        o.value = Unstrikable;
        break;
    }
    case 2:
        SpawnHazard(o, *source);
        break;
    default:
        SpawnBossPattern(o, pattern, *source, n, boss);
        break;
    }
}

void UpdateAttackObject(ObjectRecord* obj) {
    // Kinds outside ring shot to ball are ignored here.
    if (obj->kind < HostileKindRingShot || obj->kind > HostileKindBall) return;
    AttackKinds[obj->kind - HostileKindRingShot](*obj);
}

bool BurstHandledMine(ObjectRecord* obj) {
    // Only a mine in the states from launched to thrown bursts here, without its sound; a carried
    // one also takes one off her freeze count while it is above 0, and true tells the caller the
    // mine is dealt with.
    if (obj->kind != HostileKindMine || obj->state < HostileLaunched || obj->state > HostileThrown) return false;
    if (obj->state == HostileCarried && Heroine.freeze > 0) --Heroine.freeze;
    Burst(*obj, false);
    return true;
}

void AimedShotAi(ObjectRecord* o) { MoveShot(o, AimedShotLife); }
void RoamingShotAi(ObjectRecord* o) { MoveShot(o, RoamingShotLife); }
