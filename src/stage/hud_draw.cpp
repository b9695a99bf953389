/*
 * Draws numbers from the glyph sheets and the stage HUD on the right of the screen. DrawNumber
 * walks a value from its units digit leftward and hands each digit to DrawDigit, which picks the
 * picture and scale by style. HudSlide yields an offset that DrawHudPanel and DrawHudNumbers add
 * to their x coordinates; the boss bar ignores it. The HUD reads stage state directly: SceneFrame
 * for blinks and pulses, the heroine's value as the faith rate in tenths of a per cent, the
 * partner's counter as training points, the run record and the lap.
 */
#include "stage/hud_draw.h"

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "stage/actor_states.h"
#include "stage/radar.h"
#include "frame/sheet_slots.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"
#include "stage/world_draw.h"

namespace {

// Larger values are clamped to it, so at most nine digits are drawn.
constexpr uint32_t NumberMax = 999999999;
constexpr int32_t GlyphLetterA = 26;
constexpr int32_t GlyphPoint = 66;    // the decimal point
constexpr int32_t GlyphPercent = 54;
constexpr int32_t GlyphLetterF = 31;

// Where the next digit goes, per style; style 4 draws one glyph only.
constexpr int32_t NumberAdvance[NumberStyleCount] = {16, 9, 11, 12, 0, 8, 16};

// Style 0 draws the glyph unscaled, 2, 5 and 6 at 0.75, 0.5 and 1.0 scale, 1 uses the small digit
// handles; 4 and unknown styles draw nothing here.
void DrawDigit(float x, float y, uint32_t digit, int32_t style, int32_t worldFlag) {
    const int32_t d = static_cast<int32_t>(digit);
    switch (style) {
    case 0: DrawGraphWorld(x, y, GlyphCell(d), 1, worldFlag); break;
    case 1: DrawGraphWorld(x, y, SmallDigitHandles[d], 1, worldFlag); break;
    case 2: DrawRotaGraphWorld(x, y, 0.75, 0, GlyphCell(d), 1, 0, worldFlag); break;
    case 3: {
        SetDrawMode(DX_DRAWMODE_NEAREST);
        // The uint8_t cast wraps 8 × SceneFrame every 32 frames, so the pulse repeats every 32
        // frames; the table value is scaled by 1/256 and 0.2, then added to 1.2.
        const float pulse = MulConst(MulConst(SinTable[Dir(static_cast<uint8_t>(8 * SceneFrame))], 0.00390625), 0.2);
        DrawRotaGraphWorld(x, y, Single(pulse + 1.2), 0, GlyphCell(d), 1, 0, worldFlag);
        break;
    }
    case 5: DrawRotaGraphWorld(x, y, 0.5, 0, GlyphCell(d), 1, 0, worldFlag); break;
    case 6: DrawRotaGraphWorld(x, y, 1.0, 0, GlyphCell(d), 1, 0, worldFlag); break;
    default: break;
    }
}

// (a)^3 / 200 of an easing in or out of the panel.
int32_t SlideOf(int32_t a) { return a * a * a / 200; }

// DrawHudNumbers splits it as v / 10 and v % 10 with a point between, so 1234 shows as 123.4%.
int32_t FaithRate() { return Heroine.value; }

void DrawLabel(int frame, int32_t x, int32_t y) { DrawGraph(x, y, SheetCell(SheetFont01, frame), 1); }

// Below 1 the faith digits are dim red; below 100 they blink bright red on 4 of every 8 frames;
// below 200 they flash bright red on 4 of every 16; otherwise the brightness is left as it was.
// Example: v = 50 at SceneFrame 13 gives 13 % 8 = 5, so bright red.
void TintFaith(int32_t v) {
    if (v < 1)
        SetDrawBright(64, 32, 32);
    else if (v < 100 && SceneFrame % 8 > 3)
        SetDrawBright(255, 64, 64);
    else if (v < 100)
        SetDrawBright(64, 32, 32);
    else if (v < 200 && SceneFrame % 16 < 4)
        SetDrawBright(255, 64, 64);
}

// A rate in tenths of a per cent at the HUD's small size: whole part, point, tenth, sign.
void DrawSmallRate(int32_t s, int32_t rate, int32_t y) {
    DrawNumber(static_cast<float>(593 + s), static_cast<float>(y), static_cast<uint32_t>(rate / 10), 0, 2, 0);
    DrawNumber(static_cast<float>(613 + s), static_cast<float>(y), static_cast<uint32_t>(rate % 10), 0, 2, 0);
    DrawRotaGraph(604 + s, y - 2, 0.75, 0, GlyphCell(GlyphPoint), 1);
    DrawRotaGraph(627 + s, y - 1, 0.75, 0, GlyphCell(GlyphPercent), 1);
}

// Points modulo 1000 fill the 96-pixel bar leftward from its right end, and the level shown is
// points / 1000 + 1: 2500 points give a 48-pixel fill and level 3. The fill's alpha swings around
// 144 with a 128-frame cycle.
void DrawTrainingBar(int32_t s) {
    const int32_t p = Partner.counter;
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 32);
    DrawBox(534 + s, 277, 630 + s, 293, ColourWhite, 1);
    const float wave = MulConst(SinTable[Dir(static_cast<uint8_t>(2 * SceneFrame))], 0.00390625);
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, TruncToI32(wave * 32 + 144));
    DrawBox(630 + s - (p % 1000) * 96 / 1000, 277, 630 + s, 293, ColourWhite, 1);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    DrawNumber(static_cast<float>(606 + s), 267, static_cast<uint32_t>(p / 1000 + 1), 0, 0, 0);
}

// Drawn only from boss phase 2 on with a boss present, at fixed coordinates without the slide
// offset.
void DrawBossBar() {
    const ObjectRecord* boss = BossRecord();
    if (BossPhase <= 1 || boss == nullptr) return;
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    DrawRotaGraph(252, 40, 1.0, 0, SheetCell(SheetEf37, 0), 1);
    // The divisor is four times the starting hit points over 20: full health is 360 pixels.
    const int32_t width = WrapMul(boss->value, 360) / ((StageNumber * 25 + 450) * 4);
    // Example: on stage 0 the divisor is 1800, so a boss at 900 hit points draws a 180-pixel
    // strip.
    DrawRectGraph(72, 35, 2, 0, width, 10, SheetCell(SheetEf37, 1), 1, 0);
    DrawRotaGraph(252, 31, 1.0, 0, SheetCell(SheetFont19, 0), 1);
}

}  // namespace

// n counts the digits beyond the first, so the loop draws n + 1 digits, each value % 10, moving
// left by the style's advance. Example: 305 in style 0 draws 5 at x, 0 at x - 16 and 3 at x - 32;
// with minTopDigit 7 it becomes eight digits with five leading zeros.
void DrawNumber(float x, float y, uint32_t value, int32_t minTopDigit, int32_t style, int32_t worldFlag) {
    if (value > NumberMax) value = NumberMax;
    int64_t n = 0;
    for (uint32_t rest = value / 10; rest > 0; rest /= 10) ++n;
    if (minTopDigit > 0 && minTopDigit > n) n = minTopDigit;
    if (style == 4) n = 0;
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    int32_t o = 0;
    for (int64_t i = 0; i <= n; ++i) {
        if (style == 4)
            DrawGraphWorld(x + static_cast<float>(o), y, GlyphCell(GlyphLetterA + static_cast<int32_t>(value)), 1,
                           worldFlag);
        else
            DrawDigit(x + static_cast<float>(o), y, value % 10, style, worldFlag);
        if (style >= 0 && style < NumberStyleCount) o -= NumberAdvance[style];
        value /= 10;
    }
    SetDrawMode(DX_DRAWMODE_NEAREST);
}

// Later checks override earlier ones, and the cube in SlideOf eases the motion: SceneFrame 150
// gives SlideOf(20) = 40 pixels, a defeat timer of 55 gives SlideOf(15) = 16. A timer or countdown
// of 40 or less leaves the earlier value.
int32_t HudSlide() {
    int32_t s = 0;
    if (SceneFrame < 140)
        s = 500;
    else if (SceneFrame < 170)
        s = SlideOf(170 - SceneFrame);
    if (Heroine.state == HeroineDefeated) {
        if (Heroine.timer >= 71)
            s = 500;
        else if (Heroine.timer > 40)
            s = SlideOf(Heroine.timer - 40);
    }
    if (ClearCountdown >= 71)
        s = 500;
    else if (ClearCountdown > 40)
        s = SlideOf(ClearCountdown - 40);
    return s;
}

// The editor and special-time checks come first, so they win over any faith value; the thresholds
// 100, 1000, 2000 and 4000 are 10%, 100%, 200% and 400% in tenths.
int32_t HudTier() {
    if (SceneId == SceneMapEditor) return 2;
    if (SpecialTimer > 0) return 5;
    const int32_t v = FaithRate();
    if (v >= 4000) return 4;
    if (v >= 2000) return 3;
    if (v >= 1000) return 2;
    if (v >= 100) return 1;
    return 0;
}

void DrawHudPanel(int32_t s) {
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 224);
    DrawGraph(480 + s, 0, SheetCell(SheetWin1 + HudTier(), 0), 1);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    DrawRadar(s);
}

void DrawHudNumbers(int32_t s) {
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    DrawLabel(1, 510 + s, 174);
    const int32_t v = FaithRate();
    TintFaith(v);
    DrawNumber(static_cast<float>(563 + s), 202, static_cast<uint32_t>(v / 10), 0, 0, 0);
    DrawNumber(static_cast<float>(587 + s), 202, static_cast<uint32_t>(v % 10), 0, 0, 0);
    DrawGraph(576 + s, 200, GlyphCell(GlyphPoint), 1);
    DrawGraph(607 + s, 202, GlyphCell(GlyphPercent), 1);
    SetDrawBright(255, 255, 255);

    DrawLabel(2, 510 + s, 115);
    // One constant zero after the eight digits: the shown score is ten times the stored one.
    DrawNumber(static_cast<float>(617 + s), 156, static_cast<uint32_t>(CurrentRunRecord.score), 7, 2, 0);
    DrawNumber(static_cast<float>(628 + s), 156, 0, 0, 2, 0);

    DrawLabel(0, 510 + s, 240);
    DrawTrainingBar(s);

    DrawLabel(4, 510 + s, 305);
    DrawSmallRate(s, CurrentRunRecord.maxFaith, 345);
    DrawLabel(3, 510 + s, 364);
    DrawSmallRate(s, CurrentRunRecord.avgFaith, 404);

    DrawLabel(5, 490 + s, 428);
    // Lap counts from 0 and is shown from 1; a lap index of 7 or more shows an F glyph instead.
    if (Lap < 7)
        DrawNumber(static_cast<float>(617 + s), 425, static_cast<uint32_t>(Lap + 1), 0, 0, 0);
    else
        DrawGraph(617 + s, 424, GlyphCell(GlyphLetterF), 1);

    DrawBossBar();
}
