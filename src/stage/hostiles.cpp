/*
 * Runs the HostilePool records; a record is free while its state is 0. SpawnFromSite fills the
 * first free slot with a site enemy, spirit, roaming enemy or boss. Each frame UpdateHostile
 * shifts the 8-entry position trail. It then either counts down freeze, or handles the shared
 * states itself (launched, dying, carried, thrown, drawn in), hands other states to
 * RunHostileKind, and advances the timer. Last, it tests contact with the heroine. Also here: map
 * collision and edge clamping, velocity blending and steering used by the kind behaviours, group
 * alerts, stuns, spirit attraction, and the boss-battle start that rewrites the map.
 */
#include "stage/hostiles.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "frame/data_files.h"
#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/resources.h"
#include "platform/DxLib.h"
#include "stage/attack_objects.h"
#include "stage/effects.h"
#include "stage/heroine.h"
#include "stage/hostile_kinds.h"
#include "stage/message_window.h"
#include "stage/partner.h"
#include "stage/player_objects.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"

namespace {

constexpr int32_t CarrierEvery = 500;  // spawns between two item carriers
// The dying run ends when the timer passes 128.
constexpr int32_t DyingEndFrame = 128;
constexpr int32_t DrawnInStopSquared = 576;  // 24 px from the partner
constexpr float DrawnInTopSpeed = 20.0f;

float AddC(float v, double c) { return Single(static_cast<double>(v) + c); }

// 5.0 + GetRand(n) * 0.1 and the like: the draw scaled, then the base added.
float RolledSpeed(double base, int32_t draw, double step) {
    // For example, RolledSpeed(5.0, GetRand(12), 0.1) gives 5.0 to 6.2.
    return Single(base + static_cast<double>(Single(static_cast<double>(draw) * step)));
}

void SetVelocity(ObjectRecord* o, float speed) {
    o->vx = CosTable[Dir(o->angle)] / 256 * speed;
    o->vy = SinTable[Dir(o->angle)] / 256 * speed;
}

// Returns -1 when the pool is full; callers then drop the spawn.
int FirstFreeHostile() {
    for (int i = 0; i < HostilePoolSize; ++i)
        if (HostilePool[i].state == 0) return i;
    return -1;
}

ObjectRecord* ClearedHostile(int slot, uint8_t group) {
    ObjectRecord* o = &HostilePool[slot];
    // Zeroing the whole record means every field not set afterwards starts at 0, including timer,
    // flag, freeze, counter and the trail.
    std::memset(o, 0, sizeof *o);
    o->group = group;
    o->index = static_cast<uint16_t>(slot);
    return o;
}

// The hit points kept in value: sturdy 9, spirit 2, every other kind 3.
int32_t HitPointsOf(uint8_t kind) { return kind == HostileKindSturdy ? 9 : kind == HostileKindSpirit ? 2 : 3; }

int LiveSitesUpToTaking() {
    int n = 0;
    // Counts sites whose state is 1, 2 or 3.
    for (const SiteRecord& s : SiteTable) n += s.state >= 1 && s.state <= 3;
    return n;
}

// Launched again after a blow against the map: a thrown object's landing or a let-go.
void Relaunch(ObjectRecord* o) {
    // Launched with an angle of 50..78, a speed of 5.0..6.2, and 5 hit points.
    o->state = HostileLaunched;
    o->angle = static_cast<uint8_t>(50 + GetRand(28));
    o->speed = RolledSpeed(5.0, GetRand(12), 0.1);
    SetVelocity(o, o->speed);
    o->value = 5;
    o->timer = 0;
}

// Boss spawn offsets from the heroine, stages A..H.
const int32_t BossOffsets[8][2] = {{-640, -300}, {-640, -250}, {640, -300}, {-640, -300},
                                   {-640, 400},  {640, -300},  {-340, -600}, {-340, -600}};

void SpawnIssued(ObjectRecord* o, int32_t mode, SiteRecord* site) {
    site->spawnCount = static_cast<uint8_t>(site->spawnCount + 1);
    // Every spiritInterval-th spawn becomes a spirit while spiritsLeft lasts; with interval 4,
    // spawns 4, 8 and 12 are spirits. From lap 7 on, a spirit also needs at least two live sites.
    const bool spirit = site->spiritInterval != 0 && site->spawnCount % site->spiritInterval == 0 &&
                        site->spiritsLeft > 0 && (Lap < 7 || LiveSitesUpToTaking() >= 2);
    if (spirit) {
        o->kind = HostileKindSpirit;
        site->spiritsLeft = static_cast<uint8_t>(site->spiritsLeft - 1);
    } else {
        o->kind = site->enemyKind;
    }
    o->speed = RandomSpeedFactor(o->kind);
    // Issue mode sets the state and velocity here and leaves the rest to EnemyAi. Launched mode
    // starts the timer at 4, so LaunchedFrame's gravity applies at once, and draws vx and vy with
    // separate speeds.
    if (mode == SiteSpawnIssue) {
        o->state = HostileIssued;
        o->angle = static_cast<uint8_t>(58 + GetRand(12));
        SetVelocity(o, o->speed);
    } else {
        o->state = HostileLaunched;
        o->timer = 4;
        o->counter = 64;
        o->angle = static_cast<uint8_t>(48 + GetRand(32));
        o->vx = CosTable[Dir(o->angle)] / 256 * RolledSpeed(4.0, GetRand(32), 0.1);
        o->vy = SinTable[Dir(o->angle)] / 256 * RolledSpeed(4.0, GetRand(32), 0.1);
    }
    // Placed within about 4 px either side of the site, between 8 and 16 px above it.
    o->x = Single(static_cast<double>(site->x - 4) + GetRand(8));
    o->y = Single(static_cast<double>(site->y - 16) + GetRand(8));
    o->spawnMode = SpawnNormal;
    if (!spirit) {
        // Spirits are not counted. Once 500 non-spirit spawns have been counted, the next one gets
        // flag 1 as an item carrier and the count restarts.
        if (SpawnsSinceCarrier < CarrierEvery) {
            ++SpawnsSinceCarrier;
        } else {
            o->flag = 1;
            SpawnsSinceCarrier = 0;
        }
    }
    o->facing = GetRand(1) == 1 ? 1 : 0;
    o->value = HitPointsOf(o->kind);
}

void MakeRoaming(ObjectRecord* o, const SiteRecord* site) {
    o->state = HostileIssued;
    o->spawnMode = SpawnRoaming;
    o->x = static_cast<float>(200 + GetRand(1520));
    o->y = static_cast<float>(80 + GetRand(700));
    o->kind = HostileKindRoaming;
    o->facing = GetRand(1) == 1 ? 1 : 0;
    o->speed = 0.5f;
    o->angle = static_cast<uint8_t>(58 + GetRand(12));
    SetVelocity(o, o->speed);
    // Hit points are (StageNumber + 8)·64, so 512 on stage A.
    o->value = WrapMul(WrapAdd(StageNumber, 8), 64);
    RoamingActive = 1;
    RoamingGroup = static_cast<uint8_t>(site->index);
}

void SpawnBossRecord(ObjectRecord* o, int slot) {
    o->state = HostileIssued;
    o->spawnMode = SpawnBoss;
    o->kind = static_cast<uint8_t>(HostileKindBossFirst + StageNumber);
    // A StageNumber outside 0 to 7 takes the first row of offsets.
    const int32_t* offset = BossOffsets[StageNumber >= 0 && StageNumber < 8 ? StageNumber : 0];
    o->x = Heroine.x + static_cast<float>(offset[0]);
    o->y = Heroine.y + static_cast<float>(offset[1]);
    o->facing = Heroine.x - o->x <= 0 ? 1 : 0;
    BossIndex = slot;
    // Hit points are (StageNumber·5 + 90)·20: 1800 on stage A, 2500 on stage H.
    o->value = WrapMul(WrapAdd(WrapMul(StageNumber, 5), 90), 20);
}

// ---- the states every kind shares ----

void LaunchedFrame(ObjectRecord* o) {
    // From timer 3 on, gravity 0.1 applies with a fall speed capped at 6. The enemy regains one
    // hit point every 30 frames, up to 5.
    if (o->timer >= 3) {
        o->vy = AddC(o->vy, 0.1);
        if (o->vy > 6.0f) o->vy = 6.0f;
        o->x = o->x + o->vx;
        o->y = o->y + o->vy;
        if (o->timer % 30 == 1 && o->value < 5) ++o->value;
        CollideHostileWithMap(o);
        // Stuck against a wall: it turns round.
        if (o->x == static_cast<float>(o->trailX[0])) {
            o->vx = -o->vx;
            if (std::fabs(o->vx) > 6.0f) o->vx = MulConst(o->vx, 0.8);
            o->facing = o->facing == 0 ? 1 : 0;
        }
    }
    // After 600 frames (300 for sturdy) the enemy recovers to idle with a fresh speed and full hit
    // points.
    if (o->timer > (o->kind == HostileKindSturdy ? 300 : 600)) {
        o->state = HostileIdle;
        o->timer = 0;
        o->speed = RandomSpeedFactor(o->kind);
        o->value = HitPointsOf(o->kind);
    }
}

// False on the last frame, when the record is gone.
bool DyingFrame(ObjectRecord* o) {
    // A dying boss first rises at 3, drifts away from her at 0 to 1.2, falls under gravity 0.05,
    // and keeps vy within ±3.
    if (o->spawnMode == SpawnBoss) {
        if (o->timer <= 1) {
            o->vy = -3.0f;
            const float away = Single(static_cast<double>(GetRand(12)) * 0.1);
            o->vx = Heroine.x - o->x <= 0 ? away : -away;
        }
        o->vy = AddC(o->vy, 0.05);
        if (o->vy < -3.0f) o->vy = -3.0f;
        if (o->vy > 3.0f) o->vy = 3.0f;
        o->x = o->x + o->vx;
        o->y = o->y + o->vy;
    }
    // Every 6 frames a spark and burst appear at a random point in a 160 px box around the record,
    // with a sound and a shake.
    if (o->timer % 6 == 1) {
        ObjectRecord point{};
        point.x = o->x - 80 + static_cast<float>(GetRand(160));
        point.y = o->y - 72 + static_cast<float>(GetRand(160));
        SpawnHitSpark(point);
        SpawnKillBurst(point, 0);
        PlaySoundEffect(SeEdead, DX_PLAYTYPE_BACK);
        RaiseShake(8);
    }
    if (o->timer == 48 || o->timer == 80 || o->timer == 96) SpawnTrackingCue(*o, 0);
    // Returns true through timer 128. On the next frame the record is freed and the final effects
    // play.
    if (o->timer <= DyingEndFrame) return true;

    o->state = 0;
    // Only the roaming enemy's end clears its flag: a boss dying beside a roaming enemy
    // must not hide the one still alive.
    if (o->spawnMode == SpawnRoaming) RoamingActive = 0;
    SpawnScreenTint(32);
    SiteRecord glow{};
    glow.x = o->x;
    glow.y = o->y + 8;
    SpawnSiteGlow(glow);
    PlaySoundEffect(SeMiso, DX_PLAYTYPE_BACK);
    PlaySoundMem(SoundEffectHandles[SeEdead], DX_PLAYTYPE_BACK, 1);
    PlaySoundMem(SoundEffectHandles[SeEdead], DX_PLAYTYPE_BACK, 1);
    RaiseShake(48);
    StartFlash(16, 16);
    // Setting BossPhase to -1 here marks the boss as gone.
    if (o->spawnMode == SpawnBoss) BossPhase = -1;
    return false;
}

// Reads player 0's held directions. Each combination has its own base angle plus a small spread,
// for example 1..4 for right alone. Up or down alone pick their own bases, and nothing held
// follows owner.facing.
uint8_t ThrowAngle(const ObjectRecord& owner) {
    const bool up = HoldUp[0] > 0, down = HoldDown[0] > 0;
    if (HoldRight[0] > 0) {
        if (up) return static_cast<uint8_t>(30 + GetRand(4));
        if (down) return static_cast<uint8_t>(222 + GetRand(4));
        return static_cast<uint8_t>(1 + GetRand(3));
    }
    if (HoldLeft[0] > 0) {
        if (up) return static_cast<uint8_t>(94 + GetRand(4));
        if (down) return static_cast<uint8_t>(158 + GetRand(4));
        return static_cast<uint8_t>(124 + GetRand(3));
    }
    if (up) return static_cast<uint8_t>(62 + GetRand(4));
    if (down) return static_cast<uint8_t>(190 + GetRand(4));
    const int32_t spread = GetRand(3);
    return static_cast<uint8_t>((owner.facing == 1 ? 124 : 1) + spread);
}

void CarriedFrame(ObjectRecord* o) {
    // The grab field's slot and its owner, each checked; out of range the object is let go.
    const ObjectRecord* field = o->param < PlayerSidePoolSize ? &PlayerSidePool[o->param] : nullptr;
    const ObjectRecord* owner = field && field->index < 2 ? &Actors[field->index] : nullptr;
    if (field) {
        // During carry frames 2 to 15 the object speeds up by 1.05 a frame. From frame 2 on it
        // steers toward the grab field with a 4:1 blend.
        AccelerateInWindow(o, 1.05f, 0, 16);
        SteerToward(o, field, 1, 999999, 4, 1, 16);
    }
    // On frames 81 to 95 of every 96 it speeds up by 4.5% a frame.
    if (o->timer % 96 > 80) {
        o->vx = MulConst(o->vx, 1.045);
        o->vy = MulConst(o->vy, 1.045);
    }
    o->x = o->x + o->vx;
    o->y = o->y + o->vy;
    // The object is held only while its owner is acting with a kind from ActionCatch on. Otherwise
    // it is let go with the same launch as Relaunch.
    const bool held = owner && owner->state == HeroineActing && owner->kind >= ActionCatch;
    if (!held) {
        o->state = HostileLaunched;
        o->timer = 0;
        o->value = 5;
        o->angle = static_cast<uint8_t>(50 + GetRand(28));
        o->speed = RolledSpeed(5.0, GetRand(12), 0.1);
        SetVelocity(o, o->speed);
    }
    CollideHostileWithMap(o);
    // The state test skips an object let go this frame. A throw goes out at a speed of 12.0 to
    // 13.6, and the first free player-side slot becomes a pattern-3 heroine shot tied to it; if
    // the pool is full, there is no shot.
    if (held && owner->kind == ActionThrow && o->state == HostileCarried) {
        o->state = HostileThrown;
        o->timer = 0;
        o->speed = RolledSpeed(12.0, GetRand(16), 0.1);
        o->angle = ThrowAngle(*owner);
        SetVelocity(o, o->speed);
        for (ObjectRecord& p : PlayerSidePool) {
            if (p.state != 0) continue;
            SpawnHeroineShot(&p, o, 3, 0);
            break;
        }
    }
}

void ThrownFrame(ObjectRecord* o) {
    // A thrown object falls with gravity 0.07. Any map hit or edge clamp relaunches it.
    o->vy = AddC(o->vy, 0.07);
    o->x = o->x + o->vx;
    o->y = o->y + o->vy;
    CollideHostileWithMap(o);
}

void DrawnInFrame(ObjectRecord* o) {
    // Held at 2 every frame, so it stays above 0 after UpdateHostile's decrement for as long as
    // the spirit is drawn in.
    o->counter = 2;
    // Within 24 px the spirit stops. Otherwise it speeds up by 0.2 a frame toward the partner, up
    // to 20.
    if (DistanceSquared(o->x, o->y, Partner.x, Partner.y) < DrawnInStopSquared) {
        o->vx = 0;
        o->vy = 0;
    } else {
        o->angle = static_cast<uint8_t>(
            257 - AngleOf(TruncToI32(o->x), TruncToI32(o->y), TruncToI32(Partner.x), TruncToI32(Partner.y)));
        o->speed = AddC(o->speed, 0.2);
        if (o->speed > DrawnInTopSpeed) o->speed = DrawnInTopSpeed;
        SetVelocity(o, o->speed);
        o->x = o->x + o->vx;
        o->y = o->y + o->vy;
    }
    // The fusion takes every spirit drawn in.
    if (Heroine.state == HeroineActing && Heroine.kind == ActionFusion && Heroine.timer == 16) {
        o->state = 0;
        return;
    }
    // When the gathering ends, the spirit is flung out at a speed of 10.0 to 13.2 and an angle of
    // 16 to 112.
    const bool gathering =
        Partner.state == PartnerActing &&
        (Partner.kind == PartnerGatherOrder || (Partner.kind == PartnerFailedGathering && Partner.timer >= 108));
    if (gathering) return;
    o->state = HostileLaunched;
    o->timer = 0;
    o->speed = RolledSpeed(10.0, GetRand(32), 0.1);
    o->angle = static_cast<uint8_t>(16 + GetRand(96));
    SetVelocity(o, o->speed);
}

// Half-sizes of an object's hit box against the heroine.
void HitBox(const ObjectRecord& o, int32_t& w, int32_t& h) {
    const HostileKindInfo& info = HostileKindInfoOf(o.kind);
    w = info.boxW;
    h = info.boxH;
    // A cross beam is boxed as drawn: level at 0 and at 128 (the third strike of a cross),
    // upright otherwise.
    if (o.kind == HostileKindCrossBeam && o.angle % 128 != 0) std::swap(w, h);
}

void HitHeroine(ObjectRecord* o) {
    // Only states HostileIdle through HostileHalt can touch her, and none can during a clear, an
    // event pause, or outside the stage scene.
    if (o->state < HostileIdle || o->state > HostileHalt || ClearCountdown != 0 || SceneId != SceneStage ||
        MessageState.EventPause != 0)
        return;
    ObjectRecord& hero = Heroine;
    bool touch;
    if (o->spawnMode == SpawnRoaming) {
        // The roaming enemy hits within a 90 px circle.
        touch = DistanceSquared(hero.x, hero.y, o->x, o->y) < 90 * 90;
    } else {
        int32_t w, h;
        HitBox(*o, w, h);
        // Her own half-sizes of 8 by 10 are added, so a 4 by 4 shot hits within 12 px across and
        // 14 px up or down.
        touch = std::fabs(o->x - hero.x) < static_cast<float>(w + 8) &&
                std::fabs(o->y - hero.y) < static_cast<float>(h + 10);
    }
    // Her counter, RecoveryTimer, or an ongoing knockback or defeat blocks the hit.
    if (!touch || hero.counter != 0 || RecoveryTimer != 0 || hero.state == HeroineKnockedBack ||
        hero.state == HeroineDefeated)
        return;
    hero.timer = 0;
    hero.flag = 1;
    hero.vy = -5.0f;
    hero.vx = hero.x - o->x <= 0 ? -3.0f : 3.0f;
    HeroineWasHit = 1;
    // Below 100 points, or with OptionA set to 1, she is defeated outright. Otherwise her value is
    // cut to 65%, 50% or 40% by stage, so 1000 on stage D becomes 500.
    if (hero.value < 100 || ProgressBlock.OptionA == 1) {
        hero.value = 0;
        hero.state = HeroineDefeated;
        hero.vx = 0;
        hero.vy = -8.0f;
        HitStop = 48;
        RaiseShake(16);
        StopSoundMem(BgmHandle);
        PlaySoundEffect(SeFue, DX_PLAYTYPE_BACK);
    } else {
        const double cut = StageNumber <= 2 ? 0.65 : StageNumber <= 5 ? 0.5 : 0.4;
        hero.value = TruncToI32(MulConst(static_cast<float>(hero.value), cut));
        hero.state = HeroineKnockedBack;
    }
    if (o->kind == HostileKindHomingShot) o->state = 2;  // a homing shot is spent by its hit
    PlaySoundMem(SoundEffectHandles[SeDmg], DX_PLAYTYPE_BACK, 1);
}

}  // namespace

// Gives the base ±0.1 in steps of 0.02; a base of 1.0 gives 0.9 to 1.1.
float RandomSpeedFactor(uint8_t kind) {
    const double base = HostileKindInfoOf(kind).speedBase;
    const float step = Single(static_cast<double>(GetRand(10)) * 0.02);
    return Single(static_cast<double>(Single(base + static_cast<double>(step))) - 0.1);
}

void SpawnFromSite(int32_t mode, SiteRecord* site) {
    // Any other mode is ignored.
    if (mode != SiteSpawnIssue && mode != SiteSpawnLaunched && mode != SiteSpawnRoaming && mode != SiteSpawnBoss)
        return;
    const int slot = FirstFreeHostile();
    if (slot < 0) return;
    if (mode == SiteSpawnBoss) {
        // Group 255 ties the boss to no site, and the site argument is not read.
        SpawnBossRecord(ClearedHostile(slot, 255), slot);
        return;
    }
    ObjectRecord* o = ClearedHostile(slot, static_cast<uint8_t>(site->index));
    if (mode == SiteSpawnRoaming)
        MakeRoaming(o, site);
    else
        SpawnIssued(o, mode, site);
}

void UpdateHostiles() {
    // In slot order, so a record spawned this frame into a later slot is updated in the same pass.
    for (int slot = 0; slot < HostilePoolSize; ++slot)
        if (HostilePool[slot].state != 0) UpdateHostile(&HostilePool[slot], slot);
}

void UpdateHostile(ObjectRecord* o, int32_t /*slot*/) {
    // Shifts the 8-entry trail back by one and stores the position from before this frame's move
    // at index 0.
    for (int i = 7; i > 0; --i) {
        o->trailX[i] = o->trailX[i - 1];
        o->trailY[i] = o->trailY[i - 1];
    }
    o->trailX[0] = StoreTrail(o->x);
    o->trailY[0] = StoreTrail(o->y);

    // The clear takes every spirit with a burst.
    if (ClearCountdown > 0 && o->kind == HostileKindSpirit) {
        o->state = 0;
        SpawnKillBurst(*o, 2);
        return;
    }

    // A frozen record skips its behaviour and its timer, but its counter still runs down and it
    // can still hit her.
    if (o->freeze > 0) {
        --o->freeze;
    } else {
        // A mine or missile the heroine launched, carries or threw bursts at once.
        if (BurstHandledMine(o)) return;
        switch (o->state) {
        case HostileLaunched:
            // For a roaming enemy or a boss, the launched state is its death run.
            if (o->spawnMode == SpawnNormal) {
                LaunchedFrame(o);
            } else if (!DyingFrame(o)) {
                // Returns before the timer step and the hit test once the record is freed.
                return;
            }
            break;
        case HostileCarried: CarriedFrame(o); break;
        case HostileThrown: ThrownFrame(o); break;
        case HostileDrawnIn: DrawnInFrame(o); break;
        default: RunHostileKind(o); break;
        }
        ++o->timer;
    }

    if (o->counter > 0) --o->counter;
    if (o->state != 0) HitHeroine(o);
}

void AlertSiteGroup(uint8_t group) {
    for (ObjectRecord& o : HostilePool) {
        // Only records from HostileIdle to HostileChase that still have hit points join the chase,
        // and their timer restarts.
        if (o.group != group || o.state < HostileIdle || o.state > HostileChase || o.value <= 0) continue;
        o.state = HostileChase;
        o.timer = 0;
    }
}

void StunAllHostiles() {
    for (ObjectRecord& o : HostilePool) {
        if (o.state < HostileIdle || o.state > HostileHalt) continue;
        o.state = HostileStunned;
        // A random timer of 0 to 16 staggers the jiggle across stunned records.
        o.timer = GetRand(16);
    }
}

bool AnySpiritAlive() {
    // Reports no spirits while the special runs.
    if (SpecialTimer > 0) return false;
    for (const ObjectRecord& o : HostilePool)
        if (o.state != 0 && o.kind == HostileKindSpirit) return true;
    return false;
}

void AttractSpirits(ObjectRecord* centre, int32_t radius) {
    const int32_t r2 = WrapMul(radius, radius);
    for (ObjectRecord& o : HostilePool) {
        if (o.state == 0 || o.kind != HostileKindSpirit || o.state == HostileDrawnIn) continue;
        if (DistanceSquared(o.x, o.y, centre->x, centre->y) >= r2) continue;
        o.state = HostileDrawnIn;
        o.timer = 0;
        o.vx = 0;
        o.vy = 0;
        // Each newly drawn spirit raises Partner.angle by one, stopping at 255.
        if (Partner.angle != 255) ++Partner.angle;
    }
}

void CollideHostileWithMap(ObjectRecord* o) {
    const int32_t side = o->spawnMode == SpawnRoaming ? 96 : 24;
    const int32_t half = side / 2;
    // Only normal spawns collide with the map. Roaming enemies and bosses are only clamped to its
    // edges.
    if (o->spawnMode == SpawnNormal) {
        const int32_t r = MoveWithMapCollision(&o->x, &o->y, o->trailX[0], o->trailY[0], side, side, 0);
        // On results 1 and 4 vertical speed is cancelled, except that a launched object on 1
        // bounces up at 4 or faster.
        if (r == 1 || r == 4) {
            if (r == 1 && o->state == HostileLaunched) {
                o->vy = -o->vy;
                if (o->vy > -4.0f) o->vy = -4.0f;  // at least 4 upward
            } else {
                o->vy = 0;
            }
        }
        // Any map hit on a thrown object relaunches it with counter at least 8.
        if (r > 0 && o->state == HostileThrown) {
            Relaunch(o);
            if (o->counter < 8) o->counter = 8;
        }
    }
    const float width = static_cast<float>(MapSizeX() * ChipPixels);
    const float height = static_cast<float>(MapSizeY() * ChipPixels);
    const float h = static_cast<float>(half);
    bool clamped = false;
    // Keeps the box at least 8 px from the left edge and 133 px from the right, and not above the
    // top.
    if (o->x - h < 8) {
        o->x = h + 8;
        clamped = true;
    }
    if (o->x + h >= width - 132) {
        o->x = width - h - 133;
        clamped = true;
    }
    if (o->y - h < 0) {
        o->y = h;
        o->vy = 0;
        clamped = true;
    }
    if (o->y - h >= height) {
        o->y = height + h - 1;
        clamped = true;
    }
    // A thrown object that reaches an edge is relaunched with counter 48.
    if (clamped && o->state == HostileThrown) {
        Relaunch(o);
        o->counter = 48;
    }
}

void AccelerateInWindow(ObjectRecord* o, float k, int32_t tmin, int32_t tmax) {
    // Scales only while the timer is strictly between tmin and tmax.
    if (!(tmin < o->timer && o->timer < tmax)) return;
    o->vx = o->vx * k;
    o->vy = o->vy * k;
    o->speed = o->speed * k;
}

void BlendVelocity(float* vx, float* vy, float tx, float ty, int32_t w0, int32_t w1) {
    // A weighted average; weights 16:1 with a target of 17 move 0 to 1.
    const float a = static_cast<float>(w0), b = static_cast<float>(w1), sum = static_cast<float>(w0 + w1);
    *vx = (a * *vx + b * tx) / sum;
    *vy = (a * *vy + b * ty) / sum;
}

namespace {

void Steer(ObjectRecord* o, const ObjectRecord* target, int32_t tmin, int32_t tmax, int32_t w0, int32_t w1,
           uint8_t cone, bool weighted) {
    // (dx, dy) points at the target at o's speed, and r1, r2 are the velocity turned by +cone and
    // -cone. If the aim lies roughly within the cone, the target becomes the velocity blended
    // toward the aim. Otherwise it becomes whichever turned velocity points more toward the
    // target. The target is then blended into the velocity, and the angle is read back from it.
    if (!(tmin < o->timer && o->timer < tmax)) return;
    const uint8_t d = static_cast<uint8_t>(
        256 - AngleOf(TruncToI32(o->x), TruncToI32(o->y), TruncToI32(target->x), TruncToI32(target->y)));
    const float dx = CosTable[Dir(d)] / 256 * o->speed, dy = SinTable[Dir(d)] / 256 * o->speed;
    const float kc = CosTable[Dir(cone)] / 256, ks = SinTable[Dir(cone)] / 256;
    const float vx = o->vx, vy = o->vy;
    const float r1x = kc * vx - ks * vy, r1y = ks * vx + kc * vy;
    const float r2x = kc * vx + ks * vy, r2y = kc * vy - ks * vx;
    float tx, ty;
    if (vx * r1x + vy * r1y < vx * dx + vy * dy) {
        tx = vx;
        ty = vy;
        BlendVelocity(&tx, &ty, dx, dy, weighted ? w0 : 16, weighted ? w1 : 1);
    } else {
        const float px = target->x - o->x, py = target->y - o->y;
        const bool first = px * r2x + py * r2y < px * r1x + py * r1y;
        tx = first ? r1x : r2x;
        ty = first ? r1y : r2y;
    }
    BlendVelocity(&o->vx, &o->vy, tx, ty, w0, w1);
    o->angle = static_cast<uint8_t>(256 - AngleOf(0, 0, TruncToI32(MulConst(o->vx, 100)), TruncToI32(MulConst(o->vy, 100))));
}

}  // namespace

void SteerToward(ObjectRecord* o, const ObjectRecord* target, int32_t tmin, int32_t tmax, int16_t w0, int16_t w1,
                 int16_t cone) {
    Steer(o, target, tmin, tmax, w0, w1, static_cast<uint8_t>(cone), false);
}

void SteerTowardWeighted(ObjectRecord* o, const ObjectRecord* target, int32_t tmin, int32_t tmax, int16_t w0,
                         int16_t w1, int16_t cone) {
    Steer(o, target, tmin, tmax, w0, w1, static_cast<uint8_t>(cone), true);
}

void StartBossBattle() {
    // Needs lap 7 or later, no boss phase in progress, and no gather order running.
    if (Lap < 7 || BossPhase > 0) return;
    if (Partner.state == PartnerActing && Partner.kind == PartnerGatherOrder) return;
    const int32_t x = TruncToI32(Heroine.x), y = TruncToI32(Heroine.y);
    // Only certain map-test results at her position open the door.
    if (MapHitTest(x, y, 20, 54, 0, 1) != -1 || MapHitTest(x, y, 20, 54, 0, 2) == -2) return;
    // No boss record can be made: the door waits for a free slot.
    if (FirstFreeHostile() < 0) return;

    const int32_t columns = MapSizeX(), rows = MapSizeY();
    for (int32_t c = 0; c < columns; ++c) {
        for (int32_t r = 0; r < rows; ++r) {
            const int chip = MapChip(c, r);
            // Barrier chips become the chip 45 numbers below them, and the boss door is cleared.
            if (chip >= ChipBarrierFirst && chip <= ChipBarrierLast)
                SetMapChip(c, r, chip - 45);
            else if (chip == ChipBossDoor)
                SetMapChip(c, r, 0);
        }
    }
    if (StageNumber == 7)
        for (int32_t c = 0; c < columns; ++c)
            for (int32_t r = 0; r < rows; ++r)
                if (MapChip(c, r) == ChipStageHWall) SetMapChip(c, r, ChipStageHWallOpen);
    SpawnFromSite(SiteSpawnBoss, &SiteTable[0]);
    // BossPhase 1 stops this from starting the battle again.
    BossPhase = 1;
    TriggerMessage(5, 0);
}
