#include "stage/attack_objects.h"

#include <cstring>

void SpawnBossAttack(int32_t pattern, const ObjectRecord* source, int32_t /*n*/) {
    if (pattern != 2) return;  // the one pattern the stage makes so far
    int slot = 0;
    while (slot < HostilePoolSize && HostilePool[slot].state != 0) ++slot;
    if (slot == HostilePoolSize) return;
    ObjectRecord& o = HostilePool[slot];
    std::memset(&o, 0, sizeof o);
    o.state = 1;
    o.group = 255;
    o.index = static_cast<uint16_t>(slot);
    o.kind = HostileKindHazard;
    o.x = source->x + 16;
    o.y = source->y + 16;
    o.value = 999999;
}
