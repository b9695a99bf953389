// The stand-in maps: the tool writes eight maps that keep every rule, the same bytes on
// every run; the game reads back what the checker saw; and the checker refuses broken maps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/temp_dir.h"
#include "stage/stage_map.h"
#include "stand_in_maps.h"

namespace {

// Fixture for the map tool tests; its helpers run the tool into a folder, name a stage's map file
// there and copy a file's bytes into a map image.
class MakeMapsTest : public TempDirTest {
protected:
    static void RunTool(const std::string& folder) {
        const std::string command = std::string(MAKE_MAPS_PATH) + " " + folder;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The stage number is padded to two digits, so stage 3 gives folder/MapData/03.vxe.
    static std::string MapPath(const std::string& folder, int stage) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.vxe", stage);
        return folder + "/MapData/" + name;
    }
    // Copies at most sizeof image bytes. A short file leaves the rest of the value-initialised
    // image at zero, and a long one is cut off.
    static StageMapImage ImageOf(const std::vector<unsigned char>& bytes) {
        StageMapImage image{};
        std::memcpy(&image, bytes.data(), std::min(bytes.size(), sizeof image));
        return image;
    }
    // Puts one problem on each line for the failure message.
    static std::string Joined(const std::vector<std::string>& problems) {
        std::string text;
        for (const std::string& p : problems) text += p + "\n";
        return text;
    }
};

// Two separate runs must give byte-identical files of exactly sizeof(StageMapImage) bytes, and the
// checker must find no problem in any stage.
TEST_F(MakeMapsTest, WritesEightCheckedMapsTheSameOnEveryRun) {
    RunTool("first");
    RunTool("second");
    for (int stage = 0; stage < StandInStages; ++stage) {
        const std::vector<unsigned char> bytes = ReadBytes(MapPath("first", stage));
        ASSERT_EQ(bytes.size(), sizeof(StageMapImage)) << stage;
        EXPECT_EQ(bytes, ReadBytes(MapPath("second", stage))) << stage;
        const std::vector<std::string> problems = CheckStandInMap(stage, ImageOf(bytes));
        EXPECT_TRUE(problems.empty()) << "map " << stage << ":\n" << Joined(problems);
    }
}

// The maps are written into the current folder. For each stage, the loaded StageMap must match the
// file's bytes, and every accessor must match the raw field.
TEST_F(MakeMapsTest, TheGameReadsWhatTheCheckerSaw) {
    RunTool(".");
    for (int stage = 0; stage < StandInStages; ++stage) {
        const StageMapImage image = ImageOf(ReadBytes(MapPath(".", stage)));
        LoadStageMap(stage);
        EXPECT_EQ(std::memcmp(&StageMap, &image, sizeof image), 0) << stage;
        // No value needs clamping, so every accessor gives the raw value back.
        ASSERT_EQ(MapSizeX(), image.SizeX);
        ASSERT_EQ(MapSizeY(), image.SizeY);
        // Chips are stored row by row with a stride of MapMaxSize, not SizeX, so chip (c, r) sits
        // at c + MapMaxSize * r.
        for (int r = 0; r < image.SizeY; ++r)
            for (int c = 0; c < image.SizeX; ++c)
                ASSERT_EQ(MapChip(c, r), image.Chips[c + MapMaxSize * r]) << stage << ": " << c << "," << r;
        for (int lap = 0; lap < MapLaps; ++lap) {
            // A lap's group count is kept in column 0 of its LapGroupCounts row.
            EXPECT_EQ(MapLapGroupCount(lap), image.LapGroupCounts[lap][0]);
            for (int g = 0; g < MapGroups; ++g) {
                EXPECT_EQ(MapSitePointCount(lap, g), image.SitePointCounts[lap][g]);
                EXPECT_EQ(MapGroupEnemyKind(lap, g), image.GroupEnemyKinds[lap][g]);
                for (int i = 0; i < MapPlaces; ++i)
                    EXPECT_EQ(MapAreaKind(StageMap.SitePoints[lap][g][i]), image.SitePoints[lap][g][i].areaKind);
            }
        }
    }
}

// On stages D, F and H the fight is the boss's alone: their arena sites, and the enemies that keep
// to their circles, stand at the arena's two ends, well clear of the boss's zone.
TEST_F(MakeMapsTest, ArenaSitesOfStagesDFAndHStandClearOfTheBossZone) {
    RunTool(".");
    for (const int stage : {3, 5, 7}) {
        const StageMapImage image = ImageOf(ReadBytes(MapPath(".", stage)));
        const StandInStage& s = StandInStageTable[stage];
        // The arena group is the last group of lap 7: a count of 3 gives group 2.
        const int arenaGroup = image.LapGroupCounts[7][0] - 1;
        ASSERT_EQ(image.SitePointCounts[7][arenaGroup], 2) << stage;
        const MapSitePoint& left = image.SitePoints[7][arenaGroup][0];
        const MapSitePoint& right = image.SitePoints[7][arenaGroup][1];
        EXPECT_EQ(left.areaKind, 0) << stage;
        EXPECT_EQ(right.areaKind, 0) << stage;
        // The left site's area must end at or before the zone's left bound, and the right site's
        // area must begin at or after its right bound.
        EXPECT_LE(left.x + left.areaRx, s.zoneX[0][0]) << stage;
        EXPECT_GE(right.x - right.areaRx, s.zoneX[0][1]) << stage;
    }
}

// On stages D and G lap 7's sites outside the arena stand near the last gate, so the walk
// to the tunnel leaves her the faith the fight needs.
TEST_F(MakeMapsTest, LastLapSitesOfStagesDAndGStandNearTheLastGate) {
    RunTool(".");
    for (const int stage : {3, 6}) {
        const StageMapImage image = ImageOf(ReadBytes(MapPath(".", stage)));
        // Gates are numbered from ChipGateClosed, so a stage with 3 gates has its last gate at
        // ChipGateClosed + 2.
        const int gateChip = ChipGateClosed + StandInStageTable[stage].gateCount - 1;
        int gateColumn = -1, gateRow = -1;
        for (int r = 0; r < image.SizeY && gateColumn < 0; ++r)
            for (int c = 0; c < image.SizeX && gateColumn < 0; ++c)
                if (image.Chips[c + MapMaxSize * r] == gateChip) gateColumn = c, gateRow = r + 2;
        ASSERT_GE(gateColumn, 0) << stage;
        const int arenaGroup = image.LapGroupCounts[7][0] - 1;
        ASSERT_GE(arenaGroup, 1) << stage;
        for (int g = 0; g < arenaGroup; ++g)
            for (int i = 0; i < image.SitePointCounts[7][g]; ++i) {
                const MapSitePoint& p = image.SitePoints[7][g][i];
                // Dividing pixel positions by 32 gives chip cells. Each point must lie within 18
                // columns of the gate, and within 10 rows of it after moving up one row.
                EXPECT_LE(std::abs(p.x / 32 - gateColumn), 18) << stage << " group " << g << " point " << i;
                EXPECT_LE(std::abs(p.y / 32 - 1 - gateRow), 10) << stage << " group " << g << " point " << i;
            }
    }
}

TEST(StandInMapChecker, RefusesBrokenMaps) {
    static StageMapImage good;
    BuildStandInMap(0, &good);
    ASSERT_TRUE(CheckStandInMap(0, good).empty());
    // Rewrites every chip in the inclusive rectangle, either all of them when from is negative or
    // only those equal to from.
    auto fill = [](StageMapImage& m, int c0, int r0, int c1, int r1, int from, int to) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (from < 0 || m.Chips[c + MapMaxSize * r] == from) m.Chips[c + MapMaxSize * r] = static_cast<uint8_t>(to);
    };
    // Each case names a way to break the map and a piece of text that at least one of the
    // checker's problems must contain.
    const struct {
        const char* name;
        void (*breakIt)(StageMapImage&, decltype(fill)&);
        const char* expected;
    } cases[] = {
        {"no boss door", [](StageMapImage& m, decltype(fill)& f) { f(m, 0, 0, 119, 119, ChipBossDoor, 0); },
         "door"},
        {"a hole under the arena",
         [](StageMapImage& m, decltype(fill)& f) { f(m, 10, 20, 12, 21, -1, 0); }, "arena"},
        {"rock behind gate 0",
         [](StageMapImage& m, decltype(fill)& f) { f(m, 42, 22, 42, 37, -1, 1); }, "out of reach"},
        {"lap 7 has the arena group alone",
         [](StageMapImage& m, decltype(fill)&) {
             // Leaves lap 7 with only one group by moving group 2, the arena, into slot 0.
             m.LapGroupCounts[7][0] = 1;
             m.SitePointCounts[7][0] = m.SitePointCounts[7][2];
             std::memcpy(m.SitePoints[7][0], m.SitePoints[7][2], sizeof m.SitePoints[7][0]);
             m.SitePointCounts[7][1] = m.SitePointCounts[7][2] = 0;
             // One memset clears groups 1 and 2 together, since the two are adjacent in the array.
             std::memset(m.SitePoints[7][1], 0, 2 * sizeof m.SitePoints[7][1]);
         },
         "lap 7 has 1 groups"},
        {"a point under a low ceiling",
         [](StageMapImage& m, decltype(fill)& f) {
             const MapSitePoint& p = m.SitePoints[0][0][0];
             // Places chip 1 two rows above the first point's cell, giving it a low ceiling.
             f(m, p.x / 32, p.y / 32 - 2, p.x / 32, p.y / 32 - 2, -1, 1);
         },
         "point rule"},
        {"a ring with its hole wider than itself",
         [](StageMapImage& m, decltype(fill)&) {
             MapSitePoint& p = m.SitePoints[1][1][0];
             // Area kind 2 with radii of 300 by 200 is the shape the checker must refuse as a bad
             // territory.
             p.areaKind = 2;
             p.areaRx = 300;
             p.areaRy = 200;
         },
         "bad territory"},
    };
    for (const auto& c : cases) {
        static StageMapImage map;
        // Each case starts from a fresh copy of the good map, so the breaks never add up.
        map = good;
        c.breakIt(map, fill);
        const std::vector<std::string> problems = CheckStandInMap(0, map);
        bool found = false;
        // The case passes if any one problem contains the expected text. Other problems reported
        // alongside it do not fail the case.
        for (const std::string& p : problems) found = found || p.find(c.expected) != std::string::npos;
        std::string text;
        for (const std::string& p : problems) text += p + "\n";
        EXPECT_TRUE(found) << c.name << ":\n" << text;
    }
}

}  // namespace
