#include "path_field.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <queue>
#include <utility>

#include "map_model.h"
#include "stage/stage_map.h"

namespace {

// The live map already holds its opened gates (208..) and its closed arena; the model's
// switches only name the chips the live map never changes itself.
const ModelState LiveState{};

int32_t Cell(int c, int r) { return c + MapMaxSize * r; }

bool FreeCell(int c, int r) { return CellAt(StageMap, LiveState, c, r) == ModelCell::Free; }

// A held jump alone lifts her some six chips, and two air jumps follow it; the map checker's
// model keeps to 4, but a way back up a taller shaft is there for a player to take.
constexpr int MaxRise = 8;

struct Edge {
    int32_t from, cost;
};

// Every move of the model, kept backwards: for each place, the places that reach it.
std::vector<std::vector<Edge>> ReverseMoves() {
    std::vector<std::vector<Edge>> into(MapMaxSize * MapMaxSize);
    const int columns = MapColumns(StageMap), rows = MapRows(StageMap);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (!StandPlace(c, r)) continue;
            for (int k = 0; k <= MaxRise; ++k) {
                const int feet = r - k;
                if (k > 0 && !FreeCell(c, feet - 1)) break;
                for (int dir = -1; dir <= 1; dir += 2) {
                    for (int d = 1; d <= 3; ++d) {
                        const int c2 = c + dir * d;
                        if (c2 < 0 || c2 > LastStandColumn(StageMap)) break;
                        if (!FreeCell(c2, feet) || !FreeCell(c2, feet - 1)) break;
                        int r2 = feet;
                        while (r2 + 1 < rows && FreeCell(c2, r2 + 1)) ++r2;
                        if (r2 + 1 >= rows || !StandPlace(c2, r2)) continue;
                        // Walking is cheap; each chip of climb costs as much as a few across.
                        const int32_t cost = d + 3 * k + std::abs(r2 - feet) / 2 + (k > 0 ? 2 : 0);
                        into[Cell(c2, r2)].push_back({Cell(c, r), cost});
                    }
                }
            }
        }
    }
    return into;
}

}  // namespace

bool StandPlace(int column, int row) { return CanStand(StageMap, LiveState, column, row); }

PathField BuildPathField(GoalTest test, const void* goal) {
    PathField field;
    field.cost.assign(MapMaxSize * MapMaxSize, -1);
    const auto into = ReverseMoves();
    using Entry = std::pair<int32_t, int32_t>;  // cost, cell
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const int columns = MapColumns(StageMap), rows = MapRows(StageMap);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (StandPlace(c, r) && test(PlaceX(c), PlaceY(r), goal)) {
                field.cost[Cell(c, r)] = 0;
                open.push({0, Cell(c, r)});
                field.any = true;
            }
    while (!open.empty()) {
        const auto [cost, cell] = open.top();
        open.pop();
        if (cost > field.cost[cell]) continue;
        for (const Edge& e : into[cell]) {
            const int32_t next = cost + e.cost;
            if (field.cost[e.from] < 0 || next < field.cost[e.from]) {
                field.cost[e.from] = next;
                open.push({next, e.from});
            }
        }
    }
    return field;
}

int32_t FieldCostAt(const PathField& field, float x, float y) {
    constexpr int32_t Lost = 1 << 20;
    if (!std::isfinite(x) || !std::isfinite(y)) return Lost;
    const int32_t px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
    const int rows = MapRows(StageMap);
    int32_t best = Lost;
    // Her box spans two columns now and then: the better of the columns under it.
    for (int c : {(px - 9) / 32, (px + 9) / 32}) {
        if (px < 0 || c < 0 || c >= MapColumns(StageMap)) continue;
        for (int r = std::max(0, (py + 26) / 32 - 1); r < rows; ++r) {
            const int32_t cost = field.cost[Cell(c, r)];
            if (StandPlace(c, r)) {
                if (cost >= 0) {
                    const int32_t pixels = std::abs(PlaceX(c) - px) + std::abs(PlaceY(r) - py);
                    best = std::min(best, cost * 32 + pixels);
                }
                break;  // she lands on the first floor below her
            }
            if (!FreeCell(c, r)) break;
        }
    }
    return best;
}
