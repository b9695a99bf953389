// Pixel rules of the software renderer: clipping, boxes, discs, blend
// arithmetic, brightness, placement and sampling of graphs, keying, handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/DxLib.h"
#include "platform/platform_internal.h"

namespace {

using platform::BackScreen;
using platform::DrawCoverage;

// Size of the back screen, which is indexed row-major as y * W + x.
constexpr int W = 640, H = 480;

// Nothing checks the bounds: callers keep x in 0..W-1 and y in 0..H-1.
uint32_t Px(int x, int y) { return BackScreen()[y * W + x]; }
void SetPx(int x, int y, uint32_t c) { BackScreen()[y * W + x] = c; }
// Packs 0x00RRGGBB with a zero top byte, the form the screen pixels take in these checks.
uint32_t Rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }
// SetUp clears the screen to 0, so this counts the pixels a test left nonzero.
int CountLit() {
    return static_cast<int>(std::count_if(BackScreen(), BackScreen() + W * H, [](uint32_t p) { return p != 0; }));
}

// A graph from rows of 0xAARRGGBB pixels.
int MakeTestGraph(int w, int h, const std::vector<uint32_t>& argb, bool keyGreen = true) {
    BaseImage image;
    image.width = w;
    image.height = h;
    image.pixels = argb;
    // With keyGreen on, texels of exactly 0xFF00FF00 become clear; the GreenIsKeyedOnlyWhenAsked
    // test pins this down.
    return platform::CreateGraphFromImage(image, keyGreen);
}

// w x h opaque texels with distinct colours: R = 7 x + 5, G = 7 y + 5, B = 77 (w, h <= 32).
int MakeCodedGraph(int w, int h) {
    // Keeping w and h at 32 or less holds each channel at 7 * 31 + 5 = 222 or below, so no channel
    // carries into the next byte. Texel (3, 2), for example, is R 26, G 19, B 77, and the nonzero
    // blue keeps every texel lit.
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back(0xFF000000u | Rgb(7 * x + 5, 7 * y + 5, 77));
    return MakeTestGraph(w, h, px);
}
// What texel (x, y) shows on a black screen when drawn opaque with no blend.
uint32_t Coded(int x, int y) { return Rgb(7 * x + 5, 7 * y + 5, 77); }

class DrawTest : public ::testing::Test {
protected:
    // Some tests call SetUp again to start from a clean screen. ReleaseAllGraphs makes every
    // handle made before that point stale, so those tests build their graphs again afterwards.
    void SetUp() override {
        platform::ResetDrawState();
        platform::ReleaseAllGraphs();
        std::fill(BackScreen(), BackScreen() + W * H, 0u);
    }
};

TEST_F(DrawTest, BoxExcludesRightAndBottomEdges) {
    // x runs 10..12 and y runs 20..21, which gives the 3 x 2 = 6 lit pixels.
    DrawBox(10, 20, 13, 22, GetColor(255, 255, 255), 1);
    EXPECT_EQ(CountLit(), 6);
    for (int y = 20; y < 22; ++y)
        for (int x = 10; x < 13; ++x) EXPECT_EQ(Px(x, y), 0xFFFFFFu);
    EXPECT_EQ(Px(13, 20), 0u);
    EXPECT_EQ(Px(10, 22), 0u);

    // The flash box leaves the right 128 columns untouched.
    DrawBox(0, 0, 512, 480, GetColor(255, 255, 255), 1);
    EXPECT_EQ(Px(511, 479), 0xFFFFFFu);
    EXPECT_EQ(Px(512, 0), 0u);
    DrawBox(5, 5, 5, 50, GetColor(255, 255, 255), 1);  // zero width
    EXPECT_EQ(Px(600, 5), 0u);
}

TEST_F(DrawTest, OutlineBoxDrawsEachEdgePixelOnce) {
    // Additive at full strength exposes any pixel drawn twice: a corner written twice would read
    // 80, not 40.
    SetDrawBlendMode(DX_BLENDMODE_ADD, 255);
    DrawBox(10, 10, 15, 14, GetColor(40, 40, 40), 0);
    for (int y = 9; y <= 14; ++y)
        for (int x = 9; x <= 15; ++x) {
            // The outline follows the same exclusive right and bottom edges as a filled box:
            // columns 10 and 14, rows 10 and 13.
            const bool edge = x >= 10 && x < 15 && y >= 10 && y < 14 && (x == 10 || x == 14 || y == 10 || y == 13);
            EXPECT_EQ(Px(x, y), edge ? Rgb(40, 40, 40) : 0u) << x << "," << y;
        }
}

TEST_F(DrawTest, ClipIsExclusiveAndMayBeEmpty) {
    const int g = MakeCodedGraph(8, 8);
    // Equal top and bottom edges (y1 == y2 == 240) leave an empty clip, so every draw that follows
    // paints nothing.
    SetDrawArea(0, 240, 640, 240);
    DrawBox(0, 0, 640, 480, GetColor(255, 255, 255), 1);
    DrawGraph(100, 236, g, 1);
    DrawRotaGraph(320, 240, 3.0, 0.5, g, 1);
    DrawCircle(320, 240, 100, GetColor(255, 0, 0));
    EXPECT_EQ(CountLit(), 0);

    // The banner band abuts its bars: (0, 176)-(640, 304) paints rows 176..303 only.
    SetDrawArea(0, 176, 640, 304);
    DrawBox(0, 0, 640, 480, GetColor(255, 255, 255), 1);
    EXPECT_EQ(Px(0, 175), 0u);
    EXPECT_EQ(Px(0, 176), 0xFFFFFFu);
    EXPECT_EQ(Px(639, 303), 0xFFFFFFu);
    EXPECT_EQ(Px(0, 304), 0u);
}

// Reference arithmetic of the blend modes for an opaque source over a known pixel.
int Div255(int x) { return (x + 127) / 255; }
// p is clamped first, so -40 acts as 0 and 382 as 255. With p = 0, modes 1, 2, 3 and 11 all return
// d, which matches the next test's rule that a negative parameter draws nothing. Worked mode 1, p
// 128, d 200, s 90: (200 * 127 + 90 * 128 + 127) / 255 = 37047 / 255, which is 145.
int Blended(int mode, int p, int d, int s) {
    p = std::clamp(p, 0, 255);
    switch (mode) {
        case 1: return Div255(d * (255 - p) + s * p);
        case 2: return std::min(255, d + Div255(s * p));
        case 3: return std::max(0, d - Div255(s * p));
        // Multiply: the product d * s / 255 is mixed with d by p.
        case 11: return Div255(d * (255 - p) + Div255(d * s) * p);
        default: return s;
    }
}

TEST_F(DrawTest, BlendModesOnKnownPixels) {
    const int dst[3] = {200, 37, 0};
    const int src[3] = {90, 255, 130};
    const int g = MakeTestGraph(1, 1, {0xFF000000u | Rgb(src[0], src[1], src[2])});
    for (int mode : {0, 1, 2, 3, 11})
        for (int p : {-40, 0, 1, 128, 254, 255, 382}) {
            for (int viaGraph = 0; viaGraph < 2; ++viaGraph) {
                SetPx(5, 5, Rgb(dst[0], dst[1], dst[2]));
                // Mode 0 ignores p, so it is always set to 255.
                SetDrawBlendMode(mode, mode == 0 ? 255 : p);
                        // Boxes and graphs must follow the same arithmetic for each mode and
                        // parameter.
                        if (viaGraph) {
                    DrawGraph(5, 5, g, 1);
                } else {
                    DrawBox(5, 5, 6, 6, GetColor(src[0], src[1], src[2]), 1);
                }
                const uint32_t want = Rgb(Blended(mode, p, dst[0], src[0]), Blended(mode, p, dst[1], src[1]),
                                          Blended(mode, p, dst[2], src[2]));
                EXPECT_EQ(Px(5, 5), want) << "mode " << mode << " p " << p << " graph " << viaGraph;
            }
        }
}

TEST_F(DrawTest, NegativeParameterDrawsNothingAndLargeIsFull) {
    const int g = MakeCodedGraph(4, 4);
    for (int mode : {1, 2, 3, 11}) {
        // A negative parameter must stop boxes, rotated graphs and discs alike, in every blending
        // mode.
        SetDrawBlendMode(mode, -1);
        DrawBox(0, 0, 640, 480, GetColor(255, 255, 255), 1);
        DrawRotaGraph(50, 50, 2.0, 0.3, g, 1);
        DrawCircle(50, 50, 30, GetColor(255, 255, 255));
    }
    EXPECT_EQ(CountLit(), 0);
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 382);
    DrawGraph(0, 0, g, 1);
    // 382 acts as 255: full opacity leaves the coded texel exact.
    EXPECT_EQ(Px(3, 2), Coded(3, 2));
}

TEST_F(DrawTest, BrightnessTintsBoxesCirclesAndGraphs) {
    // Brightness scales each channel by its value over 255, so a white blue channel becomes 255 *
    // 225 / 255 = 225.
    SetDrawBright(255, 255, 225);
    DrawBox(0, 0, 2, 2, GetColor(255, 255, 255), 1);
    EXPECT_EQ(Px(1, 1), Rgb(255, 255, 225));
    SetDrawBright(128, 0, 255);
    DrawCircle(20, 20, 3, GetColor(200, 100, 50));
    // Red 200 * 128 / 255 gives 100, green 0 blanks the channel, and blue 255 leaves 50 as it is.
    EXPECT_EQ(Px(20, 20), Rgb(100, 0, 50));
    const int g = MakeTestGraph(1, 1, {0xFF000000u | Rgb(200, 100, 50)});
    DrawGraph(40, 40, g, 1);
    EXPECT_EQ(Px(40, 40), Rgb(100, 0, 50));
    // (0, 0, 0) under multiply darkens: a shadow.
    SetDrawBright(0, 0, 0);
    SetDrawBlendMode(DX_BLENDMODE_MUL, 192);
    SetPx(60, 60, Rgb(200, 200, 200));
    DrawGraph(60, 60, g, 1);
    // Brightness 0 turns the source black, so multiply at 192 keeps 63/255 of the pixel: (200 * 63
    // + 127) / 255 = 49.
    EXPECT_EQ(Px(60, 60), Rgb(Div255(200 * 63), Div255(200 * 63), Div255(200 * 63)));
}

TEST_F(DrawTest, PartialAlphaOverUsesTheImageAlpha) {
    const int g = MakeTestGraph(1, 1, {0x80FF0000u});
    SetPx(3, 3, Rgb(0, 0, 200));
    DrawGraph(3, 3, g, 1);
    // Alpha 0x80 = 128: red (255 * 128 + 127) / 255 = 128, and blue (200 * 127 + 127) / 255 = 100.
    EXPECT_EQ(Px(3, 3), Rgb(128, 0, 100));
    SetPx(3, 3, Rgb(0, 0, 200));
    DrawGraph(3, 3, g, 0);  // no transparency: the image's colour, opaque
    EXPECT_EQ(Px(3, 3), Rgb(255, 0, 0));
}

// The texel a screen pixel shows, computed straight from the sampling rule.
struct Placement {
    // Centre on screen and size of the graph.
    int x, y, w, h;
    // Angle in radians.
    double scale, angle;
    // Nonzero mirrors the graph left to right.
    int turn;
};
// Each pixel centre (px + 0.5, py + 0.5) is taken back through the inverse turn and scale about
// the centre and offset by half the size, and its texel is found by truncation; pixels outside the
// graph must stay 0. Worked: a 4 x 4 graph at (100, 100) puts pixel 98's centre at dx -1.5, so u =
// 0.5 and texel 0 shows. Only the top-left 200 x 200 pixels are checked.
void ExpectPlacement(const Placement& c) {
    for (int py = 0; py < 200; ++py)
        for (int px = 0; px < 200; ++px) {
            const double dx = px + 0.5 - c.x, dy = py + 0.5 - c.y;
            double u = (std::cos(c.angle) * dx + std::sin(c.angle) * dy) / c.scale + c.w / 2.0;
            const double v = (-std::sin(c.angle) * dx + std::cos(c.angle) * dy) / c.scale + c.h / 2.0;
            if (c.turn) u = c.w - u;
            const bool inside = u >= 0 && u < c.w && v >= 0 && v < c.h;
            const uint32_t want = inside ? Coded(static_cast<int>(u), static_cast<int>(v)) : 0u;
            ASSERT_EQ(Px(px, py), want) << px << "," << py << " graph " << c.w << "x" << c.h << " angle " << c.angle;
        }
}

TEST_F(DrawTest, RotaGraphPlacementFollowsTheSamplingRule) {
    // 6.283184 falls just short of a full turn, so it must match angle 0 only through the general
    // rule.
    const Placement cases[] = {
        {100, 100, 4, 4, 1.0, 0.0, 0},      {100, 100, 3, 3, 1.0, 0.0, 0},     {100, 100, 4, 2, 1.0, M_PI / 2, 0},
        {100, 100, 5, 3, 2.0, 0.0, 0},      {100, 100, 4, 4, 1.0, 0.0, 1},     {100, 100, 6, 4, 1.0, 6.283184, 0},
        {100, 100, 16, 12, 1.7, 0.37, 1},   {99, 101, 32, 32, 0.6, 4.712388, 0}, {7, 3, 16, 16, 3.0, 1.0, 0},
    };
    for (const Placement& c : cases) {
        // Each case starts from a clean screen with a newly made graph.
        SetUp();
        DrawRotaGraph(c.x, c.y, c.scale, c.angle, MakeCodedGraph(c.w, c.h), 1, c.turn);
        ExpectPlacement(c);
    }
}

TEST_F(DrawTest, EvenAndOddSizesLandOnTheCentre) {
    const int even = MakeCodedGraph(4, 4), odd = MakeCodedGraph(3, 3);
    DrawRotaGraph(100, 100, 1.0, 0.0, even, 1);
    EXPECT_EQ(Px(98, 98), Coded(0, 0));
    EXPECT_EQ(Px(101, 101), Coded(3, 3));
    EXPECT_EQ(Px(97, 98), 0u);
    EXPECT_EQ(Px(102, 98), 0u);
    DrawRotaGraph(200, 100, 1.0, 0.0, odd, 1);  // the extra column and row go left and up
    // Pixel 198 has its centre at -1.5 from 200, plus half of 3, so u = 0; pixel 201 gives u = 3,
    // which lies outside.
    EXPECT_EQ(Px(198, 98), Coded(0, 0));
    EXPECT_EQ(Px(200, 100), Coded(2, 2));
    EXPECT_EQ(Px(201, 100), 0u);
    // Mirror: the right column shows the left texels.
    DrawRotaGraph(300, 100, 1.0, 0.0, even, 1, 1);
    EXPECT_EQ(Px(298, 98), Coded(3, 0));
    EXPECT_EQ(Px(301, 98), Coded(0, 0));
}

TEST_F(DrawTest, GraphAndRectAndPivotPlacement) {
    const int g = MakeCodedGraph(4, 4);
    DrawGraph(10, 10, g, 1);
    EXPECT_EQ(Px(10, 10), Coded(0, 0));
    EXPECT_EQ(Px(13, 13), Coded(3, 3));
    EXPECT_EQ(Px(14, 13), 0u);
    // Fractional top-left rounds half down: ceil(x - 0.5).
    const struct { float x; int left; } frac[] = {{50.5f, 50}, {50.4f, 50}, {50.6f, 51}, {-0.5f, -1}, {-0.6f, -1}};
    // Worked: 50.6 gives ceil(50.1) = 51, 50.5 gives ceil(50.0) = 50, and -0.5 gives ceil(-1.0) =
    // -1.
    for (const auto& f : frac) {
        SetUp();
        const int h = MakeCodedGraph(4, 4);
        DrawGraphF(f.x, 100.0f, h, 1);
        // A left edge of -1 is off screen, so only the columns to its right can be checked.
        if (f.left >= 0) {
            EXPECT_EQ(Px(f.left, 100), Coded(0, 0)) << f.x;
        }
        EXPECT_EQ(Px(f.left + 3, 100), Coded(3, 0)) << f.x;
        EXPECT_EQ(Px(f.left + 4, 100), 0u) << f.x;
    }
    SetUp();
    const int r = MakeCodedGraph(6, 4);
    // The source rectangle starts at texel (2, 1) and is 3 x 2, giving 6 pixels, with (74, 36)
    // showing texel (4, 2).
    DrawRectGraph(72, 35, 2, 1, 3, 2, r, 1, 0);
    EXPECT_EQ(CountLit(), 6);
    EXPECT_EQ(Px(72, 35), Coded(2, 1));
    EXPECT_EQ(Px(74, 36), Coded(4, 2));
    DrawRectGraph(72, 50, 2, 1, 3, 2, r, 1, 1);  // mirrored inside the rectangle
    EXPECT_EQ(Px(72, 50), Coded(4, 1));
    EXPECT_EQ(Px(74, 50), Coded(2, 1));
    // A zero or negative width draws nothing, so the count stays at the 12 from the two draws
    // above.
    DrawRectGraph(72, 60, 2, 0, 0, 10, r, 1, 0);
    DrawRectGraph(72, 60, 2, 0, -7, 10, r, 1, 0);
    EXPECT_EQ(CountLit(), 12);
    // A 50 x 50 request from (4, 2) in a 6 x 4 graph is cut to 2 x 2: 4 more pixels, and (101, 61)
    // shows texel (5, 3).
    DrawRectGraph(100, 60, 4, 2, 50, 50, r, 1, 0);  // clamped to the image
    EXPECT_EQ(CountLit(), 16);
    EXPECT_EQ(Px(101, 61), Coded(5, 3));

    SetUp();
    const int p = MakeCodedGraph(4, 4);
    // The pivot is given in texels: pivot (0, 0) puts the top-left texel at the given point, and
    // pivot (4, 4) puts the whole graph up and to the left of it.
    DrawRotaGraph2(100, 100, 0, 0, 1.0, 0.0, p, 1);
    EXPECT_EQ(Px(100, 100), Coded(0, 0));
    EXPECT_EQ(Px(103, 103), Coded(3, 3));
    DrawRotaGraph2(200, 100, 4, 4, 1.0, 0.0, p, 1);
    EXPECT_EQ(Px(196, 96), Coded(0, 0));
    EXPECT_EQ(Px(199, 99), Coded(3, 3));
    DrawRotaGraph2(300, 100, 0, 0, 1.0, M_PI, p, 1);  // half a turn about the pivot
    // After half a turn, texel (0, 0) lies just up and to the left of the point and the rest
    // extends further up and left.
    EXPECT_EQ(Px(299, 99), Coded(0, 0));
    EXPECT_EQ(Px(296, 96), Coded(3, 3));
}

TEST_F(DrawTest, GreenIsKeyedOnlyWhenAsked) {
    // nearGreen differs by one step in green; only exact 0xFF00FF00 is keyed.
    const uint32_t green = 0xFF00FF00u, nearGreen = 0xFF00FE00u;
    const int keyed = MakeTestGraph(3, 1, {green, nearGreen, 0xFFFF0000u});
    const int plain = MakeTestGraph(3, 1, {green, nearGreen, 0xFFFF0000u}, false);
    DrawGraph(0, 0, keyed, 1);
    // With the transparency flag off, the keyed texel shows as green.
    DrawGraph(0, 1, keyed, 0);
    DrawGraph(0, 2, plain, 1);
    EXPECT_EQ(Px(0, 0), 0u);
    EXPECT_EQ(Px(1, 0), 0x00FE00u);
    EXPECT_EQ(Px(0, 1), 0x00FF00u);
    EXPECT_EQ(Px(0, 2), 0x00FF00u);
}

TEST_F(DrawTest, BilinearHasNoGreenFringeAndNoBleedingPastTheEdges) {
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    // A red and green pattern in which the green is keyed. The mask 0x00FFFF below requires green
    // and blue to be 0 everywhere, so keyed texels must not lend their colour to filtered
    // neighbours.
    const int g = MakeTestGraph(4, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u, 0xFFFF0000u,
                                       0xFF00FF00u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u});
    DrawRotaGraph(200, 200, 5.3, 0.4, g, 1);
    DrawGraphF(20.3f, 20.7f, g, 1);
    EXPECT_GT(CountLit(), 50);
    for (int i = 0; i < W * H; ++i) EXPECT_EQ(BackScreen()[i] & 0x00FFFF, 0u) << i % W << "," << i / W;

    // Sampling clamps to the graph: the first column is pure red, not mixed with
    // the outside; the second mixes red and blue by weight 64:192.
    SetUp();
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    const int rb = MakeTestGraph(2, 1, {0xFFFF0000u, 0xFF0000FFu});
    // Pixel 10 has u 0.25, so the sample sits at -0.25 with both neighbours clamped to texel 0:
    // pure red. Pixel 11 has u 1.25 and weight 192: red (255 * 64) >> 8 = 63 and blue (255 * 192)
    // >> 8 = 191.
    DrawGraphF(10.25f, 0.0f, rb, 1);
    EXPECT_EQ(Px(9, 0), 0u);
    EXPECT_EQ(Px(10, 0), Rgb(255, 0, 0));
    EXPECT_EQ(Px(11, 0), Rgb(63, 0, 191));
    EXPECT_EQ(Px(12, 0), 0u);
}

// The filter as a rule: sample at (u - 0.5, v - 0.5), weights in 1/256 steps
// (truncated), neighbours clamped to the graph, rows mixed first, each mix
// truncated: (p (256 - f) + q f) >> 8 per channel.
uint32_t FilteredTexel(const std::vector<uint32_t>& px, int w, int h, double u, double v) {
    const double su = u - 0.5, sv = v - 0.5;
    const int x0 = static_cast<int>(std::floor(su)), y0 = static_cast<int>(std::floor(sv));
    // The weights are truncated: a fraction of 0.7 gives 179, not 179.2.
    const int fx = static_cast<int>((su - x0) * 256), fy = static_cast<int>((sv - y0) * 256);
    // Clamping stops the edge texels from mixing with anything outside the graph.
    auto at = [&](int x, int y) { return px[std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1)]; };
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        auto c = [&](int x, int y) { return static_cast<int>((at(x, y) >> shift) & 255); };
        const int top = (c(x0, y0) * (256 - fx) + c(x0 + 1, y0) * fx) >> 8;
        const int bottom = (c(x0, y0 + 1) * (256 - fx) + c(x0 + 1, y0 + 1) * fx) >> 8;
        out |= static_cast<uint32_t>((top * (256 - fy) + bottom * fy) >> 8) << shift;
    }
    // The alpha byte is mixed too but is masked off, since these graphs are opaque.
    return out & 0xFFFFFF;
}

TEST_F(DrawTest, BilinearRowsFollowTheFilterRule) {
    const int w = 29, h = 5;
    std::vector<uint32_t> px;
    for (int i = 0; i < w * h; ++i) px.push_back(0xFF000000u | ((i * 97) & 0xFFFFFF));
    // The second case hangs off the left edge, and the third off the right and bottom edges
    // (600.125 + 29 > 640 and 477.5 + 5 > 480), so clipped rows are checked as well.
    const struct { float x, y; } cases[] = {{20.3f, 30.6f}, {-3.7f, 0.25f}, {600.125f, 477.5f}};
    for (const auto& c : cases) {
        SetUp();
        SetDrawMode(DX_DRAWMODE_BILINEAR);
        DrawGraphF(c.x, c.y, MakeTestGraph(w, h, px), 1);
        for (int py = 0; py < H; ++py)
            for (int qx = 0; qx < W; ++qx) {
                // The same pixel-centre coordinates relative to the top-left that FilteredTexel
                // expects.
                const double u = qx + 0.5 - c.x, v = py + 0.5 - c.y;
                const bool inside = u >= 0 && u < w && v >= 0 && v < h;
                ASSERT_EQ(Px(qx, py), inside ? FilteredTexel(px, w, h, u, v) : 0u) << qx << "," << py << " at " << c.x;
            }
    }
}

// Integer positions put pixel centres on texel centres (for DrawRotaGraph, when
// the size is even), so the filter's weights are all zero.
TEST_F(DrawTest, BilinearAtIntegerPositionsEqualsNearest) {
    std::vector<uint32_t> shots[2];
    // The first pass sets draw mode 0 and the second mode 1; SetUp clears the screen between them.
    for (int mode = 0; mode < 2; ++mode) {
        SetUp();
        SetDrawMode(mode);
        const int odd = MakeCodedGraph(9, 7), even = MakeCodedGraph(8, 6);
        DrawGraph(10, 10, odd, 1);
        DrawGraphF(200.0f, 50.0f, odd, 1);
        DrawRotaGraph(100, 100, 1.0, 0.0, even, 1, 1);
        DrawRotaGraph2(300, 100, 3, 2, 1.0, 0.0, odd, 1);
        shots[mode].assign(BackScreen(), BackScreen() + W * H);
    }
    EXPECT_TRUE(shots[0] == shots[1]);
    // The placements do not overlap and every coded texel is nonzero, so exactly 3 x 63 (9 x 7)
    // plus 48 (8 x 6) pixels are lit.
    EXPECT_EQ(std::count(shots[1].begin(), shots[1].end(), 0u), W * H - 3 * 63 - 48);
}

// Unit-step rows take a shortcut; an angle a hair off a full turn takes the
// general stepping. Both must show the same pixels in every mode.
TEST_F(DrawTest, ShortcutRowsEqualGeneralRows) {
    std::vector<uint32_t> px;
    for (int i = 0; i < 32 * 32; ++i) {
        // Every seventh texel is clear, other multiples of five have alpha 100, and the rest are
        // opaque; texel 40 is set to the keyed green.
        const uint32_t a = (i % 7 == 0) ? 0 : (i % 5 == 0 ? 100 : 255);
        px.push_back((a << 24) | Rgb((i * 37) & 255, (i * 11) & 255, (i * 5) & 255));
    }
    px[40] = 0xFF00FF00u;
    for (int mode : {0, 1, 2, 3, 11})
        for (int bright : {255, 180}) {
            std::vector<uint32_t> shots[2];
            for (int pass = 0; pass < 2; ++pass) {
                SetUp();
                // A fixed pseudo-random background gives the blends varied pixels to work on.
                for (int i = 0; i < W * H; ++i) BackScreen()[i] = (i * 2654435761u) & 0xFFFFFF;
                const int g = MakeTestGraph(32, 32, px);
                SetDrawBlendMode(mode, mode == 0 ? 255 : 170);
                SetDrawBright(bright, 255, bright);
                const double angle = pass == 0 ? 0.0 : 6.283184;
                // The graph is drawn once unclipped, once mirrored and cut by the bottom edge, and
                // once without transparency and cut by the top-right corner.
                DrawRotaGraph(320, 240, 1.0, angle, g, 1, 0);
                DrawRotaGraph(20, 470, 1.0, angle, g, 1, 1);
                DrawRotaGraph(630, 10, 1.0, angle, g, 0, 0);
                shots[pass].assign(BackScreen(), BackScreen() + W * H);
            }
            EXPECT_TRUE(shots[0] == shots[1]) << "mode " << mode << " bright " << bright;
        }
}

// A nearest draw skips a graph's clear margins. Compare with a twin whose corner
// texel is all but clear (alpha 1, no colour: adds nothing), so nothing is skipped.
TEST_F(DrawTest, ClearMarginsAreSkippedWithoutChangingPixels) {
    std::vector<uint32_t> px(24 * 20, 0u);
    // Only texels x 7..18 and y 5..13 are opaque; the rest of the 24 x 20 graph has alpha 0.
    for (int y = 5; y < 14; ++y)
        for (int x = 7; x < 19; ++x) px[y * 24 + x] = 0xFF000000u | Rgb(x * 9, y * 11, 200);
    std::vector<uint32_t> twin = px;
    // Under additive blending, alpha 1 with a black colour adds nothing, yet it makes the margin
    // something other than fully clear.
    twin[0] = 0x01000000u;
    std::vector<uint32_t> shots[2];
    for (int pass = 0; pass < 2; ++pass) {
        SetUp();
        for (int i = 0; i < W * H; ++i) BackScreen()[i] = (i * 2654435761u) & 0x7F7F7F;
        const int g = MakeTestGraph(24, 20, pass == 0 ? px : twin);
        SetDrawBlendMode(DX_BLENDMODE_ADD, 200);
        DrawRotaGraph(100, 100, 2.5, 0.3, g, 1, 1);
        DrawRotaGraph(300, 200, 1.0, 0.0, g, 1, 0);
        DrawGraphF(400.3f, 20.6f, g, 1);
        DrawRectGraph(500, 300, 3, 2, 15, 15, g, 1, 1);
        DrawCircleGauge(200, 400, 62.5, g);
        shots[pass].assign(BackScreen(), BackScreen() + W * H);
    }
    EXPECT_TRUE(shots[0] == shots[1]);
}

TEST_F(DrawTest, CircleCoversPixelCentresStrictlyInside) {
    DrawCircle(100, 100, 0, GetColor(255, 255, 255));
    EXPECT_EQ(CountLit(), 0);
    // Pixel centres lie 0.5 or 1.5 from the centre on each axis; only the four at (0.5, 0.5), with
    // squared distance 0.5, are inside radius 1.
    DrawCircle(100, 100, 1, GetColor(255, 255, 255));
    EXPECT_EQ(CountLit(), 4);
    EXPECT_EQ(Px(99, 99), 0xFFFFFFu);
    EXPECT_EQ(Px(100, 100), 0xFFFFFFu);
    SetUp();
    DrawCircle(100, 100, 2, GetColor(255, 255, 255));
    // For radius 2, the 4 centres at squared distance 0.5 and the 8 at 2.5 are inside; the corners
    // at 4.5 are not.
    EXPECT_EQ(CountLit(), 12);
    EXPECT_EQ(Px(98, 99), 0xFFFFFFu);
    EXPECT_EQ(Px(98, 98), 0u);
    SetUp();
    DrawCircle(100, 100, 2, GetColor(255, 255, 255), 0);  // the ring leaves the inner four
    EXPECT_EQ(CountLit(), 8);
    EXPECT_EQ(Px(99, 99), 0u);
    EXPECT_EQ(Px(98, 99), 0xFFFFFFu);
    SetUp();
    // The radar disc is symmetric about its centre point.
    DrawCircle(300, 200, 50, GetColor(255, 255, 255));
    int count = 0;
    for (int y = 140; y < 260; ++y)
        for (int x = 240; x < 360; ++x) {
            // Doubling the coordinates keeps the test in integers: (2x + 1 - 2cx)^2 + (2y + 1 -
            // 2cy)^2 < (2r)^2.
            const bool in = (2 * x + 1 - 600) * (2 * x + 1 - 600) + (2 * y + 1 - 400) * (2 * y + 1 - 400) < 100 * 100;
            EXPECT_EQ(Px(x, y) != 0, in) << x << "," << y;
            // Pixel x's centre x + 0.5 mirrors to 600 - (x + 0.5), which is the centre of pixel
            // 599 - x.
            EXPECT_EQ(Px(x, y), Px(599 - x, y));
            EXPECT_EQ(Px(x, y), Px(x, 399 - y));
            count += in;
        }
    EXPECT_EQ(CountLit(), count);
}

TEST_F(DrawTest, GaugeSliceStartsAtTwelveAndRunsClockwise) {
    const int g = MakeCodedGraph(4, 4);
    // The 4 x 4 graph centred at (100, 100) covers pixels 98..101. 25% lights the top-right
    // quarter and 50% the right half; zero, negative and NaN light nothing.
    const struct { double percent; std::vector<std::pair<int, int>> lit; } cases[] = {
        {0, {}},
        {-5, {}},
        {std::nan(""), {}},
        {25, {{100, 98}, {101, 98}, {100, 99}, {101, 99}}},
        {50, {{100, 98}, {101, 98}, {100, 99}, {101, 99}, {100, 100}, {101, 100}, {100, 101}, {101, 101}}},
        // The centres nearest the top sit at 18.4 and 45 degrees: 12 % (43.2 degrees)
        // takes one, 13 % (46.8 degrees) three.
        {12, {{100, 98}}},
        {13, {{100, 98}, {101, 98}, {100, 99}}},
    };
    for (const auto& c : cases) {
        SetUp();
        const int h = MakeCodedGraph(4, 4);
        DrawCircleGauge(100, 100, c.percent, h);
        EXPECT_EQ(CountLit(), static_cast<int>(c.lit.size())) << c.percent;
        for (auto [x, y] : c.lit) EXPECT_EQ(Px(x, y), Coded(x - 98, y - 98)) << c.percent;
    }
    SetUp();
    const int full = MakeCodedGraph(4, 4);
    DrawCircleGauge(100, 100, 105, full);  // clamped to the whole graph
    EXPECT_EQ(CountLit(), 16);
    (void)g;
}

TEST_F(DrawTest, StaleAndEmptyHandlesDoNothing) {
    const int g = MakeCodedGraph(4, 4);
    EXPECT_EQ(DeleteGraph(g), 0);
    // The next lines check the handles 0, -1, the deleted one, a huge value and one never issued.
    const int again = MakeCodedGraph(4, 4);  // may reuse the slot, never the handle
    EXPECT_NE(again, g);
    for (int h : {0, -1, g, 0x7FFFFFFF, again + 1}) {
        EXPECT_EQ(DrawGraph(0, 0, h, 1), -1);
        EXPECT_EQ(DrawRotaGraph(50, 50, 1.0, 0.0, h, 1), -1);
        EXPECT_EQ(DrawRectGraph(0, 0, 0, 0, 4, 4, h, 1, 0), -1);
        EXPECT_EQ(DrawCircleGauge(50, 50, 50, h), -1);
        EXPECT_EQ(DeleteGraph(h), -1);
        int w = 7, hh = 7;
        EXPECT_EQ(GetGraphSize(h, &w, &hh), -1);
        // On failure the size outputs are set to 0, not left at 7.
        EXPECT_EQ(w, 0);
        EXPECT_EQ(hh, 0);
    }
    EXPECT_EQ(CountLit(), 0);
    int w = 0, h = 0;
    EXPECT_EQ(GetGraphSize(again, &w, &h), 0);
    EXPECT_EQ(w, 4);
    // InitGraph releases every graph, so `again` goes stale too.
    EXPECT_EQ(InitGraph(), 0);
    EXPECT_EQ(DrawGraph(0, 0, again, 1), -1);
}

TEST_F(DrawTest, CaptureGraphIsOpaqueAndNeverKeyed) {
    // A zero width fails with -1.
    EXPECT_EQ(MakeGraph(0, 480), -1);
    const int capture = MakeGraph(640, 480);
    ASSERT_NE(capture, -1);
    DrawBox(10, 10, 20, 20, GetColor(0, 255, 0), 1);
    DrawBox(30, 10, 40, 20, GetColor(9, 8, 7), 1);
    EXPECT_EQ(GetDrawScreenGraph(0, 0, 640, 480, capture), 0);
    std::fill(BackScreen(), BackScreen() + W * H, 0u);
    DrawGraph(0, 0, capture, 1);
    // The capture was made unkeyed, so pure green survives a transparent draw.
    EXPECT_EQ(Px(15, 15), 0x00FF00u);
    EXPECT_EQ(Px(35, 15), Rgb(9, 8, 7));
    EXPECT_EQ(Px(25, 15), 0u);
}

TEST_F(DrawTest, CoverageIsTintedBlendedAndClipped) {
    // Coverage is read row-major with a pitch of 3: row 0 is 255, 0, 128 and row 1 is all 255.
    const uint8_t cov[6] = {255, 0, 128, 255, 255, 255};
    SetDrawBright(255, 128, 255);
    DrawCoverage(10, 10, 3, 2, cov, 3, Rgb(200, 200, 0));
    EXPECT_EQ(Px(10, 10), Rgb(200, 100, 0));
    EXPECT_EQ(Px(11, 10), 0u);
    // Coverage 128 acts as alpha over black: (200 * 128 + 127) / 255 = 100.
    EXPECT_EQ(Px(12, 10), Rgb(Div255(200 * 128), Div255(100 * 128), 0));
    // The clip's right and bottom edges are exclusive, so only (10, 10) of this block is redrawn;
    // (10, 11) and (12, 10) keep the first draw's colours.
    SetDrawArea(0, 0, 11, 11);
    DrawCoverage(10, 10, 3, 2, cov, 3, Rgb(255, 255, 255));
    EXPECT_EQ(Px(10, 10), Rgb(255, 128, 255));
    EXPECT_EQ(Px(10, 11), Rgb(200, 100, 0));
    EXPECT_EQ(Px(12, 10), Rgb(100, 50, 0));
}

TEST_F(DrawTest, NonFiniteAndHugeInputsDrawNothingOrClip) {
    const int g = MakeCodedGraph(32, 32);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const float finf = std::numeric_limits<float>::infinity(), fnan = std::nanf("");
    // Non-finite positions and positions near the float limit draw nothing.
    DrawGraphF(fnan, 10, g, 1);
    DrawGraphF(10, finf, g, 1);
    DrawGraphF(-finf, 10, g, 1);
    DrawGraphF(3e38f, -3e38f, g, 1);
    // The bad values are tried as the scale and then as the angle. Zero and 1e-300 are only bad as
    // a scale, so for them the angle given is NaN instead.
    for (double bad : {nan, inf, -inf, 0.0, 1e-300}) {
        DrawRotaGraph(320, 240, bad, 0.0, g, 1);
        DrawRotaGraph(320, 240, 1.0, bad == 0.0 || bad == 1e-300 ? nan : bad, g, 1);
    }
    DrawRotaGraph(7000000, 240, 1.0, 0.0, g, 1);
    DrawRotaGraph(INT_MIN, INT_MAX, 6.0, 1.0, g, 1);
    DrawGraph(INT_MAX, INT_MIN, g, 1);
    DrawRectGraph(INT_MAX, 0, INT_MAX, 0, INT_MAX, 10, g, 1, 1);
    DrawCircle(INT_MAX, INT_MIN, INT_MAX, GetColor(255, 255, 255));
    DrawCircleGauge(INT_MAX, 0, inf, g);
    DrawBox(INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5, GetColor(255, 255, 255), 0);
    EXPECT_EQ(CountLit(), 0);

    // Huge but finite: clipped to the screen, done quickly.
    DrawRotaGraph(320, 240, 1e12, 1e300, g, 1);
    // A finite but huge scale covers the screen, and every coded texel is nonzero, so every pixel
    // is lit.
    EXPECT_EQ(CountLit(), W * H);
    SetUp();
    // A radius of INT_MAX centred on the screen covers every pixel, so the corners below read (1,
    // 1, 1).
    DrawCircle(320, 240, INT_MAX, GetColor(1, 1, 1));
    DrawBox(INT_MIN, INT_MIN, INT_MAX, INT_MAX, GetColor(1, 1, 1), 0);
    EXPECT_EQ(Px(0, 0), Rgb(1, 1, 1));
    EXPECT_EQ(Px(639, 479), Rgb(1, 1, 1));
}

}  // namespace
