// Temporary until the player-side objects land.
#include "stage/pending_player_side.h"

void SpawnHeroineShot(ObjectRecord* /*obj*/, ObjectRecord* /*actor*/, int32_t /*kind*/, int32_t /*n*/) {}
