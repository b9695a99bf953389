// Angle tables, AngleOf, DistanceSquared and the generator's exact sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "frame/trig_random.h"

TEST(TrigTables, KnownEntries) {
    BuildTrigTables();
    EXPECT_EQ(CosTable[0], 256.0f);
    EXPECT_FLOAT_EQ(CosTable[32], 181.01936f);
    EXPECT_FLOAT_EQ(SinTable[32], -181.0193f);
    EXPECT_EQ(SinTable[64], -256.0f);
    EXPECT_EQ(SinTable[192], 256.0f);
    EXPECT_EQ(CosTable[128], -256.0f);
    EXPECT_NE(CosTable[64], 0.0f);
    EXPECT_NEAR(CosTable[64], 8.04e-5f, 1e-6f);
    EXPECT_NEAR(SinTable[128], -1.61e-4f, 1e-6f);
    for (int i = 0; i <= 12; ++i) EXPECT_EQ(AtanTable[i], 0) << i;
    EXPECT_EQ(AtanTable[13], 1);
    EXPECT_EQ(AtanTable[256], 18);
    EXPECT_EQ(AtanTable[511], 31);
    EXPECT_EQ(AtanTable[512], 32);
}

// Each angle is a x the step in double, rounded once to single precision, and its sine and
// cosine are taken of that float. Either other rounding gives another table.
TEST(TrigTables, AngleIsTheDoubleProductRoundedOnceToSinglePrecision) {
    BuildTrigTables();
    const double step = 0.0245436875;
    int sinUnrounded = 0, cosUnrounded = 0, floatStepMoves = 0;
    for (int a = 0; a < 256; ++a) {
        const float theta = static_cast<float>(a * step);
        if (a != 64 && a != 128 && a != 192) {  // set exactly: KnownEntries
            EXPECT_EQ(SinTable[a], -256.0f * static_cast<float>(std::sin(static_cast<double>(theta)))) << a;
            EXPECT_EQ(CosTable[a], 256.0f * static_cast<float>(std::cos(static_cast<double>(theta)))) << a;
        }
        // The product never rounded: more than half the entries differ in the last bit.
        sinUnrounded += SinTable[a] != static_cast<float>(-256.0 * std::sin(a * step));
        cosUnrounded += CosTable[a] != static_cast<float>(256.0 * std::cos(a * step));
        // The step rounded to float before the multiply.
        floatStepMoves += theta != static_cast<float>(a * static_cast<double>(static_cast<float>(step)));
    }
    EXPECT_EQ(sinUnrounded, 145);
    EXPECT_EQ(cosUnrounded, 136);
    EXPECT_EQ(floatStepMoves, 23);
    // Built again, the same tables.
    float before[256];
    for (int a = 0; a < 256; ++a) before[a] = SinTable[a];
    BuildTrigTables();
    for (int a = 0; a < 256; ++a) EXPECT_EQ(before[a], SinTable[a]);
}

TEST(TrigTables, AngleOfCases) {
    BuildTrigTables();
    struct Case { int x0, y0, x1, y1, angle; };
    const Case cases[] = {
        {0, 0, 10, 0, 0},     {0, 0, 0, 10, 64},     {0, 0, -10, 0, 128}, {0, 0, 0, -10, 192},
        {0, 0, 10, 10, 32},   {0, 0, 100, 50, 18},   {0, 0, -100, -50, 146}, {0, 0, 3, -200, 192},
        {5, 5, 5, 5, 0},      {0, 0, -10, 10, 96},   {0, 0, 10, -10, 224},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AngleOf(c.x0, c.y0, c.x1, c.y1), c.angle) << c.x1 << "," << c.y1;
}

TEST(TrigTables, DistanceSquaredTruncatesDifferences) {
    EXPECT_EQ(DistanceSquared(0.9f, 0, 0, 0), 0);
    EXPECT_EQ(DistanceSquared(-1.5f, 2.5f, 0, 0), 5);
    EXPECT_EQ(DistanceSquared(10, 20, 13, 24), 25);
    // Differences beyond 32 bits, or NaN, become INT32_MIN as on the original processor;
    // its square wraps to 0 in 32 bits.
    EXPECT_EQ(DistanceSquared(3e9f, 0, 0, 0), 0);
    EXPECT_EQ(DistanceSquared(__builtin_nanf(""), 1, 0, 0), 1);
    EXPECT_EQ(DistanceSquared(65536.0f * 65536.0f * 4.0f, 0, 0, 3), 9);
}

// The first words for seed 4357 (upper halves of two successive x * 69069 + 1 per state
// word, then the standard twist): pinned so that a change to the seeding shows at once.
TEST(Random, FirstWordsForSeed4357) {
    SRand(4357);
    const uint32_t expected[] = {2867219139u, 1585203162u, 3113124129u, 2953900839u, 2463794868u};
    for (uint32_t e : expected) EXPECT_EQ(NextRandomWord(), e);
}

// The twist and the tempering are those of std::mt19937: hand it our seeded state and
// both must give the same words across several regenerations.
TEST(Random, CoreMatchesStandardEngine) {
    for (uint32_t seed : {0u, 1u, 4357u, 0x7FFFFFFFu, 123456789u}) {
        SRand(static_cast<int32_t>(seed));
        // Recompute the seeded state (before the first twist) for the standard engine.
        uint32_t s = seed;
        std::stringstream state;
        for (int i = 0; i < 624; ++i) {
            uint32_t w = s & 0xFFFF0000u;
            s = s * 69069u + 1u;
            w |= s >> 16;
            s = s * 69069u + 1u;
            state << w << ' ';
        }
        state << 624;
        std::mt19937 reference;
        state >> reference;
        for (int i = 0; i < 624 * 3 + 5; ++i) ASSERT_EQ(NextRandomWord(), reference()) << seed << " " << i;
    }
}

TEST(Random, GetRandTakesOneWordWhateverMax) {
    SRand(99);
    uint32_t words[8];
    for (uint32_t& w : words) w = NextRandomWord();
    SRand(99);
    EXPECT_EQ(GetRand(0), 0);
    EXPECT_EQ(GetRand(99), static_cast<int32_t>((uint64_t(words[1]) * 100) >> 32));
    EXPECT_EQ(GetRand(1), static_cast<int32_t>((uint64_t(words[2]) * 2) >> 32));
    EXPECT_EQ(GetRand(2147483646), static_cast<int32_t>((uint64_t(words[3]) * 2147483647u) >> 32));
    EXPECT_EQ(NextRandomWord(), words[4]);
}

TEST(Random, RangeIsFormedInThirtyTwoBits) {
    // A caller's "count - 1" with no count must not hand back a whole (possibly negative) word.
    SRand(7);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(GetRand(-1), 0) << i;
    SRand(7);
    const uint32_t word = NextRandomWord();
    SRand(7);
    EXPECT_EQ(GetRand(-2), static_cast<int32_t>((uint64_t(word) * 0xFFFFFFFFu) >> 32));
}

TEST(Random, SecondRegenerationOnThe625thDraw) {
    SRand(5);
    for (int i = 0; i < 624; ++i) GetRand(10);
    EXPECT_EQ(Random.readIndex, 624);
    const uint32_t before = Random.mt[0];
    GetRand(10);
    EXPECT_EQ(Random.readIndex, 1);
    EXPECT_NE(Random.mt[0], before);
}
