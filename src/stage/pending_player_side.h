// Temporary until the player-side objects land: the one call the hostiles make into them.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

// Makes a player-side object of `kind` in `obj` from `actor` (kind 3: the follower that
// rides a thrown hostile).
void SpawnHeroineShot(ObjectRecord* obj, ObjectRecord* actor, int32_t kind, int32_t n);
