// The player-side objects in PlayerSidePool: the heroine's shots, grab field, throw follower
// and homing shots, and the partner's five attacks; their motion and life, their strikes on
// hostile objects and sites (damage, launches, grabs, throws, score, training, hit-stop), and
// the damage they do to breakable chips.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

enum PlayerSideKind : uint8_t {
    KindHeroineShot = 1,
    KindGrabField = 2,
    KindThrowFollower = 3,
    KindHomingShot = 4,
    KindPartnerJab = 5,
    KindPartnerBolt = 6,
    KindPartnerField = 7,
    KindPartnerRam = 8,
    KindPartnerBlast = 9
};

// Kinds 3 and 4 keep a HostilePool slot (0..511) in `value`; this is "none".
constexpr int32_t NoHostileSlot = -1;

// The first free record of the pool, or nullptr when it is full.
ObjectRecord* FirstFreePlayerSide();
// The slot of a record of the pool.
int32_t PlayerSideSlot(const ObjectRecord* r);

// Makes one of the heroine's kinds 1..4 in obj (a free record the caller chose). actor is the
// heroine, or for kind 3 the thrown hostile; n numbers a volley (kind 1: 0..2, kind 4: 0..1).
void SpawnHeroineShot(ObjectRecord* obj, ObjectRecord* actor, int32_t kind, int32_t n);

// Once per updated stage frame, after the partner and before the sites.
void UpdatePlayerSideObjects();

// The partner's training points (its counter) + k, capped at 30,000 (the cap unlocks a miracle).
void AddTraining(int32_t k);
