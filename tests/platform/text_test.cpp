// Text drawing: where lines land on the back screen, the black edge, bounded formatting,
// bad GBK bytes, font handles and the glyph cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/DxLib.h"
#include "platform/gbk.h"
#include "platform/platform_internal.h"
#include "platform/text_cache.h"

namespace {

using platform::BackScreen;
using platform::kScreenHeight;
using platform::kScreenWidth;

constexpr uint32_t kGrey = 0x808080;

struct Box {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;  // inclusive; empty when x0 > x1
    int count = 0;
};

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::TextFaceAvailable()) << "no font found through fontconfig";
        SetDrawArea(0, 0, kScreenWidth, kScreenHeight);
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
        SetDrawBright(255, 255, 255);
        // The default font as the game sets it up.
        SetFontSize(12);
        SetFontThickness(6);
        ChangeFontType(DX_FONTTYPE_ANTIALIASING_EDGE);
        Clear(0);
        white_ = GetColor(255, 255, 255);
    }
    static void Clear(uint32_t rgb) { std::fill(BackScreen(), BackScreen() + kScreenWidth * kScreenHeight, rgb); }
    static std::vector<uint32_t> Snapshot() {
        return std::vector<uint32_t>(BackScreen(), BackScreen() + kScreenWidth * kScreenHeight);
    }
    // Bounds of the pixels that differ from `background`.
    static Box Changed(uint32_t background) {
        Box box;
        const uint32_t* screen = BackScreen();
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if ((screen[y * kScreenWidth + x] & 0xFFFFFF) != background) {
                    box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
                    box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
                    ++box.count;
                }
        return box;
    }
    unsigned int white_ = 0;
};

TEST_F(TextTest, FpsLineLandsInTheCorner) {
    DrawFormatString(565, 465, white_, "FPS %.1f", 60.0);
    const Box box = Changed(0);
    ASSERT_GT(box.count, 30);
    EXPECT_GE(box.x0, 565);
    EXPECT_GE(box.y0, 465);
    EXPECT_LE(box.x1, 639);
    EXPECT_LE(box.y1, 479);
    // Eight characters of a 12-pixel font: clearly wider than tall, far narrower than the gap left.
    EXPECT_GT(box.x1 - box.x0, 30);
    EXPECT_LT(box.x1 - box.x0, 70);
    EXPECT_GE(box.y1 - box.y0, 6);

    // The formatted line and the plain string draw the same pixels.
    const std::vector<uint32_t> formatted = Snapshot();
    Clear(0);
    DrawString(565, 465, "FPS 60.0", white_);
    EXPECT_EQ(Snapshot(), formatted);
}

TEST_F(TextTest, EdgeIsBlackAroundTheGlyphs) {
    const std::string text = Utf8ToGbk("＊初始化中＊");
    struct Case {
        int type;
        bool edged;
    };
    for (const Case c : {Case{DX_FONTTYPE_ANTIALIASING_EDGE, true}, Case{DX_FONTTYPE_EDGE, true},
                         Case{DX_FONTTYPE_ANTIALIASING, false}, Case{DX_FONTTYPE_NORMAL, false}}) {
        ChangeFontType(c.type);
        Clear(kGrey);
        DrawString(100, 100, text.c_str(), white_);
        // Anti-aliased strokes rarely cover a whole pixel: count near-white and near-black.
        int dark = 0, bright = 0;
        for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
            const uint32_t p = BackScreen()[i];
            const int lo = std::min({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF});
            const int hi = std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF});
            dark += hi < 0x30;
            bright += lo > 0xC0;
        }
        EXPECT_GT(bright, 20) << "type " << c.type;
        if (c.edged)
            EXPECT_GT(dark, bright / 2) << "type " << c.type;
        else
            EXPECT_EQ(dark, 0) << "type " << c.type;
    }
}

TEST_F(TextTest, EdgeAddsOnePixelAroundTheLine) {
    const char* text = "FPS";
    ChangeFontType(DX_FONTTYPE_ANTIALIASING);
    Clear(kGrey);
    DrawString(200, 200, text, white_);
    const Box plain = Changed(kGrey);
    ChangeFontType(DX_FONTTYPE_ANTIALIASING_EDGE);
    Clear(kGrey);
    DrawString(200, 200, text, white_);
    const Box edged = Changed(kGrey);
    // (x, y) is the top-left of the box with the edge: the glyphs move in by the edge's pixel.
    EXPECT_EQ(edged.x0, plain.x0);
    EXPECT_EQ(edged.y0, plain.y0);
    EXPECT_EQ(edged.x1, plain.x1 + 2);
    EXPECT_EQ(edged.y1, plain.y1 + 2);
}

TEST_F(TextTest, PercentInAnArgumentPrintsLiterally) {
    DrawFormatString(10, 10, white_, "%s", "100%d%%");
    const std::vector<uint32_t> viaFormat = Snapshot();
    Clear(0);
    DrawString(10, 10, "100%d%%", white_);
    EXPECT_EQ(Snapshot(), viaFormat);
    Clear(0);
    DrawString(10, 10, "100", white_);
    EXPECT_NE(Snapshot(), viaFormat);
}

TEST_F(TextTest, LongResultsAreTruncated) {
    const std::string longLine(10000, 'W');
    DrawFormatString(0, 0, white_, "%s%s", longLine.c_str(), longLine.c_str());
    DrawFormatString(0, 20, white_, "%9000d|%9000d", 1, 2);
    const int font = CreateFontToHandle(nullptr, 14, 6, DX_FONTTYPE_ANTIALIASING_EDGE);
    DrawFormatStringToHandle(0, 40, white_, font, "%s", longLine.c_str());
    DeleteFontToHandle(font);
    // The long lines run off the right edge; what is on screen is the start of each.
    const Box box = Changed(0);
    EXPECT_EQ(box.x1, kScreenWidth - 1);
    EXPECT_LT(box.x0, 5);
}

TEST_F(TextTest, BadBytesDrawNothingAndStepOne) {
    // 0xFF and 0x80 start no character; a lead byte at the end has no trail.
    DrawString(50, 50, "\xFF\x80" "A\xD6", white_);
    const std::vector<uint32_t> bad = Snapshot();
    Clear(0);
    DrawString(50, 50, "A", white_);
    EXPECT_EQ(Snapshot(), bad);

    Clear(0);
    DrawString(50, 50, "\xFF\xFF\xFF", white_);
    DrawString(50, 50, "", white_);
    DrawString(50, 50, nullptr, white_);
    DrawFormatString(50, 50, white_, nullptr);
    EXPECT_EQ(Changed(0).count, 0);
}

TEST_F(TextTest, FarAndEdgeCoordinatesAreSafe) {
    const int places[][2] = {{630, 470},   {-6, -6},     {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN},
                             {7000000, 0}, {-7000000, 0}, {INT_MAX - 3, 0},   {0, INT_MIN + 2}};
    for (const auto& p : places) DrawString(p[0], p[1], "FPS 60.0", white_);
    // Only the two lines that overlap the screen leave anything, each near its own corner.
    int nearCorners = 0, elsewhere = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            if (BackScreen()[y * kScreenWidth + x] == 0) continue;
            const bool bottomRight = x >= 630 && y >= 470;
            const bool topLeft = x < 60 && y < 10;
            (bottomRight || topLeft ? nearCorners : elsewhere)++;
        }
    EXPECT_GT(nearCorners, 0);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(TextTest, FontHandles) {
    const int font = CreateFontToHandle(nullptr, 14, 6, DX_FONTTYPE_ANTIALIASING_EDGE, -1, -1, 0);
    ASSERT_GT(font, 0);
    EXPECT_EQ(DrawFormatStringToHandle(20, 20, white_, font, "%s", Utf8ToGbk("ステ—ジ").c_str()), 0);
    EXPECT_GT(Changed(0).count, 0);
    EXPECT_EQ(DeleteFontToHandle(font), 0);
    EXPECT_EQ(DeleteFontToHandle(font), -1);
    Clear(0);
    for (int dead : {font, 0, -1})
        EXPECT_EQ(DrawFormatStringToHandle(20, 20, white_, dead, "X"), -1) << dead;
    EXPECT_EQ(Changed(0).count, 0);
    // A new font does not bring the deleted handle back to life.
    const int next = CreateFontToHandle(nullptr, 14, 6, DX_FONTTYPE_ANTIALIASING_EDGE);
    EXPECT_NE(next, font);
    EXPECT_EQ(platform::CachedGlyphCount(font), -1);
    DeleteFontToHandle(next);
}

TEST_F(TextTest, MessageFontIsTallerThanTheDefault) {
    const std::string text = Utf8ToGbk("未订阅新闻");
    DrawString(10, 10, text.c_str(), white_);
    const Box small = Changed(0);
    Clear(0);
    const int font = CreateFontToHandle(nullptr, 14, 6, DX_FONTTYPE_ANTIALIASING_EDGE);
    DrawFormatStringToHandle(10, 10, white_, font, "%s", text.c_str());
    const Box large = Changed(0);
    DeleteFontToHandle(font);
    EXPECT_GT(large.y1 - large.y0, small.y1 - small.y0);
    EXPECT_GT(large.x1 - large.x0, small.x1 - small.x0);
    // A font of size s keeps its glyphs inside s pixels of height plus the edge.
    EXPECT_LE(small.y1 - small.y0 + 1, 12 + 2);
    EXPECT_LE(large.y1 - large.y0 + 1, 14 + 2);
}

TEST_F(TextTest, RedrawingUsesTheCache) {
    const std::string line = Utf8ToGbk("No.007 ---- 未订阅新闻 ----");
    SetFontSize(12);  // starts the default font's cache afresh
    EXPECT_EQ(platform::CachedGlyphCount(platform::kDefaultFontHandle), 0);
    DrawString(0, 0, line.c_str(), white_);
    const int cached = platform::CachedGlyphCount(platform::kDefaultFontHandle);
    EXPECT_EQ(cached, 12);  // distinct characters: N o . 0 7 space - and the five ideographs
    const std::vector<uint32_t> first = Snapshot();
    for (int i = 0; i < 20; ++i) {
        Clear(0);
        DrawString(0, 0, line.c_str(), white_);
    }
    EXPECT_EQ(platform::CachedGlyphCount(platform::kDefaultFontHandle), cached);
    EXPECT_EQ(Snapshot(), first);
}

}  // namespace
