// The stage's short-lived display objects in EffectPool: the general spawner and the
// fixed spawners that give each effect kind its start values and random draws.
#pragma once

#include <cstdint>

// First free effect record: kind, life, position, angle and speed, moving along the angle.
// No random draw.
void SpawnEffect(float x, float y, uint8_t kind, int32_t life, uint8_t angle, float speed);
// Four falling pieces of the chip at (column, row) and a burst; three draws per piece,
// one for the burst, only for records made.
void SpawnChipDebris(int32_t column, int32_t row);
