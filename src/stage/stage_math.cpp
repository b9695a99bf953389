#include "stage/stage_math.h"

#include "frame/resource_table.h"
#include "frame/resources.h"
#include "stage/stage_globals.h"

int SheetCell(int slot, int frame) {
    if (slot < 0 || slot >= SheetSlotCount || slot >= SpriteSheetCount) return -1;
    if (frame < 0 || frame >= SheetFrameCount || frame >= SpriteSheetTable[slot].frames) return -1;
    return SheetHandles[slot][frame];
}

ObjectRecord* BossRecord() {
    if (BossIndex < 0 || BossIndex >= HostilePoolSize) return nullptr;
    ObjectRecord* boss = &HostilePool[BossIndex];
    return boss->state != 0 ? boss : nullptr;
}
