// The stage's short-lived display objects in EffectPool and the background particles in
// AmbientPool: the general spawner, the fixed spawners that give each effect kind its
// start values and random draws, their frame update, and the flash and shake requests.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

// First free effect record: kind, life, position, angle and speed, moving along the angle.
// No random draw.
void SpawnEffect(float x, float y, uint8_t kind, int32_t life, uint8_t angle, float speed);

// The fixed spawners. Each takes the first free record(s) in slot order, writes only the
// fields its kind uses, and draws random numbers only for the records it makes.
void SpawnHitSpark(const ObjectRecord& r);
void SpawnWallSpark(const ObjectRecord& r);
void SpawnBoltLaunch(const ObjectRecord& r);
void SpawnBoltTrail(const ObjectRecord& r);
// Mode 1 a small burst, mode 2 a large one, any other mode both.
void SpawnKillBurst(const ObjectRecord& r, int32_t mode);
// Four falling pieces of the chip at (column, row) and a burst.
void SpawnChipDebris(int32_t column, int32_t row);
void SpawnSiteHitBurst(const SiteRecord& site);
void SpawnGrabSparkle(const ObjectRecord& r);
void SpawnFootPuff(const ObjectRecord& r, uint8_t a);
void SpawnThrowFlash(const ObjectRecord& r, uint8_t a);
void SpawnDashTrail(const ObjectRecord& r, uint8_t a);
void SpawnTakingSparks(const SiteRecord& site);
void SpawnFusionSparks(const ObjectRecord& r);
void SpawnOrderIcon(const ObjectRecord& r);
void SpawnSiteSmoke(const SiteRecord& site, int32_t strong);
void SpawnSiteMote(const SiteRecord& site, int32_t strong);
void SpawnScreenTint(int32_t life);
void SpawnCompletionCue(const ObjectRecord& r);
void SpawnCompletionCue(const SiteRecord& site);
void SpawnSiteGlow(const SiteRecord& site);
void SpawnFusionGlow(const ObjectRecord& r);
// flag 1: the long cue of the partner's gathering; else the cue over a dying hostile.
void SpawnTrackingCue(const ObjectRecord& r, int32_t flag);
// A rising number: style 0 kind 5, style n above 0 kind 28 + n. No draw.
void SpawnNumberPopup(float x, float y, int32_t value, int32_t style);

// One background particle in quarter `cell` (0..3) of the drawer's region, living
// 600 - 32n frames: the stage's kind 0 and the title's kind 1 (drifting down-right).
void SpawnAmbientParticle(int32_t cell, int32_t n);
void SpawnTitleParticle(int32_t cell, int32_t n);

// One frame of both pools: the periodic background particle of the scene, the ambient
// drift, then each effect's rule by kind and its move; a record is freed when its life
// runs out or what it follows is gone.
void UpdateEffects();

// The white flash: frames left and the frames over which it fades (above 0).
void StartFlash(int8_t remaining, int8_t length);
// ShakeCounter := max(ShakeCounter, n): a weaker shake never shortens a stronger one.
void RaiseShake(int8_t n);
