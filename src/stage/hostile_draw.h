// The hostile layer of the stage picture: every live HostilePool record in slot order,
// the site enemies and spirits from the enemy sheet, the roaming enemy with its hit
// points, the attack objects with their afterimages, and the bosses from the stage's sheet.
#pragma once

#include <cstdint>

// Draws the hostiles, shaken down by sh; leaves the brightness white.
void DrawHostiles(int32_t sh);
