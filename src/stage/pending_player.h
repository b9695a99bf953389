// Temporary until the hostiles and sites branches land: the functions of theirs that the
// player-side objects, the partner's orders and the heroine's actions call.
#pragma once

#include <cstdint>

#include "stage/pending_hostiles.h"
#include "stage/stage_pools.h"

void SteerTowardWeighted(ObjectRecord* obj, const ObjectRecord* target, int32_t tmin, int32_t tmax, int16_t w0,
                         int16_t w1, int16_t cone);
bool AnySpiritAlive();
void AttractSpirits(ObjectRecord* centre, int32_t radius);
