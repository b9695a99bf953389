// Temporary until the hostiles and sites branches land.
#include "stage/pending_player.h"

void SteerTowardWeighted(ObjectRecord*, const ObjectRecord*, int32_t, int32_t, int16_t, int16_t, int16_t) {}
void SpawnFromSite(int32_t, SiteRecord*) {}
bool AnySpiritAlive() { return false; }
void AttractSpirits(ObjectRecord*, int32_t) {}
void SpawnItem(ObjectRecord*, uint8_t, int32_t) {}
bool FindSiteNear(ObjectRecord*, uint8_t, uint8_t) { return false; }
void OpenLapGates() {}
