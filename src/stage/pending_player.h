// Temporary until the hostiles and sites branches land: the functions of theirs that the
// player-side objects, the partner's orders and the heroine's actions call.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

void SteerTowardWeighted(ObjectRecord* obj, const ObjectRecord* target, int32_t tmin, int32_t tmax, int16_t w0,
                         int16_t w1, int16_t cone);
void SpawnFromSite(int32_t mode, SiteRecord* site);
bool AnySpiritAlive();
void AttractSpirits(ObjectRecord* centre, int32_t radius);
void SpawnItem(ObjectRecord* source, uint8_t kind, int32_t value);
bool FindSiteNear(ObjectRecord* obj, uint8_t radius, uint8_t testOnly);
void OpenLapGates();
