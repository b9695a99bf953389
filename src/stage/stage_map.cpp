/*
 * Holds the map file image StageMap and the damage of each cell. It reads and writes the map file
 * and tests boxes against the chips. LoadStageMap fills the image byte for byte. The accessors
 * clamp stored sizes, counts and kinds before any loop uses them. MapHitTest scans the chips under
 * a box; in modes 5 and 6 it damages and breaks chips, adding to CurrentRunRecord.score.
 * MoveWithMapCollision calls it in mode 0 to snap a moved box back to a chip edge.
 * SpawnTileObjects issues one boss attack per hazard chip.
 */
#include "stage/stage_map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/miracles.h"
#include "frame/game_files.h"
#include "frame/resource_table.h"
#include "platform/DxLib.h"
#include "stage/attack_objects.h"
#include "stage/effects.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"

StageMapImage StageMap;
uint8_t ChipDamage[MapMaxSize * MapMaxSize];

namespace {

constexpr int ChipBreakDamage = 12;
constexpr int ChipBreakScore = 50;

// A negative or oversized size from a file becomes 0..120, so loops bounded by it stay inside
// Chips.
int ClampSize(int32_t size) { return std::clamp<int32_t>(size, 0, MapMaxSize); }
int ClampCount(uint8_t count) { return std::min<int>(count, 8); }

void FormatMapPath(char* path, std::size_t size, int32_t stage) {
    // Stage 3 gives "MapData\03.vxe" and stage 123 gives "MapData\123.vxe"; 32 bytes hold any
    // int32 stage.
    std::snprintf(path, size, "MapData\\%02d.vxe", static_cast<int>(stage));
}

// Integer division toward zero, as the position-to-cell rule wants.
int32_t CellOf(int32_t pixel) { return pixel / ChipPixels; }

}  // namespace

int32_t MapSizeX() { return ClampSize(StageMap.SizeX); }
int32_t MapSizeY() { return ClampSize(StageMap.SizeY); }

int MapLapGroupCount(int lap) {
    if (lap < 0 || lap >= MapLaps) return 0;
    return ClampCount(StageMap.LapGroupCounts[lap][0]);
}

int MapSitePointCount(int lap, int group) {
    if (lap < 0 || lap >= MapLaps || group < 0 || group >= MapGroups) return 0;
    return ClampCount(StageMap.SitePointCounts[lap][group]);
}

int MapGroupEnemyKind(int lap, int group) {
    if (lap < 0 || lap >= MapLaps || group < 0 || group >= MapGroups) return 0;
    const int kind = StageMap.GroupEnemyKinds[lap][group];
    return kind > 7 ? 0 : kind;
}

int MapAreaKind(const MapSitePoint& point) { return point.areaKind > 2 ? 0 : point.areaKind; }

int MapChip(int column, int row) {
    if (column < 0 || row < 0 || column >= MapSizeX() || row >= MapSizeY()) return 0;
    // The row stride is always 120, whatever SizeX says.
    return StageMap.Chips[column + MapMaxSize * row];
}

void SetMapChip(int column, int row, int chip) {
    // Checks only the 120-by-120 array, so a cell beyond the map's current size can still be set.
    if (column < 0 || row < 0 || column >= MapMaxSize || row >= MapMaxSize) return;
    StageMap.Chips[column + MapMaxSize * row] = static_cast<uint8_t>(chip);
}

void LoadStageMap(int32_t stage) {
    // Cleared first, so a short file leaves zeros after the bytes it held and a missing file
    // leaves an empty map.
    std::memset(&StageMap, 0, sizeof StageMap);
    char path[32];
    FormatMapPath(path, sizeof path, stage);
    std::FILE* file = OpenGameFile(path, "rb");
    if (!file) return;
    std::fread(&StageMap, 1, sizeof StageMap, file);
    // A folder opens on some hosts but cannot be read: treat it as a missing file.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        std::memset(&StageMap, 0, sizeof StageMap);
        return;
    }
    // ChipDamage is cleared only after a read without error; the early returns above keep it.
    std::memset(ChipDamage, 0, sizeof ChipDamage);
}

void SaveStageMap(int32_t stage) {
    char path[32];
    FormatMapPath(path, sizeof path, stage);
    const PlainFilePiece piece{&StageMap, sizeof StageMap};
    SavePlainFile(path, &piece, 1);
}

// The box is centred on (x, y), w by h, shifted down by dy. Example: x 100 and w 32 give columns
// (100-16)/32 = 2 through (100+16-1)/32 = 3. Cells are visited column by column, and the first
// chip that decides gives the result; 0 if none does.
int32_t MapHitTest(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dy, int32_t mode) {
    const int32_t halfW = w / 2, halfH = h / 2;
    const int32_t c0 = CellOf(WrapSub(x, halfW));
    const int32_t c1 = CellOf(WrapSub(WrapAdd(x, halfW), 1));
    const int32_t r0 = CellOf(WrapAdd(WrapSub(y, halfH), dy));
    const int32_t r1 = CellOf(WrapAdd(WrapSub(WrapAdd(y, halfH), 1), dy));
    // A box whose right or bottom cell lies past the map, or whose far corner is left of or above
    // it, gives 0 with no chip looked at.
    if (c1 >= MapSizeX() || c1 < 0 || r1 >= MapSizeY() || r1 < 0) return 0;
    // Cells left of or above the map are empty and never decide.
    for (int32_t c = std::max(c0, 0); c <= c1; ++c) {
        for (int32_t r = std::max(r0, 0); r <= r1; ++r) {
            const int chip = StageMap.Chips[c + MapMaxSize * r];
            const bool solid = chip >= 1 && chip <= ChipSolidLast;
            switch (mode) {
            case 0:
                if (solid) return 2;
                break;
            case 1:
                if (chip == ChipBossDoor) return -1;
                if (solid) return 2;
                break;
            case 2:
                if (chip >= ChipBarrierFirst && chip <= ChipBarrierLast) return -2;
                if (solid) return 2;
                break;
            case 3:
                if (chip == ChipConveyorRight) return -3;
                break;
            case 4:
                if (chip == ChipConveyorLeft) return -4;
                break;
            case 5:
            case 6: {
                if (!solid) break;
                uint8_t& damage = ChipDamage[c + MapMaxSize * r];
                // Every solid chip takes damage: 1 in mode 5, 12 in mode 6. Only breakable chips
                // break, at 12 or more, so mode 5 breaks one on its twelfth hit.
                damage = static_cast<uint8_t>(damage + (mode == 5 ? 1 : ChipBreakDamage));
                if (!IsBreakableChip(chip) || damage < ChipBreakDamage) break;
                SpawnChipDebris(c, r);
                PlaySoundEffect(SeBlock, 1);
                CurrentRunRecord.score = WrapAdd(CurrentRunRecord.score, ChipBreakScore);
                StageMap.Chips[c + MapMaxSize * r] = 0;
                // Checked after each break, so the miracle unlocks on the break that clears the
                // last breakable chip.
                if (NoBreakableChipsLeft()) UnlockMiracle(MiracleAllChipsBroken);
                break;
            }
            default:
                break;
            }
        }
    }
    return 0;
}

namespace {

// Mode 0 returns only 0 or 2.
bool Blocked(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dy) {
    return MapHitTest(x, y, w, h, dy, 0) > 1;
}

int Sign(float v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace

// Resolves x first, testing the new x at the old y, then tests the full new position for y.
int32_t MoveWithMapCollision(float* x, float* y, int32_t oldX, int32_t oldY, int32_t w, int32_t h,
                             int32_t dy) {
    float nx = *x, ny = *y;
    if (!Blocked(TruncToI32(nx), TruncToI32(ny), w, h, dy)) return 0;
    const float dx = nx - static_cast<float>(oldX);
    const float dv = ny - static_cast<float>(oldY);
    // Blocked without having moved: left where it is, reporting 0.
    if (dx == 0 && dv == 0) return 0;
    const int sx = Sign(dx), sv = Sign(dv);
    const float halfW = Single(static_cast<double>(w) * 0.5);  // the exact half here
    int32_t result = 0;

    if (Blocked(TruncToI32(nx), oldY, w, h, dy)) {
        result = 9;
        // x is snapped only when the old position was free; otherwise it keeps the blocked x and
        // still reports 9.
        const bool wasFree = !Blocked(oldX, oldY, w, h, dy);
        if (sx == 1 && wasFree) {
            // Example moving right, w 32, nx 100: cell (100+16)/32 = 3, and nx becomes 96 - 16 =
            // 80, putting the right edge on the cell's left edge.
            const int32_t c = CellOf(WrapAdd(TruncToI32(nx), w / 2));
            nx = static_cast<float>(WrapMul(c, ChipPixels)) - halfW;
        } else if (sx == -1 && wasFree) {
            const int32_t c = CellOf(WrapSub(TruncToI32(nx), w / 2));
            // Example moving left, w 32, nx 100: cell (100-16)/32 = 2, and nx becomes 64 + 16 + 32
            // = 112, putting the left edge on the cell's right edge.
            nx = static_cast<float>(WrapMul(c, ChipPixels)) + halfW + 32;
        }
    }

    if (Blocked(TruncToI32(nx), TruncToI32(ny), w, h, dy)) {
        if (sv == 1) {
            // Example landing, h 32, dy 0, ny 100: row (100+16)/32 = 3, and ny becomes 96 - 16 =
            // 80, with the bottom on the row's top.
            const int32_t r = CellOf(WrapAdd(WrapAdd(TruncToI32(ny), h / 2), dy));
            ny = static_cast<float>(WrapSub(WrapSub(WrapMul(r, ChipPixels), h / 2), dy));
            result = 1;
        } else if (sv == -1) {
            const int32_t r = CellOf(WrapAdd(WrapSub(TruncToI32(ny), h / 2), dy));
            ny = static_cast<float>(WrapSub(WrapAdd(WrapAdd(WrapMul(r, ChipPixels), h / 2), 32), dy));
            result = 4;
        }
    }
    *x = nx;
    *y = ny;
    // A vertical hit replaces 9, so a box struck both sideways and vertically reports only 1 or 4.
    // With no vertical motion, 9 stays.
    return result;
}

// Only cells inside the clamped size count; breakable chips stored beyond it are ignored.
bool NoBreakableChipsLeft() {
    const int sizeX = MapSizeX(), sizeY = MapSizeY();
    for (int c = 0; c < sizeX; ++c)
        for (int r = 0; r < sizeY; ++r)
            if (IsBreakableChip(StageMap.Chips[c + MapMaxSize * r])) return false;
    return true;
}

void SpawnTileObjects() {
    const int sizeX = MapSizeX(), sizeY = MapSizeY();
    for (int c = 0; c < sizeX; ++c) {
        for (int r = 0; r < sizeY; ++r) {
            const int chip = StageMap.Chips[c + MapMaxSize * r];
            // Each hazard spawns as boss attack 2 from an otherwise zero record at the chip's
            // top-left. The column-major scan fixes the spawn order.
            if (chip < ChipHazardFirst || chip > ChipHazardLast) continue;
            ObjectRecord source{};
            source.x = static_cast<float>(c * ChipPixels);
            source.y = static_cast<float>(r * ChipPixels);
            SpawnBossAttack(2, &source, 0);
        }
    }
}
