// The partner (Actors[1]): it floats near a home point above the heroine, wanders,
// hurries back when left behind, and looks for a hostile to strike on its own.
#pragma once

#include "stage/stage_pools.h"

// Partner states.
enum PartnerStateValue { PartnerIdle = 1, PartnerWandering = 2, PartnerReturning = 3, PartnerActing = 4 };

// Its per-frame update, right after the heroine's.
void UpdatePartner(ObjectRecord& partner);
// The first hostile in pool order that it may strike (live, not immune, not unbreakable,
// |dx| < 96 and |dy| < 36); turns the partner toward it.
bool FindPartnerTarget(ObjectRecord& partner);
