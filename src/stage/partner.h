// The partner (Actors[1]): it floats near a home point above the heroine, wanders,
// hurries back when left behind, and looks for a hostile to strike on its own.
#pragma once

#include "stage/actor_states.h"
#include "stage/stage_pools.h"

// Its per-frame update, right after the heroine's.
void UpdatePartner(ObjectRecord& partner);
// The first hostile in pool order that it may strike (live, not immune, not unbreakable,
// |dx| < 96 and |dy| < 36); turns the partner toward it.
bool FindPartnerTarget(ObjectRecord& partner);
// State 4: the running attack or order, by kind.
void PartnerAttack(ObjectRecord& partner);
// Fills a free player-side record with kind 5..9 made by actor (position, velocity, param and
// cues by kind); any other kind sets only kind, state, timer and owner.
void SpawnFromActor(ObjectRecord* record, const ObjectRecord* actor, int32_t kind, int32_t param);
// The gathering holds spirits ready for a fusion and the partner is within 96 px of actor.
bool IsFusionInRange(const ObjectRecord& actor);
