// Angle tables and the MT19937 generator with its 1998 seeding.
#include "frame/trig_random.h"

#include <cmath>

float CosTable[256];
float SinTable[256];
uint16_t AtanTable[513];
const uint16_t OctantBase[8] = {0, 128, 256, 128, 64, 64, 192, 192};
RandomState Random;

// Like AngleStep, from pi taken as 3.141592; replays depend on both bit for bit.
// They stay double: each product is formed from them and then rounded to single precision,
// and a float constant would round first and move 23 of the angles by a bit.
static const double AtanScale = 40.743673908005874;

void BuildTrigTables() {
    for (int a = 0; a < 256; ++a) {
        // The angle is rounded to single precision before its sine and cosine are taken.
        const float theta = static_cast<float>(a * AngleStep);
        SinTable[a] = -256.0f * static_cast<float>(std::sin(static_cast<double>(theta)));
        CosTable[a] = 256.0f * static_cast<float>(std::cos(static_cast<double>(theta)));
    }
    SinTable[64] = -256.0f;
    SinTable[192] = 256.0f;
    CosTable[128] = -256.0f;
    for (int i = 0; i < 513; ++i) {
        const float ratio = static_cast<float>(i) * 0.001953125f;
        const float angle = static_cast<float>(std::atan(static_cast<double>(ratio)) * AtanScale);
        AtanTable[i] = static_cast<uint16_t>(angle);
    }
}

int32_t DistanceSquared(float x0, float y0, float x1, float y1) {
    const int32_t dx = TruncToI32(x0 - x1);
    const int32_t dy = TruncToI32(y0 - y1);
    // Wrapping like the 32-bit original for far-apart points, without overflow in C++.
    return static_cast<int32_t>(static_cast<uint32_t>(dx) * static_cast<uint32_t>(dx) +
                                static_cast<uint32_t>(dy) * static_cast<uint32_t>(dy));
}

uint8_t AngleOf(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int64_t dx = static_cast<int64_t>(x1) - x0;
    int64_t dy = static_cast<int64_t>(y1) - y0;
    int octant = 0;
    int sign = 1;
    if (dx < 0) {
        octant = 1;
        sign = -1;
        dx = -dx;
    }
    if (dy < 0) {
        octant += 2;
        sign = -sign;
        dy = -dy;
    }
    int64_t major = dx;
    int64_t minor = dy;
    if (dx < dy) {
        octant += 4;
        sign = -sign;
        major = dy;
        minor = dx;
    }
    if (major == 0) return 0;
    const int64_t index = minor * 512 / major;
    const int value = AtanTable[index] * sign + (OctantBase[octant] & 0xFF);
    return static_cast<uint8_t>(value & 0xFF);
}

void SeedRandom(uint32_t seed) {
    for (int i = 0; i < 624; ++i) {
        Random.mt[i] = seed & 0xFFFF0000u;
        seed = seed * 69069u + 1u;
        Random.mt[i] |= seed >> 16;
        seed = seed * 69069u + 1u;
    }
    Random.seeded = 1;
    RegenerateRandomWords();
}

void RegenerateRandomWords() {
    uint32_t* mt = Random.mt;
    mt[624] = mt[0];
    for (int k = 0; k < 624; ++k) {
        const uint32_t y = (mt[k] & 0x80000000u) | (mt[k + 1] & 0x7FFFFFFFu);
        const int far = k + 397 < 624 ? k + 397 : k + 397 - 624;
        mt[k] = mt[far] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
        // The last word pairs with the already updated first one.
        if (k == 622) mt[624] = mt[0];
    }
    for (int k = 0; k < 624; ++k) {
        uint32_t y = mt[k];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        Random.output[k] = y;
    }
    Random.readIndex = 0;
}

uint32_t NextRandomWord() {
    if (Random.readIndex >= 624) RegenerateRandomWords();
    return Random.output[Random.readIndex++];
}

int32_t SRand(int32_t seed) {
    SeedRandom(static_cast<uint32_t>(seed));
    return 0;
}

int32_t GetRand(int32_t max) {
    const uint64_t r = NextRandomWord();
    // max + 1 in 32 bits: a max of -1 gives a range of 0 and so 0, never a whole word.
    const uint64_t range = static_cast<uint32_t>(max) + 1u;
    return static_cast<int32_t>((r * range) >> 32);
}
