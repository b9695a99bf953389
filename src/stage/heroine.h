// The heroine (Actors[0]): walking, jumping and hovering, gravity, landing on the map,
// conveyors, knock-back, defeat, and the faith drain that limits a stage's time.
#pragma once

#include <cstdint>

#include "stage/actor_states.h"
#include "stage/stage_pools.h"

// Frames from the stage start before she takes input and her faith drains.
constexpr int32_t OpeningFrames = 180;

// (wa a + wb b) / (wa + wb) in single precision: the easing of the actors' velocities.
float WeightedMean(float a, float b, int32_t wa, int32_t wb);

// Her per-frame update, first of the stage's updaters.
void UpdateHeroine(ObjectRecord& heroine);

// The steps of UpdateHeroine, in its order.
void HeroineWalk(ObjectRecord& heroine);
void HeroineGravity(ObjectRecord& heroine);
void HeroineKnockback(ObjectRecord& heroine);
void HeroineDefeat(ObjectRecord& heroine);
void HeroineConveyor(ObjectRecord& heroine);
void HeroineLand(ObjectRecord& heroine);
void HeroineTimeLimit(ObjectRecord& heroine);
