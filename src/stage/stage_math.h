// The stage's small arithmetic: 32-bit wrapping sums and products, float-to-integer
// truncation as the original processor did it, trail stores, angle-table indices,
// sprite-sheet cells with their bounds, the boss record, and float rounding.
#pragma once

#include <cstdint>

#include "frame/trig_random.h"
#include "stage/stage_pools.h"

// Two's-complement 32-bit arithmetic, without undefined overflow.
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// TruncToI32 (float to integer as the processor did it) comes with the frame's trig_random.h.

// A trail entry keeps the low 16 bits of the truncated position.
constexpr int16_t StoreTrail(float v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(TruncToI32(v))));
}

// Index of a 256-step angle into CosTable / SinTable.
constexpr int Dir(uint8_t angle) { return angle; }

// Every arithmetic result is rounded to single precision: Single(double(x) * 0.65).
constexpr float Single(double v) { return static_cast<float>(v); }
// x times a constant written as a double, the product rounded once.
constexpr float MulConst(float x, double c) { return static_cast<float>(static_cast<double>(x) * c); }

// Graph handle of cell `frame` of sheet `slot`, or -1 (no graph) when the slot is not in
// the sheet table or the frame is not in the sheet.
int SheetCell(int slot, int frame);

// The boss's record: BossIndex below 512 and its slot a live stage boss (spawnMode 2);
// else none.
ObjectRecord* BossRecord();

// The two points truncated to whole pixels first; their DistanceSquared below r * r.
bool InRadius(float x0, float y0, float x1, float y1, int32_t r);
