// Drawing in world coordinates: wrappers around the kit's drawing calls that subtract
// the camera when their last argument is 1 and pass screen coordinates otherwise, the
// background placed by parallax, and the box overlap test (InRadius is in stage_math.h).
#pragma once

#include <cstdint>

void DrawGraphWorld(float x, float y, int graph, int transFlag, int worldFlag);
void DrawBoxWorld(int32_t x1, int32_t y1, int32_t x2, int32_t y2, unsigned int colour, int fillFlag,
                  int worldFlag);
void DrawCircleWorld(int32_t x, int32_t y, int32_t r, unsigned int colour, int fillFlag, int worldFlag);
// Centred on (x, y); the camera is subtracted in floats, then truncated.
void DrawRotaGraphWorld(float x, float y, double scale, double angle, int graph, int transFlag, int turnFlag,
                        int worldFlag);
// The part of the graph inside a clockwise slice of `percent` from 12 o'clock.
void DrawCircleGaugeWorld(float x, float y, double percent, int graph, int worldFlag);
// With parallaxFlag 1 the graph's left (top) edge shows at camera 0 and its right (bottom)
// edge at the camera's limit; a map exactly one screen wide (high) leaves that axis at 0.
void DrawParallaxBackground(float x, float y, int graph, int transFlag, int parallaxFlag);
