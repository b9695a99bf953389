// The stage picture's big moments: the partner's order aura and the gathering countdown,
// the special state's darkening, cut-in and words, the gathering frame, the failed
// gathering's white-out, the white flash, the stage-H boss's anti-purification gauge, and
// the start, defeat, clear and lap banners (the lap word wiped in through the rule image).
#pragma once

#include <cstdint>

// The aura around the partner while it carries out an order, with the gathering's
// darkening and countdown.
void DrawOrderAura(int32_t sh);
// The screen darkened while the special state runs or its attack is under way.
void DrawSpecialDarkening();
// The stage-H boss's gauge over the site it anti-purifies, with its two warning words.
void DrawAntiPurificationGauge(int32_t sh);
// The gathering frame and words, the special attack's cut-in and words, the white-out.
void DrawGatheringAndSpecial(int32_t sh);
// The white flash over the left 512 columns.
void DrawFlash();
// The start, defeat, clear and lap banners; leaves the drawing area whole and no rule set.
void DrawBanners(int32_t sh);
