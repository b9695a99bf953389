/*
 * Spawns, moves and collects the items in ItemPool, where a slot with state 0 is free. SpawnItem
 * fills the first free slot with a random upward angle, speed and picture. Each frame UpdateItems
 * pushes the trail, applies gravity, moves the item, resolves it against the map from the trail's
 * previous position, and tests a pick-up by any actor in states up to 6. A pick-up plays a sound
 * and adds the item's value to the partner's counter up to TrainingPointsCap; an item still lying
 * after ItemLifeFrames frames is freed.
 */
#include "stage/items.h"

#include <cstdint>

#include "frame/frame_state.h"
#include "frame/miracles.h"
#include "frame/resource_table.h"
#include "frame/resources.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "stage/emotes.h"
#include "stage/message_window.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"

namespace {

constexpr uint8_t ActorLastPickingState = 6;
constexpr int32_t EmoteGlad = 3;

// Shifts the eight-entry history one step older, dropping the oldest, and stores the current
// position at index 0; since it runs before the move, index 0 is this frame's starting point for
// the map test.
void PushTrail(ObjectRecord& r) {
    for (int i = 7; i > 0; --i) {
        r.trailX[i] = r.trailX[i - 1];
        r.trailY[i] = r.trailY[i - 1];
    }
    r.trailX[0] = StoreTrail(r.x);
    r.trailY[0] = StoreTrail(r.y);
}

}  // namespace

void SpawnItem(const ObjectRecord* source, uint8_t kind, int32_t value) {
    ObjectRecord* item = nullptr;
    for (ObjectRecord& r : ItemPool)
        if (r.state == 0) {
            item = &r;
            break;
        }
    if (item == nullptr) return;
    item->x = source->x;
    item->y = source->y;
    item->state = 1;
    // GetRand(n) returns 0..n, so the angle is 56..72 of the 256 directions, the speed 4.00..4.16
    // in steps of 0.02, and the picture 0..4.
    item->angle = static_cast<uint8_t>(56 + GetRand(16));
    const float s = Single(Single(GetRand(8) * 0.02) + 4.0);
    item->image = static_cast<uint8_t>(GetRand(4));
    item->kind = kind;
    item->vx = CosTable[Dir(item->angle)] / 256 * s;
    item->vy = SinTable[Dir(item->angle)] / 256 * s;
    item->value = value;
    item->timer = 0;
}

void UpdateItems() {
    for (ObjectRecord& item : ItemPool) {
        if (item.state == 0) continue;
        PushTrail(item);
        // Gravity of 0.1 per frame, with the fall capped at 5 pixels per frame.
        item.vy = Single(item.vy + 0.1);
        if (item.vy > 5.0f) item.vy = 5.0f;
        item.x = item.x + item.vx;
        item.y = item.y + item.vy;
        ItemMapPhysics(&item);
        // One pick-up a frame: the items after it wait for the next frame.
        if (TryPickUpItem(&item)) return;
        item.timer += 1;
        if (item.timer >= ItemLifeFrames) item.state = 0;
    }
}

// The map test uses a 24 × 24 box; only a result of 1 flips vy. The clamps then pull the item back
// inside: x below 16 goes to 16, a centre 12 pixels or less from the top is held at 12 with its
// rising stopped.
void ItemMapPhysics(ObjectRecord* item) {
    // Landing turns the fall round at full speed; walls and ceilings keep the velocity.
    if (MoveWithMapCollision(&item->x, &item->y, item->trailX[0], item->trailY[0], 24, 24, 0) == 1)
        item->vy = -item->vy;
    const int32_t right = MapSizeX() * ChipPixels;
    const int32_t bottom = MapSizeY() * ChipPixels;
    if (item->x - 12 < 4) item->x = 16;
    if (item->x + 12 >= static_cast<float>(right - 132)) item->x = static_cast<float>(right - 145);
    if (item->y - 12 < 0) {
        item->y = 12;
        item->vy = 0;
    }
    if (item->y - 12 >= static_cast<float>(bottom)) item->y = static_cast<float>(bottom + 11);
}

bool TryPickUpItem(ObjectRecord* item) {
    bool taken = false;
    for (const ObjectRecord& actor : Actors)
        if (actor.state <= ActorLastPickingState && InRadius(item->x, item->y, actor.x, actor.y, ItemPickUpRadius)) {
            taken = true;
            break;
        }
    if (!taken) return false;
    item->state = 0;
    PlaySoundMem(SoundEffectHandles[SeItem], DX_PLAYTYPE_BACK, 1);
    // Summed in 64 bits so the 16-bit counter cannot wrap before the cap test. Example: 29900 +
    // 200 = 30100, so the counter becomes 30000 and the full-training miracle unlocks; reaching
    // exactly 30000 unlocks it too.
    const int64_t points = static_cast<int64_t>(Partner.counter) + item->value;
    if (points >= TrainingPointsCap) {
        Partner.counter = TrainingPointsCap;
        UnlockMiracle(MiracleFullTraining);
    } else {
        Partner.counter = static_cast<int16_t>(points);
    }
    ShowEmote(&Partner, EmoteGlad, 1, 0);
    // On stage 0, each pick-up made while no message is open triggers message 1.
    if (StageNumber == 0 && MessageState.MessageOpen == 0) TriggerMessage(1, 0);
    return true;
}
