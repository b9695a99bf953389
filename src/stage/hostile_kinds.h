// The hostile kinds, their numbers per kind, and their behaviour in their own states (not
// launched, carried, thrown or drawn in): one function per kind family, dispatched through
// one table.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

// Every hostile kind. 0-7 are the site enemies (a map group's enemy kind), named for what sets
// each apart; 24 is never made; 27-29 only move like the roaming enemy and are never made.
enum HostileKind : uint8_t {
    HostileKindPlain = 0,
    HostileKindRunner = 1,
    HostileKindCaller = 2,    // calls its group to the chase
    HostileKindSturdy = 3,
    HostileKindTracker = 4,   // sees her anywhere
    HostileKindShooter = 5,   // fires aimed shots
    HostileKindCharger = 6,
    HostileKindLeaper = 7,
    HostileKindSpirit = 8,
    // Attack objects, with the pattern that makes each.
    HostileKindAimedShot = 9,       // 0: enemy kind 5's
    HostileKindRoamingShot = 10,    // 1: the roaming enemy's
    HostileKindRingShot = 11,       // 3
    HostileKindHomingShot = 12,     // 4
    HostileKindMine = 13,           // 5: a mine, or a missile when param is not 0
    HostileKindBlast = 14,          // 6
    HostileKindBrakingShot = 15,    // 7: param 1 is a ring-trap shot
    HostileKindSpray = 16,          // 8
    HostileKindSweepShot = 17,      // 9
    HostileKindFanShot = 18,        // 10
    HostileKindCrossBeam = 19,      // 11
    HostileKindDrift = 20,          // 12
    HostileKindTurret = 21,         // 13: the turret (state 5) and its star shots
    HostileKindLaser = 22,          // 14
    HostileKindBall = 23,           // 15
    HostileKindHazard = 25,         // 2: standing on a map chip
    HostileKindRoaming = 26,
    HostileKindRoamingLast = 29,
    HostileKindBossFirst = 30,      // the boss of stage A; stage n's is 30 + n
    HostileKindBossLast = 37
};
constexpr int HostileKindCount = 38;

// The numbers of one kind that the behaviour reads.
struct HostileKindInfo {
    int32_t sightRange;  // starts the chase within this many pixels of her
    int32_t loseRange;   // and keeps it within these
    double speedBase;    // cruising speed before RandomSpeedFactor's draw
    int32_t boxW, boxH;  // half-sizes of the hit box against her
};

// The numbers of a kind; a kind past the list reads as the defaults (sight 240, lose 300,
// speed 0, box 8 x 8).
const HostileKindInfo& HostileKindInfoOf(uint8_t kind);

// The site enemies and spirits (kinds 0-8), the roaming enemy (26-29), the attack objects
// (9-23) and the bosses (30-37); the fixed hazard (25), which never moves, and any other
// kind do nothing.
void RunHostileKind(ObjectRecord* obj);

// The enemy behaviour of kinds 0-8 and 26-29 in states 1 to 6.
void EnemyAi(ObjectRecord* obj);
