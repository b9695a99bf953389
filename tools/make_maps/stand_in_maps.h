// The eight stand-in stage maps: each stage's fixed places (heroine start, boss zone and
// bounds, gates), the builder that lays a map out, and the checker that proves it playable
// on a grid model of the heroine's moves. Pure data: no game state is touched.
#pragma once

#include <string>
#include <vector>

#include "stage/stage_map.h"

constexpr int StandInStages = 8;
constexpr int LastGateLap = 7;  // the stage's last gate opens in lap 7 with one site left

struct StandInStage {
    int heroineX, heroineY;
    int zoneX[2][2];  // the boss's roaming zone; a second range on stage C, else {0, 0}
    int zoneY[2];
    int boundsX[2];
    int jumpX[2], jumpY[2];  // stage C's jump points, else 0
    int gateCount;
    int gateLaps[3];  // the lap each gate opens at; the last one is LastGateLap
};

extern const StandInStage StandInStageTable[StandInStages];

void BuildStandInMap(int stage, StageMapImage* map);
// The rules a stand-in map keeps; an empty list when it keeps them all.
std::vector<std::string> CheckStandInMap(int stage, const StageMapImage& map);
