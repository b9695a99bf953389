// Drawing in world coordinates: wrappers around the kit's drawing calls that subtract
// the camera when their last argument is 1 and pass screen coordinates otherwise.
#pragma once

#include <cstdint>

void DrawGraphWorld(float x, float y, int graph, int transFlag, int worldFlag);
void DrawBoxWorld(int32_t x1, int32_t y1, int32_t x2, int32_t y2, unsigned int colour, int fillFlag,
                  int worldFlag);
void DrawCircleWorld(int32_t x, int32_t y, int32_t r, unsigned int colour, int fillFlag, int worldFlag);
