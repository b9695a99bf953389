/*
 * Draws the effect pool in two passes: DrawEffectsMain for live effects near the view,
 * DrawEffectsOverlay for every live one along with its pool slot. Both walk the records of state 1
 * and switch on kind; a kind missing from a pass's switch draws nothing in that pass. Each case
 * sets its own blend before its sprites, derives alpha, scale and sheet cell from the record's
 * timer t through Ramp, Part and Lin, and resets the tint to white after colouring. World-placed
 * effects add the shake offset to y.
 */
#include "stage/effect_draw.h"

#include <cmath>
#include <initializer_list>

#include "stage/draw_notation.h"
#include "stage/effects.h"
#include "stage/hud_draw.h"
#include "frame/sheet_slots.h"
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"

namespace {

constexpr int32_t GlyphScoreSign = 61;  // the sign before a score pop-up
constexpr int32_t GlyphLetterX = 49;

// Rising to m over the first frames of the life left (t below `in`, in steps of `inDiv`),
// m in the middle, falling over the last (t from `out` on, over `outDiv` frames of `end`).
int32_t Ramp(int32_t t, int32_t m, int32_t in, int32_t inDiv, int32_t out, int32_t end, int32_t outDiv) {
    // Example Ramp(t, 224, 5, 4, 29, 32, 4): t 2 gives 112, t 4 gives 224, 5..28 hold 224, t 30
    // gives 112, t 32 gives 0.
    if (t < in) return WrapMul(t, m) / inDiv;
    if (t < out) return m;
    return WrapMul(WrapSub(end, t), m) / outDiv;
}

// t * m / d, wrapping as the 32-bit original did.
int32_t Part(int32_t t, int32_t m, int32_t d) { return WrapMul(t, m) / d; }

bool InView(const ObjectRecord& e) {
    // The view is taken as centred 272 px right of and 240 px below the camera, with 550 and 320
    // px of slack; the overlay pass does not cull.
    return std::fabs(e.x - CameraX - 272) <= 550 && std::fabs(e.y - CameraY - 240) <= 320;
}

// A sheet slot from the record's freeze: anything outside the table draws nothing.
int SlotCell(int16_t slot, int32_t frame) { return SheetCell(slot, frame); }

// A site spark (EffectSiteSmoke, EffectSiteHitSpark): fading in over 4 frames and out over the last 4 of 32.
void DrawSiteSpark(const ObjectRecord& e, float y, bool red) {
    const int32_t t = e.timer;
    // The cell steps back one every two frames: t 32 shows cell 0, t 0 cell 16. Scale is 1.0 plus
    // 0.1 per unit of value.
    const int g = SlotCell(e.freeze, WrapSub(16, t / 2));
    const float scale = Lin(e.value, 0.1, 1.0);
    const double spin = SpinOf(e.angle);
    BlendAlpha(Ramp(t, 224, 5, 4, 29, 32, 4));
    Sprite(e.x, y, scale, spin, g);
    // The red copy is added on alternate frame pairs only, so the red flickers.
    if (!red || t / 2 % 2 != 0) return;
    SetDrawBright(255, 0, 0);
    BlendAdd(Ramp(t, 192, 5, 4, 29, 32, 4));
    Sprite(e.x, y, scale, spin, g);
    BrightWhite();
}

// A site's sparks flash red during a boss fight, when their site issued the live roaming
// enemy, or when they use a coloured sheet.
bool SiteSparkRed(const ObjectRecord& e, int plainSlot) {
    // e.index against RoamingGroup ties the spark to its site; a freeze other than the plain sheet
    // counts as coloured.
    return BossPhase > 0 || (RoamingActive != 0 && RoamingGroup == e.index) || e.freeze != plainSlot;
}

void DrawMainEffect(const ObjectRecord& e, int32_t sh) {
    const int32_t t = e.timer, f = SceneFrame;
    const float x = e.x, y = e.y + static_cast<float>(sh);
    const double spin = SpinOf(e.angle), back = BackSpinOf(e.angle);
    // The rest values fall as t rises: rest16 is 16 at t 0 and 0 at t 16.
    const int32_t rest8 = WrapSub(8, t), rest16 = WrapSub(16, t), rest24 = WrapSub(24, t), rest32 = WrapSub(32, t);
    const int32_t cube = Cube(t);
    switch (e.kind) {
    case EffectHitSpark:
        // Below 6 a faint small core (cell 1) grows in; from 6 on the full cell at full strength.
        if (t < 6) {
            BlendAdd(Part(t, 224, 5));
            Sprite(x, y, Lin(rest8, 0.12, 0.2), spin, SheetCell(SheetEf02, 1));
        } else {
            BlendAdd(255);
            Sprite(x, y, Lin(rest8, 0.05, 0.9), spin, SheetCell(SheetEf02, 0));
        }
        BlendAdd(Part(t, 160, 8));
        Sprite(x, y, Lin(rest8, 0.25, 0.3), spin, SheetCell(SheetEf01, 0));
        break;
    case EffectKillSmoke: {
        BlendAlpha(t < 9 ? Part(t, 192, 8) : 192);
        // Scale 1 + (36 - t) * 0.02 + value * 0.1: t 0 with value 0 gives 1.72.
        const float grow = Single(static_cast<double>(MulConst(static_cast<float>(WrapSub(36, t)), 0.02)) +
                                  static_cast<double>(MulConst(static_cast<float>(e.value), 0.1)));
        Sprite(x, y, Single(static_cast<double>(grow) + 1.0), spin, SheetCell(SheetEf03, WrapSub(18, t / 2)));
        break;
    }
    case EffectKillFlash:
        BlendAdd(t < 13 ? Part(t, 160, 12) : 160);
        Sprite(x, y, Lin(rest16, 0.01, 1.0), spin, SheetCell(SheetEf02, 0));
        BlendAdd(t < 13 ? Part(t, 128, 12) : 128);
        Sprite(x, y, Lin(rest16, 0.1, 1.0), spin, SheetCell(SheetEf02, 0));
        // The cube shrinks it: with -1/4096 the scale is 1.8 at t 0 and 0.8 at t 16.
        Sprite(x, y, Lin(cube, -0.00024414062, 1.8), spin, SheetCell(SheetEf12, 0));
        break;
    case EffectWallSpark:
        BlendAdd(t < 5 ? Part(t, 128, 4) : 128);
        Sprite(x, y, Lin(WrapSub(6, t), 0.1, 0.3), spin, SheetCell(SheetEf01, 0));
        Sprite(x, y, Lin(WrapSub(6, t), 0.11, 0.3), spin, SheetCell(SheetEf01, 0));
        break;
    case EffectGrabSparkle:
        BlendAdd(t < 13 ? Part(t, 160, 12) : Part(rest16, 160, 4));
        // The spin advances 32 steps per unit of t from the record's angle.
        Sprite(x, y, Lin(t, 0.075, 0.4), SpinOf(WrapAdd(e.angle, WrapMul(32, t)) % 256), SheetCell(SheetEf04, 0));
        break;
    case EffectSiteSmoke:
        DrawSiteSpark(e, y, SiteSparkRed(e, SheetEf03));
        break;
    case EffectSiteMote: {
        const int g = SlotCell(e.freeze, e.value);
        BlendAlpha(Ramp(t, 128, 9, 8, 25, 32, 8));
        Sprite(x, y, 1.0, spin, g);
        if (SiteSparkRed(e, SheetEf06) && t / 2 % 2 == 0) {
            SetDrawBright(255, 0, 0);
            BlendAdd(Ramp(t, 80, 9, 8, 29, 32, 8));
            Sprite(x, y, 1.0, spin, g);
            BrightWhite();
        }
        break;
    }
    case EffectScreenTint:
        // Over the whole screen: no camera, no shake.
        BlendAdd(t / 2 % 2 == 0 ? 160 : 48);
        ScreenSprite(320, 240, 2.0, 0, SheetCell(SheetEf07, 0));
        break;
    case EffectRisingSpark: {
        BlendAdd(Ramp(t, 96, 5, 4, 31, 42, 12));
        const float wave = MulConst(MulConst(CosTable[Dir(e.angle)], 0.00390625), 0.2);
        // Scale 0.45, plus 0.1 on alternate frame pairs, plus a small wave from the cosine of the
        // angle.
        const float pulse = Single(static_cast<double>(MulConst(static_cast<float>(t / 2 % 2), 0.1)) + wave);
        Sprite(x, y, Single(static_cast<double>(pulse) + 0.45), SpinOf(WrapMul(47, t) % 256),
               SheetCell(SheetEf13, e.value));
        break;
    }
    case EffectDyingCue:
    case EffectGatherCue:
        BlendAdd(t / 2 % 2 * 128 + 32);
        // Scale is twice the record's speed; the blend alternates 32 and 160 every two frames.
        Sprite(x, y, Single(e.speed + e.speed), spin, SheetCell(SheetEf16, 0));
        break;
    case EffectSmallBurst:
        BlendAdd(t < 13 ? Part(t, 192, 12) : 192);
        Sprite(x, y, Lin(rest16, 0.1, 1.0), spin, SheetCell(SheetEf02, 0));
        Sprite(x, y, Lin(cube, -0.00024414062, 1.8), spin, SheetCell(SheetEf12, 1));
        break;
    case EffectFootPuff:
        // Angle 1 marks the stronger puff with a second, wider layer; the cell follows rest16 and
        // the sprite never turns.
        if (e.angle != 1) {
            BlendAdd(t < 13 ? Part(t, 192, 12) : 192);
            Sprite(x, y, Lin(rest16, 0.02, 0.75), 0, SheetCell(SheetEf18, rest16));
        } else {
            BlendAdd(t < 13 ? Part(t, 224, 12) : 224);
            Sprite(x, y, Lin(rest16, 0.075, 0.75), 0, SheetCell(SheetEf18, rest16));
            BlendAdd(t < 13 ? Part(t, 32, 12) : 32);
            Sprite(x, y, Lin(rest16, 0.08, 0.75), 0, SheetCell(SheetEf18, rest16));
        }
        break;
    case EffectBoltTrail:
        BlendMul(Part(t, 128, 12));
        Sprite(x, y, Lin(WrapSub(12, t), 0.05, 1.0), spin, SheetCell(SheetEf20b, 0));
        break;
    case EffectLaunchFlash:
    case EffectDashTrail:
        // The dash trail is tinted (255, 32, 0) and drawn stronger than the launch flash.
        if (e.kind == EffectDashTrail) SetDrawBright(255, 32, 0);
        BlendAdd(Part(t, e.kind == EffectDashTrail ? 224 : 160, 16));
        Sprite(x, y, Lin(rest16, 0.1, 1.0), spin, SheetCell(SheetEf18, rest16));
        BlendAdd(Part(t, e.kind == EffectDashTrail ? 96 : 56, 16));
        Sprite(x, y, Lin(rest16, 0.11, 1.0), spin, SheetCell(SheetEf18, rest16));
        BrightWhite();
        break;
    case EffectSiteShade:
        BlendSub(Part(t, 80, 24));
        // (24 - t) * 0.06: 1.44 at t 0.
        Sprite(x, y, MulConst(static_cast<float>(rest24), 0.06), 0, SheetCell(SheetEf12, 0));
        break;
    case EffectGatherSpark: {
        // m = angle % 16 sets the steady level m * 8 + 64 (64..184). The fade-in meets it at t 4,
        // (m + 8) * 4 * 8 / 4; the fade-out is (m + 8) * (32 - t), 0 at t 32.
        const int32_t m = e.angle % 16;
        int32_t level = m * 8 + 64;
        if (t < 5)
            level = WrapMul(WrapMul(m + 8, t), 8) / 4;
        else if (t >= 25)
            level = WrapMul(WrapMul(m + 8, rest32), 8) / 8;
        BlendAdd(level);
        Sprite(x, y, Lin(e.angle % 5, 0.1, 0.5), SpinOf(WrapMul(47, t) % 256), SheetCell(SheetEf33, 0));
        break;
    }
    case EffectLevelShade: {
        const int g = SheetCell(SheetEf12, 0);
        BlendSub(Part(t, 160, 24));
        // Three subtractive layers shrink with t cubed from 2.0, 2.05 and 2.4.
        Sprite(x, y, Lin(cube, -0.000108506945, 2.0), 0, g);
        Sprite(x, y, Lin(cube, -0.00011212384, 2.05), 0, g);
        BlendSub(Part(t, 64, 24));
        Sprite(x, y, Lin(cube, -0.00012297454, 2.4), 0, g);
        break;
    }
    case EffectCompletionBurst: {
        const int g = SheetCell(SheetEf34, 0);
        const int32_t rest56 = WrapSub(56, t);
        BlendAdd(Ramp(t, 96, 25, 24, 49, 56, 8));
        Sprite(x, y, Lin(rest56, 0.01, 2.0), spin, g);
        // The outer layer's alpha equals t up to 24, holds 24, then falls to 0 at 56.
        BlendAdd(t < 25 ? t : t < 49 ? 24 : Part(rest56, 24, 8));
        Sprite(x, y, Lin(rest56, 0.01, 4.0), spin, g);
        break;
    }
    case EffectPartnerBlast: {
        const int g = SheetCell(SheetEf35, 0);
        // Turns in steps of 4 out of 256, following 3t mod 64.
        const double turn = BackSpinOf(WrapMul(3, t) % 64 * 4);
        BlendAdd(t < 17 ? Part(t, 255, 16) : 255);
        Sprite(x, y, Lin(rest24, 0.06, 1.1), turn, g);
        Sprite(x, y, Lin(rest24, 0.08, 1.12), turn, g);
        BlendAdd(t < 17 ? Part(t, 96, 16) : 96);
        Sprite(x, y, Lin(rest24, 0.25, 1.12), turn, g);
        break;
    }
    case EffectChipDust:
        BlendAdd(Part(t, 96, 16));
        Sprite(x, y, Lin(rest16, 0.1, 0.3), back, SheetCell(SheetEf12, 1));
        break;
    case EffectChipPiece:
        // A broken chip's piece, blinking over its last 24 frames.
        BlendAlpha(t < 25 ? t / 2 % 2 * 160 : 160);
        Sprite(x, y, 0.5, back, SheetCell(SheetBlock, e.value));
        break;
    case EffectBurst: {
        const int32_t frame = WrapSub(16, t / 2);
        BlendMul(Ramp(t, 192, 5, 4, 29, 32, 4));
        // Brightness 0 makes the two multiplied layers dark smoke under the additive glow.
        SetDrawBright(0, 0, 0);
        for (int i = 0; i < 2; ++i) Sprite(x, y, Lin(rest32, 0.05, 0.8), spin, SheetCell(SheetEf03, frame));
        BrightWhite();
        BlendAdd(Ramp(t, 224, 5, 4, 29, 32, 4));
        Sprite(x, y, Lin(rest32, 0.04, 0.5), spin, SheetCell(SheetEf38, frame));
        if (t > 20) {
            // Example: t 24 gives (72 - 60) * 64 / 12 = 64; t 32 gives 192.
            BlendAdd(Part(WrapSub(WrapMul(3, t), 60), 64, 12));
            Sprite(x, y, Lin(rest32, 0.1, 0.2), 0, SheetCell(SheetEf12, 1));
        }
        break;
    }
    case EffectCharge: {
        // 0.2 per unit of t: 3.2 at t 16.
        const float scale = MulConst(static_cast<float>(t), 0.2);
        BlendAdd(Part(t, 64, 16));
        Sprite(x, y, scale, back, SheetCell(SheetEf12, 0));
        Sprite(x, y, scale, back, SheetCell(SheetEf12, 1));
        break;
    }
    case EffectSweepTrail:
        BlendAdd(Part(t, 96, 16));
        // The spin follows SceneFrame, not t; the cell is 1 + angle.
        Sprite(x, y, Lin(rest16, 0.05, 2.0), SpinOf(WrapMul(8, f) % 256), SheetCell(SheetEf44, 1 + e.angle));
        break;
    case EffectBeamStrike:
        BlendAdd(Part(t, 255, 24));
        Sprite(x, y, 1.0, spin, SheetCell(SheetEf45, 0));
        BlendAdd(Part(t, 64, 24));
        Sprite(x, y, Lin(rest24, 0.03, 1.0), spin, SheetCell(SheetEf45, 0));
        break;
    case EffectImpact:
    case EffectRitual: {
        // Impact picks its ring cell by angle and does not turn; ritual spins with SceneFrame at
        // half the impact's base scale.
        const bool rings = e.kind == EffectImpact;
        const int g = rings ? SheetCell(SheetEf46, e.angle) : SheetCell(SheetEf43, 0);
        const double turn = rings ? 0 : SpinOf(WrapMul(8, f) % 256);
        BlendAdd(Part(t, rings ? 255 : 224, 32));
        Sprite(x, y, Lin(rest32, 0.04, rings ? 2.0 : 1.0), turn, g);
        BlendAdd(Part(t, 64, 32));
        Sprite(x, y, Lin(rest32, 0.06, rings ? 2.0 : 1.0), turn, g);
        Sprite(x, y, Lin(rest32, 0.07, rings ? 2.0 : 1.0), turn, g);
        break;
    }
    default:
        break;
    }
}

// Decimal digits of a pop-up's number: 1 below 10.
int32_t DigitCount(int32_t v) {
    int32_t n = 1;
    // Counts divisions by 10: 12345 gives 5; zero and negative values give 1.
    for (int64_t rest = v; rest >= 10; rest /= 10) ++n;
    return n;
}

// A site glow over its 48 frames; V 1 for a site made anti-purified.
void DrawSiteGlow(const ObjectRecord& e, int slot, int32_t sh) {
    const int32_t t = e.timer, v = e.value;
    const int32_t rest48 = WrapSub(48, t);
    const float x = e.x, y = e.y - 10 + static_cast<float>(sh);
    const int ring = SheetCell(SheetEf11, v);
    if (t < 17) {
        BlendAdd(Part(t, 128, 16));
        // Spin angle 2 * (72 - 3t): 144 at t 0, 48 at t 16.
        const double k = SpinOf(WrapMul(2, WrapSub(72, WrapMul(3, t))) % 256);
        for (double c : {0.03, 0.05, 0.07}) Sprite(x, y, Lin(rest48, c, 2.024), k, ring);
    } else {
        BlendAdd(96);
        for (int i = 0; i < 3; ++i) Sprite(x, y, Lin(rest48, 0.001, 2.0), 0, ring);
        BlendAdd(Part(WrapSub(t, 16), 108, 32));
        for (double c : {0.2, 0.3, 0.4}) Sprite(x, y, Lin(rest48, c, 2.0), 0, ring);
    }
    if (t > 24) {
        BlendAdd(Part(WrapSub(t, 24), 224, 24));
        Sprite(x, y, Lin(rest48, 0.2, 0.8), 0, SheetCell(SheetEf10, 0));
        BlendAdd(Part(WrapSub(t, 24), 192, 24));
        Sprite(x, y, Lin(rest48, 0.15, 0.8), 0, SheetCell(SheetEf10, 0));
    }
    // v 1 (anti-purified) always uses colour 5; other glows take theirs from the pool slot mod 5.
    const int32_t m = v == 1 ? 5 : slot % 5;
    BlendMul(t < 25 ? Part(t, 96, 24) : 96);
    Sprite(x, y, Lin(rest48, 0.008, 1.0), 0, SheetCell(SheetEf08, 6 + m));
    Sprite(x, y, Lin(rest48, 0.002, 1.0), 0, SheetCell(SheetEf08, 6 + m));
    BlendAdd(t < 25 ? Part(t, 192, 24) : 192);
    Sprite(x, y, Lin(rest48, 0.0025, 1.0), 0, SheetCell(SheetEf08, 6 + m));
    Sprite(x, y, Lin(rest48, 0.005, 1.0), 0, SheetCell(SheetEf08, 6 + m));
    Sprite(x, y, Lin(rest48, 0.0075, 1.0), 0, SheetCell(SheetEf08, m));
}

// Score pop-ups fade in over their last 16 frames of life, else stand opaque.
void PopupBlend(int32_t t) {
    // Alpha t * 255 / 16 from t 15 down, opaque above.
    if (t <= 15)
        BlendAlpha(Part(t, 255, 16));
    else
        BlendOpaque();
}

void DrawOverlayEffect(const ObjectRecord& e, int slot, int32_t sh) {
    const int32_t t = e.timer, f = SceneFrame, v = e.value;
    const float x = e.x, y = e.y + static_cast<float>(sh);
    const double spin = SpinOf(e.angle);
    switch (e.kind) {
    case EffectScorePopup: {
        const int32_t n = DigitCount(v);
        PopupBlend(t);
        // Sign 4n + 8 px left and number 4n px right of x, so the pair stays centred as digits
        // grow; the number drawn is value * 10.
        Sprite(x - static_cast<float>(4 * n + 8), y - 1, 0.5, 0, GlyphCell(GlyphScoreSign));
        DrawNumber(x + static_cast<float>(4 * n), y, static_cast<uint32_t>(WrapMul(v, 10)), 0, 5, 1);
        break;
    }
    case EffectCompletionCue:
        BlendOpaque();
        // Drawn at the record's own y, without the shake.
        Sprite(x, e.y, 1.0, 0, SheetCell(SheetEf09, 0));
        break;
    case EffectSiteGlow:
        DrawSiteGlow(e, slot, sh);
        break;
    case EffectBoltGlow: {
        // Turns 47 steps per unit of t plus one per scene frame.
        const double turn = SpinOf(WrapAdd(WrapMul(47, t), f) % 256);
        BlendMul(192);
        Sprite(x, y, 1.0, turn, SheetCell(SheetEf20b, 0));
        BlendAdd(224);
        Sprite(x, y, 1.0, turn, SheetCell(SheetEf20, 0));
        BlendAdd(f / 2 % 2 * 32);
        Sprite(x, y, 1.0, turn, SheetCell(SheetEf20, 0));
        break;
    }
    case EffectOrderIcon:
        if (t < 13)
            BlendAdd(Part(t, 255, 12));
        else
            BlendAlpha(255);
        Sprite(x, y, 1.0, 0, SheetCell(SheetEf27, e.param));
        break;
    case EffectSiteHitSpark:
        // Red only for the site matching RoamingGroup, and only in a boss fight or while a roaming
        // enemy is live.
        DrawSiteSpark(e, y, (BossPhase > 0 || RoamingActive != 0) && RoamingGroup == e.index);
        break;
    case EffectSiteHitFlash:
        if (t < 6) {
            // The subtractive twin of the hit spark.
            BlendSub(Part(t, 204, 5));
            Sprite(x, y, Lin(WrapSub(8, t), 0.13, 0.2), spin, SheetCell(SheetEf02, 1));
        } else {
            BlendSub(224);
            Sprite(x, y, Lin(WrapSub(8, t), 0.05, 0.9), spin, SheetCell(SheetEf02, 0));
        }
        break;
    case EffectLevelWord:
        if (t < 13)
            BlendAdd(Part(t, 255, 12));
        else
            BlendOpaque();
        Sprite(x, y, 1.0, 0, SheetCell(SheetFont14, e.angle));
        break;
    case EffectBonusPopup:
    case EffectCountPopup: {
        const bool count = e.kind == EffectCountPopup;
        const int32_t n = DigitCount(v);
        PopupBlend(t);
        // Tinted on alternate frame pairs: cyan for counts, yellow for bonuses.
        if (BlinkBit() == 0) {
            if (count)
                SetDrawBright(128, 255, 255);
            else
                SetDrawBright(255, 255, 128);
        }
        if (count) {
            // Counts show the X glyph and the value as is; bonuses the score sign at full scale
            // and value * 10.
            Sprite(x - static_cast<float>(5 * n + 4), y, 0.5, 0, GlyphCell(GlyphLetterX));
            DrawNumber(x + static_cast<float>(5 * n - 2), y, static_cast<uint32_t>(v), 0, 2, 1);
        } else {
            Sprite(x - static_cast<float>(8 * n + 16), y, 1.0, 0, GlyphCell(GlyphScoreSign));
            DrawNumber(x + static_cast<float>(8 * n), y, static_cast<uint32_t>(WrapMul(v, 10)), 0, 6, 1);
        }
        BrightWhite();
        break;
    }
    case EffectPartnerReady: {
        if (t > 32) {
            BlendAdd(Part(WrapSub(WrapMul(3, t), 96), 64, 16));
            Sprite(x, y, Lin(WrapSub(48, t), 0.1, 0.5), 0, SheetCell(SheetEf12, 1));
        }
        if (t < 13)
            BlendAdd(Part(t, 255, 12));
        else
            BlendAlpha(255);
        // The word drops onto the partner, the cube taken in integers.
        const int32_t drop = WrapMul(Cube(t), 38) / 110592;
        // 110592 is 48 cubed, so drop runs from 0 at t 0 to 38 at t 48; the word is placed at the
        // partner, not at the record.
        Sprite(Partner.x, Partner.y - 48 + static_cast<float>(WrapAdd(drop, sh)), 1.0, 0, SheetCell(SheetFont15, 1));
        break;
    }
    default:
        break;
    }
}

}  // namespace

void DrawEffectsMain(int32_t sh) {
    // Only records of state 1 within the view margin.
    for (const ObjectRecord& e : EffectPool)
        if (e.state == 1 && InView(e)) DrawMainEffect(e, sh);
}

void DrawEffectsOverlay(int32_t sh) {
    // The loop index is passed as slot; DrawSiteGlow takes its colour from it.
    for (int i = 0; i < EffectPoolSize; ++i)
        if (EffectPool[i].state == 1) DrawOverlayEffect(EffectPool[i], i, sh);
}
