// The heroine's actions (her kind in states 3 and 4): the attack, the catch and the throw,
// taking a site, choosing and giving the partner an order, the dash off the partner, the
// special attack and the fusion; and the trigger step that starts them from her buttons.
#pragma once

#include <cstdint>

#include "stage/actor_states.h"
#include "stage/stage_pools.h"

// The running action's frame, before her walking step (states 3 and 4).
void HeroineActions(ObjectRecord& heroine);
// Starts an action from her buttons; part of the walking step while the game takes input.
void HeroineActionTriggers(ObjectRecord& heroine);
// The partner's cooldown after an order: 1,800 frames untrained down to 900 at 30,000 points.
int32_t OrderCooldownFrames(const ObjectRecord& partner);
