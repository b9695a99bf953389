// The headless call record's later entries: DrawGraphF, DrawBlendGraph as one call with its
// rule image, the text calls with their formatted bytes, and the draw area every call ran under.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/DxLib.h"
#include "platform/draw_internal.h"
#include "platform/headless.h"
#include "platform/platform_internal.h"

namespace {

// Each texel is opaque white, so none matches the keyed green even with keying on. The product is
// taken in size_t, so the pixel count is not computed in int.
int MakeTestGraph(int w, int h) {
    BaseImage image;
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<size_t>(w) * h, 0xFFFFFFFFu);
    return platform::CreateGraphFromImage(image, true);
}

class CallRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetDrawState();
        platform::ReleaseAllGraphs();
        // Clears the record and then turns recording on, so each test's indices start from
        // calls[0] and count only its own calls.
        headless::Reset();
        headless::RecordKitCalls(true);
    }
    // Clears the record again after each test as well.
    void TearDown() override { headless::Reset(); }
};

TEST_F(CallRecordTest, GraphFKeepsItsExactPositionAndTheDrawArea) {
    const int g = MakeTestGraph(4, 4);
    SetDrawArea(10, 20, 300, 200);
    DrawGraphF(12.75f, -3.5f, g, 1);
    SetDrawArea(0, 0, 640, 480);
    DrawGraphF(1e20f, -1e20f, g, 1);  // far off: noted at the int limits, nothing drawn
    const auto& calls = headless::KitCalls();
    // The far-off call still counts as an entry, so a record need not match what reached the
    // screen.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, headless::CallDrawGraphF);
    EXPECT_EQ(calls[0].handle, g);
    EXPECT_FLOAT_EQ(calls[0].fx, 12.75f);
    EXPECT_FLOAT_EQ(calls[0].fy, -3.5f);
    EXPECT_EQ(calls[0].x, 12);
    // The int copies truncate toward zero: 12.75 gives 12 and -3.5 gives -3, not -4.
    EXPECT_EQ(calls[0].y, -3);
    EXPECT_EQ(calls[0].clipX1, 10);
    EXPECT_EQ(calls[0].clipY1, 20);
    EXPECT_EQ(calls[0].clipX2, 300);
    EXPECT_EQ(calls[0].clipY2, 200);
    EXPECT_EQ(calls[1].clipX2, 640);
    EXPECT_GT(calls[1].x, 2000000000);
    EXPECT_LT(calls[1].y, -2000000000);
}

TEST_F(CallRecordTest, BlendGraphIsOneEntryWithItsRule) {
    const int g = MakeTestGraph(8, 8);
    // The rule graph is the size of the screen.
    const int rule = MakeTestGraph(640, 480);
    DrawBlendGraph(5, 6, g, 1, rule, 127, 128);
    DrawGraph(0, 0, g, 1);  // recorded again after the blend call
    const auto& calls = headless::KitCalls();
    // The pixels drawn through the rule add no entries of their own: one DrawBlendGraph gives one
    // entry.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, headless::CallDrawBlendGraph);
    EXPECT_EQ(calls[0].handle, g);
    EXPECT_EQ(calls[0].x, 5);
    EXPECT_EQ(calls[0].y, 6);
    EXPECT_EQ(calls[0].ruleGraph, rule);
    EXPECT_EQ(calls[0].ruleParam, 127);
    EXPECT_EQ(calls[0].ruleRange, 128);
    EXPECT_EQ(calls[1].op, headless::CallDrawGraph);
    // An entry from a call that has no rule image holds -1 here.
    EXPECT_EQ(calls[1].ruleGraph, -1);
}

TEST_F(CallRecordTest, TextCallsNoteTheFormattedBytesAndFont) {
    const int font = CreateFontToHandle(nullptr, 12, 1, DX_FONTTYPE_NORMAL, -1, -1, 0, -1);
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 100);
    DrawString(1, 2, "abc", 0x112233, 0);
    DrawFormatString(3, 4, 0x445566, "%s-%d", "x", 42);
    DrawFormatStringToHandle(5, 6, 0x778899, font, "No.%03d", 7);
    const auto& calls = headless::KitCalls();
    // The formatted variants are all recorded as CallDrawString; only the text and font tell them
    // apart.
    ASSERT_EQ(calls.size(), 3u);
    for (const auto& c : calls) EXPECT_EQ(c.op, headless::CallDrawString);
    EXPECT_EQ(calls[0].text, "abc");
    // A call with no font handle records -1.
    EXPECT_EQ(calls[0].font, -1);
    EXPECT_EQ(calls[0].colour, 0x112233u);
    EXPECT_EQ(calls[0].blendParam, 100);
    EXPECT_EQ(calls[1].text, "x-42");
    EXPECT_EQ(calls[1].x, 3);
    // "%03d" pads 7 with zeros to "007", so the record holds the bytes after formatting, not the
    // format string.
    EXPECT_EQ(calls[2].text, "No.007");
    EXPECT_EQ(calls[2].font, font);
    EXPECT_EQ(calls[2].y, 6);
    DeleteFontToHandle(font);
}

}  // namespace
