#include "stage/effects.h"

#include "frame/trig_random.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage/stage_pools.h"

namespace {

// The next free effect record from `from` on, for spawners that make several in one pass.
ObjectRecord* NextFreeEffect(int& from) {
    for (; from < EffectPoolSize; ++from)
        if (EffectPool[from].state == 0) return &EffectPool[from++];
    return nullptr;
}

void StartEffect(ObjectRecord& e, uint8_t kind, int32_t life, float x, float y) {
    e.state = 1;
    e.kind = kind;
    e.timer = life;
    e.x = x;
    e.y = y;
    e.vx = 0;
    e.vy = 0;
    e.angle = 0;
}

}  // namespace

void SpawnEffect(float x, float y, uint8_t kind, int32_t life, uint8_t angle, float speed) {
    int slot = 0;
    ObjectRecord* e = NextFreeEffect(slot);
    if (!e) return;
    StartEffect(*e, kind, life, x, y);
    e->angle = angle;
    e->speed = speed;
    e->vx = CosTable[Dir(angle)] / 256 * speed;
    e->vy = SinTable[Dir(angle)] / 256 * speed;
}

void SpawnChipDebris(int32_t column, int32_t row) {
    const int chip = MapChip(column, row);
    const int32_t left = WrapMul(column, ChipPixels), top = WrapMul(row, ChipPixels);
    int slot = 0;
    for (int i = 0; i < 4; ++i) {
        ObjectRecord* e = NextFreeEffect(slot);
        if (!e) return;
        StartEffect(*e, 32, 48, 0, 0);
        const float side = i < 2 ? 1.0f : -1.0f;
        e->vx = Single(0.5 + Single(0.05 * GetRand(16))) * side;
        e->vy = Single(-4 - Single(0.2 * GetRand(16)));
        e->x = static_cast<float>(WrapSub(WrapAdd(left, 24), 8 * (i / 2)));
        e->y = static_cast<float>(WrapSub(WrapAdd(top, 24), 8 * (i % 2)));
        e->facing = GetRand(1) != 0;
        e->value = chip;
    }
    ObjectRecord* e = NextFreeEffect(slot);
    if (!e) return;
    StartEffect(*e, 31, 16, static_cast<float>(WrapAdd(left, 16)), static_cast<float>(WrapAdd(top, 16)));
    e->angle = static_cast<uint8_t>(GetRand(255));
}
