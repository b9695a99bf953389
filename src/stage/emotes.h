// The emote icons over the heroine (slot 0), the partner (slot 1) and one hostile
// (slot 2): showing one for 96 frames, then the slot's cooldown.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

constexpr int EmoteShowFrames = 96;

// Shows `emote` in EmoteSlots[slot] (0..2) for the owner, unless the slot is showing or
// cooling down; `force` non-zero shows it anyway. Draws one random number when shown.
void ShowEmote(const ObjectRecord* owner, int32_t emote, int32_t slot, uint8_t force);
// One frame of the three slots: a showing counts down and hides, then the cooldown runs.
void UpdateEmotes();
