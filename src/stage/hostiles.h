// The hostile objects of HostilePool: spawning from a site, the per-frame update of
// every hostile (the launched, carried, thrown and drawn-in states, enemy behaviour by
// kind, map collision, the hit on the heroine), the steering that player-side shots
// share, and the boss door that issues the stage's boss. RoamingActive, RoamingGroup
// and SpawnsSinceCarrier live in stage_globals.
#pragma once

#include <cstdint>

#include "stage/hostile_kinds.h"
#include "stage/stage_pools.h"

// Hostile states.
enum HostileStateValue {
    HostileIdle = 1,
    HostileWander = 2,
    HostileChase = 3,
    HostileHalt = 4,
    HostileIssued = 5,
    HostileStunned = 6,
    HostileLaunched = 7,  // the dying of the roaming enemy and the boss
    HostileCarried = 8,
    HostileThrown = 9,
    HostileDrawnIn = 10
};

// Hit points that no strike takes.
constexpr int32_t Unstrikable = 999999;

// spawnMode of a hostile.
constexpr uint8_t SpawnNormal = 0;
constexpr uint8_t SpawnRoaming = 1;
constexpr uint8_t SpawnBoss = 2;

// SpawnFromSite modes.
constexpr int32_t SiteSpawnIssue = 0;
constexpr int32_t SiteSpawnLaunched = 10;
constexpr int32_t SiteSpawnRoaming = 1;
constexpr int32_t SiteSpawnBoss = 2;

// Every live hostile in slot order; one spawned into a later slot is updated this frame.
void UpdateHostiles();
void UpdateHostile(ObjectRecord* obj, int32_t slot);

// A new hostile from the site into the first free slot, cleared first; nothing (no draw,
// no counter touched) with the pool full or an unknown mode.
void SpawnFromSite(int32_t mode, SiteRecord* site);

// The kind's cruising speed: base ± 0.1 in steps of 0.02 (one draw).
float RandomSpeedFactor(uint8_t kind);

// Every hostile of the group in states 1..3 with hit points starts chasing.
void AlertSiteGroup(uint8_t group);
// Every hostile in states 1..4 stunned for good, one draw each.
void StunAllHostiles();
// A live spirit, unless the special time runs.
bool AnySpiritAlive();
// Spirits within the radius of the centre drawn in; the partner counts each one.
void AttractSpirits(ObjectRecord* centre, int32_t radius);

// The map box from the last position with its bounce, then the map-edge clamp.
void CollideHostileWithMap(ObjectRecord* obj);

// Steering, also for the player-side objects.
void AccelerateInWindow(ObjectRecord* obj, float k, int32_t tmin, int32_t tmax);
void BlendVelocity(float* vx, float* vy, float tx, float ty, int32_t w0, int32_t w1);
void SteerToward(ObjectRecord* obj, const ObjectRecord* target, int32_t tmin, int32_t tmax, int16_t w0,
                 int16_t w1, int16_t cone);
void SteerTowardWeighted(ObjectRecord* obj, const ObjectRecord* target, int32_t tmin, int32_t tmax, int16_t w0,
                         int16_t w1, int16_t cone);

// The boss door, once per heroine update: in the last lap her touch closes the arena and
// issues the boss. With no free hostile slot nothing happens and it tests again next frame.
void StartBossBattle();
