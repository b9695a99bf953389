/*
 * Converts world positions to screen positions for the kit's drawing calls by subtracting the
 * shared CameraX and CameraY when a call's worldFlag is 1, and places a background by how far the
 * camera has moved across the map.
 */
#include "stage/world_draw.h"

#include "frame/resources.h"
#include "platform/DxLib.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"

namespace {

// The int position goes through float so the camera's fraction counts before truncation: x 100
// with CameraX 40.5 gives 59.5, drawn at 59.
int32_t ScreenX(int32_t x) { return TruncToI32(static_cast<float>(x) - CameraX); }
int32_t ScreenY(int32_t y) { return TruncToI32(static_cast<float>(y) - CameraY); }

}  // namespace

void DrawGraphWorld(float x, float y, int graph, int transFlag, int worldFlag) {
    if (worldFlag == 1) {
        x -= CameraX;
        y -= CameraY;
    }
    DrawGraphF(x, y, graph, transFlag);
}

void DrawBoxWorld(int32_t x1, int32_t y1, int32_t x2, int32_t y2, unsigned int colour, int fillFlag,
                  int worldFlag) {
    if (worldFlag == 1) {
        x1 = ScreenX(x1);
        y1 = ScreenY(y1);
        x2 = ScreenX(x2);
        y2 = ScreenY(y2);
    }
    DrawBox(x1, y1, x2, y2, colour, fillFlag);
}

// Only the centre moves with the camera; the radius r is passed unchanged.
void DrawCircleWorld(int32_t x, int32_t y, int32_t r, unsigned int colour, int fillFlag, int worldFlag) {
    if (worldFlag == 1) {
        x = ScreenX(x);
        y = ScreenY(y);
    }
    DrawCircle(x, y, r, colour, fillFlag);
}

void DrawRotaGraphWorld(float x, float y, double scale, double angle, int graph, int transFlag, int turnFlag,
                        int worldFlag) {
    if (worldFlag == 1) {
        x -= CameraX;
        y -= CameraY;
    }
    DrawRotaGraph(TruncToI32(x), TruncToI32(y), scale, angle, graph, transFlag, turnFlag);
}

void DrawCircleGaugeWorld(float x, float y, double percent, int graph, int worldFlag) {
    if (worldFlag == 1) {
        x -= CameraX;
        y -= CameraY;
    }
    DrawCircleGauge(TruncToI32(x), TruncToI32(y), percent, graph);
}

namespace {

// One axis of the parallax: the graph's spare length times the camera's share of its
// range. A range of 0 would divide by zero; that axis stays at 0.
float ParallaxOffset(int32_t spare, float position, int32_t range) {
    if (range == 0) return 0;
    // Example: a graph 1280 wide gives spare 640 - 1280 = -640; with range 640 and the camera at
    // 320 it is drawn at -640 * 0.5 = -320.
    return static_cast<float>(spare) * (position / static_cast<float>(range));
}

}  // namespace

void DrawParallaxBackground(float x, float y, int graph, int transFlag, int parallaxFlag) {
    if (parallaxFlag == 1) {
        int w = 0, h = 0;
        GetGraphSize(BackgroundGraph, &w, &h);
        // The caller's x and y are added to the camera, so they shift the share read, not the
        // drawn place; the spare lengths come from BackgroundGraph's size.
        x = ParallaxOffset(640 - w, CameraX + x, (MapSizeX() - 20) * ChipPixels);
        y = ParallaxOffset(480 - h, CameraY + y, (MapSizeY() - 15) * ChipPixels);
    }
    DrawGraphF(x, y, graph, transFlag);
}

