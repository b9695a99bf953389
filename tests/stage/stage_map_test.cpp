/*
 * Checks the stage map's chip grid through its public calls: box hit tests in each mode, movement
 * against walls, floors and ceilings, chips that break under repeated blows, clamped accessors,
 * hazards spawned from chips, loading and saving map files, and drawing in the editor and in play.
 * Each test starts from the fixture's set-up, which clears the stage and the map, then sizes the
 * map to 30 by 20 chips. Chips are 32 pixels square, so column c covers pixels 32c to 32c+31, and
 * boxes are given as a centre with a full width and height. Random draws are counted with the
 * stage fixture's mark, to fix how many numbers each step uses.
 */
#include <cstring>
#include <vector>

#include "frame/frame_fixture.h"
#include "stage/attack_objects.h"
#include "stage/stage_map.h"
#include "frame/sheet_slots.h"
#include "stage/stage_math.h"
#include "stage_fixture.h"

namespace {

// The map and ChipDamage are zeroed after ClearStage, so every test starts with empty chips and no
// damage. The 30 by 20 size puts the right and bottom edge cases at pixels 960 and 640.
class StageMapTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        BuildTrigTables();
        SeedRandom(99);
        ClearStage();
        std::memset(&StageMap, 0, sizeof StageMap);
        std::memset(ChipDamage, 0, sizeof ChipDamage);
        StageMap.SizeX = 30;
        StageMap.SizeY = 20;
    }
    static void Put(int c, int r, int chip) { SetMapChip(c, r, chip); }
    static void Row(int r, int c0, int c1, int chip) {
        for (int c = c0; c <= c1; ++c) Put(c, r, chip);
    }
    // A record with state 0 counts as free whatever its kind field holds, so only live records of
    // the kind are counted.
    static int LiveEffects(int kind) {
        int n = 0;
        for (const ObjectRecord& e : EffectPool) n += e.state != 0 && e.kind == kind;
        return n;
    }
    // The whole map record as raw bytes, so a load or save can be compared byte for byte with a
    // file.
    static std::vector<unsigned char> Image() {
        const auto* p = reinterpret_cast<const unsigned char*>(&StageMap);
        return {p, p + sizeof StageMap};
    }
};

TEST_F(StageMapTest, HitTestModesAndEdges) {
    Put(0, 3, 1);
    Put(29, 3, 1);
    Put(5, 5, ChipBossDoor);
    Put(5, 6, 7);
    Put(8, 5, 7);
    Put(9, 5, ChipBossDoor);
    Put(12, 5, 212);
    Put(15, 5, 3);
    Put(15, 6, ChipConveyorRight);
    Put(16, 5, ChipConveyorLeft);
    Put(4, 19, 1);
    Put(20, 0, 1);
    // Each case gives a box centre, a full size, a vertical offset dy and a mode. Mode 0 reports 2
    // on a solid. Mode 1 also reports the boss door as -1. Mode 2 reports barrier chip 212 as -2
    // and ignores the door. Modes 3 and 4 report only their own conveyor, as -3 and -4, and ignore
    // solids. Modes 5 and 6 deal damage and report 0. The first chip found decides: the door at
    // column 5 row 5 comes before the solid below it, and the solid in column 8 comes before the
    // door in column 9.
    const struct {
        const char* name;
        int x, y, w, h, dy, mode, result;
    } cases[] = {
        {"solid", 16, 112, 20, 20, 0, 0, 2},
        {"empty", 80, 20, 20, 20, 0, 0, 0},
        {"x - w/2 in -31..-1 is column 0", 5, 112, 20, 20, 0, 0, 2},
        {"a box wholly in x -20..-1 still reads column 0", -10, 112, 20, 20, 0, 0, 2},
        {"a box wholly in y -20..-1 still reads row 0", 656, -10, 20, 20, 0, 0, 2},
        {"right edge past SizeX finds nothing", 951, 112, 20, 20, 0, 0, 0},
        {"right edge on the last column", 950, 112, 20, 20, 0, 0, 2},
        {"bottom edge past SizeY finds nothing", 144, 631, 20, 20, 0, 0, 0},
        {"bottom edge on the last row", 144, 630, 20, 20, 0, 0, 2},
        {"dy moves the box", 16, 80, 20, 20, 32, 0, 2},
        {"door before the solid below it", 176, 192, 20, 60, 0, 1, -1},
        {"solid in an earlier column wins", 288, 176, 40, 20, 0, 1, 2},
        {"barrier", 400, 176, 20, 20, 0, 2, -2},
        {"door is nothing to mode 2", 176, 176, 20, 20, 0, 2, 0},
        {"right conveyor ignores the solid", 496, 192, 20, 60, 0, 3, -3},
        {"left conveyor", 528, 176, 20, 20, 0, 4, -4},
        {"right conveyor finds no left one", 528, 176, 20, 20, 0, 3, 0},
        {"damage modes report nothing", 16, 112, 20, 20, 0, 5, 0},
        {"unknown mode", 16, 112, 20, 20, 0, 9, 0},
        {"huge box wraps without harm", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0},
    };
    // Worked edges: x 5 with w 20 gives a left edge of -5, which still reads column 0. x 950 ends
    // at pixel 959 in column 29. x 951 reaches pixel 960, which is column 30, past SizeX 30, and
    // then the whole box reports nothing.
    for (const auto& c : cases)
        EXPECT_EQ(MapHitTest(c.x, c.y, c.w, c.h, c.dy, c.mode), c.result) << c.name;

    // A negative width reads as no columns, so no chip can be hit.
    StageMap.SizeX = -1;
    EXPECT_EQ(MapHitTest(16, 112, 20, 20, 0, 0), 0);
    StageMap.SizeX = 121;  // as 120: the solid is found
    EXPECT_EQ(MapHitTest(16, 112, 20, 20, 0, 0), 2);
}

// The mover is 20 by 54 and centred, so its bottom edge is y + 27 and its side edges are x ± 10.
TEST_F(StageMapTest, CollisionResponse) {
    Row(4, 0, 29, 1);  // floor: pixels 128..159
    Put(10, 2, 1);     // a wall chip at x 320..351, y 64..95
    Put(10, 3, 1);
    struct Case {
        const char* name;
        float x, y;
        int oldX, oldY, result;
        float outX, outY;
    };
    // The results these cases show are 0 for no contact, 1 for landed and 9 for blocked by the
    // wall. Landing sets y so the bottom edge rests on the floor's first pixel: 101 + 27 = 128. A
    // wall push sets the box edge against the chip: moving right, x 310 ends the box at 320;
    // moving left, x 362 starts it at 352. A box that already overlapped the wall at its old x
    // keeps its new x, though the result still reports the wall.
    const Case cases[] = {
        {"falls onto row 4", 100, 105, 100, 90, 1, 100, 101},
        {"no contact", 100, 60, 100, 50, 0, 100, 60},
        {"no motion inside a wall", 330, 80, 330, 80, 0, 330, 80},
        {"walks right into the wall", 315, 80, 305, 80, 9, 310, 80},
        {"walks left into the wall", 356, 80, 366, 80, 9, 362, 80},
        {"already embedded: not pushed sideways", 334, 80, 330, 80, 9, 334, 80},
        {"wall and floor in one move: landed", 315, 106, 305, 90, 1, 310, 101},
    };
    for (const Case& c : cases) {
        float x = c.x, y = c.y;
        EXPECT_EQ(MoveWithMapCollision(&x, &y, c.oldX, c.oldY, 20, 54, 0), c.result) << c.name;
        EXPECT_EQ(x, c.outX) << c.name;
        EXPECT_EQ(y, c.outY) << c.name;
    }
    // A ceiling: the top edge ends on the row after the chip.
    Row(8, 0, 29, 1);  // pixels 256..287
    // Moving up from y 330 to 310 puts the top edge at 283, inside row 8. The push sets y to 315,
    // so the top edge is 288 and the result is 4.
    float x = 100, y = 310;
    EXPECT_EQ(MoveWithMapCollision(&x, &y, 100, 330, 20, 54, 0), 4);
    EXPECT_EQ(y, 315.0f);
}

// Chip 16 takes light blows (mode 5) and breaks on the 12th. Chip 57 breaks on the first heavy
// blow (mode 6). Chip 5 never breaks.
TEST_F(StageMapTest, BreakingChips) {
    Put(3, 3, 16);
    Put(6, 6, 57);
    Put(9, 9, 5);  // solid, never breaks
    const int32_t score = CurrentRunRecord.score;
    // A 14-pixel box at 112,112 covers only column 3, row 3. Damage is kept in ChipDamage at
    // column + 120 × row, a stride of 120 even though this map is 30 wide.
    for (int i = 0; i < 11; ++i) MapHitTest(112, 112, 14, 14, 0, 5);
    EXPECT_EQ(MapChip(3, 3), 16);
    EXPECT_EQ(ChipDamage[3 + 120 * 3], 11);
    MarkDrawsHere();
    // The break uses 13 draws, makes four kind-32 pieces and one kind-31 record, adds 50 to the
    // score and sets the chip to 0.
    MapHitTest(112, 112, 14, 14, 0, 5);  // the 12th light blow
    EXPECT_EQ(Draws(), 13);
    EXPECT_EQ(MapChip(3, 3), 0);
    EXPECT_EQ(LiveEffects(32), 4);
    EXPECT_EQ(LiveEffects(31), 1);
    EXPECT_EQ(EffectPool[0].value, 16);  // the pieces show the broken chip
    // The pieces spread around the chip centre at 112,112: the first at x 120, the fourth at y 112
    // and the fifth at x 112.
    EXPECT_EQ(EffectPool[0].x, 120.0f);
    EXPECT_EQ(EffectPool[3].y, 112.0f);
    EXPECT_EQ(EffectPool[4].x, 112.0f);
    EXPECT_EQ(CurrentRunRecord.score, score + 50);
    EXPECT_EQ(ProgressBlock.MiracleFlags[10], 0);  // one breakable chip is left

    for (int i = 0; i < 300; ++i) MapHitTest(304, 304, 14, 14, 0, 6);
    EXPECT_EQ(MapChip(9, 9), 5);

    // Emptied so that only the second break's records are counted.
    ClearEffectPool();
    MapHitTest(208, 208, 14, 14, 0, 6);  // the first heavy blow breaks the last one
    EXPECT_EQ(MapChip(6, 6), 0);
    EXPECT_EQ(LiveEffects(32) + LiveEffects(31), 5);
    EXPECT_EQ(CurrentRunRecord.score, score + 100);
    // With no breakable chip left, the progress block's flag 10 is set, and the scan agrees that
    // none remain.
    EXPECT_EQ(ProgressBlock.MiracleFlags[10], 1);
    EXPECT_TRUE(NoBreakableChipsLeft());
}

// The chip breaks even with the pool full, but draws are made only for records that find a slot:
// 13 draws for five records, 6 for two, none for zero.
TEST_F(StageMapTest, DebrisDrawsOnlyForRecordsMade) {
    const struct { int freeSlots, draws, made; } cases[] = {{2048, 13, 5}, {2, 6, 2}, {0, 0, 0}};
    for (const auto& c : cases) {
        ClearEffectPool();
        // Marks the front of the pool as live, so only the last freeSlots records are free; made
        // counts just those.
        for (int i = 0; i < EffectPoolSize - c.freeSlots; ++i) EffectPool[i].state = 1;
        Put(3, 3, 34);
        // Damage is reset so each case breaks the chip with a single heavy blow.
        ChipDamage[3 + 120 * 3] = 0;
        MarkDrawsHere();
        MapHitTest(112, 112, 14, 14, 0, 6);
        EXPECT_EQ(Draws(), c.draws) << c.freeSlots;
        EXPECT_EQ(MapChip(3, 3), 0) << "the chip breaks even with a full pool";
        int made = 0;
        for (int i = EffectPoolSize - c.freeSlots; i < EffectPoolSize; ++i) made += EffectPool[i].state != 0;
        EXPECT_EQ(made, c.made) << c.freeSlots;
    }
}

// Sizes clamp to 0..120 at both ends. The lap group and site point counts clamp at 8, and 255 also
// reads as 8. An enemy kind of 8 or more reads as 0, while 7 is kept. An area kind above 2 reads
// as 0.
TEST_F(StageMapTest, AccessorsClampOutsideValues) {
    const struct { int32_t in, out; } sizes[] = {{-1, 0}, {0, 0}, {120, 120}, {121, 120}, {INT32_MAX, 120}, {INT32_MIN, 0}};
    for (const auto& s : sizes) {
        StageMap.SizeX = s.in;
        StageMap.SizeY = s.in;
        EXPECT_EQ(MapSizeX(), s.out) << s.in;
        EXPECT_EQ(MapSizeY(), s.out) << s.in;
    }
    StageMap.LapGroupCounts[7][0] = 9;
    StageMap.SitePointCounts[2][7] = 255;
    StageMap.SitePointCounts[2][6] = 8;
    StageMap.GroupEnemyKinds[1][1] = 8;
    StageMap.GroupEnemyKinds[1][2] = 255;
    StageMap.GroupEnemyKinds[1][3] = 7;
    EXPECT_EQ(MapLapGroupCount(7), 8);
    EXPECT_EQ(MapSitePointCount(2, 7), 8);
    EXPECT_EQ(MapSitePointCount(2, 6), 8);
    EXPECT_EQ(MapGroupEnemyKind(1, 1), 0);
    EXPECT_EQ(MapGroupEnemyKind(1, 2), 0);
    EXPECT_EQ(MapGroupEnemyKind(1, 3), 7);
    MapSitePoint p{};
    for (int kind : {0, 1, 2, 3, 255}) {
        p.areaKind = static_cast<uint8_t>(kind);
        EXPECT_EQ(MapAreaKind(p), kind > 2 ? 0 : kind);
    }
}

// Column 10 and row 10 lie outside a 10 by 10 map. The breakable scan stays within SizeX by SizeY,
// so it finds nothing, and with SizeX 0 there are no cells to scan.
TEST_F(StageMapTest, BreakableScanAndHazardsStayInsideTheMap) {
    StageMap.SizeX = 10;
    StageMap.SizeY = 10;
    Put(10, 2, 16);  // outside the map
    Put(2, 10, 35);
    EXPECT_TRUE(NoBreakableChipsLeft());
    std::memset(StageMap.Chips, 0, sizeof StageMap.Chips);
    StageMap.SizeX = 0;
    EXPECT_TRUE(NoBreakableChipsLeft());

    // SpawnTileObjects turns chip 192 into hazard records without drawing any random numbers, and
    // every hostile record ends up a hazard.
    std::memset(StageMap.Chips, 192, sizeof StageMap.Chips);
    StageMap.SizeX = StageMap.SizeY = 120;
    HostilePool[0].speed = 5;  // a spawn clears its record first
    MarkDrawsHere();
    SpawnTileObjects();
    EXPECT_EQ(Draws(), 0);
    for (int i = 0; i < HostilePoolSize; ++i) ASSERT_EQ(HostilePool[i].kind, HostileKindHazard);
    // Each hazard is a fresh record at its chip's centre, 16,16 for cell 0,0, with speed cleared,
    // group 255 and value 999999. Cells are taken down each column first: record 1 is at y 48, and
    // record 120 starts column 1 at x 48.
    const ObjectRecord& first = HostilePool[0];
    EXPECT_EQ(first.state, 1);
    EXPECT_EQ(first.x, 16.0f);
    EXPECT_EQ(first.y, 16.0f);
    EXPECT_EQ(first.speed, 0.0f);
    EXPECT_EQ(first.group, 255);
    EXPECT_EQ(first.value, 999999);
    EXPECT_EQ(HostilePool[1].y, 48.0f);  // column by column
    EXPECT_EQ(HostilePool[120].x, 48.0f);
    EXPECT_EQ(HostilePool[511].index, 511);
    EXPECT_EQ(MapChip(0, 0), 192);  // the chip stays
}

// A map file holds the raw 30984 bytes of StageMap and is named by a two-digit stage number.
// Loading also clears ChipDamage, and saving writes the same bytes back.
TEST_F(StageMapTest, LoadAndSaveKeepTheFileBytes) {
    MakeDir("MapData");
    std::vector<unsigned char> full(30984);
    for (std::size_t i = 0; i < full.size(); ++i) full[i] = static_cast<unsigned char>(i * 37 + i / 251);
    WriteBytes("MapData/03.vxe", full);
    ChipDamage[5] = 9;
    LoadStageMap(3);
    EXPECT_EQ(Image(), full);
    EXPECT_EQ(ChipDamage[5], 0);
    SaveStageMap(4);
    EXPECT_EQ(ReadBytes("MapData/04.vxe"), full);

    // A short file fills the front of the map and leaves the rest zero, and a long one is cut at
    // 30984 bytes. Either way a save writes exactly 30984 bytes.
    const struct { std::size_t size; } lengths[] = {{0}, {1}, {30983}, {40000}};
    for (const auto& l : lengths) {
        std::vector<unsigned char> bytes(l.size);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i % 253 + 1);
        WriteBytes("MapData/05.vxe", bytes);
        ChipDamage[5] = 9;
        LoadStageMap(5);
        EXPECT_EQ(ChipDamage[5], 0) << l.size;
        std::vector<unsigned char> expected(30984, 0);
        if (!bytes.empty()) std::memcpy(expected.data(), bytes.data(), std::min<std::size_t>(l.size, 30984));
        EXPECT_EQ(Image(), expected) << l.size;
        SaveStageMap(5);
        EXPECT_EQ(ReadBytes("MapData/05.vxe"), expected) << l.size;
    }

    // Missing file or a folder in its place: an empty map, the damage kept.
    MakeDir("MapData/00.vxe");
    // Stage 0 finds a folder named 00.vxe, and stage 7 finds no file. Both zero the map that was
    // loaded from file 03, but leave ChipDamage as it was.
    for (int stage : {0, 7}) {
        LoadStageMap(3);
        ChipDamage[5] = 9;
        LoadStageMap(stage);
        EXPECT_EQ(Image(), std::vector<unsigned char>(30984, 0)) << stage;
        EXPECT_EQ(ChipDamage[5], 9) << stage;
    }
    EXPECT_EQ(FileCount(), 3);  // no temporary left behind
}

// SaveStageMap creates no folder, so without MapData nothing is written.
TEST_F(StageMapTest, SaveIntoAMissingFolderWritesNothing) {
    StageMap.Chips[0] = 5;
    SaveStageMap(0);
    EXPECT_EQ(FileCount(), 0);
    EXPECT_FALSE(Exists("MapData"));
}

// In the map editor the site points at index Lap are drawn. The used point at 64,64 shows a box
// over pixel 70,70, even in slot 5, past its group's count. The points with extreme coordinates
// and radii must still draw and leave the frame finished.
TEST_F(StageMapTest, EditorPointsDrawnAndHugeValuesEndInTheFrame) {
    SceneId = SceneMapEditor;
    StageMap.SizeX = 20;
    StageMap.SizeY = 15;
    Lap = 2;
    MapSitePoint& p = StageMap.SitePoints[2][0][5];  // used beyond its group's count
    p.used = 1;
    p.x = 64;
    p.y = 64;
    p.areaKind = 3;  // not drawn
    p.areaX = 400;
    p.areaY = 300;
    p.areaRx = 50;
    MapSitePoint& huge = StageMap.SitePoints[2][1][0];
    huge.used = 1;
    huge.x = INT32_MAX;
    huge.y = INT32_MIN;
    huge.areaKind = 2;
    huge.areaX = INT32_MIN;
    huge.areaY = INT32_MAX;
    huge.areaRx = 1 << 30;
    huge.areaRy = INT32_MAX;
    MapSitePoint& box = StageMap.SitePoints[2][2][0];
    box.used = 1;
    box.areaKind = 1;
    box.x = INT32_MIN;
    box.areaX = INT32_MAX;
    box.areaRx = INT32_MIN;
    box.areaY = INT32_MIN;
    box.areaRy = INT32_MAX;
    CameraX = 0;
    CameraY = 0;
    ClearDrawScreen();
    DrawStageMap(0, 0);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    ScreenFlip();
    const uint32_t* screen = headless::FrontScreen();
    EXPECT_NE(screen[70 * 640 + 70] & 0xffffff, 0u);  // the point's box
    EXPECT_EQ(screen[300 * 640 + 400] & 0xffffff, 0u) << "the unknown area kind is drawn";

    SceneId = SceneStage;  // outside the editor no points
    ClearDrawScreen();
    DrawStageMap(0, 0);
    ScreenFlip();
    EXPECT_EQ(headless::FrontScreen()[70 * 640 + 70] & 0xffffff, 0u);
}

}  // namespace

namespace {

// A 32 x 32 graph of one colour, cut from the back screen.
int SolidGraph(int r, int g, int b) {
    // Clears the back screen first, so it must run before any drawing that a test wants to keep.
    ClearDrawScreen();
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    DrawBox(0, 0, 32, 32, GetColor(r, g, b), 1);
    const int graph = MakeGraph(32, 32);
    GetDrawScreenGraph(0, 0, 32, 32, graph);
    return graph;
}

// Chip 80 is drawn with chip 81 blended over it according to SceneFrame, and at frame 4 red and
// blue are each near half. Gate chip 210 draws at alpha 96, and chip 5 draws opaque. Each chip
// lands at 32 × column less CameraX 10, and the second argument, -5, moves everything down 5
// pixels.
TEST_F(StageMapTest, ChipsDrawnWithTheirBlendAndShift) {
    SheetHandles[SheetBlock][80] = SolidGraph(255, 0, 0);
    SheetHandles[SheetBlock][81] = SolidGraph(0, 0, 255);
    SheetHandles[SheetBlock][5] = SolidGraph(255, 255, 255);
    SheetHandles[SheetBlock][210] = SolidGraph(255, 255, 255);
    Put(1, 1, 80);
    Put(3, 1, 210);
    Put(5, 1, 5);
    SceneFrame = 4;  // first frame of the pair, the next one half faded in
    CameraX = 10;
    ClearDrawScreen();
    DrawStageMap(0, -5);  // a shake of +5
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    ScreenFlip();
    const uint32_t* s = headless::FrontScreen();
    auto at = [&](int x, int y) { return s[y * 640 + x] & 0xffffff; };
    const uint32_t mixed = at(32 + 16 - 10, 32 + 16 + 5);
    EXPECT_NEAR(static_cast<int>(mixed >> 16), 128, 2);
    EXPECT_NEAR(static_cast<int>(mixed & 0xff), 127, 2);
    EXPECT_NEAR(static_cast<int>(at(96 + 16 - 10, 48 + 5) >> 16), 96, 2);  // open gate: alpha 96
    EXPECT_EQ(at(160 + 16 - 10, 48 + 5), 0xffffffu);
    EXPECT_EQ(at(160 + 16 - 10, 32 + 2), 0u) << "shifted down by the shake";
    // Pixel 182 is one past chip 5's right edge, 160 + 31 - 10.
    EXPECT_EQ(at(160 + 31 - 10 + 1, 48), 0u);
}

}  // namespace
