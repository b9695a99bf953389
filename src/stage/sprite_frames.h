// The frame pickers: which cell of its sheet an object shows, from its state, action
// kind and timer (the heroine, the partner, site enemies and spirits, the bosses).
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

constexpr int32_t HeroineFrameHidden = 9999;  // the dash's second half: not drawn

// Cell of the sheet of her body row; HeroineFrameHidden when she is not drawn.
int32_t HeroineFrame(const ObjectRecord& heroine);
// Cell of the partner's sheet. While it gathers it blinks dark: on those frames it sets
// the kit's brightness to (128, 128, 128), which the caller puts back after drawing.
int32_t PartnerFrame(const ObjectRecord& partner);
// Cell of the enemy sheet "en01": a pair per kind, the second while stunned or carried.
int32_t HostileSpriteSet(const ObjectRecord& hostile);
// Cell of the current stage's boss sheet.
int32_t BossFrame(const ObjectRecord& boss);
