// The heroine's actions (her kind in states 3 and 4): the attack, the catch and the throw,
// taking a site, choosing and giving the partner an order, the dash off the partner, the
// special attack and the fusion; and the trigger step that starts them from her buttons.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

enum HeroineActionKind : uint8_t {
    ActionAttack = 1,
    ActionCatch = 2,
    ActionThrow = 3,
    ActionTaking = 4,
    ActionSiteTaken = 5,
    ActionChoosingOrder = 6,
    ActionOrderGiven = 7,
    ActionDash = 8,
    ActionSpecialStart = 9,
    ActionFusing = 10,
    ActionFusion = 11
};

// The running action's frame, before her walking step (states 3 and 4).
void HeroineActions(ObjectRecord& heroine);
// Starts an action from her buttons; part of the walking step while the game takes input.
void HeroineActionTriggers(ObjectRecord& heroine);
// The partner's cooldown after an order: 1,800 frames untrained down to 900 at 30,000 points.
int32_t OrderCooldownFrames(const ObjectRecord& partner);
