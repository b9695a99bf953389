// The radar in the HUD panel: the blip list RadarBlips (in stage_pools.h), rebuilt every
// second updated frame from the actors, hostiles, sites and items; radar_draw.cpp paints it.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

// What a blip stands for; the list ends at the first BlipEnd (or when full).
enum RadarBlipKind : uint8_t { BlipEnd, BlipActor, BlipHostile, BlipSite, BlipItem, BlipBoss };

// Refills RadarBlips; a full list stops the build and gets no end entry.
void BuildRadarBlips();
// A blip's offset from the radar's centre in radar pixels (a tenth of world pixels);
// one farther than 50 is pinned to the rim.
void RadarOffset(const RadarBlip& blip, int32_t* bx, int32_t* by);
// The radar (radar_draw.cpp), shifted right by the HUD panel's slide.
void DrawRadar(int32_t xOffset);
