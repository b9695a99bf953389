// The stage's tile map: the 30,984-byte map file image StageMap with the damage of its
// chips, reading and writing "MapData\NN.vxe", the box test against the chips with
// chip breaking, the collision response and the fixed hazards it places. Its drawing,
// DrawStageMap, is map_draw.cpp's.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MapMaxSize = 120;     // chips per side
constexpr int MapLaps = 8;
constexpr int MapGroups = 8;        // site groups per lap
constexpr int MapPlaces = 8;        // site points per group
constexpr int ChipPixels = 32;

// One site point: the top-left of the chosen chip and its site's territory.
struct MapSitePoint {
    uint8_t used;
    uint8_t padding0[3];  // written back as read
    int32_t x, y;
    uint8_t areaKind;     // 0 circle, 1 box, 2 ring
    uint8_t padding1[3];
    int32_t areaX, areaY;
    int32_t areaRx, areaRy;
};
static_assert(sizeof(MapSitePoint) == 32);
static_assert(offsetof(MapSitePoint, areaKind) == 12);
static_assert(offsetof(MapSitePoint, areaRy) == 28);

// The file's image, byte for byte. Values are kept exactly as read (so a save gives back
// the same bytes); code reads them through the clamping accessors below.
struct StageMapImage {
    int32_t SizeX, SizeY;
    uint8_t Chips[MapMaxSize * MapMaxSize];  // column c, row r at c + 120 r
    uint8_t SitePointCounts[MapLaps][MapGroups];
    uint8_t LapGroupCounts[MapLaps][MapGroups];  // [lap][0] only
    uint8_t GroupEnemyKinds[MapLaps][MapGroups];
    MapSitePoint SitePoints[MapLaps][MapGroups][MapPlaces];
};
static_assert(sizeof(StageMapImage) == 30984);
static_assert(offsetof(StageMapImage, Chips) == 8);
static_assert(offsetof(StageMapImage, SitePointCounts) == 14408);
static_assert(offsetof(StageMapImage, LapGroupCounts) == 14472);
static_assert(offsetof(StageMapImage, GroupEnemyKinds) == 14536);
static_assert(offsetof(StageMapImage, SitePoints) == 14600);

extern StageMapImage StageMap;
// Damage taken by each cell, indexed like Chips; cleared by every read of a map file.
extern uint8_t ChipDamage[MapMaxSize * MapMaxSize];

// Chip numbers with a meaning of their own.
constexpr int ChipSolidLast = 191;
constexpr int ChipBreakableRow1 = 16;        // the breakable chips, by their place in the
constexpr int ChipBreakableRow2Left = 34;    // "block" sheet's rows of 16
constexpr int ChipBreakableRow2Right = 35;
constexpr int ChipBreakableRow3 = 57;
constexpr int ChipGateClosed = 64;      // 64..66
constexpr int ChipGateOpen = 208;       // 208..210
constexpr int ChipConveyorRight = 80;
constexpr int ChipConveyorLeft = 84;
constexpr int ChipAnimatedFirst = 80;   // 80..95 cycle through four frames
constexpr int ChipAnimatedLast = 95;
constexpr int ChipArenaWall = 166;      // 166..169
constexpr int ChipStageHWall = 178;
constexpr int ChipHazardFirst = 192;    // 192..207: a fixed hazard each
constexpr int ChipHazardLast = 207;
constexpr int ChipBarrierFirst = 211;   // 211..214
constexpr int ChipBarrierLast = 214;
constexpr int ChipBossDoor = 215;
constexpr int ChipStageHWallOpen = 216;

// Map values as the game may use them: sizes 0..120, counts 0..8, enemy kinds 0..7
// (larger ones give 0), area kinds 0..2 (larger ones behave as a circle).
int32_t MapSizeX();
int32_t MapSizeY();
int MapLapGroupCount(int lap);
int MapSitePointCount(int lap, int group);
int MapGroupEnemyKind(int lap, int group);
int MapAreaKind(const MapSitePoint& point);
inline bool IsBreakableChip(int chip) {
    return chip == ChipBreakableRow1 || chip == ChipBreakableRow2Left || chip == ChipBreakableRow2Right ||
           chip == ChipBreakableRow3;
}
// The chip of an in-map cell; 0 outside the map.
int MapChip(int column, int row);
void SetMapChip(int column, int row, int chip);

// "MapData\NN.vxe". A missing or unreadable file leaves an empty map and keeps ChipDamage;
// a short one fills the leading bytes.
void LoadStageMap(int32_t stage);
// Replaces the file whole; silent when it cannot (the old file stays).
void SaveStageMap(int32_t stage);

// Results of MapHitTest by mode (0 solid, 1 boss door, 2 arena barrier, 3/4 conveyors,
// 5/6 light/heavy damage to the chips in the box).
int32_t MapHitTest(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dy, int32_t mode);
// Pushes a box that moved from (oldX, oldY) to (*x, *y) out of solid chips.
// 0 no contact, 1 landed, 4 struck a ceiling, 9 struck a wall.
int32_t MoveWithMapCollision(float* x, float* y, int32_t oldX, int32_t oldY, int32_t w, int32_t h,
                             int32_t dy);
bool NoBreakableChipsLeft();
// A fixed hazard on every chip 192..207 of the map, column by column.
void SpawnTileObjects();
// The visible chips shifted by minus the offsets, and in the editor the lap's site points.
void DrawStageMap(int32_t offsetX, int32_t offsetY);
