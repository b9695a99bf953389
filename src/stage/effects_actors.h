// The feedback cues the heroine and the partner raise while they move: the screen
// shake request and the foot puff of jumps and hovers.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

// ShakeCounter := max(ShakeCounter, n): a weaker shake never shortens a stronger one.
void RaiseShake(int8_t n);
// One puff (kind 14, 16 frames) under the feet of r: at (r x, r y + 30), angle a. No draw.
void SpawnFootPuff(const ObjectRecord& r, uint8_t a);
