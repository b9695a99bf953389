/*
 * Answers the grid questions asked of a map: what each cell is in a given ModelState, where she
 * can stand, which stand places a search reaches, and where a drop from a pixel position ends.
 * CellAt is the one classifier that CanStand, ReachFrom and LandingPlace all go through, so
 * changing a chip's meaning there changes it everywhere. Results are flag vectors of MapMaxSize
 * squared cells, indexed column + MapMaxSize * row.
 */
#include "map_model.h"

#include <algorithm>

namespace {

// No bounds check here; the callers pass only cells already inside the clamped map size.
int ChipAt(const StageMapImage& map, int column, int row) {
    return map.Chips[column + MapMaxSize * row];
}

bool Free(const StageMapImage& map, const ModelState& state, int column, int row) {
    return CellAt(map, state, column, row) == ModelCell::Free;
}

}  // namespace

int MapColumns(const StageMapImage& map) { return std::clamp<int32_t>(map.SizeX, 0, MapMaxSize); }
int MapRows(const StageMapImage& map) { return std::clamp<int32_t>(map.SizeY, 0, MapMaxSize); }
// Five columns short of the width, e.g. 75 on an 80-column map.
int LastStandColumn(const StageMapImage& map) { return MapColumns(map) - 5; }

ModelCell CellAt(const StageMapImage& map, const ModelState& state, int column, int row) {
    // Outside the map counts as rock: she never stands or passes there in this model.
    if (column < 0 || row < 0 || column >= MapColumns(map) || row >= MapRows(map)) return ModelCell::Solid;
    const int chip = ChipAt(map, column, row);
    // Gates and the stage H wall are tested before the solid range, so the state, not the chip
    // range, decides them.
    if (chip >= ChipGateClosed && chip < ChipGateClosed + 3)
        return state.gateOpen[chip - ChipGateClosed] ? ModelCell::Free : ModelCell::Solid;
    if (chip == ChipStageHWall) return state.wallOpen ? ModelCell::Free : ModelCell::Solid;
    if (chip >= 1 && chip <= ChipSolidLast) return ModelCell::Solid;
    if (chip >= ChipHazardFirst && chip <= ChipHazardLast) return ModelCell::Hazard;
    if (chip >= ChipBarrierFirst && chip <= ChipBarrierLast)
        return state.barrierSolid ? ModelCell::Solid : ModelCell::Free;
    if (chip == ChipBossDoor) return state.doorSolid ? ModelCell::Solid : ModelCell::Free;
    return ModelCell::Free;
}

bool CanStand(const StageMapImage& map, const ModelState& state, int column, int row) {
    // A row below 1 is refused because her head cell at row - 1 must exist; a hazard underneath is
    // not Solid, so she never stands on one.
    if (column < 0 || column > LastStandColumn(map) || row < 1) return false;
    return Free(map, state, column, row) && Free(map, state, column, row - 1) &&
           CellAt(map, state, column, row + 1) == ModelCell::Solid;
}

std::vector<uint8_t> ReachFrom(const StageMapImage& map, const ModelState& state,
                               const std::vector<ModelPlace>& from) {
    std::vector<uint8_t> reach(MapMaxSize * MapMaxSize, 0);
    std::vector<ModelPlace> open;
    // Each place enters the stack at most once, when it is first flagged.
    auto add = [&](int c, int r) {
        if (!CanStand(map, state, c, r) || reach[c + MapMaxSize * r]) return;
        reach[c + MapMaxSize * r] = 1;
        open.push_back({c, r});
    };
    for (const ModelPlace& p : from) add(p.column, p.row);
    const int rows = MapRows(map);
    while (!open.empty()) {
        const ModelPlace p = open.back();
        open.pop_back();
        // Rise k chips straight up, move up to 3 across, then drop to the floor below.
        for (int k = 0; k <= 4; ++k) {
            const int feet = p.row - k;
            // Rising k rows needs each cell over her head on the way up to be free; the first
            // blocked one ends all higher jumps from this place.
            if (k > 0 && !Free(map, state, p.column, feet - 1)) break;
            for (int dir = -1; dir <= 1; dir += 2) {
                for (int d = 1; d <= 3; ++d) {
                    const int c = p.column + dir * d;
                    if (c < 0 || c > LastStandColumn(map)) break;
                    // A blocked column stops the sweep in that direction, so she never passes
                    // through a wall to columns beyond it.
                    if (!Free(map, state, c, feet) || !Free(map, state, c, feet - 1)) break;
                    int r = feet;
                    while (r + 1 < rows && Free(map, state, c, r + 1)) ++r;
                    // The fall stops above the first cell that is not free; she is added only if
                    // that cell is solid and inside the map, so landing on a hazard or falling off
                    // the bottom row adds nothing.
                    if (CellAt(map, state, c, r + 1) == ModelCell::Solid && r + 1 < rows) add(c, r);
                }
            }
        }
    }
    return reach;
}

bool LandingPlace(const StageMapImage& map, const ModelState& state, int x, int y, ModelPlace* place) {
    // Pixel box to chips of 32 pixels: x = 128 gives columns 3 to 4, and y = 950 gives rows 28 to
    // 30.
    const int c0 = (x - 10) / 32, c1 = (x + 9) / 32;
    const int top = (y - 27) / 32;
    int bottom = (y + 26) / 32;
    for (int c = c0; c <= c1; ++c)
        for (int r = top; r <= bottom; ++r)
            if (!Free(map, state, c, r)) return false;
    // She falls until a solid chip lies under any column of her box.
    for (;;) {
        if (bottom + 1 >= MapRows(map)) return false;
        bool landed = false;
        for (int c = c0; c <= c1; ++c) {
            const ModelCell below = CellAt(map, state, c, bottom + 1);
            if (below == ModelCell::Hazard) return false;
            landed = landed || below == ModelCell::Solid;
        }
        if (landed) break;
        ++bottom;
    }
    for (int c = c0; c <= c1; ++c) {
        if (CanStand(map, state, c, bottom)) {
            *place = {c, bottom};
            return true;
        }
    }
    return false;
}
