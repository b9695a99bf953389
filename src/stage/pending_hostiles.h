// Temporary until the hostiles branch lands: the hostile-object operations the sites call,
// declared with their final signatures. The lead removes this file at the merge.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

// A new hostile object from the site: mode 0 a normal spawn, 10 a launched one, 1 the
// roaming enemy, 2 the boss. Temporary until the hostiles branch lands.
void SpawnFromSite(int32_t mode, SiteRecord* site);
