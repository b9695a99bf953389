#include "stage/attack_objects.h"

#include <cstring>

#include "frame/trig_random.h"
#include "stage/stage_math.h"

namespace {

constexpr int32_t AimedShotLife = 48;
constexpr int32_t RoamingShotLife = 128;

uint8_t AimAtHeroine(float x, float y) {
    return static_cast<uint8_t>(
        1 - AngleOf(TruncToI32(x), TruncToI32(y), TruncToI32(Heroine.x), TruncToI32(Heroine.y)));
}

void Aim(ObjectRecord& o, uint8_t a, float speed) {
    o.angle = a;
    o.vx = CosTable[Dir(a)] / 256 * speed;
    o.vy = SinTable[Dir(a)] / 256 * speed;
}

void MoveShot(ObjectRecord* o, int32_t life) {
    if (o->state != 1) {
        o->state = 0;
        return;
    }
    o->x = o->x + o->vx;
    o->y = o->y + o->vy;
    if (o->timer > life) o->state = 0;
}

}  // namespace

void SpawnBossAttack(int32_t pattern, const ObjectRecord* source, int32_t /*n*/) {
    if (pattern < 0 || pattern > 2) return;  // the bosses' patterns come with the bosses
    int slot = 0;
    while (slot < HostilePoolSize && HostilePool[slot].state != 0) ++slot;
    if (slot == HostilePoolSize) return;
    ObjectRecord& o = HostilePool[slot];
    std::memset(&o, 0, sizeof o);
    o.state = 1;
    o.group = 255;
    o.index = static_cast<uint16_t>(slot);
    switch (pattern) {
    case 0:
        o.kind = 9;
        o.x = source->x;
        o.y = source->y;
        Aim(o, AimAtHeroine(source->x, source->y), 3.0f);
        o.value = 99;
        break;
    case 1: {
        const int32_t s = 1 - 2 * source->facing;
        o.kind = 10;
        o.x = source->x + static_cast<float>(42 * s);
        o.y = source->y + 26;
        Aim(o, AimAtHeroine(o.x, o.y), 3.0f);
        o.value = 999999;
        break;
    }
    default:
        o.kind = HostileKindHazard;
        o.x = source->x + 16;
        o.y = source->y + 16;
        o.value = 999999;
        break;
    }
}

void AimedShotAi(ObjectRecord* o) { MoveShot(o, AimedShotLife); }
void RoamingShotAi(ObjectRecord* o) { MoveShot(o, RoamingShotLife); }
