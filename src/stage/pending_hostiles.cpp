// Temporary until the hostiles branch lands: a body that spawns nothing.
#include "stage/pending_hostiles.h"

void SpawnFromSite(int32_t /*mode*/, SiteRecord* /*site*/) {}
