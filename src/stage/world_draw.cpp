#include "stage/world_draw.h"

#include "platform/DxLib.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"

namespace {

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

void DrawCircleWorld(int32_t x, int32_t y, int32_t r, unsigned int colour, int fillFlag, int worldFlag) {
    if (worldFlag == 1) {
        x = ScreenX(x);
        y = ScreenY(y);
    }
    DrawCircle(x, y, r, colour, fillFlag);
}
