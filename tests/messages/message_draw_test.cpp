// The window's pixels on the headless screen, with flat-colour "win7" and "face" cells:
// the slide, the red tint, when nothing is drawn, lines drawn as plain text, and every line
// of every table ending left of the HUD's lap label.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "message_fixture.h"
#include "platform/gbk.h"
#include "platform/platform_internal.h"

namespace {

// Colours carry no alpha; every probe masks pixels with 0xFFFFFF before comparing against them.
constexpr uint32_t WindowColour = 0x64C8C8;  // (100, 200, 200)
constexpr uint32_t FaceColour = 0xC83232;    // (200, 50, 50)

// Every pixel gets the same colour with full alpha ORed in, so any drawn part of the cell shows
// exactly this colour.
int FlatGraph(int w, int h, uint32_t rgb) {
    BaseImage image;
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<std::size_t>(w) * h, 0xFF000000u | rgb);
    return platform::CreateGraphFromImage(image, true);
}

class MessageDrawTest : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        // The window cell and face cell 2 are replaced by flat colours; portrait 2 in the test
        // message below selects face cell 2.
        SheetHandles[7][0] = FlatGraph(512, 64, WindowColour);
        SheetHandles[115][2] = FlatGraph(64, 64, FaceColour);
        MessageFont = CreateFontToHandle(nullptr, 14, 6, DX_FONTTYPE_ANTIALIASING_EDGE, -1, -1, 0);
        ColourBlack = GetColor(0, 0, 0);
        ColourPink = GetColor(255, 214, 214);
        WriteTestMessage(MissionMessages[0], {{2, 192}});
        // Empties the first line so that no glyph lands on the pixels the tests probe.
        MissionMessages[0].records[0].line1[0] = '\0';  // no text over the probed pixels
    }
    void TearDown() override {
        SheetHandles[7][0] = 0;
        SheetHandles[115][2] = 0;
        MessageTest::TearDown();
    }
    // The back screen is 640 by 480, row-major, so pixel (x, y) is at y * 640 + x.
    static uint32_t Px(int x, int y) { return platform::BackScreen()[y * 640 + x]; }
    static void ClearScreen() { std::fill(platform::BackScreen(), platform::BackScreen() + 640 * 480, 0u); }
    static bool ScreenBlank() {
        return std::all_of(platform::BackScreen(), platform::BackScreen() + 640 * 480,
                           [](uint32_t p) { return (p & 0xFFFFFF) == 0; });
    }
};

TEST_F(MessageDrawTest, WindowAndPortraitSlideTogether) {
    const struct {
        int opening, closing, slide;
    } cases[] = {{1, 0, 52}, {2, 0, 49}, {15, 0, 14}, {0, 0, 0}, {0, 30, 56}};
    TriggerMessage(0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slide);
        MessageWindowOpening = c.opening;
        MessageWindowClosing = c.closing;
        // Slide values are pinned for each pair of opening and closing counters; a slide of 56
        // puts the top at 482, off the screen, which is why the last row is expected to be clear.
        EXPECT_EQ(MessageWindowSlide(), c.slide);
        ClearScreen();
        DrawMessageWindow();
        const int top = 426 + c.slide;
        if (top < 480) {
            EXPECT_EQ(Px(500, top) & 0xFFFFFF, WindowColour);
            EXPECT_EQ(Px(500, top - 1) & 0xFFFFFF, 0u);
        } else {
            EXPECT_EQ(Px(500, 479) & 0xFFFFFF, 0u);
        }
        // The portrait moves left by the same slide that moves the window down: column 63 - slide
        // is its last column, the next column is clear, and row 415 lies above it.
        EXPECT_EQ(Px(63 - c.slide, 418) & 0xFFFFFF, FaceColour);
        EXPECT_EQ(Px(64 - c.slide, 418) & 0xFFFFFF, 0u);
        EXPECT_EQ(Px(63 - c.slide, 415) & 0xFFFFFF, 0u);
    }
}

TEST_F(MessageDrawTest, RedTintWhileTheGameIsHeld) {
    TriggerMessage(0, 0);
    MessageWindowOpening = 0;
    ClearScreen();
    DrawMessageWindow();
    ASSERT_EQ(Px(500, 440) & 0xFFFFFF, WindowColour);
    MessageState.EventPause = 1;
    ClearScreen();
    DrawMessageWindow();
    const uint32_t tinted = Px(500, 440);
    // Under the pause the red channel stays near 100, while green and blue fall from 200 to below
    // 180.
    EXPECT_NEAR(static_cast<int>((tinted >> 16) & 255), 100, 1);
    EXPECT_LT(static_cast<int>((tinted >> 8) & 255), 180);
    EXPECT_LT(static_cast<int>(tinted & 255), 180);
}

TEST_F(MessageDrawTest, DrawnOnlyWithMessagesOnUnderEventPauseOrInTheRecordsScreen) {
    TriggerMessage(0, 0);
    SettingsBlock.MessagesOn = 0;
    ClearScreen();
    DrawMessageWindow();
    EXPECT_TRUE(ScreenBlank());
    MessageState.EventPause = 1;
    // The screen is not cleared here, which is fine because the previous draw left it blank.
    DrawMessageWindow();
    EXPECT_FALSE(ScreenBlank());
    MessageState.EventPause = 0;
    SceneId = SceneRecords;
    ClearScreen();
    DrawMessageWindow();
    EXPECT_FALSE(ScreenBlank());
    // With no message open, nothing is drawn even in the records screen.
    MessageState.MessageOpen = 0;
    ClearScreen();
    DrawMessageWindow();
    EXPECT_TRUE(ScreenBlank());
}

TEST_F(MessageDrawTest, PortraitOutsideTheFaceSheetDrawsNoCell) {
    const int stray = FlatGraph(64, 64, FaceColour);
    // The stray slot is filled, so any draw of cell 14 would show the face colour at the probed
    // pixel.
    SheetHandles[115][14] = stray;  // past the sheet's 14 cells
    MissionMessages[0].records[0].portrait = 14;
    TriggerMessage(0, 0);
    MessageWindowOpening = 0;
    ClearScreen();
    DrawMessageWindow();
    EXPECT_EQ(Px(500, 440) & 0xFFFFFF, WindowColour);
    // The window is still drawn, but the area where the portrait would sit stays clear.
    EXPECT_EQ(Px(10, 418) & 0xFFFFFF, 0u);
    SheetHandles[115][14] = 0;
    DeleteGraph(stray);
}

TEST_F(MessageDrawTest, LinesAreDrawnAsWritten) {
    // Black cells: only the pink text shows (the shadow is black on black).
    SheetHandles[7][0] = FlatGraph(512, 64, 0x000000);
    SheetHandles[115][2] = FlatGraph(64, 64, 0x000000);
    // The line contains format specifiers; the window must print them literally, which matches the
    // reference drawn from the escaped format "%%d %%s".
    std::snprintf(MissionMessages[0].records[0].line1, MessageLineField, "%s", "%d %s");
    TriggerMessage(0, 0);
    MessageWindowOpening = 0;
    ClearScreen();
    DrawMessageWindow();
    std::vector<uint32_t> window(platform::BackScreen(), platform::BackScreen() + 640 * 480);
    ClearScreen();
    // The reference is drawn without blending at the window's text origin (76, 435), so it can be
    // compared pixel for pixel.
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    DrawFormatStringToHandle(76, 435, ColourPink, MessageFont, "%%d %%s");
    std::vector<uint32_t> literal(platform::BackScreen(), platform::BackScreen() + 640 * 480);
    EXPECT_FALSE(ScreenBlank());
    // Whole-screen equality shows that the window adds no visible pixels beyond the text.
    EXPECT_TRUE(window == literal);
}

// The window's cell leaves its last 32 columns clear for the HUD's lap label (from x 480),
// and the records' news view uses the same window: the longest line of any table, drawn
// where the window draws it (with its shadow a pixel to the right), ends left of x 480.
TEST_F(MessageDrawTest, EveryLineEndsLeftOfTheLapLabel) {
    std::set<std::string> lines;
    // Every non-empty line of every record is collected; the set drops duplicates shared between
    // tables.
    auto collect = [&](const Message* table, int count) {
        for (int m = 0; m < count; ++m)
            for (const MessageRecord& rec : table[m].records)
                for (const char* line : {rec.line1, rec.line2})
                    if (line[0] != '\0') lines.insert(line);
    };
    // Mission and event tables depend on StageNumber, so they are rebuilt and collected for each
    // of the eight stages.
    for (int stage = 0; stage < 8; ++stage) {
        StageNumber = stage;
        BuildMissionMessageTable();
        BuildEventDialogueTable();
        collect(MissionMessages, MissionMessageCount);
        collect(EventDialogues, EventDialogueCount);
    }
    BuildTipMessageTable();
    BuildNewsTables();
    collect(TipMessages, TipMessageCount);
    collect(NewsMessagesA, NewsMessageCountA);
    collect(NewsMessagesB, NewsMessageCountB);
    collect(NewsArchive, NewsArchiveCount);
    // More than 500 distinct lines must be found, so empty tables cannot pass trivially.
    ASSERT_GT(lines.size(), 500u);
    const unsigned int shadow = GetColor(255, 255, 255);
    int widest = -1;
    std::string widestLine;
    for (const std::string& line : lines) {
        ClearScreen();
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
        // The white shadow at (+1, +1) shows on black, so its right edge counts toward the width.
        DrawFormatStringToHandle(77, 436, shadow, MessageFont, "%s", line.c_str());
        DrawFormatStringToHandle(76, 435, ColourPink, MessageFont, "%s", line.c_str());
        int right = -1;
        // Only rows 426 to 479, the window's band, are scanned.
        for (int y = 426; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (Px(x, y) & 0xFFFFFF) right = std::max(right, x);
        if (right > widest) widest = right, widestLine = line;
    }
    EXPECT_GT(widest, 76 + 200);  // drawn at all
    // The tables hold GBK text, so the failing line is converted to UTF-8 for the message.
    EXPECT_LT(widest, 480) << GbkToUtf8(widestLine);
}

}  // namespace
