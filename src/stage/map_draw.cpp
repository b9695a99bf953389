// The map's picture: the visible chips and, in the editor, the lap's site points.
#include <algorithm>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/sheet_slots.h"
#include "platform/DxLib.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage/world_draw.h"

namespace {

// Animated chips cross-fade from cell chip + k to chip + (k + 1) % 4, k advancing every 8 frames.
// Example: SceneFrame 13 gives k = 1 and an overlay alpha of 5 × 255 / 8 = 159. Chips from
// ChipGateOpen to ChipStageHWallOpen are drawn at alpha 96.
void DrawChip(int chip, int32_t x, int32_t y) {
    const int sceneFrame = SceneFrame;
    if (chip >= ChipAnimatedFirst && chip <= ChipAnimatedLast) {
        const int k = (sceneFrame / 8) % 4;
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
        DrawGraphWorld(static_cast<float>(x), static_cast<float>(y), SheetCell(SheetBlock, chip + k), 1, 1);
        SetDrawBlendMode(DX_BLENDMODE_ALPHA, (sceneFrame % 8) * 255 / 8);
        DrawGraphWorld(static_cast<float>(x), static_cast<float>(y),
                       SheetCell(SheetBlock, chip + (k + 1) % 4), 1, 1);
        return;
    }
    if (chip >= ChipGateOpen && chip <= ChipStageHWallOpen)
        SetDrawBlendMode(DX_BLENDMODE_ALPHA, 96);
    else
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    DrawGraphWorld(static_cast<float>(x), static_cast<float>(y), SheetCell(SheetBlock, chip), 1, 1);
}

// Only while Lap is below MapLaps. Each used point gets a 32-pixel square in its group's colour,
// pulsing between alpha 160 and 222 over 32 frames. Its area is drawn at alpha 48: kind 0 a circle
// of radius areaRx, 1 an areaRx × areaRy box centred on the area point, 2 two circles of radii
// areaRx and areaRy.
void DrawSitePoints() {
    if (Lap >= MapLaps) return;
    static const uint8_t groupColours[MapGroups][3] = {
        {255, 255, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255},
        {255, 128, 128}, {128, 255, 128}, {128, 128, 255}, {255, 128, 0},
    };
    for (int g = 0; g < MapGroups; ++g) {
        const unsigned int colour = GetColor(groupColours[g][0], groupColours[g][1], groupColours[g][2]);
        for (int i = 0; i < MapPlaces; ++i) {
            const MapSitePoint& p = StageMap.SitePoints[Lap][g][i];
            if (!p.used) continue;
            SetDrawBlendMode(DX_BLENDMODE_ALPHA, static_cast<int>(GlobalFrame % 32) * 2 + 160);
            DrawBoxWorld(p.x, p.y, WrapAdd(p.x, 32), WrapAdd(p.y, 32), colour, 1, 1);
            SetDrawBlendMode(DX_BLENDMODE_ALPHA, 48);
            switch (p.areaKind) {
            case 0:
                DrawCircleWorld(p.areaX, p.areaY, p.areaRx, colour, 1, 1);
                break;
            case 1:
                DrawBoxWorld(WrapSub(p.areaX, p.areaRx / 2), WrapSub(p.areaY, p.areaRy / 2),
                             WrapAdd(p.areaX, p.areaRx / 2), WrapAdd(p.areaY, p.areaRy / 2), colour, 1, 1);
                break;
            case 2:
                DrawCircleWorld(p.areaX, p.areaY, p.areaRx, colour, 1, 1);
                DrawCircleWorld(p.areaX, p.areaY, p.areaRy, colour, 1, 1);
                break;
            default:  // an unknown shape is not drawn
                break;
            }
        }
    }
}

}  // namespace

void DrawStageMap(int32_t offsetX, int32_t offsetY) {
    const int32_t sizeX = MapSizeX(), sizeY = MapSizeY();
    // The window starts at the chip under the camera and spans 21 columns and 16 rows, clipped to
    // the map's size.
    int32_t c0 = TruncToI32(CameraX / 32), r0 = TruncToI32(CameraY / 32);
    const int32_t lastColumn = std::min(WrapAdd(c0, 20), sizeX - 1);
    const int32_t lastRow = std::min(WrapAdd(r0, 15), sizeY - 1);
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    // Nothing is drawn when the whole window lies off the map.
    if (c0 > sizeX || r0 > sizeY || lastColumn < 0 || lastRow < 0) return;
    for (int32_t c = c0; c <= lastColumn; ++c) {
        for (int32_t r = r0; r <= lastRow; ++r) {
            // Rows are MapMaxSize chips apart whatever the map's actual width; chip 0 is empty and
            // skipped.
            const int chip = StageMap.Chips[c + MapMaxSize * r];
            if (chip == 0) continue;
            DrawChip(chip, WrapSub(c * ChipPixels, offsetX), WrapSub(r * ChipPixels, offsetY));
        }
    }
    if (SceneId == SceneMapEditor) DrawSitePoints();
}
