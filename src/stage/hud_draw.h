// Number drawing with the glyph sheets (the stage's pop-ups, the HUD and the screens)
// and the stage HUD: the panel on the right with its slide and tier, its numbers, and
// the boss's health bar.
#pragma once

#include <cstdint>

constexpr int32_t NumberStyleCount = 7;

// Digits right to left, the units digit at x; a minTopDigit m above 0 pads with zeros to
// m + 1 digits. Styles 0..6 (below); another style draws nothing. worldFlag 1 subtracts
// the camera. Keeps the caller's blend mode and brightness; leaves bilinear filtering off.
void DrawNumber(float x, float y, uint32_t value, int32_t minTopDigit, int32_t style, int32_t worldFlag);

// How far the panel is pushed right: out for the first 140 frames, sliding in by 170, and
// out again late in a defeat or a clear.
int32_t HudSlide();
// Panel picture 0..5 by the faith rate, 5 in special time, 2 in the map editor.
int32_t HudTier();
// The panel and the radar, slid by s.
void DrawHudPanel(int32_t s);
// Faith, score, training, maximum and average faith, lap, and the boss bar (not slid).
void DrawHudNumbers(int32_t s);
