// The items' layer of the stage picture: each live item, blinking out in its last frames.
#include <cstdint>

#include "frame/frame_state.h"
#include "platform/DxLib.h"
#include "stage/items.h"
#include "frame/sheet_slots.h"
#include "stage/stage_math.h"
#include "stage/world_draw.h"

void DrawItems(int32_t sh) {
    const bool blinkOn = SceneFrame / 2 % 2 == 0;
    for (const ObjectRecord& item : ItemPool) {
        if (item.state == 0) continue;
        // Past ItemBlinkFrom the item is hidden whenever timer / 2 is even, so it flickers in
        // two-frame steps; items with a nonzero kind are never drawn here.
        if (item.timer > ItemBlinkFrom && item.timer / 2 % 2 == 0) continue;
        if (item.kind != 0) continue;
        const int graph = SheetCell(SheetIt, item.image);
        const float y = item.y + static_cast<float>(sh);
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
        DrawRotaGraphWorld(item.x, y, 1.0, 0, graph, 1, 0, 1);
        // On alternate two-frame spans a second additive pass at 128 brightens the item, then
        // no-blend is restored for the next one.
        if (blinkOn) {
            SetDrawBlendMode(DX_BLENDMODE_ADD, 128);
            DrawRotaGraphWorld(item.x, y, 1.0, 0, graph, 1, 0, 1);
            SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
        }
    }
}
