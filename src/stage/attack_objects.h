// Attack objects in the HostilePool, made by pattern: the aimed shots of enemy kind 5
// (pattern 0) and of the roaming enemy (pattern 1), the fixed hazards that the map's hazard
// chips place at the stage start (pattern 2) and the bosses' shots, mines, blasts, beams,
// turrets, lasers and balls (patterns 3 to 15); and the per-frame behaviour of the two aimed
// shots and of attack-object kinds 11 to 23, with the mine's burst.
#pragma once

#include <cstdint>

#include "stage/hostile_kinds.h"
#include "stage/stage_pools.h"

// Makes the pattern's object in the first free hostile slot, cleared first (state 1, no
// owning site, its own slot). Nothing at all (no record, no draw) with no free slot, a
// pattern outside 0..15, or a pattern that mirrors with the boss while there is none.
void SpawnBossAttack(int32_t pattern, const ObjectRecord* source, int32_t n);

// One frame of an attack object of kind 11 to 23 in its own states (not launched, carried,
// thrown or drawn in); the hostile update advances `timer` afterwards. An object that ends
// frees its slot (state 0); other kinds are left alone.
void UpdateAttackObject(ObjectRecord* obj);

// A kind-13 object launched, carried or thrown by the heroine (states 7, 8, 9) bursts at
// once into a blast, without the burst's sound; carried, it first leaves her hold. True
// when it burst: the hostile update ends there.
bool BurstHandledMine(ObjectRecord* obj);

// Per-frame behaviour of the enemies' aimed shots: each moves on and ends after its life,
// or at once outside state 1.
void AimedShotAi(ObjectRecord* obj);
void RoamingShotAi(ObjectRecord* obj);
