/*
 * Derives a stage's model states from its table row, then builds the searches and chip tests that
 * rest on them: the lap, door-approach and battle states, the arena flood fill, and the tests for
 * site-point floors. Every state comes from BaseState, so gate timing lives in one place.
 */
#include "map_rules.h"

namespace {

int Chip(const StageMapImage& map, int c, int r) {
    if (c < 0 || r < 0 || c >= MapColumns(map) || r >= MapRows(map)) return 1;
    return map.Chips[c + MapMaxSize * r];
}

ModelState BaseState(int stage, int lap, bool lastOpen) {
    const StandInStage& s = StandInStageTable[stage];
    ModelState state{};
    for (int g = 0; g < s.gateCount; ++g) {
        const bool last = g == s.gateCount - 1;
        // Gate g opens once the lap reaches its table lap, while the last gate follows lastOpen
        // instead. For stage B at lap 4, gate 0 (lap 3) is open and gate 1 (lap 6) is shut.
        state.gateOpen[g] = last ? lastOpen : s.gateLaps[g] <= lap;
    }
    return state;
}

}  // namespace

ModelState LapState(int stage, int lap) { return BaseState(stage, lap, false); }

ModelState DoorApproachState(int stage) { return BaseState(stage, LastGateLap, true); }

ModelState BattleState(int stage) {
    ModelState state = BaseState(stage, LastGateLap, true);
    state.barrierSolid = true;
    state.wallOpen = true;
    return state;
}

std::vector<uint8_t> ArenaCells(int stage, const StageMapImage& map) {
    const StandInStage& s = StandInStageTable[stage];
    ModelState state = BattleState(stage);
    // A solid door keeps the fill on the arena side of it.
    state.doorSolid = true;
    std::vector<uint8_t> cells(MapMaxSize * MapMaxSize, 0);
    std::vector<ModelPlace> open;
    auto add = [&](int c, int r) {
        if (CellAt(map, state, c, r) != ModelCell::Free || cells[c + MapMaxSize * r]) return;
        cells[c + MapMaxSize * r] = 1;
        open.push_back({c, r});
    };
    // Seeds the centre of the first boss zone, taking the pixel sums divided by 64: stage A gives
    // column 13, row 16. If that cell is not free, the result stays empty.
    add((s.zoneX[0][0] + s.zoneX[0][1]) / 64, (s.zoneY[0] + s.zoneY[1]) / 64);
    while (!open.empty()) {
        const ModelPlace p = open.back();
        open.pop_back();
        // This is a four-neighbour fill over free cells; off-map cells read as solid, so the fill
        // never leaves the map.
        add(p.column + 1, p.row);
        add(p.column - 1, p.row);
        add(p.column, p.row + 1);
        add(p.column, p.row - 1);
    }
    return cells;
}

std::vector<ModelPlace> DoorTouches(const StageMapImage& map, const std::vector<uint8_t>& reach) {
    std::vector<ModelPlace> touches;
    for (const ModelPlace& p : Places(reach))
        if (Chip(map, p.column, p.row) == ChipBossDoor || Chip(map, p.column, p.row - 1) == ChipBossDoor)
            touches.push_back(p);
    return touches;
}

// Places come out row by row, left to right; reach must hold MapMaxSize squared flags.
std::vector<ModelPlace> Places(const std::vector<uint8_t>& reach) {
    std::vector<ModelPlace> places;
    for (int r = 0; r < MapMaxSize; ++r)
        for (int c = 0; c < MapMaxSize; ++c)
            if (reach[c + MapMaxSize * r]) places.push_back({c, r});
    return places;
}

bool IsPointChip(int chip) {
    if (chip < 1 || chip > ChipSolidLast) return false;
    if (IsBreakableChip(chip)) return false;
    if (chip >= ChipGateClosed && chip < ChipGateClosed + 3) return false;
    return chip != ChipConveyorRight && chip != ChipConveyorLeft && chip != ChipStageHWall;
}

bool IsOpenChip(int chip) { return chip == 0 || chip > ChipStageHWallOpen; }

int FloorRun(const StageMapImage& map, int column, int row) {
    auto floor = [&](int c) {
        const int chip = Chip(map, c, row);
        return chip >= 1 && chip <= ChipSolidLast && IsOpenChip(Chip(map, c, row - 1)) &&
               IsOpenChip(Chip(map, c, row - 2)) && c < MapColumns(map);
    };
    if (!floor(column)) return 0;
    int run = 1;
    for (int c = column - 1; c >= 0 && floor(c); --c) ++run;
    // The run to the right ends at MapColumns through the check inside floor. With floor at
    // columns 4 to 9, asking at column 6 gives 1 + 2 to the left + 3 to the right = 6.
    for (int c = column + 1; floor(c); ++c) ++run;
    return run;
}
