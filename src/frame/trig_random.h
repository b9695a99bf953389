// Table trigonometry on 256-step angles and the game's one random-number generator.
// Owns CosTable, SinTable, AtanTable, OctantBase and RandomState; every random draw
// of play goes through GetRand so that a replay's seed reproduces the run.
#pragma once

#include <cstdint>

// 0 right, 64 up, 128 left, 192 down; velocity = table[a] / 256 * speed.
extern float CosTable[256];
extern float SinTable[256];
extern uint16_t AtanTable[513];
extern const uint16_t OctantBase[8];

// A 256th of a turn in radians, from pi taken as 3.141592: the tables and every 256-step
// turn handed to the kit. Replays and pictures depend on it bit for bit; it stays double.
constexpr double AngleStep = 0.0245436875;

// Float to integer toward zero; NaN and values outside the 32-bit range give INT32_MIN,
// the processor's "integer indefinite", instead of undefined behaviour.
constexpr int32_t TruncToI32(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

void BuildTrigTables();
int32_t DistanceSquared(float x0, float y0, float x1, float y1);
// Clockwise on screen (0 right, 64 down): the opposite sense of the tables.
uint8_t AngleOf(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

struct RandomState {
    uint32_t mt[625];  // the last word holds a copy of mt[0] while regenerating
    uint32_t output[624];
    int32_t readIndex;
    int32_t seeded;
};
extern RandomState Random;

void SeedRandom(uint32_t seed);
void RegenerateRandomWords();
uint32_t NextRandomWord();
int32_t SRand(int32_t seed);
// 0..max inclusive; always takes exactly one word.
int32_t GetRand(int32_t max);
