// The stage's short-lived display objects in EffectPool and the background particles in
// AmbientPool: the general spawner, the fixed spawners that give each effect kind its
// start values and random draws, their frame update, and the flash and shake requests.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

// What an effect record shows; its rule in UpdateEffects and its picture go by this.
enum EffectKind : uint8_t {
    EffectHitSpark = 0,
    EffectKillSmoke = 1,      // the large kill burst's smoke
    EffectKillFlash = 2,      // the flash beside it
    EffectWallSpark = 3,
    EffectGrabSparkle = 4,
    EffectScorePopup = 5,
    EffectSiteSmoke = 6,
    EffectSiteMote = 7,
    EffectScreenTint = 8,     // over the whole screen, following the camera
    EffectCompletionCue = 9,
    EffectSiteGlow = 10,
    EffectRisingSpark = 11,   // over a site being taken or a fusion
    EffectDyingCue = 12,      // following a dying hostile
    EffectSmallBurst = 13,
    EffectFootPuff = 14,
    EffectBoltTrail = 15,
    EffectBoltGlow = 16,      // riding its bolt
    EffectLaunchFlash = 17,   // a bolt's launch or a throw
    EffectDashTrail = 18,
    EffectOrderIcon = 19,
    EffectSiteHitSpark = 20,
    EffectSiteHitFlash = 21,
    EffectSiteShade = 22,     // a top-level site's darkening smoke
    EffectGatherSpark = 23,   // drawn in to the gathering partner
    EffectLevelShade = 24,    // a site reaching a level: the darkening rings
    EffectLevelWord = 25,     // and the word that rises from it
    EffectCompletionBurst = 26,
    EffectGatherCue = 27,     // over the partner's gathering
    EffectPartnerBlast = 28,
    EffectBonusPopup = 29,    // the number pop-up's style 1
    EffectCountPopup = 30,    // and style 2
    EffectChipDust = 31,
    EffectChipPiece = 32,
    EffectPartnerReady = 33,  // the word dropping onto the partner when its order cooldown ends
    EffectBurst = 34,
    EffectCharge = 35,
    EffectSweepTrail = 36,
    EffectBeamStrike = 37,
    EffectImpact = 38,
    EffectRitual = 39,
    EffectKindCount = 40,
};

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
// A rising number: style 0 EffectScorePopup, style n above 0 kind EffectBonusPopup - 1 + n.
// No draw.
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
