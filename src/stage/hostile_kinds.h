// Per-kind behaviour of the hostile objects in their own states (not launched, carried,
// thrown or drawn in): one function per kind family, dispatched through one table.
#pragma once

#include "stage/stage_pools.h"

// The site enemies and spirits (kinds 0-8), the roaming enemy (26-29), the attack objects
// (9-23) and the bosses (30-37); the fixed hazard (25), which never moves, and any other
// kind do nothing.
void RunHostileKind(ObjectRecord* obj);

// The enemy behaviour of kinds 0-8 and 26-29 in states 1 to 6.
void EnemyAi(ObjectRecord* obj);
