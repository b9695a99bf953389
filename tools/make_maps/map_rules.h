// What the builder and the checker agree on about a stand-in map: the model states of each
// lap, the arena behind the boss door, and which chips may carry a site point.
#pragma once

#include <vector>

#include "map_model.h"
#include "stand_in_maps.h"

// The map as it stands in lap 0..7 before the last gate opens.
ModelState LapState(int stage, int lap);
// The stage's last gate open, the door still untouched.
ModelState DoorApproachState(int stage);
// After the boss battle started: barrier closed behind her, door gone, stage H's wall open.
ModelState BattleState(int stage);

// The free cells past the door, connected to the boss zone (door and barrier shut).
std::vector<uint8_t> ArenaCells(int stage, const StageMapImage& map);
// Places in reach where her box holds a boss-door chip.
std::vector<ModelPlace> DoorTouches(const StageMapImage& map, const std::vector<uint8_t>& reach);
// Every place in reach, for seeding a second search.
std::vector<ModelPlace> Places(const std::vector<uint8_t>& reach);

bool IsPointChip(int chip);
// A chip that leaves the cell free for standing and for the point rule.
bool IsOpenChip(int chip);
// Solid chips in a row either side of (column, row) with open cells above both.
int FloorRun(const StageMapImage& map, int column, int row);
