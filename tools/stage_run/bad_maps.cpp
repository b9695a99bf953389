#include "bad_maps.h"

#include <climits>
#include <cstring>

#include "stand_in_maps.h"

namespace {

// Copies the struct's object representation byte for byte, padding included, so the case holds
// exactly what a file written from this struct would hold.
std::vector<uint8_t> Bytes(const StageMapImage& map) {
    const auto* p = reinterpret_cast<const uint8_t*>(&map);
    return {p, p + sizeof map};
}

// Stage A's stand-in with a change.
template <typename Change>
MapFileCase Changed(const char* name, Change change) {
    static StageMapImage map;
    BuildStandInMap(0, &map);
    change(map);
    return {name, Bytes(map)};
}

template <typename Each>
void EachPoint(StageMapImage& map, Each each) {
    for (auto& lap : map.SitePoints)
        for (auto& group : lap)
            for (MapSitePoint& p : group) each(p);
}

}  // namespace

std::vector<MapFileCase> MapFileCases() {
    std::vector<MapFileCase> cases;
    static StageMapImage map;
    for (int stage = 0; stage < StandInStages; ++stage) {
        BuildStandInMap(stage, &map);
        cases.push_back({std::string("stand_in_") + static_cast<char>('A' + stage), Bytes(map)});
    }
    // Copied by value, because the push_backs below may reallocate cases and would leave a
    // reference into cases[0] dangling.
    const std::vector<uint8_t> whole = cases[0].bytes;
    cases.push_back({"empty", {}});
    cases.push_back({"one_byte", {whole.begin(), whole.begin() + 1}});
    cases.push_back({"short_30983", {whole.begin(), whole.end() - 1}});
    std::vector<uint8_t> longer = whole;
    // Pads past the end with 0xA5 bytes up to 40000.
    longer.resize(40000, 0xA5);
    cases.push_back({"long_40000", longer});

    const struct {
        const char* name;
        int32_t x, y;
    } sizes[] = {{"size_minus_1", -1, -1}, {"size_121", 121, 121}, {"size_int_max", INT32_MAX, INT32_MAX},
                 {"size_19x14", 19, 14}, {"size_20x15", 20, 15}};
    for (const auto& s : sizes)
        cases.push_back(Changed(s.name, [&](StageMapImage& m) {
            m.SizeX = s.x;
            m.SizeY = s.y;
        }));
    for (int count : {9, 255})
        cases.push_back(Changed(count == 9 ? "counts_9" : "counts_255", [&](StageMapImage& m) {
            // memset stores the low byte of count in every byte, so each entry becomes 9 or 255.
            std::memset(m.SitePointCounts, count, sizeof m.SitePointCounts);
            std::memset(m.LapGroupCounts, count, sizeof m.LapGroupCounts);
        }));
    for (int kind : {8, 255})
        cases.push_back(Changed(kind == 8 ? "kinds_8" : "kinds_255", [&](StageMapImage& m) {
            std::memset(m.GroupEnemyKinds, kind, sizeof m.GroupEnemyKinds);
        }));
    cases.push_back(Changed("area_kind_3", [](StageMapImage& m) {
        EachPoint(m, [](MapSitePoint& p) {
            p.used = 1;
            p.areaKind = 3;
        });
    }));
    cases.push_back(Changed("radii_2_30", [](StageMapImage& m) {
        EachPoint(m, [](MapSitePoint& p) {
            p.used = 1;
            p.areaRx = p.areaRy = 1 << 30;
        });
    }));
    for (int32_t v : {INT32_MIN, INT32_MAX})
        cases.push_back(Changed(v == INT32_MIN ? "points_int_min" : "points_int_max", [&](StageMapImage& m) {
            EachPoint(m, [&](MapSitePoint& p) {
                p.used = 1;
                p.x = p.y = p.areaX = p.areaY = p.areaRx = p.areaRy = v;
            });
        }));
    cases.push_back(Changed("all_chips_192", [](StageMapImage& m) { std::memset(m.Chips, 192, sizeof m.Chips); }));
    cases.push_back(Changed("all_solid", [](StageMapImage& m) { std::memset(m.Chips, 1, sizeof m.Chips); }));
    return cases;
}
