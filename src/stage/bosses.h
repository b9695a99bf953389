// The stage bosses' behaviour (hostile kinds 30 to 37, one per stage): the shared state
// machine (entrance, hover, move, attack, drift, stopped) with each stage's roaming zone,
// bounds and attack programmes, stage G's dashes and stage H's second form with its
// ritual. The boss record itself lives in HostilePool at BossIndex (read it through
// BossRecord); its dying is the hostile update's.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

// Boss states besides the dying (7) of the hostile update.
enum BossStateValue {
    BossHover = 1,
    BossMove = 2,
    BossDrift = 3,
    BossAttack = 4,
    BossEntrance = 5,
    BossStopped = 6
};

// Stage H's second form: the ritual, and the ritual broken by a blow.
constexpr uint8_t BossRitual = 100;
constexpr uint8_t BossRitualBroken = 101;
constexpr int32_t BossSecondFormHitPoints = 600;

// One frame of a boss in states 1 to 6; the hostile update advances `timer` afterwards.
// The boss moves by its velocity once and keeps to the map.
void BossAi(ObjectRecord* obj);
