#include "draw_fixture.h"
#include "frame/frame_state.h"
#include "stage/radar.h"
#include "stage/stage_globals.h"

namespace {

using RadarTest = DrawTest;

int CountBlips(uint8_t kind) {
    int n = 0;
    for (const RadarBlip& b : RadarBlips) n += b.kind == kind;
    return n;
}

void PlaceHostile(int slot, uint8_t kind, float x, float y) {
    HostilePool[slot].state = 1;
    HostilePool[slot].kind = kind;
    HostilePool[slot].x = x;
    HostilePool[slot].y = y;
}

TEST_F(RadarTest, OffsetStaysInsideTheCircleAndPinsOutside) {
    // World point (250 + 10 bx, 220 + 10 by) from a camera at (1000, 2000).
    CameraX = 1000;
    CameraY = 2000;
    struct Case {
        int32_t x, y;  // world offset from the camera
        int32_t bx, by;
    } cases[] = {
        {750, 220, 50, 0},    // exactly 2500: stays
        {750, 230, 50, 0},    // 2501: onto the rim at angle 0
        {250, 720, 0, 50},    // 2500 straight down: stays
        {250, 820, 0, 50},    // far below: pinned
        {-350, 220, -50, 0},  // far left: pinned
        {250, -280, 0, -50},  // 2500 straight up: stays
        {245, 220, -1, 0},    // 24.5 radar pixels truncates to 24
        {-5, -5, -25, -22},   // the division rounds toward zero
        {600, 520, 35, 30},
    };
    for (const Case& c : cases) {
        const RadarBlip blip{1, 1000 + c.x, 2000 + c.y};
        int32_t bx = 0, by = 0;
        RadarOffset(blip, &bx, &by);
        EXPECT_EQ(bx, c.bx) << c.x << ", " << c.y;
        EXPECT_EQ(by, c.by) << c.x << ", " << c.y;
    }
    const RadarBlip diagonal{1, 1000 + 250 + 400, 2000 + 220 + 400};  // 40, 40: pinned at 45 degrees
    int32_t bx = 0, by = 0;
    RadarOffset(diagonal, &bx, &by);
    EXPECT_GT(bx, 30);
    EXPECT_EQ(bx, by);
    EXPECT_LE(bx * bx + by * by, 2500);
}

TEST_F(RadarTest, ListOrderAndWhatIsLeftOut) {
    Heroine.x = 10.9f;
    Heroine.y = -3.7f;
    StageNumber = 0;
    Lap = 3;
    PlaceHostile(0, 25, 0, 0);  // a fixed hazard
    PlaceHostile(4, 3, 40, 50);
    PlaceHostile(9, 31, 60, 70);
    HostilePool[9].spawnMode = 2;
    BossIndex = 9;
    BossPhase = 1;
    SiteTable[2].state = 4;
    SiteTable[5].state = 5;  // gone
    SiteTable[6].state = 1;
    ItemPool[0].state = 1;
    ItemPool[2].state = 1;  // after a free slot: not listed
    BuildRadarBlips();
    const uint8_t kinds[] = {1, 2, 5, 3, 3, 4, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(RadarBlips[i].kind, kinds[i]) << i;
    EXPECT_EQ(RadarBlips[0].x, 10);
    EXPECT_EQ(RadarBlips[0].y, -3);
    EXPECT_EQ(CountBlips(0), RadarBlipCount - 6);

    // A site enemy in a dead boss's slot is no boss.
    HostilePool[9].spawnMode = 0;
    BuildRadarBlips();
    EXPECT_EQ(RadarBlips[2].kind, 2);
    HostilePool[9].spawnMode = 2;

    Lap = 4;  // from lap 4 on, the partner is listed on stage A; on the other stages always
    BuildRadarBlips();
    EXPECT_EQ(CountBlips(1), 2);
    Lap = 0;
    StageNumber = 1;
    BossPhase = 0;
    BuildRadarBlips();
    EXPECT_EQ(CountBlips(1), 2);
    EXPECT_EQ(CountBlips(5), 0);
    ItemPool[0].state = 0;
    BuildRadarBlips();
    EXPECT_EQ(CountBlips(4), 0) << "an item after a free slot 0";
}

TEST_F(RadarTest, AFullListStopsWithoutAnEndEntry) {
    StageNumber = 1;
    for (int i = 0; i < HostilePoolSize; ++i) PlaceHostile(i, 2, 0, 0);
    SiteTable[0].state = 1;
    RadarBlips[RadarBlipCount - 1].kind = 9;
    BuildRadarBlips();
    EXPECT_EQ(CountBlips(1), 2);
    EXPECT_EQ(CountBlips(2), 512);
    EXPECT_EQ(CountBlips(3), 1);
    EXPECT_EQ(CountBlips(0), RadarBlipCount - 515);

    for (int i = 0; i < 80; ++i) SiteTable[i].state = 2;
    BuildRadarBlips();
    EXPECT_EQ(CountBlips(0), 0);
    EXPECT_EQ(CountBlips(3), RadarBlipCount - 514);
    EXPECT_EQ(RadarBlips[RadarBlipCount - 1].kind, 3);
}

TEST_F(RadarTest, BlipsDrawnInTheirColoursAndTheBossPulses) {
    CameraX = 0;
    CameraY = 0;
    RadarBlips[0] = {1, 250 + 100, 220 + 50};   // cyan at +10, +5
    RadarBlips[1] = {3, 250 - 200, 220};        // yellow at -20, 0
    RadarBlips[2] = {0, 250, 220};              // the end: nothing after it
    RadarBlips[3] = {4, 250, 220 + 100};
    ClearDrawScreen();
    DrawRadar(20);
    Show();
    EXPECT_EQ(Pixel(580 + 20 + 10, 60 + 5), 0x00ffffu);
    EXPECT_EQ(Pixel(579 + 20 + 10, 59 + 5), 0x00ffffu);
    EXPECT_EQ(Pixel(580 + 20 - 20, 60), 0xffff00u);
    EXPECT_NE(Pixel(580 + 20, 60 + 10), 0x00ff00u);

    RadarBlips[0] = {5, 250, 220};
    RadarBlips[1] = {0, 0, 0};
    SceneFrame = 32 * 10 + 16;  // radius 10, add 48
    ClearDrawScreen();
    DrawRadar(0);
    Show();
    EXPECT_EQ(Pixel(580, 60), 0xff0000u);
    EXPECT_EQ(Pixel(580 + 6, 60) >> 16, 48u);
    EXPECT_EQ(Pixel(580 + 14, 60) >> 16, 0u);
}

}  // namespace
