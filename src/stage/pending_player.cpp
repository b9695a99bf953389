// Temporary until the hostiles and sites branches land.
#include "stage/pending_player.h"

void SteerTowardWeighted(ObjectRecord*, const ObjectRecord*, int32_t, int32_t, int16_t, int16_t, int16_t) {}
bool AnySpiritAlive() { return false; }
void AttractSpirits(ObjectRecord*, int32_t) {}
