// The stand-in maps: rooms carved into rock, ladders of platforms, the gates between the
// parts of a stage, the tunnel with barrier and door into the boss arena; then hazards,
// site points, conveyors, breakable and animated chips and scenery placed where the grid
// model says she can go. Everything is fixed: the same bytes on every run.
#include "stand_in_maps.h"

#include <algorithm>
#include <cstring>

#include "map_model.h"
#include "map_rules.h"

const StandInStage StandInStageTable[StandInStages] = {
    {128, 950, {{320, 512}, {0, 0}}, {448, 576}, {64, 640}, {0, 0}, {0, 0}, 2, {4, LastGateLap}},
    {128, 160, {{3264, 3424}, {0, 0}}, {512, 672}, {3072, 3584}, {0, 0}, {0, 0}, 3, {3, 6, LastGateLap}},
    {3200, 275, {{1376, 1440}, {1984, 2048}}, {224, 384}, {1248, 2176}, {1424, 2032}, {176, 432}, 3,
     {3, 5, LastGateLap}},
    {1750, 420, {{1312, 1408}, {0, 0}}, {960, 1184}, {1152, 1568}, {0, 0}, {0, 0}, 3, {2, 5, LastGateLap}},
    {84, 1060, {{320, 512}, {0, 0}}, {288, 544}, {128, 576}, {0, 0}, {0, 0}, 3, {2, 4, LastGateLap}},
    {628, 480, {{576, 896}, {0, 0}}, {2400, 2592}, {320, 1152}, {0, 0}, {0, 0}, 3, {2, 4, LastGateLap}},
    {1900, 1700, {{1696, 1792}, {0, 0}}, {160, 256}, {1536, 1952}, {0, 0}, {0, 0}, 1, {LastGateLap}},
    {1040, 300, {{992, 1248}, {0, 0}}, {1568, 1600}, {800, 1440}, {0, 0}, {0, 0}, 3, {2, 5, LastGateLap}},
};

namespace {

constexpr int ChipRock = 1;
constexpr int ChipSurface = 2;
constexpr int ChipLedge = 5;
constexpr int ChipAnimated = 88;
constexpr int BreakableChips[4] = {ChipBreakableRow1, ChipBreakableRow2Left, ChipBreakableRow2Right,
                                   ChipBreakableRow3};

struct Builder {
    StageMapImage* map;
    int stage;
    std::vector<uint8_t> reserved = std::vector<uint8_t>(MapMaxSize * MapMaxSize, 0);
    // The arena's sites at its two ends, their enemies kept close to them, so the fight in
    // the middle is the boss's alone.
    bool arenaSitesAtEnds = false;
    // Where lap 7's sites outside the arena stand (columns and rows, inclusive; unset: anywhere
    // she reaches). Set on stages whose walk from the far side to the tunnel would eat the
    // faith the fight needs.
    struct Area {
        int c0 = 0, r0 = 0, c1 = -1, r1 = -1;
        bool Set() const { return c1 >= c0; }
        bool Holds(int c, int r) const { return c >= c0 && c <= c1 && r >= r0 && r <= r1; }
    } lastLapSites{};

    int Get(int c, int r) const {
        if (c < 0 || r < 0 || c >= map->SizeX || r >= map->SizeY) return ChipRock;
        return map->Chips[c + MapMaxSize * r];
    }
    void Put(int c, int r, int chip) {
        if (c < 0 || r < 0 || c >= map->SizeX || r >= map->SizeY) return;
        map->Chips[c + MapMaxSize * r] = static_cast<uint8_t>(chip);
    }
    void Fill(int c0, int r0, int c1, int r1, int chip) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) Put(c, r, chip);
    }
    void Reserve(int c0, int r0, int c1, int r1) {
        for (int r = std::max(r0, 0); r <= r1; ++r)
            for (int c = std::max(c0, 0); c <= c1; ++c) reserved[c + MapMaxSize * r] = 1;
    }
    void Carve(int c0, int r0, int c1, int r1) {
        Fill(c0, r0, c1, r1, 0);
        Reserve(c0, r0, c1, r1);
    }
    // Rock round the map: the top row, the left column, the columns she is held out of
    // on the right, and two rows of ground.
    void Frame(int sizeX, int sizeY) {
        map->SizeX = sizeX;
        map->SizeY = sizeY;
        Fill(0, 0, sizeX - 1, 0, ChipRock);
        Fill(0, 0, 0, sizeY - 1, ChipRock);
        Fill(sizeX - 4, 0, sizeX - 1, sizeY - 1, ChipRock);
        Fill(0, sizeY - 2, sizeX - 1, sizeY - 1, ChipRock);
    }
    // Platforms three rows apart above a floor, each row shifted so one can be climbed from
    // the one below.
    void Ladder(int c0, int c1, int top, int floor, int shift) {
        for (int k = 1;; ++k) {
            const int row = floor - 3 * k;
            if (row - 2 < top) break;
            const int offset = (k % 2) * 4 + shift;
            for (int c = c0; c <= c1; ++c) {
                if ((c - c0 + 8 - offset % 8) % 8 >= 5) continue;
                if (reserved[c + MapMaxSize * row] || Get(c, row) != 0) continue;
                Put(c, row, ChipLedge);
            }
        }
    }
    // A gate, barrier or door column over the three rows of a passage above its floor row.
    void Column(int c, int feet, int chip, bool cycle = false) {
        for (int i = 0; i < 3; ++i) Put(c, feet - 2 + i, cycle ? chip + i : chip);
    }
    // Keeps the heroine's start box free of platforms.
    void ReserveStart() {
        const StandInStage& s = StandInStageTable[stage];
        Reserve((s.heroineX - 10) / 32, (s.heroineY - 27) / 32, (s.heroineX + 9) / 32, (s.heroineY + 26) / 32);
    }
};

int GateChip(int gate) { return ChipGateClosed + gate; }

// The arena tunnel, seen from outside: the last gate, then the barrier, two free columns,
// the door, the arena. dir is +1 when the arena lies to the right of the mouth.
void ArenaTunnel(Builder& b, int gateColumn, int barrierColumn, int doorColumn, int feet) {
    b.Column(gateColumn, feet, GateChip(StandInStageTable[b.stage].gateCount - 1));
    b.Column(barrierColumn, feet, ChipBarrierFirst, true);
    b.Column(doorColumn, feet, ChipBossDoor);
}

void LayOutStageA(Builder& b) {
    b.Frame(80, 40);
    b.ReserveStart();
    b.Fill(0, 0, 41, 21, ChipRock);
    b.Carve(2, 10, 20, 19);
    b.Carve(21, 17, 41, 19);
    ArenaTunnel(b, 40, 24, 21, 19);
    b.Reserve(42, 15, 46, 19);
    b.Fill(42, 20, 45, 20, ChipRock);
    b.Fill(40, 22, 41, 37, ChipRock);
    b.Fill(40, 35, 41, 37, GateChip(0));
    b.Reserve(38, 34, 43, 37);
    b.Ladder(1, 39, 22, 38, 0);
    b.Ladder(42, 75, 1, 38, 2);
}

void LayOutStageB(Builder& b) {
    b.Frame(120, 40);
    b.ReserveStart();
    b.Fill(36, 1, 37, 37, ChipRock);
    b.Fill(36, 35, 37, 37, GateChip(0));
    b.Fill(72, 1, 73, 37, ChipRock);
    b.Fill(72, 35, 73, 37, GateChip(1));
    b.Reserve(34, 34, 39, 37);
    b.Reserve(70, 34, 75, 37);
    b.Fill(84, 8, 115, 27, ChipRock);
    b.Carve(95, 12, 113, 24);
    b.Carve(84, 22, 94, 24);
    ArenaTunnel(b, 85, 91, 94, 24);
    b.Fill(80, 25, 83, 25, ChipRock);
    b.Reserve(79, 21, 83, 24);
    b.Ladder(1, 35, 1, 38, 0);
    b.Ladder(38, 71, 1, 38, 3);
    b.Ladder(74, 115, 1, 38, 1);
}

void LayOutStageC(Builder& b) {
    b.Frame(112, 34);
    b.ReserveStart();
    b.Fill(88, 1, 89, 31, ChipRock);
    b.Fill(88, 29, 89, 31, GateChip(0));
    b.Fill(76, 1, 77, 31, ChipRock);
    b.Fill(76, 29, 77, 31, GateChip(1));
    b.Reserve(86, 28, 91, 31);
    b.Reserve(74, 28, 79, 31);
    b.Fill(28, 1, 72, 19, ChipRock);
    b.Carve(37, 3, 70, 16);
    b.Carve(28, 14, 36, 16);
    ArenaTunnel(b, 29, 33, 36, 16);
    b.Fill(24, 17, 27, 17, ChipRock);
    b.Reserve(23, 13, 27, 16);
    b.Ladder(90, 107, 1, 32, 0);
    b.Ladder(78, 87, 1, 32, 2);
    b.Ladder(1, 75, 1, 32, 1);
}

void LayOutStageD(Builder& b) {
    b.Frame(80, 46);
    b.ReserveStart();
    b.Fill(33, 25, 52, 43, ChipRock);
    b.Carve(35, 27, 50, 42);  // three rows below the door: more air between her and the boss
    b.Fill(51, 1, 52, 24, ChipRock);
    b.Fill(51, 21, 52, 23, GateChip(0));
    b.Fill(53, 24, 56, 24, ChipRock);
    b.Reserve(49, 20, 56, 23);
    b.Fill(20, 1, 21, 43, ChipRock);
    b.Fill(20, 30, 21, 32, GateChip(1));
    b.Fill(16, 33, 19, 33, ChipRock);
    b.Fill(22, 33, 25, 33, ChipRock);
    b.Reserve(16, 29, 25, 32);
    b.Fill(17, 35, 34, 43, ChipRock);
    b.Carve(17, 37, 34, 39);
    ArenaTunnel(b, 18, 31, 34, 39);
    b.Fill(13, 40, 16, 40, ChipRock);
    b.Reserve(12, 36, 16, 39);
    b.Ladder(53, 75, 1, 44, 0);
    b.Ladder(22, 50, 1, 35, 2);
    b.Ladder(1, 19, 1, 44, 1);
    b.arenaSitesAtEnds = true;
    b.lastLapSites = {1, 30, 19, 43};  // between gate 1 and the tunnel's mouth
}

void LayOutStageE(Builder& b) {
    b.Frame(80, 45);
    b.ReserveStart();
    b.Fill(0, 0, 53, 21, ChipRock);
    b.Carve(3, 7, 19, 19);
    b.Carve(20, 17, 53, 19);
    ArenaTunnel(b, 52, 23, 20, 19);
    b.Fill(54, 20, 57, 20, ChipRock);
    b.Reserve(54, 16, 58, 19);
    b.Fill(30, 22, 31, 42, ChipRock);
    b.Fill(30, 40, 31, 42, GateChip(0));
    b.Fill(52, 22, 53, 42, ChipRock);
    b.Fill(52, 40, 53, 42, GateChip(1));
    b.Reserve(28, 39, 33, 42);
    b.Reserve(50, 39, 55, 42);
    b.Ladder(1, 29, 22, 43, 0);
    b.Ladder(32, 51, 22, 43, 2);
    b.Ladder(54, 75, 1, 43, 1);
}

void LayOutStageF(Builder& b) {
    b.Frame(80, 92);
    b.ReserveStart();
    b.Fill(1, 30, 75, 31, ChipRock);
    b.Fill(60, 30, 62, 31, GateChip(0));
    b.Reserve(60, 27, 62, 29);
    b.Fill(1, 60, 75, 61, ChipRock);
    b.Fill(10, 60, 12, 61, GateChip(1));
    b.Reserve(10, 57, 12, 59);
    b.Fill(7, 70, 46, 89, ChipRock);
    b.Carve(9, 72, 37, 84);
    b.Carve(38, 82, 46, 84);
    ArenaTunnel(b, 45, 41, 38, 84);
    b.Fill(47, 85, 50, 85, ChipRock);
    b.Reserve(47, 81, 51, 84);
    b.Ladder(1, 75, 1, 30, 0);
    b.Ladder(1, 75, 32, 60, 2);
    b.Ladder(1, 75, 62, 90, 1);
    b.arenaSitesAtEnds = true;
}

void LayOutStageG(Builder& b) {
    b.Frame(72, 58);
    b.ReserveStart();
    b.Fill(38, 0, 67, 15, ChipRock);
    b.Carve(47, 2, 66, 13);  // wall to wall, room to step out of the boss's dashes
    b.Carve(38, 11, 46, 13);
    ArenaTunnel(b, 39, 43, 46, 13);
    b.Fill(34, 14, 37, 14, ChipRock);
    b.Reserve(33, 10, 37, 13);
    b.Ladder(1, 67, 1, 56, 0);
    b.lastLapSites = {14, 5, 37, 22};  // the ladders below the tunnel's mouth
}

void LayOutStageH(Builder& b) {
    b.Frame(72, 62);
    b.ReserveStart();
    b.Fill(1, 18, 67, 19, ChipRock);
    b.Fill(50, 18, 52, 19, GateChip(0));
    b.Reserve(50, 15, 52, 17);
    b.Fill(1, 38, 67, 39, ChipRock);
    b.Fill(10, 38, 12, 39, GateChip(1));
    b.Reserve(10, 35, 12, 37);
    // The ball rolls on fixed lines: floor top 1824, inner wall faces 736 and 1536.
    b.Fill(20, 42, 55, 59, ChipRock);
    b.Carve(23, 44, 47, 56);
    b.Carve(48, 54, 55, 56);
    ArenaTunnel(b, 54, 51, 48, 56);
    b.Fill(46, 50, 46, 56, ChipStageHWall);
    b.Fill(56, 57, 59, 57, ChipRock);
    b.Reserve(56, 53, 60, 56);
    b.Ladder(1, 67, 1, 18, 0);
    b.Ladder(1, 67, 20, 38, 2);
    b.Ladder(1, 67, 40, 60, 1);
    b.arenaSitesAtEnds = true;
}

void (*const LayOuts[StandInStages])(Builder&) = {LayOutStageA, LayOutStageB, LayOutStageC, LayOutStageD,
                                                   LayOutStageE, LayOutStageF, LayOutStageG, LayOutStageH};

// Rock that shows its top gets the surface chip.
void Skin(Builder& b) {
    for (int r = 1; r < b.map->SizeY; ++r)
        for (int c = 0; c < b.map->SizeX; ++c)
            if (b.Get(c, r) == ChipRock && b.Get(c, r - 1) == 0) b.Put(c, r, ChipSurface);
}

// n items spread evenly over a list, starting a little way in.
template <typename T>
std::vector<T> Spread(const std::vector<T>& list, int n, int phase) {
    std::vector<T> picked;
    if (list.empty() || n <= 0) return picked;
    n = std::min<int>(n, static_cast<int>(list.size()));
    const int step = static_cast<int>(list.size()) / n;
    for (int i = 0; i < n; ++i) picked.push_back(list[(i * step + phase % std::max(step, 1)) % list.size()]);
    return picked;
}

// The leftmost and the rightmost of a list of places.
std::vector<ModelPlace> EndsOf(const std::vector<ModelPlace>& list) {
    const auto [left, right] = std::minmax_element(
        list.begin(), list.end(), [](const ModelPlace& x, const ModelPlace& y) { return x.column < y.column; });
    return {*left, *right};
}

bool SamePlace(const ModelPlace& a, const ModelPlace& b) { return a.column == b.column && a.row == b.row; }

// Hazards hang from ceilings over open air that nobody stands in; where that is too
// little, air beside her places will do.
std::vector<ModelPlace> HazardSpots(Builder& b, const std::vector<uint8_t>& reach, int margin) {
    std::vector<uint8_t> body(MapMaxSize * MapMaxSize, 0);
    for (const ModelPlace& p : Places(reach))
        for (int dr = -2; dr <= 1; ++dr)
            for (int dc = -margin; dc <= margin; ++dc)
                if (p.row + dr >= 0 && p.column + dc >= 0) body[p.column + dc + MapMaxSize * (p.row + dr)] = 1;
    std::vector<ModelPlace> spots;
    for (int r = 1; r + 4 < b.map->SizeY; ++r)
        for (int c = 1; c + 5 < b.map->SizeX; ++c) {
            const bool hanging = b.Get(c, r - 1) != 0 && b.Get(c, r - 1) <= ChipSolidLast;
            bool open = hanging && !b.reserved[c + MapMaxSize * r];
            for (int d = 0; d <= 3 && open; ++d) open = b.Get(c, r + d) == 0 && !body[c + MapMaxSize * (r + d)];
            if (open) spots.push_back({c, r});
        }
    return spots;
}

void PlaceHazards(Builder& b, const std::vector<uint8_t>& reach) {
    std::vector<ModelPlace> spots = HazardSpots(b, reach, 1);
    if (spots.size() < 4) spots = HazardSpots(b, reach, 0);
    int i = 0;
    for (const ModelPlace& p : Spread(spots, 4, 5)) b.Put(p.column, p.row, ChipHazardFirst + (i++ * 5) % 16);
}

MapSitePoint MakePoint(const ModelPlace& place, int areaKind) {
    MapSitePoint p{};
    p.used = 1;
    p.x = place.column * ChipPixels;
    p.y = (place.row + 1) * ChipPixels;
    p.areaKind = static_cast<uint8_t>(areaKind);
    p.areaX = p.x + 16;
    p.areaY = p.y - 96;
    static const int radii[3][2] = {{160, 0}, {320, 224}, {96, 224}};
    p.areaRx = radii[areaKind][0];
    p.areaRy = radii[areaKind][1];
    return p;
}

void PlaceSites(Builder& b, const ModelPlace& start, std::vector<ModelPlace>* taken) {
    StageMapImage& map = *b.map;
    std::vector<uint8_t> reach[MapLaps];
    for (int lap = 0; lap < MapLaps; ++lap) reach[lap] = ReachFrom(map, LapState(b.stage, lap), {start});
    const std::vector<uint8_t> arena = ArenaCells(b.stage, map);
    const std::vector<uint8_t> battle = ReachFrom(
        map, BattleState(b.stage), DoorTouches(map, ReachFrom(map, DoorApproachState(b.stage), {start})));
    auto pointFloor = [&](const ModelPlace& p) {
        return IsPointChip(b.Get(p.column, p.row + 1)) && IsOpenChip(b.Get(p.column, p.row - 1));
    };
    for (int lap = 0; lap < MapLaps; ++lap) {
        const int groups = lap == 7 ? 3 : 2;
        map.LapGroupCounts[lap][0] = static_cast<uint8_t>(groups);
        // Places first reached in the lap whose gate opened last, and all places of the lap.
        int newest = 0;
        for (int l = 0; l <= lap; ++l)
            for (const ModelPlace& p : Places(reach[l]))
                if (l == 0 || !Reached(reach[l - 1], p.column, p.row)) newest = l;
        for (int g = 0; g < groups; ++g) {
            const bool arenaGroup = lap == 7 && g == groups - 1;
            const int kind = (2 * lap + g) % 8;
            std::vector<ModelPlace> list;
            for (const ModelPlace& p : Places(arenaGroup ? battle : reach[lap])) {
                if (!pointFloor(p) || Reached(arena, p.column, p.row) != arenaGroup) continue;
                if (kind == 7 && !arenaGroup && FloorRun(map, p.column, p.row + 1) < 6) continue;
                bool old = false;
                for (int l = 0; l < newest; ++l) old = old || Reached(reach[l], p.column, p.row);
                if (g == 0 && !arenaGroup && old) continue;
                if (lap == 7 && !arenaGroup && b.lastLapSites.Set() && !b.lastLapSites.Holds(p.column, p.row))
                    continue;
                list.push_back(p);
            }
            const int n = arenaGroup ? 3 : 2 + (lap + g) % 3;
            const bool atEnds = arenaGroup && b.arenaSitesAtEnds && list.size() >= 2;
            const std::vector<ModelPlace> points = atEnds ? EndsOf(list) : Spread(list, n, lap * 7 + g * 3);
            map.SitePointCounts[lap][g] = static_cast<uint8_t>(points.size());
            map.GroupEnemyKinds[lap][g] = static_cast<uint8_t>(arenaGroup ? 0 : kind);
            for (size_t i = 0; i < points.size(); ++i) {
                map.SitePoints[lap][g][i] = MakePoint(points[i], atEnds ? 0 : (lap + g + static_cast<int>(i)) % 3);
                taken->push_back(points[i]);
            }
        }
    }
}

// The longest free walk in the first lap carries a run of each conveyor.
void PlaceConveyors(Builder& b, const ModelPlace& start) {
    const std::vector<uint8_t> first = ReachFrom(*b.map, LapState(b.stage, 0), {start});
    int bestRow = -1, bestColumn = 0, bestLength = 0;
    for (int r = 0; r < b.map->SizeY; ++r)
        for (int c = 0, run = 0; c < b.map->SizeX; ++c) {
            run = Reached(first, c, r) && b.Get(c, r + 1) == ChipSurface ? run + 1 : 0;
            if (run > bestLength) bestLength = run, bestRow = r, bestColumn = c - run + 1;
        }
    for (int i = 0; i < 4 && bestRow >= 0; ++i) {
        b.Put(bestColumn + 1 + i, bestRow + 1, ChipConveyorRight);
        b.Put(bestColumn + 7 + i, bestRow + 1, ChipConveyorLeft);
    }
}

// Breakable and animated chips under places she walks, scenery in the air.
void PlaceContent(Builder& b, const ModelPlace& start, const std::vector<ModelPlace>& points) {
    auto isPoint = [&](int c, int r) {
        for (const ModelPlace& p : points)
            if (SamePlace(p, {c, r})) return true;
        return false;
    };
    std::vector<ModelPlace> floors;
    const std::vector<uint8_t> all = ReachFrom(*b.map, LapState(b.stage, 6), {start});
    for (const ModelPlace& p : Places(all))
        if (!isPoint(p.column, p.row) && b.Get(p.column, p.row + 1) == ChipSurface) floors.push_back(p);
    const std::vector<ModelPlace> picks = Spread(floors, 9, 2);
    for (size_t i = 0; i < picks.size(); ++i)
        b.Put(picks[i].column, picks[i].row + 1, i % 3 == 2 ? ChipAnimated : BreakableChips[i % 4]);
    int n = 0;
    for (const ModelPlace& p : Places(all))
        if ((p.column * 5 + p.row * 3) % 13 == 0 && !isPoint(p.column, p.row) && b.Get(p.column, p.row - 1) == 0)
            b.Put(p.column, p.row - 1, 217 + (p.column * 7 + p.row + n++) % 39);
}

}  // namespace

void BuildStandInMap(int stage, StageMapImage* map) {
    std::memset(map, 0, sizeof *map);
    Builder b{map, stage};
    LayOuts[stage](b);
    Skin(b);
    const StandInStage& s = StandInStageTable[stage];
    ModelPlace start{};
    if (!LandingPlace(*map, LapState(stage, 0), s.heroineX, s.heroineY, &start)) return;
    PlaceHazards(b, ReachFrom(*map, DoorApproachState(stage), {start}));
    PlaceConveyors(b, start);
    std::vector<ModelPlace> points;
    PlaceSites(b, start, &points);
    PlaceContent(b, start, points);
}
