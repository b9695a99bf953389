// The renderer's kernel levels (plain, SSE2, AVX2) draw the same pixels: one
// seeded run of random draws through every blend mode, sampling, brightness,
// clip, rotation, scale, mirror, gauge, rule image and text, hashed at
// checkpoints, on each level this processor has. The run's hashes are also
// stored, so that a faster path that changes a pixel on every level at once
// still fails. The same runs painted in bands by any number of workers give
// the same pixels too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/DxLib.h"
#include "platform/draw_pixels.h"
#include "platform/platform_internal.h"
#include "platform/workers.h"

namespace {

using platform::BackScreen;
using platform::kScreenHeight;
using platform::kScreenWidth;

constexpr int kDraws = 2000;
constexpr int kCheckpointEvery = 50;
// The checkpoint hashes of the run folded together, as the renderer drew them
// before its faster kernels; change only for a deliberate change of pixels.
constexpr uint64_t kStoredRun = 0x6c8b70fed23aa2af;

uint64_t Seed;
uint32_t Next() {
    Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(Seed >> 33);
}
int Pick(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }
double Real(double lo, double hi) { return lo + (hi - lo) * (Next() / 2147483648.0); }

uint64_t HashScreen() {
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        h ^= BackScreen()[i];
        h *= 1099511628211ull;
    }
    return h;
}

int MakeGraph(int w, int h, const std::vector<uint32_t>& argb) {
    BaseImage image;
    image.width = w;
    image.height = h;
    image.pixels = argb;
    return platform::CreateGraphFromImage(image, true);
}

// Graphs with every kind of texel: clear, partly and fully opaque, the keyed
// green, clear margins, odd sizes, and a ring with wide clear corners and a
// clear hole (which filtered draws may skip).
std::vector<int> MakeGraphs() {
    std::vector<int> graphs;
    const int sizes[][2] = {{32, 32}, {17, 13}, {5, 3}, {64, 48}, {1, 1}, {40, 9}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        std::vector<uint32_t> px(w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool margin = w >= 40 && (x < 6 || y < 3 || x >= w - 5);
                const uint32_t roll = Next() % 10;
                const uint32_t a = margin || roll == 0 ? 0 : roll < 4 ? Next() & 255 : 255;
                px[y * w + x] = roll == 9 ? 0xFF00FF00u : (a << 24) | (Next() & 0xFFFFFF);
            }
        graphs.push_back(MakeGraph(w, h, px));
    }
    const int side = 72;
    std::vector<uint32_t> ring(side * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int dx = 2 * x + 1 - side, dy = 2 * y + 1 - side, d = dx * dx + dy * dy;
            const uint32_t a = d > 60 * 60 || d < 36 * 36 ? 0 : Next() % 4 == 0 ? Next() & 255 : 255;
            ring[y * side + x] = (a << 24) | (Next() & 0xFFFFFF);
        }
    graphs.push_back(MakeGraph(side, side, ring));
    return graphs;
}

void RandomState() {
    if (Pick(0, 3) == 0) {
        const int x1 = Pick(-20, 400), y1 = Pick(-20, 300);
        SetDrawArea(x1, y1, x1 + Pick(0, 400), y1 + Pick(0, 300));
    } else {
        SetDrawArea(0, 0, kScreenWidth, kScreenHeight);
    }
    const int modes[] = {DX_BLENDMODE_NOBLEND, DX_BLENDMODE_ALPHA, DX_BLENDMODE_ADD, DX_BLENDMODE_SUB, DX_BLENDMODE_MUL};
    const int param = Pick(0, 3) == 0 ? 255 : Pick(0, 3) == 0 ? 0 : Pick(1, 254);
    SetDrawBlendMode(modes[Pick(0, 4)], param);
    if (Pick(0, 2) == 0)
        SetDrawBright(Pick(0, 255), Pick(0, 255), Pick(0, 255));
    else
        SetDrawBright(255, 255, 255);
    SetDrawMode(Pick(0, 1) ? DX_DRAWMODE_BILINEAR : DX_DRAWMODE_NEAREST);
}

void RandomDraw(const std::vector<int>& graphs, int rule) {
    const int g = graphs[Pick(0, static_cast<int>(graphs.size()) - 1)];
    const int trans = Pick(0, 3) != 0;
    const int x = Pick(-70, kScreenWidth + 10), y = Pick(-70, kScreenHeight + 10);
    switch (Pick(0, 10)) {
        case 0: DrawGraph(x, y, g, trans); break;
        case 1: DrawGraphF(static_cast<float>(Real(-70, kScreenWidth)), static_cast<float>(Real(-70, kScreenHeight)), g, trans); break;
        case 2: DrawRotaGraph(x, y, Real(0.2, 4.0), Real(-7.0, 7.0), g, trans, Pick(0, 1)); break;
        case 3: DrawRotaGraph(x, y, Pick(1, 3), 0.0, g, trans, Pick(0, 1)); break;  // whole scales, unturned
        case 4: DrawRotaGraph2(x, y, Pick(-5, 40), Pick(-5, 40), Real(0.5, 2.5), Real(-3.2, 3.2), g, trans, Pick(0, 1)); break;
        case 5: DrawRectGraph(x, y, Pick(-3, 20), Pick(-3, 12), Pick(0, 40), Pick(0, 30), g, trans, Pick(0, 1)); break;
        case 6: DrawCircleGauge(x, y, Real(0, 110), g); break;
        case 7: DrawBox(x, y, x + Pick(0, 120), y + Pick(0, 90), Next() & 0xFFFFFF, Pick(0, 1)); break;
        case 8: DrawCircle(x, y, Pick(0, 60), Next() & 0xFFFFFF, Pick(0, 1)); break;
        case 9: {
            // Glyph-like coverage, widths on and off multiples of eight.
            const int w = Pick(1, 70), h = Pick(1, 20);
            std::vector<uint8_t> coverage(w * h);
            for (uint8_t& c : coverage) c = Next() % 3 == 0 ? 0 : static_cast<uint8_t>(Next());
            platform::DrawCoverage(x, y, w, h, coverage.data(), w, Next() & 0xFFFFFF);
            break;
        }
        default:
            if (Pick(0, 1))
                DrawString(x, y, "SCORE 0123 level", Next() & 0xFFFFFF, Next() & 0xFFFFFF);
            else
                DrawBlendGraph(x, y, g, trans, rule, Pick(0, 255), Pick(0, 3) * 64);
            break;
    }
}

// The checkpoint hashes of the whole run on one level.
std::vector<uint64_t> RunOnLevel(int level) {
    EXPECT_TRUE(platform::SetPixelKernelLevel(level));
    platform::ResetDrawState();
    platform::ReleaseAllGraphs();
    Seed = 20240611;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) BackScreen()[i] = Next() & 0xFFFFFF;
    const std::vector<int> graphs = MakeGraphs();
    const int rule = graphs[3];
    std::vector<uint64_t> hashes;
    for (int i = 1; i <= kDraws; ++i) {
        RandomState();
        RandomDraw(graphs, rule);
        if (i % kCheckpointEvery == 0) hashes.push_back(HashScreen());
    }
    return hashes;
}

// A screen of white and black patches with pixels one step off each, under
// additive, subtractive and multiplied draws of every sampling: the faster
// levels pass over pixels that no texel can change, and must not pass over
// one more.
std::vector<uint64_t> RunSettledOnLevel(int level) {
    EXPECT_TRUE(platform::SetPixelKernelLevel(level));
    platform::ResetDrawState();
    platform::ReleaseAllGraphs();
    Seed = 77;
    const uint32_t near[] = {0xFFFFFF, 0xFFFFFF, 0, 0, 0xFFFFFE, 0xFEFFFF, 0xFFFEFF, 0x000001, 0x010000};
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool white = ((x >> 5) + (y >> 4)) % 2 == 0;
            const uint32_t roll = Next() % 512;
            BackScreen()[y * kScreenWidth + x] = roll < sizeof near / sizeof near[0] ? near[roll] : white ? 0xFFFFFF : 0;
        }
    const std::vector<int> graphs = MakeGraphs();
    const int modes[] = {DX_BLENDMODE_ADD, DX_BLENDMODE_SUB, DX_BLENDMODE_MUL};
    std::vector<uint64_t> hashes;
    for (int i = 1; i <= 300; ++i) {
        SetDrawBlendMode(modes[Pick(0, 2)], Pick(0, 1) ? 255 : Pick(1, 254));
        SetDrawBright(255, Pick(0, 1) ? 255 : Pick(0, 255), 255);
        SetDrawMode(Pick(0, 1) ? DX_DRAWMODE_BILINEAR : DX_DRAWMODE_NEAREST);
        const int g = graphs[Pick(0, static_cast<int>(graphs.size()) - 1)];
        const int x = Pick(-40, kScreenWidth), y = Pick(-40, kScreenHeight);
        if (Pick(0, 3) == 0)
            DrawGraph(x, y, g, 1);
        else
            DrawRotaGraph(x, y, Real(0.5, 5.0), Pick(0, 1) ? 0.0 : Real(-3.2, 3.2), g, 1, Pick(0, 1));
        if (i % 20 == 0) hashes.push_back(HashScreen());
    }
    return hashes;
}

// Turned draws whose rows end close to whole steps, nearly level or upright
// (one step tiny), far larger than the screen, or far off it: the rows' spans,
// found apart or several at once, must be the plain level's, pixel for pixel.
std::vector<uint64_t> RunTurnedEdgesOnLevel(int level) {
    EXPECT_TRUE(platform::SetPixelKernelLevel(level));
    platform::ResetDrawState();
    platform::ReleaseAllGraphs();
    Seed = 5;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) BackScreen()[i] = Next() & 0x7F7F7F;
    const std::vector<int> graphs = MakeGraphs();
    const double quarter = 1.5707963267948966;
    const struct {
        double scale, angle;
        int x, y;
    } cases[] = {
        {1.0, 1e-12, 100, 100},          {2.0, quarter + 1e-12, 300, 200}, {3.0, 2 * quarter - 1e-9, 320, 240},
        {0.5, 3 * quarter - 1e-10, 50, 400}, {1.0, quarter / 2, 200, 200},   {4.0, quarter / 2, 639, 479},
        {2.0, 0.75, -30, -20},           {60.0, 0.3, 320, 240},            {0.03, 1.1, 320, 240},
        {1.5, 2.0, 1 << 29, 240},        {1.5, 2.0, 320, -(1 << 29)},      {7.0, -0.001, 320, 240},
    };
    std::vector<uint64_t> hashes;
    for (const auto& c : cases) {
        for (int bilinear = 0; bilinear <= 1; ++bilinear) {
            SetDrawMode(bilinear ? DX_DRAWMODE_BILINEAR : DX_DRAWMODE_NEAREST);
            SetDrawBlendMode(bilinear ? DX_BLENDMODE_ADD : DX_BLENDMODE_ALPHA, 96);
            for (int g : graphs) DrawRotaGraph(c.x, c.y, c.scale, c.angle, g, 1, 0);
        }
        hashes.push_back(HashScreen());
    }
    return hashes;
}

class DrawLevelsTest : public ::testing::Test {
protected:
    void TearDown() override {
        platform::SetWorkerCount(0);
        platform::SetPaintBandHeight(0);
        platform::SetPixelKernelLevel(platform::BestPixelKernelLevel());
        platform::ResetDrawState();
        platform::ReleaseAllGraphs();
    }
};

TEST_F(DrawLevelsTest, EveryLevelDrawsThePlainLevelsPixels) {
    const std::vector<uint64_t> plain = RunOnLevel(platform::kPixelKernelsPlain);
    uint64_t run = 0;
    for (uint64_t h : plain) run = run * 1099511628211ull ^ h;
    EXPECT_EQ(run, kStoredRun) << "the plain level's pixels changed";
    int compared = 0;
    for (int level : {platform::kPixelKernelsSse2, platform::kPixelKernelsAvx2}) {
        if (level > platform::BestPixelKernelLevel()) continue;
        const std::vector<uint64_t> got = RunOnLevel(level);
        ++compared;
        for (size_t k = 0; k < plain.size(); ++k)
            ASSERT_EQ(got[k], plain[k]) << "level " << level << " first differs before draw " << (k + 1) * kCheckpointEvery;
    }
#if defined(__x86_64__)
    EXPECT_GE(compared, 1) << "an x86-64 processor always has SSE2";
#endif
}

TEST_F(DrawLevelsTest, SettledPixelsDrawAsOnThePlainLevel) {
    const std::vector<uint64_t> plain = RunSettledOnLevel(platform::kPixelKernelsPlain);
    for (int level : {platform::kPixelKernelsSse2, platform::kPixelKernelsAvx2}) {
        if (level > platform::BestPixelKernelLevel()) continue;
        const std::vector<uint64_t> got = RunSettledOnLevel(level);
        for (size_t k = 0; k < plain.size(); ++k)
            ASSERT_EQ(got[k], plain[k]) << "level " << level << " first differs before draw " << (k + 1) * 20;
    }
}

TEST_F(DrawLevelsTest, TurnedDrawsAtTheEdgesOfTheirRowsDrawAsOnThePlainLevel) {
    const std::vector<uint64_t> plain = RunTurnedEdgesOnLevel(platform::kPixelKernelsPlain);
    for (int level : {platform::kPixelKernelsSse2, platform::kPixelKernelsAvx2}) {
        if (level > platform::BestPixelKernelLevel()) continue;
        const std::vector<uint64_t> got = RunTurnedEdgesOnLevel(level);
        for (size_t k = 0; k < plain.size(); ++k) ASSERT_EQ(got[k], plain[k]) << "level " << level << ", case " << k;
    }
}

// The runs' draws are painted at each checkpoint: one thread with one band is the
// reference, then bands of one and seven rows (and the default) over 1, 2, 3 and 8 workers.
TEST_F(DrawLevelsTest, AnyWorkerCountAndBandHeightPaintsTheSamePixels) {
    const int level = platform::BestPixelKernelLevel();
    platform::SetWorkerCount(1);
    platform::SetPaintBandHeight(kScreenHeight);
    const std::vector<uint64_t> run = RunOnLevel(level), settled = RunSettledOnLevel(level),
                                turned = RunTurnedEdgesOnLevel(level);
    const struct {
        int workers, bandHeight;
    } settings[] = {{1, 1}, {1, 7}, {2, 1}, {2, 7}, {3, 1}, {3, 7}, {8, 1}, {8, 7}, {8, 0}, {3, 0}};
    for (const auto& s : settings) {
        platform::SetWorkerCount(s.workers);
        platform::SetPaintBandHeight(s.bandHeight);
        EXPECT_EQ(RunOnLevel(level), run) << s.workers << " workers, bands of " << s.bandHeight;
        EXPECT_EQ(RunSettledOnLevel(level), settled) << s.workers << " workers, bands of " << s.bandHeight;
        EXPECT_EQ(RunTurnedEdgesOnLevel(level), turned) << s.workers << " workers, bands of " << s.bandHeight;
    }
}

TEST_F(DrawLevelsTest, ChoosingALevelTheProcessorLacksFails) {
    const int best = platform::BestPixelKernelLevel();
    EXPECT_EQ(platform::GetPixelKernelLevel(), best);  // in use from start-up
    EXPECT_TRUE(platform::SetPixelKernelLevel(platform::kPixelKernelsPlain));
    EXPECT_FALSE(platform::SetPixelKernelLevel(best + 1));
    EXPECT_FALSE(platform::SetPixelKernelLevel(-1));
    EXPECT_EQ(platform::GetPixelKernelLevel(), platform::kPixelKernelsPlain);
}

}  // namespace
