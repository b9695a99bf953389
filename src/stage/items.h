// The items in ItemPool (owned in stage_pools): dropped by destroyed item carriers, they
// fly up, fall and bounce on the map, are picked up by the heroine or the partner for
// training points, and vanish after a minute; with their drawing.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

constexpr int32_t ItemLifeFrames = 3600;
constexpr int32_t ItemBlinkFrom = 3120;  // its last 480 frames blink
constexpr int32_t ItemPickUpRadius = 32;
constexpr int16_t TrainingPointsCap = 30000;

// An item at the source's position, launched around straight up; with the pool full
// nothing happens (and nothing is drawn from the generator).
void SpawnItem(const ObjectRecord* source, uint8_t kind, int32_t value);
// Once per updated stage frame, after the hostile objects: moves, bounces, picks up and
// ages every live item in slot order; a pick-up ends the pass for this frame.
void UpdateItems();
// The map's floors bounce it with its full speed; the map's edges hold it in.
void ItemMapPhysics(ObjectRecord* item);
// The heroine, then the partner, strictly within 32 pixels takes it: true when taken.
bool TryPickUpItem(ObjectRecord* item);

// The items' layer of the stage picture, shifted down by the shake offset sh.
void DrawItems(int32_t sh);
