// Attack objects in the HostilePool, made by pattern: so far the fixed hazards that the
// map's hazard chips place at the stage start (pattern 2).
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

constexpr int HostileKindHazard = 25;

// Makes the pattern's object in the first free hostile slot, cleared first; nothing when
// no slot is free.
void SpawnBossAttack(int32_t pattern, const ObjectRecord* source, int32_t n);
