/*
 * Sheet-cell lookup, the boss record and a whole-pixel radius test, each checking its bounds
 * before it reads a table.
 */
#include "stage/stage_math.h"

#include "frame/resource_table.h"
#include "frame/resources.h"
#include "frame/trig_random.h"
#include "stage/stage_globals.h"

int SheetCell(int slot, int frame) {
    // The slot is checked against both the handle array and the sheet table, and the frame against
    // the array and that sheet's frame count.
    if (slot < 0 || slot >= SheetSlotCount || slot >= SpriteSheetCount) return -1;
    if (frame < 0 || frame >= SheetFrameCount || frame >= SpriteSheetTable[slot].frames) return -1;
    return SheetHandles[slot][frame];
}

ObjectRecord* BossRecord() {
    if (BossIndex < 0 || BossIndex >= HostilePoolSize) return nullptr;
    ObjectRecord* boss = &HostilePool[BossIndex];
    // A dead boss's slot may hold another hostile since: only a stage boss counts.
    return boss->state != 0 && boss->spawnMode == 2 ? boss : nullptr;
}

bool InRadius(float x0, float y0, float x1, float y1, int32_t r) {
    // Truncation toward zero makes 0.9 and -0.9 both 0 before the distance is taken.
    const auto whole = [](float v) { return static_cast<float>(TruncToI32(v)); };
    return DistanceSquared(whole(x0), whole(y0), whole(x1), whole(y1)) < WrapMul(r, r);
}
