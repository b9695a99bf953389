// Draws are recorded when called and painted later, in bands of rows, by several
// workers: the picture must be the one painting each call at once gives, to the
// last bit, for draws that straddle a band's edge, for every reader of the back
// screen, and around the points that paint or drop what is pending.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/DxLib.h"
#include "platform/draw_pixels.h"
#include "platform/headless.h"
#include "platform/platform_internal.h"
#include "platform/workers.h"

namespace {

using platform::BackScreen;
using platform::kScreenHeight;
using platform::kScreenWidth;
using Screen = std::vector<uint32_t>;

Screen Shot() { return Screen(BackScreen(), BackScreen() + kScreenWidth * kScreenHeight); }

// A noisy screen, so that every blend shows.
void Noise() {
    uint32_t seed = 12345;
    uint32_t* screen = BackScreen();
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        seed = seed * 1664525u + 1013904223u;
        screen[i] = seed >> 8;
    }
}

int MakeGraph(int w, int h, uint32_t seed, bool ring = false) {
    BaseImage image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int dx = 2 * x + 1 - w, dy = 2 * y + 1 - h;
            const bool clear = ring && dx * dx + dy * dy > w * w;
            const uint32_t a = clear ? 0 : (seed >> 28) < 3 ? (seed >> 20 & 255) : 255;
            image.pixels.push_back(a << 24 | (seed >> 4 & 0xFFFFFF));
        }
    return platform::CreateGraphFromImage(image, false);
}

class PaintBandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetPlatformBackend(PLATFORM_BACKEND_HEADLESS);
        headless::Reset();
        platform::ResetDrawState();
        platform::ReleaseAllGraphs();
        sprite_ = MakeGraph(37, 29, 1, true);
        rule_ = MakeGraph(640, 480, 2);
        tile_ = MakeGraph(16, 16, 3);
    }
    void TearDown() override {
        platform::SetWorkerCount(0);
        platform::SetPaintBandHeight(0);
        platform::ResetDrawState();
        platform::ReleaseAllGraphs();
    }
    // Turned tiles over the whole screen first, so that the pending draws are too many
    // to paint on the calling thread alone.
    void Backdrop() {
        SetDrawBlendMode(DX_BLENDMODE_ALPHA, 90);
        for (int i = 0; i < 4; ++i) DrawRotaGraph(320, 240, 50.0, 0.2 + 0.1 * i, tile_, 0, 0);
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    }
    // The scene painted call by call on one thread: the picture every setting must give.
    Screen Immediate(const std::function<void(const std::function<void()>&)>& scene) {
        platform::SetWorkerCount(1);
        platform::SetPaintBandHeight(kScreenHeight);
        platform::ResetDrawState();
        Noise();
        Backdrop();
        BackScreen();
        scene([] { BackScreen(); });
        return Shot();
    }
    Screen Banded(const std::function<void(const std::function<void()>&)>& scene, int workers, int bandHeight) {
        platform::SetWorkerCount(workers);
        platform::SetPaintBandHeight(bandHeight);
        platform::ResetDrawState();
        Noise();
        Backdrop();
        scene([] {});
        return Shot();
    }
    int sprite_ = -1, rule_ = -1, tile_ = -1;
};

// Each scene draws across band edges (every row for bands of one, multiples of 7 and of the
// default heights); `each` runs after every call (the reference paints there).
struct Scene {
    const char* name;
    std::function<void(PaintBandsTest&, int sprite, int rule, int tile, const std::function<void()>& each)> draw;
};

const Scene kScenes[] = {
    {"rotated bilinear sprite",
     [](PaintBandsTest&, int sprite, int, int, const std::function<void()>& each) {
         SetDrawMode(DX_DRAWMODE_BILINEAR);
         SetDrawBlendMode(DX_BLENDMODE_ALPHA, 200);
         for (int i = 0; i < 12; ++i) {
             DrawRotaGraph(40 + 50 * i, 14 + 37 * i, 1.3 + 0.2 * i, 0.4 * i + 0.1, sprite, 1, i & 1);
             each();
         }
         SetDrawBlendMode(DX_BLENDMODE_ADD, 255);
         SetDrawBright(200, 120, 255);
         DrawRotaGraph(320, 240, 9.0, 0.7, sprite, 1, 0);
         each();
     }},
    {"text line",
     [](PaintBandsTest&, int, int, int, const std::function<void()>& each) {
         for (int i = 0; i < 6; ++i) {
             SetDrawBlendMode(i & 1 ? DX_BLENDMODE_ALPHA : DX_BLENDMODE_NOBLEND, 180);
             DrawString(3 + 97 * i, 5 + 71 * i, "STAGE 7 - 0123456789 ABCDEFG", GetColor(255, 200 - 30 * i, 90), GetColor(0, 0, 0));
             each();
         }
     }},
    {"filled and open circles",
     [](PaintBandsTest&, int, int, int, const std::function<void()>& each) {
         SetDrawBlendMode(DX_BLENDMODE_ALPHA, 140);
         DrawCircle(320, 240, 90, GetColor(40, 200, 250), 1);
         each();
         SetDrawBlendMode(DX_BLENDMODE_SUB, 255);
         DrawCircle(100, 17, 40, GetColor(80, 80, 80), 0);
         each();
         DrawBox(0, 6, 640, 9, GetColor(9, 9, 9), 1);
         each();
         DrawBox(600, 50, 640, 200, GetColor(200, 0, 0), 0);
         each();
     }},
    {"gauge",
     [](PaintBandsTest&, int sprite, int, int, const std::function<void()>& each) {
         SetDrawBlendMode(DX_BLENDMODE_ALPHA, 255);
         for (int i = 0; i < 8; ++i) {
             DrawCircleGauge(30 + 80 * i, 13 + 60 * i, 12.5 * i + 3, sprite);
             each();
         }
     }},
    {"rule-graph transition",
     [](PaintBandsTest&, int sprite, int rule, int tile, const std::function<void()>& each) {
         SetDrawBright(255, 180, 255);
         DrawBlendGraph(0, 0, rule, 0, tile, 128, 64);
         each();
         SetDrawBlendMode(DX_BLENDMODE_ALPHA, 150);
         DrawBlendGraph(250, 200, sprite, 1, rule, 64, 128);
         each();
         SetBlendGraph(rule, 200, 32);
         DrawRotaGraph(300, 7, 3.0, 0.0, sprite, 1, 0);
         each();
         SetBlendGraph(-1, 0, 0);
     }},
    {"draw area ending inside a band",
     [](PaintBandsTest&, int sprite, int, int tile, const std::function<void()>& each) {
         SetDrawArea(13, 11, 611, 236);
         SetDrawMode(DX_DRAWMODE_BILINEAR);
         DrawRotaGraph(300, 230, 12.0, 0.3, sprite, 1, 0);
         each();
         SetDrawMode(DX_DRAWMODE_NEAREST);
         for (int y = -8; y < 480; y += 16) {
             DrawGraph(y, y, tile, 0);
             each();
         }
         DrawCircle(600, 240, 50, GetColor(255, 255, 0), 1);
         each();
     }},
    // Rows ending at x 636-639, on every band's last row, with draws under the next rows'
    // first pixels: a row blended eight pixels at a time past its end would rewrite them.
    {"sampled rows ending at the right edge",
     [](PaintBandsTest&, int sprite, int, int tile, const std::function<void()>& each) {
         for (int end = 636; end <= 639; ++end) {
             SetDrawMode(end & 1 ? DX_DRAWMODE_BILINEAR : DX_DRAWMODE_NEAREST);
             SetDrawBlendMode(DX_BLENDMODE_ALPHA, 255);
             // Scaled 2x from its left edge: 74 pixels wide, the last one at end - 1.
             DrawRotaGraph2(end - 74, 120 * (end - 636), 0, 0, 2.0, 0.0, sprite, 1, 0);
             each();
         }
         SetDrawBlendMode(DX_BLENDMODE_ADD, 255);
         for (int y = 0; y < 480; y += 16) {
             DrawGraph(0, y, tile, 0);
             each();
         }
         DrawBox(0, 0, 3, 480, GetColor(90, 0, 90), 1);
         each();
     }},
};

TEST_F(PaintBandsTest, BandEdgesPaintAsEachCallAtOnce) {
    const struct {
        int workers, bandHeight;
    } settings[] = {{1, 1}, {1, 7}, {2, 1}, {2, 7}, {3, 1}, {3, 7}, {8, 1}, {8, 7}, {8, 0}};
    for (const Scene& scene : kScenes) {
        auto draw = [&](const std::function<void()>& each) { scene.draw(*this, sprite_, rule_, tile_, each); };
        const Screen reference = Immediate(draw);
        for (const auto& s : settings)
            EXPECT_TRUE(Banded(draw, s.workers, s.bandHeight) == reference)
                << scene.name << ": " << s.workers << " workers, bands of " << s.bandHeight;
    }
}

// Many workers painting bands of one row each, over and over, on every kernel level: a
// row written past its end would now and then undo the next row's blend (and the
// thread-checking build reports the 16-byte accesses of the SSE2 level every time).
TEST_F(PaintBandsTest, RowsEndingAtTheEdgeNeverTouchTheNextRow) {
    auto draw = [&](const std::function<void()>& each) { kScenes[6].draw(*this, sprite_, rule_, tile_, each); };
    for (int level = platform::kPixelKernelsPlain; level <= platform::BestPixelKernelLevel(); ++level) {
        ASSERT_TRUE(platform::SetPixelKernelLevel(level));
        const Screen reference = Immediate(draw);
        for (int run = 0; run < 10; ++run) ASSERT_TRUE(Banded(draw, 8, 1) == reference) << "level " << level << ", run " << run;
    }
    platform::SetPixelKernelLevel(platform::BestPixelKernelLevel());
}

// Every reader of the back screen after pending draws sees what drawing at once gives.
TEST_F(PaintBandsTest, EveryReaderSeesThePendingDraws) {
    auto draw = [&](const std::function<void()>& each) { kScenes[0].draw(*this, sprite_, rule_, tile_, each); };
    const Screen reference = Immediate(draw);
    platform::SetWorkerCount(8);
    platform::SetPaintBandHeight(0);

    platform::ResetDrawState();
    Noise();
    Backdrop();
    draw([] {});
    ASSERT_EQ(ScreenFlip(), 0);
    EXPECT_TRUE(Screen(headless::FrontScreen(), headless::FrontScreen() + kScreenWidth * kScreenHeight) == reference);

    const int copy = MakeGraph(640, 480, 9);
    platform::ResetDrawState();
    Noise();
    Backdrop();
    draw([] {});
    ASSERT_EQ(GetDrawScreenGraph(0, 0, 640, 480, copy), 0);
    // The copy, drawn back over a cleared screen.
    ClsDrawScreen();
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    SetDrawBright(255, 255, 255);
    SetDrawMode(DX_DRAWMODE_NEAREST);
    DrawGraph(0, 0, copy, 0);
    EXPECT_TRUE(Shot() == reference);

    StreamFunctions = *PlatformPlainStreamFunctions();
    ASSERT_EQ(mkdir("PaintBandsShots", 0755) == 0 || errno == EEXIST, true);
    platform::ResetDrawState();
    Noise();
    Backdrop();
    draw([] {});
    ASSERT_EQ(SaveDrawScreenToPNG(0, 0, 640, 480, "PaintBandsShots\\mid.png"), 0);
    EXPECT_TRUE(Shot() == reference);
    // The file holds the same picture.
    BaseImage file;
    ASSERT_TRUE(platform::LoadImageFile("PaintBandsShots\\mid.png", &file));
    ASSERT_EQ(file.pixels.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i) ASSERT_EQ(file.pixels[i], reference[i] | 0xFF000000u) << i;
    std::filesystem::remove_all("PaintBandsShots");
}

// Graphs made and released, and the pool put to other work, with draws pending: the
// draws paint with the texels they were recorded with.
TEST_F(PaintBandsTest, GraphsMadeOrReleasedWithDrawsPending) {
    const struct {
        const char* name;
        std::function<void(int graph)> after;
    } cases[] = {
        {"deleted", [](int graph) { DeleteGraph(graph); }},
        {"table grown by a load",
         [](int) {
             for (int i = 0; i < 300; ++i) MakeGraph(3, 3, 100 + i);
         }},
        {"all released", [](int) { InitGraph(); }},
        // The workers are painting beside the recording: other work for the pool ends that first.
        {"pool given other work", [](int) { platform::RunOnWorkers(16, [](int, int) {}); }},
        {"pool resized", [](int) { platform::SetWorkerCount(3); }},
    };
    for (const auto& c : cases) {
        platform::ReleaseAllGraphs();
        const int graph = MakeGraph(90, 70, 7, true);
        auto draw = [&](const std::function<void()>& each) {
            SetDrawMode(DX_DRAWMODE_BILINEAR);
            for (int i = 0; i < 10; ++i) {
                DrawRotaGraph(60 * i + 20, 45 * i + 10, 1.7, 0.3 * i, graph, 1, 0);
                each();
            }
        };
        const Screen reference = Immediate(draw);
        platform::SetWorkerCount(8);
        platform::SetPaintBandHeight(7);  // shared from the first draw
        platform::ResetDrawState();
        Noise();
        draw([] {});
        c.after(graph);
        MakeGraph(90, 70, 99);  // likely in the freed texels' place
        EXPECT_TRUE(Shot() == reference) << c.name;
    }
}

// A clear drops what is pending; a reset between tests leaves nothing for the next screen.
TEST_F(PaintBandsTest, ClearsAndResetsDropPendingDraws) {
    platform::SetWorkerCount(8);
    Noise();
    DrawRotaGraph(320, 240, 5.0, 0.5, sprite_, 1, 0);
    ClsDrawScreen();
    EXPECT_TRUE(Shot() == Screen(kScreenWidth * kScreenHeight, 0u));
    DrawBox(10, 10, 20, 20, GetColor(255, 255, 255), 1);
    ClearDrawScreen();
    EXPECT_TRUE(Shot() == Screen(kScreenWidth * kScreenHeight, 0u));

    // One worker paints nothing before the flush, so a reset leaves the screen as it
    // was. Every core may have painted some of the draws already (as drawing each at
    // once would have), but nothing reaches the screen after the reset: a draw made
    // then paints over that screen exactly as one worker paints it.
    const std::function<void()> resets[] = {[] { headless::Reset(); }, [] { platform::ResetDrawState(); }};
    for (const auto& reset : resets)
        for (const int workers : {1, 8}) {
            platform::SetWorkerCount(workers);
            Noise();
            const Screen before = Shot();
            for (int i = 0; i < 40; ++i) DrawRotaGraph(320, 240, 5.0, 0.5 + i, sprite_, 1, 0);
            DrawString(10, 10, "PENDING", GetColor(255, 255, 255), 0);
            reset();
            const Screen after = Shot();
            if (workers == 1) {
                EXPECT_TRUE(after == before);
            }
            DrawRotaGraph(300, 200, 2.0, 0.3, sprite_, 1, 0);
            const Screen drawn = Shot();
            platform::SetWorkerCount(1);
            std::copy(after.begin(), after.end(), BackScreen());
            DrawRotaGraph(300, 200, 2.0, 0.3, sprite_, 1, 0);
            EXPECT_TRUE(Shot() == drawn) << workers;
        }
}

}  // namespace
