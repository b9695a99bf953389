// The grid model of the heroine's moves that the stand-in maps are laid out and checked
// with: she stands on a solid chip in two free cells, walks, falls off ledges, and jumps at
// most 4 chips up and 3 across through free cells. Hazard cells are never entered.
#pragma once

#include <cstdint>
#include <vector>

#include "stage/stage_map.h"

enum class ModelCell { Free, Solid, Hazard };

// Which chips stop her in one moment of the stage.
struct ModelState {
    bool gateOpen[3];
    bool barrierSolid;  // after the boss battle starts
    bool doorSolid;     // stands in for "the door is never touched"
    bool wallOpen;      // stage H's chip-178 wall, open once the battle starts
};

struct ModelPlace {
    int column, row;  // row of her feet; the solid chip is at row + 1
};

ModelCell CellAt(const StageMapImage& map, const ModelState& state, int column, int row);
bool CanStand(const StageMapImage& map, const ModelState& state, int column, int row);
int MapColumns(const StageMapImage& map);
int MapRows(const StageMapImage& map);
// The rightmost column she can stand in: the game holds her 142 pixels short of the right edge.
int LastStandColumn(const StageMapImage& map);

// Every place she can stand on from the given ones: a flag per cell, indexed c + 120 r.
std::vector<uint8_t> ReachFrom(const StageMapImage& map, const ModelState& state,
                               const std::vector<ModelPlace>& from);
inline bool Reached(const std::vector<uint8_t>& reach, int column, int row) {
    return column >= 0 && row >= 0 && column < MapMaxSize && row < MapMaxSize &&
           reach[column + MapMaxSize * row] != 0;
}
// Where she comes to stand after appearing at (x, y) and falling; false when she does not
// appear in open air or lands nowhere.
bool LandingPlace(const StageMapImage& map, const ModelState& state, int x, int y, ModelPlace* place);
