// Attack objects in the HostilePool, made by pattern: the aimed shots of enemy kind 5
// (pattern 0) and of the roaming enemy (pattern 1), and the fixed hazards that the map's
// hazard chips place at the stage start (pattern 2); and the behaviour of the two shots.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

constexpr int HostileKindHazard = 25;

// Makes the pattern's object in the first free hostile slot, cleared first (state 1, no
// owning site, its own slot); nothing when no slot is free. No random draw for 0 to 2.
void SpawnBossAttack(int32_t pattern, const ObjectRecord* source, int32_t n);

// Per-frame behaviour: each shot moves on and ends after its life, or at once outside
// state 1.
void AimedShotAi(ObjectRecord* obj);
void RoamingShotAi(ObjectRecord* obj);
