// The rules every stand-in map keeps, proved on the grid model.
#include <cstdio>
#include <string>
#include <vector>

#include "map_model.h"
#include "map_rules.h"
#include "stand_in_maps.h"

namespace {

// Collects the problems found as text; each message is formatted into a 200-byte buffer, so a
// longer one is cut short rather than lost.
struct Problems {
    std::vector<std::string> list;
    template <typename... Values>
    void Add(const char* format, Values... values) {
        char text[200];
        std::snprintf(text, sizeof text, format, values...);
        list.emplace_back(text);
    }
};

// Chips are stored with a row stride of MapMaxSize whatever the map's own size, so column 3 of row
// 2 is index 3 + 2 * MapMaxSize.
int Chip(const StageMapImage& map, int c, int r) { return map.Chips[c + MapMaxSize * r]; }

// Counts the cells over the map's used columns and rows whose chip lies in first..last, both ends
// included; first == last counts a single chip value.
int CountChips(const StageMapImage& map, int first, int last) {
    int n = 0;
    for (int r = 0; r < MapRows(map); ++r)
        for (int c = 0; c < MapColumns(map); ++c) n += Chip(map, c, r) >= first && Chip(map, c, r) <= last;
    return n;
}

// All cells of one chip range lie in a single unbroken column; returns that column or -1.
int ChipColumn(const StageMapImage& map, int first, int last) {
    // Rows are scanned top to bottom, so a matching chip in any other column, or a row gap, ends
    // the scan with -1. Chips at 5,3 5,4 5,5 give 5; chips at 5,3 and 5,5 give -1; no matching
    // chip at all also gives -1.
    int column = -1, top = -1, bottom = -1;
    for (int r = 0; r < MapRows(map); ++r) {
        for (int c = 0; c < MapColumns(map); ++c) {
            const int chip = Chip(map, c, r);
            if (chip < first || chip > last) continue;
            if (column >= 0 && c != column) return -1;
            column = c;
            if (top < 0) top = r;
            if (bottom >= 0 && r != bottom + 1) return -1;
            bottom = r;
        }
    }
    return column;
}

// A point's pixel y names the chip she stands on, so her place is the row above it: a point at y =
// 10 * ChipPixels is looked up at row 9.
bool PlaceReached(const std::vector<uint8_t>& reach, const MapSitePoint& p) {
    return Reached(reach, p.x / ChipPixels, p.y / ChipPixels - 1);
}

bool AnyReached(const std::vector<uint8_t>& reach, const std::vector<const MapSitePoint*>& points) {
    for (const MapSitePoint* p : points)
        if (PlaceReached(reach, *p)) return true;
    return false;
}

// Only the right edge is held against the boss's clamp. Every cell the pixel rectangle covers must
// be arena air, and the first cell that is not ends the check, so each rectangle adds at most one
// such message.
void CheckArenaRect(Problems& out, const StageMapImage& map, const std::vector<uint8_t>& arena,
                    int x0, int x1, int y0, int y1, const char* what) {
    const int clamp = MapColumns(map) * ChipPixels - 145;
    if (x1 > clamp) out.Add("%s reaches x %d past the boss's clamp %d", what, x1, clamp);
    for (int r = y0 / ChipPixels; r <= y1 / ChipPixels; ++r)
        for (int c = x0 / ChipPixels; c <= x1 / ChipPixels; ++c)
            if (!Reached(arena, c, r)) {
                out.Add("%s: cell %d,%d is not open arena air", what, c, r);
                return;
            }
}

}  // namespace

// Returns every broken rule as a message; an empty list means the map passes. It returns early
// when the size is out of range, when the start has no floor, and before the reach checks, because
// those index groups and points on the counts already checked.
std::vector<std::string> CheckStandInMap(int stage, const StageMapImage& map) {
    Problems out;
    const StandInStage& s = StandInStageTable[stage];
    const int sizeX = map.SizeX, sizeY = map.SizeY;
    if (sizeX <= 20 || sizeX > MapMaxSize || sizeY <= 15 || sizeY > MapMaxSize) {
        out.Add("size %d x %d outside 21..120 x 16..120", sizeX, sizeY);
        return out.list;
    }

    // Chips with a meaning: gates, barrier, door, walls and the counts of the stand-in content.
    for (int g = 0; g < 3; ++g) {
        // Gates below s.gateCount need at least one closed chip and the rest none: with a gate
        // count of 2, gates 0 and 1 need chips and gate 2 must have zero.
        const int n = CountChips(map, ChipGateClosed + g, ChipGateClosed + g);
        if ((g < s.gateCount) != (n > 0)) out.Add("gate %d has %d chips", g, n);
    }
    if (CountChips(map, ChipGateOpen, ChipGateOpen + 2) + CountChips(map, ChipArenaWall, ChipArenaWall + 3) +
            CountChips(map, ChipStageHWallOpen, ChipStageHWallOpen) > 0)
        out.Add("%s", "open gates, arena walls or an open wall before the stage starts");
    const int barrier = ChipColumn(map, ChipBarrierFirst, ChipBarrierLast);
    const int door = ChipColumn(map, ChipBossDoor, ChipBossDoor);
    if (barrier < 0 || door < 0) out.Add("barrier (column %d) or door (column %d) not one unbroken column", barrier, door);
    else if (door - barrier < 2 && barrier - door < 2) out.Add("door column %d is not two columns on from barrier %d", door, barrier);
    const int walls = CountChips(map, ChipStageHWall, ChipStageHWall);
    // Chip-178 walls must appear on stage 7 and on no other stage.
    if ((stage == 7) != (walls > 0)) out.Add("%d chip-178 walls", walls);
    const int hazards = CountChips(map, ChipHazardFirst, ChipHazardLast);
    if (hazards < 2 || hazards > 10) out.Add("%d hazard chips, not 2..10", hazards);
    if (CountChips(map, 217, 255) == 0) out.Add("%s", "no scenery chips");
    if (CountChips(map, 81, 83) + CountChips(map, 85, 95) == 0) out.Add("%s", "no animated solid chips");

    // The heroine's start.
    const int maxX = sizeX * ChipPixels - 142;
    ModelPlace start{};
    if (s.heroineX < 13 || s.heroineX > maxX) out.Add("heroine x %d outside 13..%d", s.heroineX, maxX);
    // Every reach search below starts from this landing place, so without one there is nothing
    // further to check.
    if (!LandingPlace(map, LapState(stage, 0), s.heroineX, s.heroineY, &start)) {
        out.Add("%s", "the heroine does not start in open air over a floor");
        return out.list;
    }

    // Groups, kinds, territories and the point rule.
    bool kinds[8] = {}, areas[3] = {};
    // Holds pointers into map.SitePoints, valid only while the map passed in lives.
    std::vector<const MapSitePoint*> lapPoints[MapLaps][MapGroups];
    for (int lap = 0; lap < MapLaps; ++lap) {
        const int groups = map.LapGroupCounts[lap][0];
        // Lap 7 needs a second group because its last group is kept for the arena, which leaves at
        // least one group outside it.
        if (groups < 1 || groups > 8 || (lap == 7 && groups < 2)) out.Add("lap %d has %d groups", lap, groups);
        for (int g = 0; g < MapGroups; ++g) {
            const int count = map.SitePointCounts[lap][g];
            if (g >= groups ? count != 0 : (count < 1 || count > 8))
                out.Add("lap %d group %d has %d points", lap, g, count);
            if (g < groups) {
                if (map.GroupEnemyKinds[lap][g] > 7) out.Add("lap %d group %d enemy kind %d", lap, g, map.GroupEnemyKinds[lap][g]);
                else kinds[map.GroupEnemyKinds[lap][g]] = true;
            }
            for (int i = 0; i < MapPlaces; ++i) {
                const MapSitePoint& p = map.SitePoints[lap][g][i];
                // The used flag must be exactly 1 on the first count places of a used group and
                // something else on every other place.
                if ((i < count && g < groups) != (p.used == 1)) out.Add("lap %d group %d place %d: used flag out of step", lap, g, i);
                if (i >= count || g >= groups) continue;
                lapPoints[lap][g].push_back(&p);
                // Area kind 0 needs only areaRx; kinds 1 and 2 also need areaRy, and kind 2 needs
                // areaRx below areaRy.
                if (p.areaKind > 2 || p.areaRx <= 0 || (p.areaKind != 0 && p.areaRy <= 0) ||
                    (p.areaKind == 2 && p.areaRx >= p.areaRy))
                    out.Add("lap %d group %d place %d: bad territory", lap, g, i);
                else areas[p.areaKind] = true;
                const int c = p.x / ChipPixels, r = p.y / ChipPixels;
                // A point must sit on a chip boundary on a point chip with two open chips above
                // it; r of at least 2 keeps those rows inside the map.
                if (p.x % ChipPixels || p.y % ChipPixels || c < 0 || r < 2 || c >= sizeX || r >= sizeY ||
                    !IsPointChip(Chip(map, c, r)) || !IsOpenChip(Chip(map, c, r - 1)) || !IsOpenChip(Chip(map, c, r - 2))) {
                    out.Add("lap %d group %d place %d breaks the point rule", lap, g, i);
                    continue;
                }
                if (map.GroupEnemyKinds[lap][g] == 7 && FloorRun(map, c, r) < 6)
                    out.Add("lap %d group %d place %d: walking enemies on a floor under 6 chips", lap, g, i);
            }
        }
    }
    for (int k = 0; k < 8; ++k)
        if (!kinds[k]) out.Add("enemy kind %d unused", k);
    for (int k = 0; k < 3; ++k)
        if (!areas[k]) out.Add("area kind %d unused", k);
    // The reach checks rely on the group and point counts above, so any problem so far ends the
    // check here.
    if (!out.list.empty()) return out.list;

    // Each lap's points from the start with that lap's gates open, the last gate shut.
    const int lastGroup = map.LapGroupCounts[7][0] - 1;
    std::vector<uint8_t> lapReach[MapLaps];
    for (int lap = 0; lap < MapLaps; ++lap) {
        lapReach[lap] = ReachFrom(map, LapState(stage, lap), {start});
        for (int g = 0; g < map.LapGroupCounts[lap][0]; ++g) {
            // The arena group of lap 7 is reached only once the battle has started, which is
            // checked further on.
            if (lap == 7 && g == lastGroup) continue;
            for (size_t i = 0; i < lapPoints[lap][g].size(); ++i)
                if (!PlaceReached(lapReach[lap], *lapPoints[lap][g][i]))
                    out.Add("lap %d group %d place %d out of reach", lap, g, static_cast<int>(i));
        }
    }

    // Each gate but the last shuts something off that its lap needs.
    for (int g = 0; g + 1 < s.gateCount; ++g) {
        bool matters = false;
        // Gate g is closed alone from the lap it belongs to onward; one point reached with the
        // lap's gates but not with g shut is enough. With three gates, gates 0 and 1 are tested
        // here and the last gate is tested at the arena.
        for (int lap = s.gateLaps[g]; lap < MapLaps && !matters; ++lap) {
            ModelState shut = LapState(stage, lap);
            shut.gateOpen[g] = false;
            const std::vector<uint8_t> reach = ReachFrom(map, shut, {start});
            for (int group = 0; group < map.LapGroupCounts[lap][0] && !matters; ++group)
                if (!(lap == 7 && group == lastGroup))
                    for (const MapSitePoint* p : lapPoints[lap][group])
                        matters = matters || (PlaceReached(lapReach[lap], *p) && !PlaceReached(reach, *p));
        }
        if (!matters) out.Add("gate %d closes nothing its laps need", g);
    }

    // Content on her way: conveyors of both kinds and the breakable chips.
    const std::vector<uint8_t>& full = lapReach[7];
    // Conveyors count only when they are the floor chip under a place she can reach on lap 7, and
    // one of each direction is needed.
    bool right = false, left = false;
    for (const ModelPlace& p : Places(full)) {
        right = right || Chip(map, p.column, p.row + 1) == ChipConveyorRight;
        left = left || Chip(map, p.column, p.row + 1) == ChipConveyorLeft;
    }
    if (!right || !left) out.Add("no conveyor to the right (%d) or to the left (%d) on her way", right, left);
    int breakables = 0;
    for (int r = 0; r < sizeY; ++r) {
        for (int c = 0; c < sizeX; ++c) {
            if (!IsBreakableChip(Chip(map, c, r))) continue;
            ++breakables;
            // A breakable chip counts as near when any cell from one column either side and from
            // one row above to two rows below it is reached.
            bool near = false;
            for (int dc = -1; dc <= 1; ++dc)
                for (int dr = -1; dr <= 2; ++dr) near = near || Reached(full, c + dc, r + dr);
            if (!near) out.Add("breakable chip at %d,%d out of reach", c, r);
        }
    }
    if (breakables < 4 || breakables > 16) out.Add("%d breakable chips, not 4..16", breakables);

    // The arena: boss places in its open air, only the last group's points in it, and those
    // reached only through the last gate, the barrier and the door.
    const std::vector<uint8_t> arena = ArenaCells(stage, map);
    // A zone whose right x is 0 or less is not checked, so the second zone is optional.
    for (int z = 0; z < 2; ++z)
        if (s.zoneX[z][1] > 0) CheckArenaRect(out, map, arena, s.zoneX[z][0], s.zoneX[z][1], s.zoneY[0], s.zoneY[1], "boss zone");
    CheckArenaRect(out, map, arena, s.boundsX[0], s.boundsX[1], s.zoneY[0], s.zoneY[1], "boss bounds");
    // Each jump x with a positive value is tried against both jump y values as a one-pixel
    // rectangle.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            if (s.jumpX[i] > 0) CheckArenaRect(out, map, arena, s.jumpX[i], s.jumpX[i], s.jumpY[j], s.jumpY[j], "jump point");
    for (int lap = 0; lap < MapLaps; ++lap)
        for (int g = 0; g < map.LapGroupCounts[lap][0]; ++g)
            for (const MapSitePoint* p : lapPoints[lap][g]) {
                // A point must lie in the arena exactly when it belongs to lap 7's last group; a
                // point of any other group there, or one of that group outside it, is reported.
                const bool inArena = Reached(arena, p->x / ChipPixels, p->y / ChipPixels - 1);
                if (inArena != (lap == 7 && g == lastGroup))
                    out.Add("lap %d group %d: a point %s the arena", lap, g, inArena ? "in" : "outside");
            }
    const std::vector<ModelPlace> touches = DoorTouches(map, ReachFrom(map, DoorApproachState(stage), {start}));
    if (touches.empty()) out.Add("%s", "the boss door is out of reach with the last gate open");
    // The battle search starts from the places touching the door, not from her start, as the fight
    // begins at the door.
    const std::vector<uint8_t> battle = ReachFrom(map, BattleState(stage), touches);
    for (size_t i = 0; i < lapPoints[7][lastGroup].size(); ++i)
        if (!PlaceReached(battle, *lapPoints[7][lastGroup][i]))
            out.Add("arena place %d out of reach after the boss battle starts", static_cast<int>(i));
    // Each of the three states below opens the barrier or door and shuts one other way in, so the
    // arena points must stay out of reach from the start in every case.
    ModelState shut = BattleState(stage);
    shut.barrierSolid = false;
    shut.gateOpen[s.gateCount - 1] = false;
    if (AnyReached(ReachFrom(map, shut, {start}), lapPoints[7][lastGroup]))
        out.Add("%s", "the arena is reached with the last gate shut");
    shut = BattleState(stage);
    shut.barrierSolid = false;
    shut.doorSolid = true;
    if (AnyReached(ReachFrom(map, shut, {start}), lapPoints[7][lastGroup])) out.Add("%s", "the arena is reached past the door");
    // Keeps the last gate open from BattleState and turns the door back to open, so only the solid
    // barrier bars the way.
    shut.doorSolid = false;
    shut.barrierSolid = true;
    if (AnyReached(ReachFrom(map, shut, {start}), lapPoints[7][lastGroup])) out.Add("%s", "the arena is reached past the barrier");
    return out.list;
}
