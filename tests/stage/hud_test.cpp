#include <string>

#include "draw_fixture.h"
#include "frame/data_files.h"
#include "stage/hud_draw.h"
#include "frame/sheet_slots.h"
#include "stage/stage_globals.h"

namespace {

// Glyph cell i is a solid 20 x 32 graph of colour (i, 100, 200); small digits (i, 50, 0).
class HudTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // Green 100 and blue 200 give the low bytes 0x64c8 that GlyphAt looks for, while red holds
        // the cell index.
        for (int i = 0; i < GlyphCellCount; ++i) GlyphHandles[i] = SolidGraph(20, 32, i, 100, 200);
        // Small digits read back as 0xNN3200, so digit 2 is 0x023200.
        for (int i = 0; i < 10; ++i) SmallDigitHandles[i] = SolidGraph(10, 13, i, 50, 0);
    }
    // The glyph cell whose colour shows at (x, y), or -1 for none.
    static int GlyphAt(int x, int y) {
        const uint32_t p = Pixel(x, y);
        // Reads pixels as 0xRRGGBB, so cell 28 shows as 0x1c64c8 and yields 28. Any other low 16
        // bits means no glyph.
        return (p & 0xffff) == 0x64c8 ? static_cast<int>(p >> 16) : -1;
    }
    // The glyphs a top-left style-0 number shows, right to left from its units digit.
    static std::string DigitsLeftOf(int x, int y, int advance) {
        std::string s;
        // Walks left one advance at a time from the units digit. It stops at the first non-glyph
        // pixel or when x drops below 0.
        for (int gx = x; gx >= 0; gx -= advance) {
            // Samples the middle of the 20 x 32 cell.
            const int cell = GlyphAt(gx + 10, y + 16);
            if (cell < 0) break;
            // Cells 10 and up are not digits and are recorded as '?'.
            s.insert(s.begin(), static_cast<char>(cell < 10 ? '0' + cell : '?'));
        }
        return s;
    }
};

TEST_F(HudTest, DrawNumberDigitsAndPadding) {
    struct Case {
        uint32_t value;
        int32_t minTopDigit;
        const char* shown;
    } cases[] = {
        {0, 0, "0"},          {0, 2, "000"},         {7, -3, "7"},   {1234, 7, "00001234"},
        {1234, 2, "1234"},    {4000000000u, 0, "999999999"}, {10, 0, "10"},
    };
    // The cases show that minTopDigit pads with zeros up to that digit index, so 2 gives three
    // digits and 7 gives eight. A negative pad adds nothing, and values above nine digits show as
    // 999999999.
    for (const Case& c : cases) {
        ClearDrawScreen();
        DrawNumber(600, 100, c.value, c.minTopDigit, 0, 0);
        Show();
        EXPECT_EQ(DigitsLeftOf(600, 100, 16), c.shown) << c.value << " pad " << c.minTopDigit;
    }
}

TEST_F(HudTest, DrawNumberStylesAndTheGlyphGuard) {
    CameraX = 100;
    CameraY = 50;
    ClearDrawScreen();
    // With the camera at (100, 50), the units digit lands at x 200 and y 150, and the tens digit 9
    // pixels to its left.
    DrawNumber(300, 200, 42, 0, 1, 1);  // small digits, 9 apart, camera subtracted
    Show();
    EXPECT_EQ(Pixel(205, 156), 0x023200u);
    EXPECT_EQ(Pixel(196, 156), 0x043200u);

    ClearDrawScreen();
    // Style 4 adds 26 to the value, so 2 becomes cell 28, the third letter.
    DrawNumber(100, 100, 2, 0, 4, 0);  // a letter number: C
    DrawNumber(200, 100, 52, 0, 4, 0); // cell 78: past the sheet, nothing
    DrawNumber(300, 100, 5, 0, 7, 0);  // no such style
    DrawNumber(400, 100, 5, 0, -1, 0);
    Show();
    EXPECT_EQ(GlyphAt(110, 116), 28);
    EXPECT_EQ(Pixel(210, 116), 0u);
    EXPECT_EQ(Pixel(310, 116), 0u);
    EXPECT_EQ(Pixel(410, 116), 0u);
    EXPECT_EQ(GlyphCell(77), GlyphHandles[77]);
    EXPECT_EQ(GlyphCell(78), -1);
    EXPECT_EQ(GlyphCell(-1), -1);

    ClearDrawScreen();
    // Style 6 centres the number on x, so the units digit of 36 sits at 320 and the 3 one advance
    // left.
    DrawNumber(320, 240, 36, 0, 6, 0);  // centred, 16 apart
    Show();
    EXPECT_EQ(GlyphAt(320, 240), 6);
    EXPECT_EQ(GlyphAt(304, 240), 3);
}

TEST_F(HudTest, SlideInAndOut) {
    struct Case {
        int32_t sceneFrame, heroineState, heroineTimer, clearCountdown, slide;
    } cases[] = {
        {0, 0, 0, 0, 500},    {139, 0, 0, 0, 500},   {140, 0, 0, 0, 135}, {169, 0, 0, 0, 0},
        {150, 0, 0, 0, 40},   {400, 6, 40, 0, 0},    {400, 6, 41, 0, 0},  {400, 6, 70, 0, 135},
        {400, 6, 71, 0, 500}, {150, 6, 30, 0, 40},   {400, 0, 0, 50, 5},  {400, 0, 0, 71, 500},
        {0, 6, 50, 45, 0},    {400, 6, 71, 45, 0},   {400, 0, 90, 0, 0},
    };
    // Before scene frame 140 the slide is 500 (off screen). It then closes from 135 at frame 140
    // to 40 at 150 and 0 at 169. In heroine state 6, timers 70 and 71 give 135 and 500, and a
    // clear countdown of 50 or 71 gives 5 or 500. A countdown of 45 gives 0 even where the other
    // rules would not.
    for (const Case& c : cases) {
        SceneFrame = c.sceneFrame;
        Heroine.state = static_cast<uint8_t>(c.heroineState);
        Heroine.timer = c.heroineTimer;
        ClearCountdown = c.clearCountdown;
        EXPECT_EQ(HudSlide(), c.slide) << c.sceneFrame << " " << c.heroineState << " " << c.heroineTimer << " "
                                       << c.clearCountdown;
    }
}

TEST_F(HudTest, PanelTierByFaithSpecialTimeAndEditor) {
    struct Case {
        int32_t faith, special, scene, tier;
    } cases[] = {
        {0, 0, 4, 0},      {99, 0, 4, 0},    {100, 0, 4, 1}, {999, 0, 4, 1},  {1000, 0, 4, 2},
        {1999, 0, 5, 2},   {2000, 0, 4, 3},  {4000, 0, 4, 4}, {51200, 0, 4, 4}, {0, 1, 4, 5},
        {5000, -1, 4, 4},  {0, 1, 50, 2},    {5000, 0, 50, 2},
    };
    // Faith thresholds 100, 1000, 2000 and 4000 give tiers 1 to 4. A positive special timer gives
    // tier 5, a negative one is ignored, and scene 50 always gives tier 2.
    for (const Case& c : cases) {
        Heroine.value = c.faith;
        SpecialTimer = c.special;
        SceneId = c.scene;
        EXPECT_EQ(HudTier(), c.tier) << c.faith << " " << c.special << " " << c.scene;
    }
}

TEST_F(HudTest, ScoreShowsNineDigitsWithTheConstantZero) {
    CurrentRunRecord.score = 1234;
    ClearDrawScreen();
    DrawHudNumbers(0);
    Show();
    std::string shown;
    // The score's glyphs are 11 pixels apart and the last one sits at x 628. The value 1234 shows
    // as eight padded digits followed by a constant zero.
    for (int x = 628; x >= 628 - 11 * 9; x -= 11) {
        const int cell = GlyphAt(x, 156);
        if (cell < 0) break;
        shown.insert(shown.begin(), static_cast<char>('0' + cell));
    }
    EXPECT_EQ(shown, "000012340");
}

TEST_F(HudTest, FaithRateLowAndItsRedBlink) {
    // White glyphs make each pixel equal the tint itself. The cases show faith 5 red only on frame
    // 4, faith 0 always dim, 150 red on frame 0 and white on frame 4, and 250 white.
    for (int& h : GlyphHandles) h = SolidGraph(20, 32, 255, 255, 255);
    struct Case {
        int32_t faith, sceneFrame;
        uint32_t tint;
    } cases[] = {
        {5, 4, 0xff4040},   {5, 3, 0x402020},   {5, 8, 0x402020}, {0, 4, 0x402020}, {0, 3, 0x402020},
        {150, 0, 0xff4040}, {150, 4, 0xffffff}, {250, 0, 0xffffff},
    };
    for (const Case& c : cases) {
        Heroine.value = c.faith;
        SceneFrame = c.sceneFrame;
        ClearDrawScreen();
        DrawHudNumbers(0);
        Show();
        EXPECT_EQ(Pixel(587 + 10, 202 + 16), c.tint) << c.faith << " at " << c.sceneFrame;  // tenths
        EXPECT_EQ(Pixel(576 + 2, 200 + 1), c.tint);                                             // the point
    }
    // Draws a plain glyph afterwards to check that DrawHudNumbers leaves no tint behind.
    ClearDrawScreen();  // the tint does not outlive the rate
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    DrawGraph(0, 0, GlyphHandles[0], 1);
    Show();
    EXPECT_EQ(Pixel(5, 5), 0xffffffu);
}

TEST_F(HudTest, LapSevenShowsTheLetterF) {
    Lap = 7;
    ClearDrawScreen();
    DrawHudNumbers(0);
    Show();
    // Lap 7 draws cell 31, the sixth letter, and lap 2 draws digit 3 one pixel lower.
    EXPECT_EQ(GlyphAt(617 + 10, 424 + 16), 31);
    Lap = 2;
    ClearDrawScreen();
    DrawHudNumbers(0);
    Show();
    EXPECT_EQ(GlyphAt(617 + 10, 425 + 16), 3);
}

TEST_F(HudTest, BossBarOnlyForALiveBossInTheFight) {
    SheetHandles[SheetEf37][1] = SolidGraph(364, 10, 200, 0, 0);
    StageNumber = 2;
    BossPhase = 2;
    BossIndex = 3;
    HostilePool[3].state = 1;
    HostilePool[3].spawnMode = 2;
    // Full health is (2 * 5 + 90) * 20 = 2000, which the bar draws 360 pixels wide from x 72.
    HostilePool[3].value = (2 * 5 + 90) * 20;  // full health
    ClearDrawScreen();
    DrawHudNumbers(0);
    Show();
    EXPECT_EQ(Pixel(72, 40), 0xc80000u);
    EXPECT_EQ(Pixel(72 + 359, 40), 0xc80000u);
    EXPECT_EQ(Pixel(72 + 360, 40), 0u) << "full health is 360 pixels";

    // 1000 * 360 / 2000 = 180, so the bar ends before x 252.
    HostilePool[3].value = 1000;  // 1000 * 360 / 2000
    ClearDrawScreen();
    DrawHudNumbers(0);
    Show();
    EXPECT_EQ(Pixel(72 + 179, 40), 0xc80000u);
    EXPECT_EQ(Pixel(72 + 180, 40), 0u);

    for (int32_t index : {9999, 512, -1}) {  // no boss record: no bar
        BossIndex = index;
        ClearDrawScreen();
        DrawHudNumbers(0);
        Show();
        EXPECT_EQ(Pixel(80, 40), 0u) << index;
    }
    BossIndex = 3;
    // Phase 1 draws no bar, even for the live boss record that phase 2 showed above.
    BossPhase = 1;  // issued, not yet fighting
    ClearDrawScreen();
    DrawHudNumbers(0);
    Show();
    EXPECT_EQ(Pixel(80, 40), 0u);
}

TEST_F(HudTest, PanelSlidesWithTheRadar) {
    SheetHandles[SheetWin1 + 3][0] = SolidGraph(160, 480, 255, 255, 255);
    Heroine.value = 2500;  // tier 3
    ClearDrawScreen();
    DrawHudPanel(100);
    Show();
    // With slide 100 the tier 3 panel's left edge falls between x 579 and 581, and it is drawn at
    // alpha 224.
    EXPECT_EQ(Pixel(579, 300), 0u);
    EXPECT_NEAR(static_cast<int>(Pixel(581, 300) & 0xff), 224, 1);  // alpha 224 over black
}

}  // namespace
