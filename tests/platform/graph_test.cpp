// The graph store's conversion of decoded images: premultiplied texels, the green
// key, the solid rectangle, the opaque copy (made at load or on first use), cells cut
// from a sheet, pictures converted in place, and a screen capture into a keyed graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/DxLib.h"
#include "platform/draw_internal.h"
#include "platform/platform_internal.h"

namespace {

using platform::GraphRecord;
using platform::GraphTable;

// Opaque pure green. Expect treats any texel whose low 24 bits equal this green as keyed, whatever
// its alpha byte, and MakeTexels plants it to exercise the key.
constexpr uint32_t kGreen = 0xFF00FF00u;

// What a graph must hold, worked out texel by texel the slow way.
struct Expected {
    // pixels holds premultiplied ARGB as the store must produce it. opaqueCopy holds each source
    // texel with alpha forced to 255 and its colour left unscaled.
    std::vector<uint32_t> pixels, opaqueCopy;
    bool opaque = true;
    // The box starts inverted at (w, h, 0, 0) so that the first texel with nonzero alpha sets all
    // four edges. A window with no visible texel keeps this inverted box, and ExpectGraph then
    // demands the same from the store.
    int x1, y1, x2 = 0, y2 = 0;
};

// Reads a w x h window whose top-left corner is (x0, y0) in src, whose rows are stride texels
// apart. From it, Expect derives every field a graph made from that window must hold.
Expected Expect(const std::vector<uint32_t>& src, int stride, int x0, int y0, int w, int h, bool key) {
    Expected e;
    e.x1 = w;
    e.y1 = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = src[static_cast<size_t>(y0 + y) * stride + x0 + x];
            uint32_t a = p >> 24;
            if (key && (p & 0xFFFFFF) == 0x00FF00) a = 0;
            // Rounds instead of truncating. For c = 255, a = 128: (65280 + 255) / 510 = 128. For c
            // = 1, a = 128: 511 / 510 = 1, which is 0.502 rounded up.
            auto scale = [a](uint32_t c) { return (c * a * 2 + 255) / 510; };  // c * a / 255, rounded
            e.pixels.push_back(a << 24 | scale(p >> 16 & 255) << 16 | scale(p >> 8 & 255) << 8 | scale(p & 255));
            e.opaqueCopy.push_back(p | 0xFF000000u);
            // Stays true only while every texel ends with alpha 255. A keyed texel or any partial
            // alpha clears it for the whole window.
            e.opaque = e.opaque && a == 255;
            if (a) {
                e.x1 = std::min(e.x1, x);
                e.y1 = std::min(e.y1, y);
                // The right and bottom edges are exclusive, hence the + 1. A single visible texel
                // at (3, 2) gives the box (3, 2, 4, 3).
                e.x2 = std::max(e.x2, x + 1);
                e.y2 = std::max(e.y2, y + 1);
            }
        }
    }
    return e;
}

// The ASSERT returns from this helper only, so the test goes on to its next case after a missing
// handle.
void ExpectGraph(int handle, const Expected& e, const char* what) {
    GraphRecord* g = GraphTable.Get(handle);
    ASSERT_NE(g, nullptr) << what;
    EXPECT_EQ(g->pixels, e.pixels) << what;
    EXPECT_EQ(g->opaque, e.opaque) << what;
    EXPECT_EQ((std::vector<int>{g->solidX1, g->solidY1, g->solidX2, g->solidY2}),
              (std::vector<int>{e.x1, e.y1, e.x2, e.y2}))
        << what;
    // The opaque copy is compared only for graphs that are not fully opaque, through
    // GraphOpaquePixels rather than a field.
    if (!e.opaque) {
        const uint32_t* copy = platform::GraphOpaquePixels(g);
        EXPECT_TRUE(std::equal(e.opaqueCopy.begin(), e.opaqueCopy.end(), copy)) << what;
    }
}

// w x h texels of the given kind, from a fixed seed.
enum Kind { kOpaque, kKeyedOnly, kMixedAlpha, kAlphaInLastRowOnly, kAllGreen };
// std::mt19937 is fully specified by the standard, so a given seed yields the same texels on every
// run and platform.
std::vector<uint32_t> MakeTexels(Kind kind, int w, int h, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) {
        // Every texel starts opaque with a random colour; the kind then overwrites some of them.
        uint32_t p = 0xFF000000u | (random() & 0xFFFFFF);
        // True for the final w indices, which form the bottom row.
        const bool lastRow = i >= px.size() - static_cast<size_t>(w);
        switch (kind) {
        case kOpaque: break;
        case kKeyedOnly: if (random() % 3 == 0) p = kGreen; break;
        // A quarter of the texels become green. Of the rest, about a third take a random alpha
        // byte, which can itself be 0 or 255.
        case kMixedAlpha: p = random() % 4 == 0 ? kGreen : (random() % 3 == 0 ? (p & 0xFFFFFF) | (random() << 24) : p); break;
        // Odd indices on the bottom row get alpha 0x80. Any other index that is a multiple of 5
        // becomes green, and this includes even indices on the bottom row.
        case kAlphaInLastRowOnly: p = lastRow && i % 2 ? (p & 0x00FFFFFF) | 0x80000000u : (i % 5 == 0 ? kGreen : p); break;
        case kAllGreen: p = kGreen; break;
        }
        px[i] = p;
    }
    return px;
}

class GraphStoreTest : public ::testing::Test {
protected:
    // Releasing before and after each test leaves the table empty, so no graph from another test
    // can match a handle here.
    void SetUp() override { platform::ReleaseAllGraphs(); }
    void TearDown() override { platform::ReleaseAllGraphs(); }
};

TEST_F(GraphStoreTest, WholeImagesAndCellsConvertTexelByTexel) {
    const Kind kinds[] = {kOpaque, kKeyedOnly, kMixedAlpha, kAlphaInLastRowOnly, kAllGreen};
    // The odd sizes keep the cells below from lining up with any power-of-two row length.
    constexpr int W = 37, H = 23;
    for (Kind kind : kinds) {
        for (bool key : {true, false}) {
            BaseImage image;
            image.width = W;
            image.height = H;
            // The seed differs per kind but is the same for the keyed and unkeyed pass, so both
            // passes convert identical texels.
            image.pixels = MakeTexels(kind, W, H, 17 + kind);
            const std::string what = "kind " + std::to_string(kind) + (key ? " keyed" : " unkeyed");
            const Expected whole = Expect(image.pixels, W, 0, 0, W, H, key);
            // CreateGraphFromImage leaves image intact; it is read again for the in-place copy and
            // the cells.
            ExpectGraph(platform::CreateGraphFromImage(image, key), whole, what.c_str());
            BaseImage converted = image;
            // The in-place variant consumes the source, which the next line checks by its emptied
            // pixel vector.
            ExpectGraph(platform::CreateGraphFromImageInPlace(&converted, key), whole, (what + " in place").c_str());
            EXPECT_TRUE(converted.pixels.empty());
            // Cells at the edges and inside, as a sheet is cut.
            const int cells[][4] = {{0, 0, 10, 7}, {27, 16, 10, 7}, {5, 3, 1, 1}, {0, 22, 37, 1}};
            for (const auto& c : cells) {
                ExpectGraph(platform::CreateGraphFromRect(image, c[0], c[1], c[2], c[3], key),
                            Expect(image.pixels, W, c[0], c[1], c[2], c[3], key), (what + " cell").c_str());
            }
        }
    }
}

TEST_F(GraphStoreTest, CellsOutsideTheImageAreRefused) {
    BaseImage image;
    image.width = 8;
    image.height = 4;
    image.pixels.assign(32, 0xFF123456u);
    // Refused, in order: negative x, negative y, right edge 9 > 8, bottom edge 5 > 4, zero width,
    // zero height.
    const int refused[][4] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {7, 0, 2, 1}, {0, 3, 1, 2}, {0, 0, 0, 1}, {0, 0, 1, 0}};
    for (const auto& c : refused) EXPECT_EQ(platform::CreateGraphFromRect(image, c[0], c[1], c[2], c[3], true), -1);
    // A cell ending exactly on the image's far corner (6 + 2 = 8, 2 + 2 = 4) is accepted.
    EXPECT_NE(platform::CreateGraphFromRect(image, 6, 2, 2, 2, true), -1);
}

TEST_F(GraphStoreTest, CaptureIntoAKeyedGraphKeepsItsOpaqueCopyWhole) {
    BaseImage image;
    image.width = 4;
    image.height = 2;
    // A 4 x 2 image in which texels 0, 2, 5, 6 and 7 are pure green, so they are keyed.
    image.pixels = {kGreen, 0xFF102030u, kGreen, 0xFF405060u, 0xFF708090u, kGreen, kGreen, kGreen};
    const int graph = platform::CreateGraphFromImage(image, true);
    // The whole 640 x 480 back screen is filled with a colour whose alpha byte is 0. Both copies
    // of the graph must still show it with alpha 255.
    std::fill(platform::BackScreen(), platform::BackScreen() + 640 * 480, 0x00ABCDEFu);
    // Captures a 2 x 1 region into the graph's top-left corner. Texels 0 and 1 are overwritten,
    // while the others, including keyed greens, must stay as they were in the opaque copy.
    ASSERT_EQ(GetDrawScreenGraph(0, 0, 2, 1, graph), 0);
    GraphRecord* g = GraphTable.Get(graph);
    const uint32_t* copy = platform::GraphOpaquePixels(g);
    const std::vector<uint32_t> expected = {0xFFABCDEFu, 0xFFABCDEFu, kGreen, 0xFF405060u,
                                            0xFF708090u, kGreen,      kGreen, kGreen};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), copy));
    EXPECT_EQ(g->pixels[0], 0xFFABCDEFu);
    // Texel 2 lies outside the capture, so it remains a keyed, fully transparent texel in the
    // premultiplied pixels.
    EXPECT_EQ(g->pixels[2], 0u);
}

}  // namespace
