// The rule-image blend: opacity tables of the worked cases, the pixel rule with
// its arithmetic shift, screen anchoring, and the blend state around draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/DxLib.h"
#include "platform/draw_internal.h"
#include "platform/platform_internal.h"

namespace {

using platform::BackScreen;
using platform::Draw;

constexpr int W = 640, H = 480;

uint32_t Px(int x, int y) { return BackScreen()[y * W + x]; }

int MakeTestGraph(int w, int h, const std::vector<uint32_t>& argb) {
    BaseImage image;
    image.width = w;
    image.height = h;
    image.pixels = argb;
    return platform::CreateGraphFromImage(image, true);
}
uint32_t Grey(int v) { return 0xFF000000u | (v << 16) | (v << 8) | v; }

class BlendTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetDrawState();
        platform::ReleaseAllGraphs();
        std::fill(BackScreen(), BackScreen() + W * H, 0u);
    }
};

TEST_F(BlendTest, OpacityTablesOfTheWorkedCases) {
    struct Case {
        int param, range;
        std::vector<std::pair<int, int>> opacity;  // rule value -> opacity
    };
    const Case cases[] = {
        {255, 128, {{0, 0}, {128, 0}, {254, 0}, {255, 1}}},
        {0, 128, {{0, 255}, {100, 255}, {255, 255}}},
        {128, 128, {{0, 0}, {63, 0}, {64, 1}, {128, 128}, {191, 253}, {192, 255}, {255, 255}}},
        {128, 0, {{0, 0}, {127, 0}, {128, 128}, {129, 255}, {255, 255}}},
        {400, 128, {{254, 0}, {255, 1}}},  // clamped to 255
        {-9, -1, {{0, 255}, {255, 255}}},  // clamped to 0, 0
    };
    for (const Case& c : cases) {
        BuildBlendTable(c.param, c.range);
        for (auto [m, op] : c.opacity) EXPECT_EQ(Draw.opacityTable[m], op) << c.param << "/" << c.range << " m " << m;
    }
}

TEST_F(BlendTest, PixelRuleShiftsTheSignedProduct) {
    const int rule = MakeTestGraph(1, 1, {Grey(255)});
    const int white = MakeTestGraph(1, 1, {Grey(255)});
    const int black = MakeTestGraph(1, 1, {Grey(0)});
    const int mid = MakeTestGraph(1, 1, {Grey(50)});
    // P = 0: opacity 255 everywhere; the source is not reached exactly.
    DrawBlendGraph(10, 10, white, 1, rule, 0, 128);
    EXPECT_EQ(Px(10, 10), 0xFEFEFEu);
    BackScreen()[10 * W + 20] = 0xFFFFFF;
    DrawBlendGraph(20, 10, black, 1, rule, 0, 128);
    EXPECT_EQ(Px(20, 10), 0u);  // 255 + (-255 * 255 >> 8) = 0, not 1
    BackScreen()[10 * W + 30] = 0x646464;
    DrawBlendGraph(30, 10, mid, 1, rule, 128, 0);  // opacity 255 at m = 255
    EXPECT_EQ(Px(30, 10), 0x323232u);  // 100 + (-50 * 255 >> 8) = 50
    BackScreen()[10 * W + 40] = 0x646464;
    DrawBlendGraph(40, 10, white, 1, rule, 255, 128);  // opacity 1
    EXPECT_EQ(Px(40, 10), 0x646464u);                  // 100 + (155 >> 8)
}

TEST_F(BlendTest, RuleImageIsAnchoredToTheScreenWithEdgesHeld) {
    // Threshold at 128 (range 0): rule 255 shows the graph, rule 0 hides it.
    const int rule = MakeTestGraph(4, 2, {Grey(0), Grey(255), Grey(0), Grey(255), Grey(255), Grey(0), Grey(255), Grey(0)});
    const int strip = MakeTestGraph(8, 1, std::vector<uint32_t>(8, Grey(255)));
    DrawBlendGraph(1, 0, strip, 1, rule, 128, 0);
    // Screen x 1..8 take rule columns 1, 2, 3, then 3 again past the edge.
    const uint32_t want[9] = {0, 0xFEFEFE, 0, 0xFEFEFE, 0xFEFEFE, 0xFEFEFE, 0xFEFEFE, 0xFEFEFE, 0xFEFEFE};
    for (int x = 0; x < 9; ++x) EXPECT_EQ(Px(x, 0), want[x]) << x;
    // Rows below the rule image take its last row.
    DrawBlendGraph(0, 100, strip, 1, rule, 128, 0);
    EXPECT_EQ(Px(0, 100), 0xFEFEFEu);
    EXPECT_EQ(Px(1, 100), 0u);
}

TEST_F(BlendTest, StateAndFailures) {
    const int rule = MakeTestGraph(1, 1, {Grey(255)});
    const int sprite = MakeTestGraph(2, 2, {Grey(255), 0xFF00FF00u, Grey(255), Grey(255)});
    EXPECT_EQ(SetBlendGraph(0, 10, 10), -1);
    EXPECT_EQ(Draw.blendGraph, -1);
    EXPECT_EQ(SetBlendGraph(rule, 300, -4), 0);
    EXPECT_EQ(Draw.borderParam, 255);
    EXPECT_EQ(Draw.borderRange, 0);

    // While set, every graph draw goes through the rule; keyed pixels stay undrawn.
    EXPECT_EQ(SetBlendGraph(rule, 0, 128), 0);
    DrawRotaGraph(101, 101, 1.0, 0.0, sprite, 1);
    EXPECT_EQ(Px(100, 100), 0xFEFEFEu);
    EXPECT_EQ(Px(101, 100), 0u);
    DrawBox(200, 200, 201, 201, GetColor(255, 255, 255), 1);  // primitives do not
    EXPECT_EQ(Px(200, 200), 0xFFFFFFu);

    // DrawBlendGraph leaves the state as it found it, and still draws after a refusal.
    EXPECT_EQ(SetBlendGraph(-1, 0, 0), 0);
    EXPECT_EQ(DrawBlendGraph(300, 300, sprite, 1, 12345, 0, 128), 0);
    EXPECT_EQ(Px(300, 300), 0xFFFFFFu);
    EXPECT_EQ(DrawBlendGraph(310, 300, sprite, 1, rule, 0, 128), 0);
    EXPECT_EQ(Px(310, 300), 0xFEFEFEu);
    EXPECT_EQ(Draw.blendGraph, -1);
    DrawGraph(320, 300, sprite, 1);
    EXPECT_EQ(Px(320, 300), 0xFFFFFFu);

    // A rule graph released while set no longer draws through anything.
    SetBlendGraph(rule, 0, 128);
    DeleteGraph(rule);
    DrawGraph(330, 300, sprite, 1);
    EXPECT_EQ(Px(330, 300), 0xFFFFFFu);
    EXPECT_EQ(SetBlendTextureParam(1, 2), 0);
}

}  // namespace
