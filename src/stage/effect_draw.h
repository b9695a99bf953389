// The effect layers of the stage picture: the main pass over EffectPool (sparks, smoke,
// trails, bursts; culled to the view) and the overlay pass drawn over it (score and count
// pop-ups, order icons, site glows; never culled).
#pragma once

#include <cstdint>

// Live records (state 1) of the main-pass kinds near the view, in slot order.
void DrawEffectsMain(int32_t sh);
// Live records of the overlay kinds, in slot order, over the main pass.
void DrawEffectsOverlay(int32_t sh);
