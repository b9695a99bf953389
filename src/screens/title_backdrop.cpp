// The title picture in layers: background, drifting discs, the introduction's cover, the
// bands and the logo by state, the menu captions, the panel, the stage choice, the confirm
// animation, heading and footer, and the two transitions. No state of its own.
#include <cstdlib>

#include "frame/data_files.h"
#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "screens/screen_common.h"
#include "frame/sheet_slots.h"
#include "screens/title.h"
#include "stage/stage_pools.h"

namespace {

// Band rotations in radians: the full turn leaves a band as drawn, the half turn flips it, and the
// three-quarter and quarter turns stand it upright for the vertical bands at x 120 and 700.
constexpr double TurnFull = 6.283184;
constexpr double TurnHalf = 3.141592;
constexpr double TurnThreeQuarters = 4.712388;
constexpr double TurnQuarter = 1.570796;
// Additive strength of every band; Band leaves the additive mode set, so whatever draws after it
// sets its own mode.
constexpr int BandAdd = 48;

// a x c + b, each result rounded to single precision.
float ScaleOf(int32_t a, double c, double b) {
    // Example: ScaleOf(16, 0.2, 1.0) is 3.2 + 1.0 = 4.2, with the product rounded to float before
    // the sum is rounded again.
    return static_cast<float>(static_cast<double>(static_cast<float>(a * c)) + b);
}
float AngleOf(int32_t steps) { return static_cast<float>(steps * AngleStep); }
// index & 255 folds any index, negative ones too, into the 256-entry table, and the factor 1/256
// turns the entry into a fraction.
float SinFraction(int index) { return static_cast<float>(static_cast<double>(SinTable[index & 255]) * 0.00390625); }

void Band(int x, int y, double angle) {
    BlendAdd(BandAdd);
    DrawSheetRota(SheetTef01, 0, x, y, 1.0, angle);
}

// "tit2" once more, additive, on frames 118 and 119 of every 120.
void LogoFlash(int32_t t, int x, int y) {
    // The first flash falls on t 286 and 287, where (t - 168) % 120 is 118 and 119; before t 168
    // nothing is drawn.
    if (t < 168 || (t - 168) % 120 < 118) return;
    BlendAdd(64);
    DrawSheetRota(SheetTit2, 0, x, y, 1.0, 0.0);
    BlendNone();
}

void Logo(int x, int y1, int y2) {
    BlendNone();
    DrawSheetRota(SheetTit1, 0, x, y1, 1.0, 0.0);
    DrawSheetRota(SheetTit2, 0, x, y2, 1.0, 0.0);
}

void DrawBackground(int32_t t) {
    BlendNone();
    // The quit scene always shows the plain background and skips the zoom; otherwise nothing is
    // drawn before t 124.
    if (SceneId == SceneQuit || t >= 140) {
        DrawSheetGraph(SheetBack, 0, 0, 0);
    } else if (t >= 124) {
        // Zoom-in over t 124..139: at t 124 the scale is 16 x 0.2 + 1 = 4.2, at t 139 it is 1.2,
        // and from t 140 the unscaled draw above takes over.
        DrawSheetRota(SheetBack, 0, 320, 240, ScaleOf(140 - t, 0.2, 1.0), 0.0);
    }
}

void DrawParticles() {
    for (const ObjectRecord& r : AmbientPool) {
        if (r.state != 1 || r.kind != 1) continue;
        // Alpha follows timer measured against freeze: within 48 of freeze it is (freeze - timer)
        // x 12 / 48, below 48 it is timer x 12 / 48, otherwise 12; freeze 200 with timer 190 gives
        // 2, timer 24 gives 6.
        const int32_t life = r.freeze, left = r.timer;
        int32_t a = 12;
        if (left > life - 48) {
            a = (life - left) * 12 / 48;
        } else if (left < 48) {
            a = left * 12 / 48;
        }
        BlendAdd(a);
        DrawCircle(TruncToI32(r.x), TruncToI32(r.y), r.value, ColourWhite, 1);
    }
}

void DrawIntroductionCover(int32_t t) {
    if (t > 140 || SceneId == SceneQuit) return;
    if (t <= 11) {
        BlendNone();
        DrawBox(0, 0, 640, 480, ColourBlack, 1);
        // The white disc grows 40 pixels a frame; by t 11 its radius is 440, past the 400-pixel
        // half-diagonal of the 640 x 480 screen.
        DrawCircle(320, 240, 40 * t, ColourWhite, 1);
        return;
    }
    // White additive veil at full strength through t 123, then fading over 16 frames: t 132 gives
    // 8 x 255 / 16 = 127.
    BlendAdd(t <= 123 ? 255 : (140 - t) * 255 / 16);
    DrawBox(0, 0, 640, 480, ColourWhite, 1);
}

// The press-start prompt: the logo spins in, its second line bursts, then it slides left
// while the horizontal bands come in.
void DrawPromptState(int32_t t) {
    if (t < 30) return;
    if (t <= 77) {
        // u counts 48 down to 1 over t 30..77, so the scale falls from 5.8 to 1.1 before the
        // steady draw at 1.0 from t 78.
        const int32_t u = 78 - t;
        const float scale = ScaleOf(u, 0.1, 1.0);
        const int32_t spins[3] = {18, 17, 16}, strengths[3] = {64, 128, 255};
        for (int i = 0; i < 3; ++i) {
            // Each copy fades in from 0 to its own strength over the 48 frames and turns 18, 17 or
            // 16 angle steps per unit of u, so their angles draw together as u nears zero.
            BlendAlpha((t - 30) * strengths[i] / 48);
            DrawSheetRota(SheetTit1, 0, 320, 210, scale, AngleOf(256 - (spins[i] * u) % 256));
        }
        return;
    }
    BlendNone();
    if (t <= 143) {
        DrawSheetRota(SheetTit1, 0, 320, 210, 1.0, 0.0);
        return;
    }
    if (t <= 167) {
        DrawSheetRota(SheetTit1, 0, 320, 210, 1.0, 0.0);
        // The table index runs 0 to 122 over the 24 frames, half the table; that fraction times
        // 0.2 is taken off the second line's scale.
        const float pulse = static_cast<float>(SinFraction((t - 144) * 128 / 24) * 0.2);
        DrawSheetRota(SheetTit2, 0, 320, 265, static_cast<float>(1.0 - pulse), 0.0);
        const int32_t strengths[4] = {255, 128, 64, 255};
        const double growth[4] = {0.05, 0.1, 0.15, 0.0};
        for (int i = 0; i < 4; ++i) {
            // The burst copies grow at their own rates and fade from full strength at t 144 to
            // 1/24 of it at t 167.
            BlendAdd((168 - t) * strengths[i] / 24);
            DrawSheetRota(SheetTit2, 0, 320, 265, ScaleOf(t - 144, growth[i], 1.0), 0.0);
        }
        BlendNone();
        return;
    }
    // Cubic ease from the centre: at t 168 x is 214 + 106 x 24^3 / 13824 = 320, settling at 214
    // from t 192; the bands' y follows x, from -105 and 585 to -52 and 532.
    const int32_t x = t < 192 ? 214 + 106 * (192 - t) * (192 - t) * (192 - t) / 13824 : 214;
    Band(t % 640, 55 - x / 2, TurnFull);
    Band(t % 640, x / 2 + 425, TurnHalf);
    Logo(x, 210, 265);
    LogoFlash(t, x, 265);
    DrawSheetRota(SheetTit3, 0, x, Hop(300, t - 168), 1.0, 0.0);
}

// Caption k's x while the captions slide in: at 112 once the countdown is at its settle value.
int32_t CaptionSlideX(int32_t c, int32_t settle) {
    // With the countdown 16 frames past settle the caption sits at 112 - 400 = -288, off the left
    // edge; the offset shrinks with the square of the frames remaining.
    return c <= settle ? 112 : 112 - 400 * (c - settle) * (c - settle) / 256;
}

// The prompt confirmed: bands change over, the logo rises, the captions slide in.
void DrawPromptConfirmed(int32_t t, int32_t c) {
    const int32_t cube = c * c * c;
    // d and l scale with (c / 32) cubed: at c 32 the horizontal bands sit at -52 and 532 and the
    // logo at 210, where the prompt state left them; at c 0 the vertical bands reach x 120 and 700
    // and the logo y 60, as DrawMenuState draws them.
    const int32_t d = 360 * cube / 32768, l = 60 + 150 * cube / 32768;
    Band(t % 640, d - 412, TurnFull);
    Band(t % 640, 892 - d, TurnHalf);
    Band(120 - d, 640 - t % 640, TurnThreeQuarters);
    Band(700 + d, 640 - t % 640, TurnQuarter);
    Logo(214, l, l + 55);
    DrawSheetRota(SheetTit3, 0, 214, Hop(l + 90, t - 168), 1.0, 0.0);
    BlendAlpha(255);
    DrawSheetRota(SheetFont07, 0, CaptionSlideX(c, 16), 195, 1.0, 0.0);
    // Caption k appears once c drops to shownFrom[k] and settles at settle[k]; the two are 16
    // apart for captions 1 to 5, so each starts at x -288 and later captions arrive later.
    static const int32_t shownFrom[6] = {0, 29, 26, 23, 20, 20};
    static const int32_t settle[6] = {16, 13, 10, 7, 4, 4};
    BlendAlpha(160);
    SetDrawBright(192, 192, 192);
    for (int k = 1; k < 6; ++k)
        if (c <= shownFrom[k]) DrawSheetRota(SheetFont07, k, CaptionSlideX(c, settle[k]), 195 + 45 * k, 0.75, 0.0);
    SetDrawBright(255, 255, 255);
}

void DrawMenuState(int32_t t) {
    Band(120, 640 - t % 640, TurnThreeQuarters);
    Band(700, 640 - t % 640, TurnQuarter);
    Logo(214, 60, 115);
    LogoFlash(t, 214, 115);
    DrawSheetRota(SheetTit3, 0, 214, Hop(150, t - 168), 1.0, 0.0);
}

// Only the selected caption can be lit; items 0 to 4 light only with no countdown running and, for
// 1 to 4, while their own sub-scene is not open, and any other item lights whenever selected.
bool CaptionLit(int k, int32_t item, int32_t c) {
    if (item != k) return false;
    switch (k) {
        case 0: return c == 0;
        case 1: return c == 0 && SceneId != SceneHighScores;
        case 2: return c == 0 && SceneId != SceneReplayList;
        case 3: return c == 0 && SceneId != SceneKeyConfig && SceneId != SceneConfig;
        case 4: return c == 0 && SceneId != SceneRecords;
        default: return true;
    }
}

void DrawCaptions(int32_t item, int32_t c, int32_t e) {
    for (int k = 0; k < 6; ++k) {
        const int32_t y = 195 + 45 * k;
        if (CaptionLit(k, item, c)) {
            BlendAlpha(255);
            SetDrawBright(255, 255, 255);
            // For the first 12 frames on an item the lower caption glides in from -16 pixels (e 6
            // gives -4) in the title scene, except on the stage choice; after that the upper
            // caption bobs.
            const int32_t bob = e < 12 ? 0 : CaptionBob(e - 12);
            const int32_t glide =
                e < 12 && item != TitleStageChoice && SceneId == SceneTitle ? -(16 * (12 - e) * (12 - e) / 144) : 0;
            DrawSheetRota(SheetFont07, k, 112, y + bob, 1.0, 0.0);
            DrawSheetRota(SheetFont17, k, 112 + glide, y + 20, 1.0, 0.0);
        } else {
            BlendAlpha(160);
            SetDrawBright(192, 192, 192);
            DrawSheetRota(SheetFont07, k, 112, y, 0.75, 0.0);
        }
    }
    SetDrawBright(255, 255, 255);
}

// A translucent dark band from y 65 + p to 415 - p with 5-pixel white rims; p narrows it equally
// from both sides.
void PanelBoxes(int32_t p) {
    BlendAlpha(96);
    DrawBox(0, 65 + p, 640, 415 - p, ColourBlack, 1);
    DrawBox(0, 60 + p, 640, 65 + p, ColourWhite, 1);
    DrawBox(0, 415 - p, 640, 420 - p, ColourWhite, 1);
}

void DrawPanel(int32_t item, int32_t c) {
    if (item == TitleStageChoice) {
        PanelBoxes(0);
    } else if (c > 0 && item != TitleRecords) {
        // The panel opens as the countdown falls: at c 12, p is 175 and the band has no height
        // (240 to 240); at c 6, p is 21.
        PanelBoxes(175 * c * c * c / 1728);
    }
    // Every sub-scene other than quit draws the full panel.
    if (SceneId != SceneTitle && SceneId != SceneQuit) PanelBoxes(0);
}

// Per stage A..H: the value frame of "font10", the icon count and the colour list.
struct StageChoiceRow {
    int valueFrame;
    int icons;
    int colourCount;
    // Indices into IconColours; only the first colourCount are read.
    int colours[8];
};
constexpr StageChoiceRow StageChoiceRows[StageCount] = {
    {6, 1, 4, {0, 1, 2, 3}},          {6, 2, 4, {0, 1, 3, 4}},          {6, 3, 4, {0, 1, 2, 4}},
    {7, 5, 5, {0, 1, 2, 3, 5}},       {7, 6, 5, {0, 1, 3, 4, 5}},       {7, 7, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
    {8, 8, 8, {0, 1, 2, 3, 4, 5, 6, 7}}, {8, 10, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
};
constexpr int IconColours[8][3] = {{255, 255, 255}, {255, 115, 85}, {255, 245, 125}, {95, 95, 105},
                                   {95, 165, 255},  {135, 215, 85}, {150, 80, 150},  {255, 170, 200}};

void DrawStageChoice(int32_t t, int32_t s) {
    const int32_t stage = StageNumber;
    const int32_t d = SlideOffset(s);
    BlendNone();
    DrawSheetRota(SheetTef02, stage, 320, 160, 1.0, 0.0);
    DrawSheetRota(SheetFont12, 11, 320, 95, 1.0, 0.0);
    DrawSheetRota(SheetFont09, stage, 320 + d, 150, 1.0, 0.0);
    DrawSheetRota(SheetFont18, stage, 320, 180 + std::abs(d) / 4, 1.0, 0.0);
    // The index wraps at 128, half the table, and both arrows move out by the same swing.
    const float swing = static_cast<float>(SinFraction((3 * t) % 128) * 12.0);
    // While the slide offset is positive the left arrow is dimmed to alpha 64, while negative the
    // right one; BlendNone restores each.
    if (d > 0) BlendAlpha(64);
    DrawSheetRota(SheetCsl, 0, TruncToI32(static_cast<float>(195.0 - swing)), 160, 1.0, 0.0);
    BlendNone();
    if (d < 0) BlendAlpha(64);
    DrawSheetRota(SheetCsl, 1, TruncToI32(static_cast<float>(445.0 + swing)), 160, 1.0, 0.0);
    BlendNone();
    // A stage outside A..H (only from a damaged replay) has no row and no record.
    const bool known = stage >= 0 && stage < StageCount;
    DrawSheetRota(SheetFont10, 1, 280 + d, 240, 1.0, 0.0);
    if (known) DrawSheetRota(SheetFont10, StageChoiceRows[stage].valueFrame, 330 + d, 240, 1.0, 0.0);
    DrawSheetRota(SheetFont10, 2, 280 + d, 270, 1.0, 0.0);
    for (int i = 0; known && i < StageChoiceRows[stage].icons; ++i)
        DrawSheetRota(SheetFont10, 4, 330 + d + 14 * i, 270, 1.0, 0.0);
    DrawSheetRota(SheetFont10, 0, 280 + d, 300, 1.0, 0.0);
    for (int i = 0; known && i < StageChoiceRows[stage].colourCount; ++i) {
        const int* rgb = IconColours[StageChoiceRows[stage].colours[i]];
        SetDrawBright(rgb[0], rgb[1], rgb[2]);
        DrawSheetRota(SheetFont10, 5, 330 + d + 16 * i, 300, 1.0, 0.0);
    }
    SetDrawBright(255, 255, 255);
    // Without a clear for this stage its label is drawn at half alpha and no grade is shown.
    const bool cleared = known && ScoreTable[stage].cleared != 0;
    if (!cleared) BlendAlpha(128);
    DrawSheetRota(SheetFont10, 3, 280 + d, 350, 1.0, 0.0);
    BlendNone();
    if (cleared) {
        // A grade past the sheets' 13 frames (a damaged score file) has no picture.
        const int grade = ScoreTable[stage].topGrade[0];
        DrawSheetRota(SheetRank, grade, 350 + d, 350, 0.5, 0.0);
        DrawSheetRota(SheetRank2, grade, 350 + d, 387, 0.6, 0.0);
        // Frames 61 to 63 of every 64 add a second, additive copy as a glint.
        if (t % 64 > 60) {
            BlendAdd(48);
            DrawSheetRota(SheetRank, grade, 350 + d, 350, 0.5, 0.0);
            DrawSheetRota(SheetRank2, grade, 350 + d, 387, 0.6, 0.0);
        }
    }
    // Alpha pulses every 30 frames, from 255 at t % 30 == 0 down to 132 at 29.
    BlendAlpha((30 - t % 30) * 127 / 30 + 128);
    if (ProgressBlock.OptionA == 1) DrawSheetRota(SheetFont20, 6, 290, 200, 0.5, 0.0);
    if (ProgressBlock.OptionB == 1) DrawSheetRota(SheetFont20, 7, 370, 200, 0.5, 0.0);
}

void DrawConfirmAnimation(int32_t item, int32_t c) {
    BlendAlpha((12 - c) * 255 / 12);
    SetDrawBright(255, 255, 255);
    // q is 200 x (c / 12) cubed: at c 12 the two copies stand at 120 and 520 with alpha 0; at c 0
    // they meet at 320, fully opaque.
    const int32_t q = 200 * c * c * c / 1728;
    DrawSheetRota(SheetFont07, item, 320 - q, 40, 1.0, 0.0);
    DrawSheetRota(SheetFont07, item, 320 + q, 40, 1.0, 0.0);
    DrawSheetRota(SheetFont17, item, 320, 65, 1.0, 0.0);
}

void DrawHeadingAndFooter(int32_t t, int32_t item) {
    // Heading frames 0 to 3 for the stage choice and the sub-scenes; none otherwise.
    int heading = -1;
    if (item == TitleStageChoice) {
        heading = 0;
    } else if (SceneId == SceneHighScores) {
        heading = 1;
    } else if (SceneId == SceneReplayList) {
        heading = 2;
    } else if (SceneId == SceneKeyConfig || SceneId == SceneConfig) {
        heading = 3;
    }
    if (heading >= 0) {
        BlendAlpha(255);
        SetDrawBright(255, 255, 255);
        DrawSheetRota(SheetFont07, heading, 320, 40, 1.0, 0.0);
        DrawSheetRota(SheetFont17, heading, 320, 65, 1.0, 0.0);
    }
    BlendNone();
    if (t >= 192) {
        // From t 192 the footer repeats a 400-frame cycle whose first 32 frames hop and the rest
        // hold at 472.
        const int32_t r = (t - 192) % 400;
        DrawSheetRota(SheetFont08, 0, 320, r < 32 ? Hop(472, r) : 472, 1.0, 0.0);
    }
}

void DrawRecordsTransition(int32_t c) {
    BlendNone();
    if (c > 0) {
        // w is 64 angle steps at c 12 and falls to 0: the left half turns by -w, written 256 - w,
        // and the right by +w until both lie flat; after the countdown only the records scene
        // keeps them drawn.
        const int32_t w = 64 * c / 12;
        DrawSheetRota2(SheetBack2, 0, 319, 479, 320, 480, 1.0, AngleOf(256 - w));
        DrawSheetRota2(SheetBack2, 1, 320, 479, 0, 480, 1.0, AngleOf(w % 256));
    } else if (SceneId == SceneRecords) {
        DrawSheetGraph(SheetBack2, 0, 0, 0);
        DrawSheetGraph(SheetBack2, 1, 320, 0);
    }
}

}  // namespace

void DrawTitleBackdrop() {
    // The title globals are read once so every layer of this frame sees the same values.
    const int32_t t = SceneFrame, c = TitleCountdown, item = TitleMenuItem, e = TitleItemFrames, s = TitleSlide;
    SetDrawBright(255, 255, 255);
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    DrawBackground(t);
    DrawParticles();
    DrawIntroductionCover(t);
    // A negative item means no menu item yet: the press-start prompt, confirmed or not.
    if (item < 0) {
        if (c > 0) {
            DrawPromptConfirmed(t, c);
        } else {
            DrawPromptState(t);
        }
    } else {
        DrawMenuState(t);
        DrawCaptions(item, c, e);
        DrawPanel(item, c);
    }
    if (item == TitleStageChoice) DrawStageChoice(t, s);
    // The confirm animation runs for any menu item up to TitleQuit while a countdown is running.
    if (item >= 0 && item <= TitleQuit && c > 0) DrawConfirmAnimation(item, c);
    DrawHeadingAndFooter(t, item);
    if (item == TitleStageChoice && (c > 0 || IsInGame())) {
        // Left additive: the frame loop resets the mode after the handler.
        BlendAdd(c <= 2 ? 255 : (30 - c) * 255 / 30);
        DrawBox(0, 0, 640, 480, ColourWhite, 1);
    }
    if (item == TitleRecords) DrawRecordsTransition(c);
}
