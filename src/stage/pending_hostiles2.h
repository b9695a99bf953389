// Temporary until the hostiles branch lands: the hostile steering the homing shot uses,
// with the name and signature the hostile objects give it.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

// Turn-limited homing while tmin < timer < tmax, blending inside the cone with w0 and w1.
void SteerTowardWeighted(ObjectRecord* obj, const ObjectRecord* target, int32_t tmin, int32_t tmax, int16_t w0,
                         int16_t w1, int16_t cone);
