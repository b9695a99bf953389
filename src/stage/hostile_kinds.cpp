/*
 * Holds each hostile kind's numbers and its behaviour outside the shared states. KindInfo gives
 * the sight range, lose range, speed base and hit-box half-sizes by kind number. Kinds is a
 * compile-time table mapping each kind number to its per-frame function. EnemyAi moves site
 * enemies, spirits and roaming kinds through idle, wander, chase, issued and stunned. Each of
 * those states fills in a target velocity lx, ly, which BlendVelocity mixes into vx, vy at 4:1
 * before the move and the map collision. UpdateHostile calls RunHostileKind for any state that its
 * own shared handlers do not take.
 */
#include "stage/hostile_kinds.h"

#include <cmath>

#include "frame/trig_random.h"
#include "stage/attack_objects.h"
#include "stage/bosses.h"
#include "stage/hostiles.h"
#include "stage/message_window.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"

namespace {

using KindAi = void (*)(ObjectRecord*);

// The entry for every kind the table does not list, such as 24 and 25.
void NoAi(ObjectRecord*) {}

// Besides serving as a range, this value is compared in Chase so that tracker and roaming kinds
// never drop the chase. 9999 squared still fits in int32_t.
constexpr int32_t AlwaysSees = 9999;

// Attack objects mostly use this entry: speed 0 and an 8 by 8 box.
constexpr HostileKindInfo DefaultKind{240, 300, 0.0, 8, 8};

// By kind number, 0 to 37.
constexpr HostileKindInfo KindInfo[HostileKindCount] = {
    // {sight, lose, speed base, box w, box h}
    {240, 300, 1.0, 8, 8},                  // plain
    {240, 300, 1.5, 8, 8},                  // runner
    {240, 400, 1.1, 8, 8},                  // caller
    {240, 300, 0.8, 8, 8},                  // sturdy
    {AlwaysSees, AlwaysSees, 0.8, 8, 8},    // tracker
    {200, 300, 0.5, 8, 8},                  // shooter
    {128, 200, 0.5, 8, 8},                  // charger
    {128, 200, 1.0, 8, 8},                  // leaper
    {96, 256, 0.5, 8, 8},                   // spirit
    DefaultKind,                            // aimed shot
    DefaultKind,                            // roaming shot
    DefaultKind,                            // ring shot
    DefaultKind,                            // homing shot
    DefaultKind,                            // mine
    {240, 300, 0.0, 22, 22},                // blast
    {240, 300, 0.0, 4, 4},                  // braking shot
    DefaultKind,                            // spray
    {240, 300, 0.0, 36, 36},                // sweep shot
    {240, 300, 0.0, 4, 4},                  // fan shot
    {240, 300, 0.0, 120, 68},               // cross beam when level; HitBox turns it upright
    {240, 300, 0.0, 24, 24},                // drift
    DefaultKind,                            // turret
    {240, 300, 0.0, 4, 4},                  // laser
    {240, 300, 0.0, 24, 24},                // ball
    DefaultKind,                            // 24, never made
    DefaultKind,                            // hazard
    {AlwaysSees, AlwaysSees, 0.5, 8, 8},    // roaming
    {AlwaysSees, AlwaysSees, 0.6, 8, 8},    // 27
    {AlwaysSees, AlwaysSees, 0.5, 8, 8},    // 28
    {AlwaysSees, AlwaysSees, 0.0, 8, 8},    // 29
    DefaultKind, DefaultKind, DefaultKind, DefaultKind,  // bosses A-D
    DefaultKind, DefaultKind, DefaultKind, DefaultKind,  // bosses E-H
};

// Adds in double, then rounds back through Single, matching the float steps used elsewhere.
float AddC(float v, double c) { return Single(static_cast<double>(v) + c); }

// Table entries divided by 256 give the direction's unit component, which is then scaled by speed.
float DirX(uint8_t angle, float speed) { return CosTable[Dir(angle)] / 256 * speed; }
float DirY(uint8_t angle, float speed) { return SinTable[Dir(angle)] / 256 * speed; }

bool Paused() { return MessageState.EventPause != 0; }

int32_t SightRange(uint8_t kind) { return HostileKindInfoOf(kind).sightRange; }
int32_t LoseRange(uint8_t kind) { return HostileKindInfoOf(kind).loseRange; }

// Compares squared distances, so there is no square root. For example, r = 240 tests against
// 57,600.
bool HeroineWithin(const ObjectRecord* o, int32_t r) {
    return DistanceSquared(o->x, o->y, Heroine.x, Heroine.y) < WrapMul(r, r);
}

// Wrapping 1 - a in uint8_t gives the same angle as DrawnInFrame's 257 - a.
uint8_t BearingTo(const ObjectRecord* o, int32_t x, int32_t y) {
    return static_cast<uint8_t>(1 - AngleOf(TruncToI32(o->x), TruncToI32(o->y), x, y));
}

void StartChase(ObjectRecord* o) {
    o->state = HostileChase;
    o->timer = 0;
}

// Roams the owner site's territory (a leaper walks the ground instead); watches for her.
void Wander(ObjectRecord* o, float& lx, float& ly) {
    // A group past the site table has no territory, so the record only wobbles its heading.
    const SiteRecord* site = o->group < SiteTableSize ? &SiteTable[o->group] : nullptr;
    bool outside = false, hole = false;
    if (site) {
        int32_t rx = site->areaRx, ry = site->areaRy;
        // A site at level 1000 or more widens its area by 1.25, and at 2000 or more by 1.5. An rx
        // of 100 becomes 125 or 150.
        const double grow = site->level >= 2000 ? 1.5 : site->level >= 1000 ? 1.25 : 1.0;
        if (grow != 1.0) {
            rx = TruncToI32(Single(static_cast<double>(rx) * grow));
            ry = TruncToI32(Single(static_cast<double>(ry) * grow));
        }
        const float cx = static_cast<float>(site->areaX), cy = static_cast<float>(site->areaY);
        const int32_t d2 = DistanceSquared(o->x, o->y, cx, cy);
        switch (site->areaKind) {
        case 1:
            // Area kind 1 is a box. WrapMul(2, rx / 2) rounds rx down to even, so rx = 101 gives a
            // half-width of 100.
            outside = !(std::fabs(o->x - cx) < static_cast<float>(WrapMul(2, rx / 2)) &&
                        std::fabs(o->y - cy) < static_cast<float>(WrapMul(2, ry / 2)));
            break;
        case 2:
            // Area kind 2 is a ring: inside rx is the hole and beyond ry is outside. Any other
            // kind is a circle of radius rx.
            hole = d2 < WrapMul(rx, rx);
            outside = !hole && d2 > WrapMul(ry, ry);
            break;
        default:
            outside = d2 > WrapMul(rx, rx);
            break;
        }
        if (outside || hole) {
            // Outside the area the record heads back to the centre, and in the hole it heads away
            // (a + 128). Both headings get ±24 of spread, since GetRand includes its limit.
            uint8_t a = BearingTo(o, site->areaX, site->areaY);
            if (hole) a = static_cast<uint8_t>(a + 128);
            o->angle = static_cast<uint8_t>(a + GetRand(48) - 24);
        }
    }
    // Inside the area the heading wobbles by -4..+4 every frame.
    if (!outside && !hole) o->angle = static_cast<uint8_t>(o->angle + GetRand(8) - 4);
    lx = DirX(o->angle, o->speed);
    ly = DirY(o->angle, o->speed);

    // A leaper ignores the heading. It falls with gravity 0.1, moves sideways only while |vy| ≤ 1,
    // and turns at walls or within the same map-edge margins that CollideHostileWithMap clamps to.
    if (o->kind == HostileKindLeaper) {
        o->vx = o->vx > 0 ? o->speed : -o->speed;
        o->vy = AddC(o->vy, 0.1);
        ly = o->vy;
        lx = std::fabs(o->vy) > 1 ? 0.0f : o->vx;
        const int32_t probe = WrapAdd(TruncToI32(o->x), o->facing == 0 ? 4 : -4);
        if (MapHitTest(probe, TruncToI32(o->y), 24, 4, 0, 0) != 0 || WrapSub(probe, 12) < 8 ||
            WrapAdd(probe, 12) >= MapSizeX() * ChipPixels - 132) {
            o->facing = o->facing == 0 ? 1 : 0;
            o->vx = o->facing == 0 ? o->speed : -o->speed;
            lx = o->vx;
        }
    } else if (o->timer >= 240 + GetRand(280)) {
        o->state = HostileIdle;
        o->timer = 0;
    }

    // A leaper falling faster than 0.2 cannot start a chase. A caller also sends its whole group
    // into the chase through AlertSiteGroup.
    if (HeroineWithin(o, SightRange(o->kind)) && !Paused() && !(o->kind == HostileKindLeaper && o->vy > 0.2)) {
        StartChase(o);
        if (o->kind == HostileKindCaller) AlertSiteGroup(o->group);
    }
}

void Chase(ObjectRecord* o, float& lx, float& ly) {
    const int32_t range = LoseRange(o->kind);
    // A shooter fires pattern 0 at timer 48, 348, 648 and so on. A roaming kind fires pattern 1 at
    // 248, 848 and so on.
    if (o->kind == HostileKindShooter && o->timer % 300 == 48) SpawnBossAttack(0, o, 0);
    if (o->kind >= HostileKindRoaming && o->kind <= HostileKindRoamingLast && o->timer % 600 == 248)
        SpawnBossAttack(1, o, 0);
    const bool near = HeroineWithin(o, range);
    // Chargers and leapers aim only on their first two chase frames. Every other kind re-aims at
    // her each frame, with ±12 of spread.
    const bool aimsOnce = o->kind == HostileKindCharger || o->kind == HostileKindLeaper;
    if (near) {
        if (!aimsOnce || o->timer < 2)
            o->angle = static_cast<uint8_t>(BearingTo(o, TruncToI32(Heroine.x), TruncToI32(Heroine.y)) +
                                            GetRand(24) - 12);
        lx = DirX(o->angle, o->speed);
        ly = DirY(o->angle, o->speed);
    }
    // A charger rushes at four times speed, stops from frame 49, and gives up after frame 150 or
    // when an event pause begins.
    if (o->kind == HostileKindCharger) {
        if (near) {
            lx = lx * 4;
            ly = ly * 4;
        }
        if (o->timer >= 49) lx = ly = 0;
        if (o->timer > 150 || Paused()) {
            o->state = HostileIdle;
            o->timer = 0;
        }
    } else if (o->kind == HostileKindLeaper) {
        // At the start of a leap vx is twice lx, and vy is -3 if she is above, otherwise -0.5.
        // From then on gravity 0.1 applies, and sideways movement stops while |vy| > 4.
        if (o->timer < 2) {
            o->vx = 2 * lx;
            o->vy = Heroine.y - o->y < 0 ? -3.0f : -0.5f;
        }
        o->vy = AddC(o->vy, 0.1);
        lx = o->vx;
        ly = o->vy;
        if (std::fabs(o->vy) > 4) lx = 0;
    }
    // AlwaysSees kinds never leave the chase. A caller keeps chasing for 240 frames even out of
    // range or paused.
    const bool keeps = range == AlwaysSees || (o->kind == HostileKindCaller && o->timer < 240);
    if ((!near || Paused()) && !keeps) {
        o->state = HostileIdle;
        o->timer = 0;
    }
}

}  // namespace

void EnemyAi(ObjectRecord* o) {
    float lx = 0, ly = 0;
    switch (o->state) {
    case HostileIdle: {
        // Redrawn each frame, so the wait is uneven. A leaper leaves idle on its first idle frame.
        const int32_t threshold = 24 + GetRand(96);
        if (o->timer >= threshold || o->kind == HostileKindLeaper) {
            o->angle = static_cast<uint8_t>(GetRand(255));
            o->state = HostileWander;
            o->timer = 0;
        }
        break;
    }
    case HostileWander: Wander(o, lx, ly); break;
    case HostileChase: Chase(o, lx, ly); break;
    case HostileHalt: break;
    // On timer 1 the enemy takes a speed of 5.0..8.2 along its spawn angle. vy then gains 0.3 a
    // frame but is held at 0 or below, so it rises and levels off. At 72 it goes idle.
    case HostileIssued:
        if (o->timer == 1) {
            const float s = Single(5.0 + static_cast<double>(Single(static_cast<double>(GetRand(16)) * 0.2)));
            o->vx = DirX(o->angle, s);
            o->vy = DirY(o->angle, s);
        }
        o->vy = AddC(o->vy, 0.3);
        if (o->vy > 0) o->vy = 0;
        lx = o->vx;
        ly = o->vy;
        if (o->timer == 72) {
            o->state = HostileIdle;
            o->timer = 0;
        }
        break;
    // A stunned enemy stops and jiggles 1 px: down at timer % 8 == 0, back up at 4.
    case HostileStunned:
        o->vx = o->vy = 0;
        if (o->timer % 8 == 0) o->y = o->y + 1;
        if (o->timer % 8 == 4) o->y = o->y - 1;
        break;
    default:
        // States not listed here leave the record untouched, with no move and no map collision.
        return;
    }
    // A 4:1 blend: new v = (4v + target) / 5. Starting from 0 with a target of 1 gives 0.2, then
    // 0.36.
    BlendVelocity(&o->vx, &o->vy, lx, ly, 4, 1);
    o->x = o->x + o->vx;
    o->y = o->y + o->vy;
    // Facing is checked only when timer % 16 == 1, with a dead zone of ±0.1, so slow drift does
    // not flip the sprite.
    if (o->timer % 16 == 1) {
        if (o->vx > 0.1)
            o->facing = 0;
        else if (o->vx < -0.1)
            o->facing = 1;
    }
    CollideHostileWithMap(o);
}

namespace {

// Kinds 0-37 by number; what is not listed does nothing.
struct KindTable {
    KindAi ai[HostileKindCount];
    // Built at compile time. The ranges rely on the HostileKind numbering: 0 to 8 and 26 to 29
    // enemies, 11 to 23 attack objects, 30 to 37 bosses.
    constexpr KindTable() : ai{} {
        for (auto& f : ai) f = NoAi;
        for (int k = HostileKindPlain; k <= HostileKindSpirit; ++k) ai[k] = EnemyAi;
        for (int k = HostileKindRoaming; k <= HostileKindRoamingLast; ++k) ai[k] = EnemyAi;
        ai[HostileKindAimedShot] = AimedShotAi;
        ai[HostileKindRoamingShot] = RoamingShotAi;
        for (int k = HostileKindRingShot; k <= HostileKindBall; ++k) ai[k] = UpdateAttackObject;
        for (int k = HostileKindBossFirst; k <= HostileKindBossLast; ++k) ai[k] = BossAi;
        // Kind 25, the fixed hazard, never moves.
    }
};
constexpr KindTable Kinds;

}  // namespace

const HostileKindInfo& HostileKindInfoOf(uint8_t kind) {
    // Kinds 38 and above read the defaults and do not index past the table.
    return kind < HostileKindCount ? KindInfo[kind] : DefaultKind;
}

void RunHostileKind(ObjectRecord* o) {
    // Kinds 38 and above do nothing.
    if (o->kind < HostileKindCount) Kinds.ai[o->kind](o);
}
