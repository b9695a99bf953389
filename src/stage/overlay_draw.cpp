/*
 * Draws the stage's overlay moments, each from a timer the stage keeps (SceneFrame, Heroine.timer,
 * ClearCountdown, LapFrame, Partner.timer, SpecialTimer, the boss's timer, FlashRemaining),
 * picking its phase by comparing that timer against fixed frame ranges. The public drawers only
 * decide from partner, heroine and boss state which private helper runs; the helpers share the
 * banner band, the arrive and leave curves and the saw-tooth alpha. Most sprites are preceded by
 * their own blend call, so helpers do not rely on a blend left by the one before. The drawers that
 * switch to bilinear drawing switch back to nearest before returning, and sh is added to every
 * screen y that follows the picture's vertical shift.
 */
#include "stage/overlay_draw.h"

#include <algorithm>

#include "frame/resources.h"
#include "stage/actor_states.h"
#include "stage/bosses.h"
#include "stage/draw_notation.h"
#include "frame/sheet_slots.h"
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"

namespace {

// t * m / d, wrapping as the 32-bit original did.
int32_t Part(int32_t t, int32_t m, int32_t d) { return WrapMul(t, m) / d; }

// True only while the partner is acting and its current kind is the one asked for, so idle or
// wandering partners never match.
bool PartnerOrder(int kind) { return Partner.state == PartnerActing && Partner.kind == kind; }

// Alpha-blended black over the whole 640 by 480 screen. The gathering and special drawers lay it
// down before their own sprites so those sit on the darkened picture.
void Darken() {
    BlendAlpha(144);
    DrawBox(0, 0, 640, 480, ColourBlack, 1);
}

// Uses whatever blend the caller set last: opaque for a solid white screen, additive for a fading
// white.
void WhiteBox() { DrawBox(0, 0, 640, 480, ColourWhite, 1); }

// One digit a second, 9 down to 1, each growing while it fades over 16 frames.
void DrawCountdown(int32_t t) {
    // Digit k shows for t in [220 + 60k, 236 + 60k), using cell 10 - k: k = 1 shows cell 9 from t
    // 280 to 295, and k = 9 shows cell 1 from 760 to 775. The windows never overlap, so the return
    // only ends the search early.
    for (int32_t k = 1; k <= 9; ++k) {
        if (t < 220 + 60 * k || t >= 236 + 60 * k) continue;
        // Additive level falls linearly: 144 on a digit's first frame (16 * 144 / 16), 9 on its
        // last.
        BlendAdd((236 + 60 * k - t) * 144 / 16);
        ScreenSprite(250, 230, Lin(t - 60 * k - 220, 0.03, 2.0), 0, SheetCell(SheetFont13, 10 - k));
        return;
    }
}

// The outer ring and the inner burst of the gathering's aura, settled (t of 112 on).
void DrawGatheringRings(float x, float y, int32_t t) {
    // burstSpin and pulse use the same formulas as in DrawGatheringGather, so the spin and the
    // 16-frame pulse carry on without a jump when t passes 112.
    const int32_t b = BlinkBit();
    const double burstSpin = SpinOf(WrapMul(t / 4, 147) % 256);
    const int32_t pulse = WrapSub(t, 96) % 16;
    BlendAdd((b + 8) * 24);
    Sprite(x, y, 2.0, SpinOf(WrapMul(2, t) % 256), SheetCell(SheetEf23, 0));
    const float grow = Lin(WrapSub(t, 112), 0.001, 1.0);
    Sprite(x, y, grow, burstSpin, SheetCell(SheetEf32, 0));
    BlendAdd((8 - pulse) * 64 / 16);
    Sprite(x, y, Single(static_cast<double>(MulConst(static_cast<float>(WrapSub(t, 112)), 0.001)) +
                        static_cast<double>(Lin(pulse, 0.5, 1.0))),
           burstSpin, SheetCell(SheetEf32, 0));
}

// The gathering's aura closing in on the partner (t 96 to 111).
void DrawGatheringGather(float x, float y, int32_t t) {
    const int32_t b = BlinkBit();
    // At t = 96, c is 16 cubed, 4096, so the ring's scale is 2 - 4096 * 0.000390625 = 0.4, and as
    // c falls toward 1 it nears 2.0, the scale DrawGatheringRings draws from t 112 on.
    const int32_t c = Cube(112 - t);
    const double burstSpin = SpinOf(t / 4 * 147 % 256);
    BlendAdd((b + 8) * (t - 96) * 24 / 16);
    Sprite(x, y, Single(2 - static_cast<double>(MulConst(static_cast<float>(c), 0.000390625))),
           SpinOf((2 * t + 256 - c / 20) % 256), SheetCell(SheetEf23, 0));
    // At t = 96 shrink is 4096 * 0.00009765625 = 0.4, so the burst starts at 0.6 and grows toward
    // 1 as c falls.
    const float shrink = MulConst(static_cast<float>(c), 0.00009765625);
    BlendAdd((b + 8) * 24);
    Sprite(x, y, Single(1 - static_cast<double>(shrink)), burstSpin, SheetCell(SheetEf32, 0));
    const int32_t pulse = (t - 96) % 16;
    BlendAdd((8 - pulse) * 64 / 16);
    Sprite(x, y, Single(static_cast<double>(Lin(pulse, 0.5, 1)) - static_cast<double>(shrink)), burstSpin,
           SheetCell(SheetEf32, 0));
}

// The band behind a banner: the drifting pattern between two white lines, opened by e.
void DrawBand(int32_t e) {
    // f runs -32..-1 and wraps every 32 frames, so the tile drifts diagonally without its top-left
    // edge coming into view.
    const int32_t f = SceneFrame % 32 - 32;
    BlendAlpha(96);
    // The pattern is clipped to rows 176 + e to 304 - e; e of 0 gives the full 128-row band and e
    // of 64 shuts it. The full-screen area is restored right after, which DrawBanners relies on.
    SetDrawArea(0, 176 + e, 640, 304 - e);
    DrawGraph(f, f, SheetCell(SheetWin8, 0), 1);
    SetDrawArea(0, 0, 640, 480);
    DrawBox(0, 172 + e, 640, 176 + e, ColourWhite, 1);
    DrawBox(0, 304 - e, 640, 308 - e, ColourWhite, 1);
}

// The opening of the start, defeat and clear banners' band; false while it is shut.
bool BandOpening(int32_t c, int32_t* e) {
    // Shut through c 50. Opening: at c = 51, e = 19 * 19 * 64 / 400 = 57, easing to 0 at 70. Fully
    // open from 71 to 160, then closing with the mirrored curve, back to 57 at c = 179.
    if (c <= 50) return false;
    if (c <= 70)
        *e = (70 - c) * (70 - c) * 64 / 400;
    else if (c <= 160)
        *e = 0;
    else
        *e = (c - 160) * (c - 160) * 64 / 400;
    return true;
}

// Arriving from the left: (c - 75)(75 - c)^2 * scale / divisor.
int32_t Arrive(int32_t c, int32_t scale, int32_t divisor) { return (c - 75) * (75 - c) * (75 - c) * scale / divisor; }
// Leaving to the right: (c - 155)^3 * scale / 15625.
int32_t Leave(int32_t c, int32_t scale) { return (c - 155) * (c - 155) * (c - 155) * scale / 15625; }

void DrawStartBanner(int32_t sh) {
    const int32_t c = SceneFrame;
    if (c >= 180) return;
    // The first 24 frames are solid white, then the white fades additively over 16 frames (255 at
    // c = 24 down to 15 at 39). The band and words wait until c passes 50.
    if (c < 24) {
        BlendOpaque();
        WhiteBox();
    } else if (c < 40) {
        BlendAdd((40 - c) * 255 / 16);
        WhiteBox();
    }
    int32_t e = 0;
    if (!BandOpening(c, &e)) return;
    DrawBand(e);
    const int word = SheetCell(SheetFont04, 0), line = SheetCell(SheetFont05, 3);
    if (c <= 75) {
        BlendOpaque();
        // Arrive is 0 at c = 75; at c = 51 it is -24 * 24 * 24 * 500 / 15625 = -442, so the word
        // enters from about 442 px left of its place. Leave mirrors it, reaching +442 at c = 179.
        ScreenSprite(Arrive(c, 500, 15625) + 320, 225 + sh, 1.0, 0, word);
        if (c >= 60) {
            // The sub-line fades in from level 15 at c = 60 to 255 at c = 75, when the word has
            // arrived.
            BlendAlpha((c - 59) * 255 / 16);
            ScreenSprite(320, 270 + sh, Lin(75 - c, 0.1, 1.0), 0, line);
        }
    } else if (c <= 155) {
        BlendOpaque();
        ScreenSprite(320, 225 + sh, 1.0, 0, word);
        ScreenSprite(320, 270 + sh, 1.0, 0, line);
    } else {
        // Both lines fade from 244 at c = 156 to 10 at c = 179 while leaving to the right.
        BlendAlpha((180 - c) * 255 / 25);
        ScreenSprite(Leave(c, 500) + 320, 225 + sh, 1.0, 0, word);
        ScreenSprite(Leave(c, 500) + 320, 270 + sh, 1.0, 0, line);
    }
}

void DrawDefeatBanner(int32_t sh) {
    const int32_t c = Heroine.timer;
    // Only while the heroine is defeated; the banner rides her state timer, so c <= 0 or c >= 180
    // draws nothing.
    if (Heroine.state != HeroineDefeated || c <= 0 || c >= 180) return;
    int32_t e = 0;
    if (!BandOpening(c, &e)) return;
    // The sub-line trembles.
    const int32_t jx = 47 * c / 4 % 2, jy = 147 * c / 4 % 2;
    DrawBand(e);
    const int word = SheetCell(SheetFont04, 2), line = SheetCell(SheetFont05, 5);
    if (c <= 75) {
        BlendOpaque();
        // Arrive with scale 100 and divisor 4096 for the sub-line gives a shorter run: -82 px at c
        // = 60.
        ScreenSprite(Arrive(c, 500, 15625) + 310, 225 + sh, 1.0, 0, word);
        if (c >= 60) {
            BlendAlpha((c - 59) * 255 / 16);
            ScreenSprite(320 + jx + Arrive(c, 100, 4096), 270 + jy + sh, 1.0, 0, line);
        }
    } else if (c <= 155) {
        BlendOpaque();
        // The word creeps right by a quarter pixel a frame, from 310 at c = 75 to 330 at c = 155,
        // which is where its Leave exit starts (Leave is 0 at c = 155).
        ScreenSprite((c - 75) / 4 + 310, 225 + sh, 1.0, 0, word);
        ScreenSprite(320 + jx, 270 + jy + sh, 1.0, 0, line);
    } else {
        BlendAlpha((180 - c) * 255 / 25);
        ScreenSprite(Leave(c, 500) + 330, 225 + sh, 1.0, 0, word);
        ScreenSprite(Leave(c, 100) + 320 + jx, 270 + jy + sh, 1.0, 0, line);
    }
}

void DrawClearBanner(int32_t sh) {
    // ClearCountdown drives this banner; outside 1..179 nothing is drawn.
    const int32_t c = ClearCountdown;
    if (c <= 0 || c >= 180) return;
    int32_t e = 0;
    if (!BandOpening(c, &e)) return;
    DrawBand(e);
    const int word = SheetCell(SheetFont04, 1), line = SheetCell(SheetFont05, 4);
    if (c <= 75) {
        // Three copies spinning down into place.
        const struct {
            int32_t level;
            double step;
            int32_t turn;
        } copies[] = {{255, 0.1, 16}, {128, 0.11, 17}, {64, 0.12, 18}};
        for (const auto& k : copies) {
            // Alpha rises over c 51..75 to the level's half: at c = 75 the copies reach 127, 64
            // and 32. Each spin reaches 0 at c = 75, so all three land upright.
            BlendAlpha((c - 50) * k.level / 50);
            ScreenSprite(320, 225 + sh, Lin(75 - c, k.step, 1.0), BackSpinOf(k.turn * (75 - c) % 256), word);
        }
        if (c >= 60) {
            BlendAlpha((c - 59) * 255 / 16);
            ScreenSprite(Arrive(c, 100, 4096) + 320, 270 + sh, 1.0, 0, line);
        }
    } else if (c <= 155) {
        BlendOpaque();
        ScreenSprite(320, 225 + sh, 1.0, 0, word);
        ScreenSprite(320, 270 + sh, 1.0, 0, line);
        if (c < 125) {
            // A fading glow.
            BlendAdd((125 - c) * 128 / 50);
            ScreenSprite(320, 225 + sh, 1.0, 0, word);
            BlendAdd((125 - c) * 64 / 50);
            ScreenSprite(320, 225 + sh, Lin(c - 75, 0.02, 1.0), 0, word);
            BlendAdd((125 - c) * 48 / 50);
            ScreenSprite(320, 225 + sh, Lin(c - 75, 0.025, 1.0), 0, word);
        }
    } else {
        BlendAlpha((180 - c) * 255 / 25);
        ScreenSprite(Leave(c, 500) + 320, 225 + sh, 1.0, 0, word);
        ScreenSprite(Leave(c, 100) + 320, 270 + sh, 1.0, 0, line);
    }
}

void DrawLapBanner(int32_t sh) {
    const int32_t l = LapFrame;
    // Nothing before the first lap or after frame 129. From lap 7 on, word cell 0 sits at x 136
    // with no number; earlier laps use cell 1 at x 106 with the lap number.
    if (l > 129 || Lap < 1) return;
    const bool last = Lap >= 7;
    const int word = SheetCell(SheetFont03, last ? 0 : 1);
    const int32_t wordX = 136 - 30 * (last ? 0 : 1);
    int32_t e = 0;
    // The band opens from e = 64 (shut) at l = 0 to 0 at l = 20, stays open, and closes from l =
    // 111, reaching 57 at l = 129.
    if (l <= 20)
        e = WrapMul(WrapMul(64, WrapSub(20, l)), WrapSub(20, l)) / 400;
    else if (l >= 111)
        e = 64 * (l - 110) * (l - 110) / 400;
    DrawBand(e);
    BlendOpaque();
    if (l <= 50) {
        // The word slides in while the rule image uncovers it.
        const int32_t x = wordX - WrapMul(WrapMul(WrapSub(5000, WrapMul(100, l)), WrapSub(50, l)), WrapSub(50, l)) / 125000;
        DrawBlendGraph(x, 213, word, 1, BlendHandles[1], WrapSub(12750, WrapMul(255, l)) / 50, 128);
        return;
    }
    // Cell Lap + 1 of the number sheet. Only the laps before the last draw it.
    const int number = SheetCell(SheetFont02, Lap + 1);
    // Alternates 0 and 64 every two frames, adding a blinking highlight over the word or number.
    const int32_t flicker = l / 2 % 2 * 64;
    if (l <= 105) {
        DrawGraph(wordX, 213 + sh, word, 1);
        if (!last) {
            ScreenSprite(460, 238 + sh, 1.0, 0, number);
            BlendAdd(flicker);
            ScreenSprite(460, 238 + sh, 1.0, 0, number);
            // Until l = 62 extra additive copies burst from the number or word and fade, 255 and
            // 64 at their strongest.
            if (l < 62) {
                BlendAdd((62 - l) * 255 / 12);
                ScreenSprite(460, 238 + sh, Lin(l - 50, 0.2, 1.0), 0, number);
                BlendAdd((62 - l) * 64 / 12);
                ScreenSprite(460, 238 + sh, Lin(l - 50, 0.8, 1.0), 0, number);
            }
        } else {
            BlendAdd(flicker);
            DrawGraph(136, 213 + sh, word, 1);
            if (l < 62) {
                const struct {
                    int32_t level;
                    double step;
                } bursts[] = {{128, 0.1}, {96, 0.2}, {64, 0.5}};
                for (const auto& k : bursts) {
                    BlendAdd((62 - l) * k.level / 12);
                    ScreenSprite(310, 240 + sh, Lin(l - 50, k.step, 1.0), 0, word);
                }
            }
        }
        return;
    }
    // This is 500 * (l - 105)^3 / 15625, the same exit curve as Leave: 0 at l = 105, about 442 px
    // right at l = 129.
    const int32_t away = (500 * l - 52500) * (l - 105) * (l - 105) / 15625;
    DrawGraph(away + wordX, 213 + sh, word, 1);
    if (!last) {
        ScreenSprite(away + 460, 238 + sh, 1.0, 0, number);
        BlendAdd(flicker);
        ScreenSprite(away + 460, 238 + sh, 1.0, 0, number);
    } else {
        BlendAdd(flicker);
        DrawGraph(away + 136, 213 + sh, word, 1);
    }
}

// Pairs of top and bottom words pulsing on a 48-frame saw tooth.
void DrawWordPair(int32_t alpha, int topFrame, int32_t topY, int bottomFrame) {
    BlendAlpha(alpha);
    ScreenSprite(252, topY, 1.0, 0, SheetCell(SheetFont16, topFrame));
    ScreenSprite(252, 405, 1.0, 0, SheetCell(SheetFont16, bottomFrame));
}

// Rises from 127 to 253 over 48 frames and drops back, so words pulse at a period of 48.
int32_t SawTooth(int32_t t) { return t % 48 * 128 / 48 + 127; }

// The gathering's words: whole from t 96 to 112, then falling on the saw tooth.
int32_t GatheringWordAlpha(int32_t t) { return std::min<int32_t>((48 - WrapSub(t, 112) % 48) * 128 / 48 + 127, 255); }

// Before t 96 the strips and spinning shapes; from 96 the words. Bilinear drawing is on only for
// this frame.
void DrawGatheringFrame(int32_t sh) {
    const int32_t t = Partner.timer;
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    if (t < 96) {
        int32_t g = 0;
        float z = 0;
        int32_t mulLevel = 192, addLevel = 255;
        // For the first 16 frames c = (16 - t)^3: g starts 100 px out (4096 * 100 / 4096) and
        // closes in, the shapes grow from about 0.07 toward 0.9, and the multiply and add levels
        // ramp up from 0.
        if (t < 16) {
            const int32_t c = Cube(16 - t);
            g = WrapMul(c, 100) / 4096;
            z = Single(0.9 - static_cast<double>(MulConst(static_cast<float>(c), 0.00020263671)));
            mulLevel = Part(t, 192, 16);
            addLevel = Part(t, 255, 16);
        } else {
            // From t 16 the strips move apart a quarter pixel a frame, 19 px by t 95.
            g = -(WrapSub(t, 16) / 4);  // the strips part from the middle
            z = Lin(WrapSub(t, 16), 0.0015, 0.9);
            if (t >= 72) {
                // From t 72 both levels fade linearly, meeting 0 at 96; at 72 they equal the
                // steady 192 and 255.
                mulLevel = (96 - t) * 192 / 24;
                addLevel = (96 - t) * 255 / 24;
            }
        }
        const double spin = SpinOf(t % 256);
        BlendMul(mulLevel);
        for (int32_t i = 0; i < 4; ++i) {
            // Each strip row scrolls left 2 px a frame, tiled every 256 px by four copies.
            const int32_t sx = WrapAdd(WrapSub(4, WrapMul(2, t)), 256 * i);
            ScreenSprite(sx, g + 124 + sh, 1.0, 0, SheetCell(SheetEf22, 1));
            ScreenSprite(sx, 364 - g + sh, 1.0, 0, SheetCell(SheetEf22, 1));
        }
        for (int32_t i = 0; i < 3; ++i) ScreenSprite(254 * i, 244 + sh, z, spin, SheetCell(SheetEf25, 0));
        BlendAdd(addLevel);
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t sx = WrapAdd(WrapMul(-2, t), 256 * i);
            ScreenSprite(sx, g + 120 + sh, 1.0, 0, SheetCell(SheetEf22, 0));
            ScreenSprite(sx, 360 - g + sh, 1.0, 0, SheetCell(SheetEf22, 0));
        }
        for (int32_t i = 0; i < 3; ++i) ScreenSprite(250 * i, 240 + sh, z, spin, SheetCell(SheetEf21, 0));
    } else {
        // The alpha is clamped to 255: at t = 100, (t - 112) % 48 is -12, giving 60 * 128 / 48 +
        // 127 = 287, so the words stay whole until 112; at 113 they drop to 252 and then follow
        // the saw tooth.
        DrawWordPair(GatheringWordAlpha(t), 0, 25, 1);
    }
    SetDrawMode(DX_DRAWMODE_NEAREST);
}

void DrawSpecialAttack() {
    const int cut = SheetCell(SheetCut, 0);
    // With SpecialTimer not running, the cut-in shows only during the heroine's special start
    // action.
    if (SpecialTimer <= 0) {
        if (Heroine.state != HeroineActing || Heroine.kind != ActionSpecialStart) return;
        const int32_t t = Heroine.timer;
        if (t < 32) {
            BlendAlpha(Part(t, 255, 32));
            // x is 270 - (32 - t)^2 * 300 / 1024: -30 at t = 0, settling at 270 by t = 31 while
            // the alpha ramps in.
            ScreenSprite(270 + WrapMul(WrapMul(WrapSub(t, 32), WrapSub(32, t)), 300) / 1024, 240, 1.0, 0, cut);
        } else {
            BlendAlpha(255);
            ScreenSprite(270, 240, 1.0, 0, cut);
        }
        return;
    }
    // Timer values 1..1300 show only the pulsing words; above 1300 the cut-in, burst and corner
    // words.
    if (SpecialTimer <= 1300) {
        DrawWordPair(SawTooth(SpecialTimer), 2, 25, 3);
        return;
    }
    BlendAlpha(255);
    ScreenSprite(270, 240, 1.0, 0, cut);
    BlendAdd(159);
    ScreenSprite(252, 240, 2.0, SpinOf(WrapMul(SpecialTimer / 2, 178) % 256), SheetCell(SheetEf41, 0));
    // The four corner words fly apart.
    BlendAlpha(244);
    // d grows as SpecialTimer falls from 1340; at 1301, d = 39 and each corner word sits 9 px
    // further out diagonally.
    const int32_t d = WrapSub(1340, SpecialTimer), e = d / 4;
    const float scale = Lin(d, 0.001, 1.0);
    ScreenSprite(402 + e, 120 - e, scale, 0, SheetCell(SheetFont22, 0));
    ScreenSprite(402 + e, 360 + e, scale, 0, SheetCell(SheetFont22, 1));
    ScreenSprite(102 - e, 120 - e, scale, 0, SheetCell(SheetFont22, 2));
    ScreenSprite(102 - e, 360 + e, scale, 0, SheetCell(SheetFont22, 3));
}

void DrawWhiteOut(int32_t sh) {
    // The phases follow Partner.timer: a growing burst from 848, a faster growth from 872, solid
    // white from 888, and from 912 the full-screen image with the white fading over 32 frames.
    const int32_t t = Partner.timer;
    const float x = Partner.x, y = Partner.y - 10 + static_cast<float>(sh);
    BlendAdd(255);
    if (t >= 848 && t < 872) {
        Sprite(x, y, MulConst(static_cast<float>(t - 848), 0.01), SpinOf(t / 4 * 147 % 256), SheetCell(SheetEf32, 0));
    } else if (t >= 872 && t < 888) {
        const double scale = Single(static_cast<double>(MulConst(static_cast<float>(t - 848), 0.01)) +
                                    static_cast<double>(MulConst(static_cast<float>(t - 872), 0.2)));
        Sprite(x, y, scale, SpinOf(t / 4 * 147 % 256), SheetCell(SheetEf32, 0));
    } else if (t >= 888 && t < 912) {
        WhiteBox();
    } else if (t >= 912) {
        BlendOpaque();
        DrawGraph(0, sh, SheetCell(SheetAtom, 0), 1);
        if (t < 944) {
            // Additive white fades from 255 at t = 912 to 7 at 943, uncovering the image.
            BlendAdd((944 - t) * 255 / 32);
            WhiteBox();
        }
    }
}

// The gauge's fill up to a percentage, or its whole ring.
void GaugeFill(float x, float y, double percent) { DrawCircleGaugeWorld(x, y, percent, SheetCell(SheetEf14, 0), 1); }
// A gauge at 100 percent with the ring's own cell.
void GaugeRing(float x, float y) { DrawCircleGaugeWorld(x, y, 100, SheetCell(SheetEf15, 0), 1); }

}  // namespace

void DrawOrderAura(int32_t sh) {
    const ObjectRecord& p = Partner;
    if (p.state != PartnerActing) return;
    const uint8_t k = p.kind;
    // Only these five kinds show an aura; other actions return before anything is drawn.
    if (k != PartnerShotOrder && k != PartnerFieldOrder && k != PartnerGatherOrder && k != PartnerLaunch &&
        k != PartnerFailedGathering)
        return;
    const int32_t t = p.timer, b = BlinkBit();
    // The additive strength is 180, raised by 24 when BlinkBit is set.
    const int32_t q = 24 * b + 180;
    const float x = p.x, y = p.y - 10 + static_cast<float>(sh);
    const int ring = SheetCell(SheetEf23, 0);
    // Over the first 16 frames the ring closes in: c = (16 - t)^3 makes the scale 1 - 4096 *
    // 0.0001953125 = 0.2 at t = 0, nearing 1 by t = 15, while the level rises as q * t / 16.
    if (t < 16) {
        const int32_t c = Cube(WrapSub(16, t));
        BlendAdd(Part(q, t, 16));
        Sprite(x, y, Single(1 - static_cast<double>(MulConst(static_cast<float>(c), 0.0001953125))),
               SpinOf(WrapSub(WrapAdd(WrapMul(2, t), 256), c / 20) % 256), ring);
    } else if (t >= 16 && t < 64) {
        // Steady ring to t 47, then fading to 0 at 64. Frames 64 to 95 draw nothing.
        BlendAdd(t < 48 ? q : q * (64 - t) / 16);
        Sprite(x, y, 1.0, SpinOf(2 * t % 256), ring);
    } else if (t >= 96 && t < 112 && k == PartnerGatherOrder) {
        Darken();
        DrawGatheringGather(x, y, t);
    } else if (t >= 112 && (k == PartnerFailedGathering || (k == PartnerGatherOrder && t < 820))) {
        Darken();
        DrawCountdown(t);
        DrawGatheringRings(x, y, t);
    }
}

void DrawSpecialDarkening() {
    // Darkens both while the special state runs and during the heroine's start action, covering
    // the cut-in's frames too.
    if (SpecialTimer > 0 || (Heroine.state == HeroineActing && Heroine.kind == ActionSpecialStart)) Darken();
}

void DrawAntiPurificationGauge(int32_t sh) {
    const ObjectRecord* boss = BossRecord();
    if (boss == nullptr || boss->state != BossAttack || boss->param != BossRitual) return;
    const int32_t t = boss->timer;
    // The site is named by the boss's angle; no such site, no gauge.
    if (t < 180 || t >= 813 || boss->angle >= SiteTableSize) return;
    const SiteRecord& site = SiteTable[boss->angle];
    const float x = site.x, y = site.y - 10 + static_cast<float>(sh);
    const int32_t b = BlinkBit(), pulse = 2 - b;
    // Integer division before the conversion: the fill steps once every 6 frames, 0 at t = 180 and
    // 100 at t = 780, so the gauge is full as the warning phase ends.
    const double p = (t - 180) / 6;
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    if (t < 781) {
        BlendAlpha(pulse * 48);
        GaugeFill(x, y, p);
        BlendAdd(128 - 56 * b);
        GaugeFill(x, y, p);
        BlendAlpha(pulse * 48);
        GaugeRing(x, y);
        BlendAdd(128 - 56 * b);
        GaugeRing(x, y);
        BlendAlpha(SawTooth(t));
        ScreenSprite(252, 70, 1.0, 0, SheetCell(SheetFont16, 5));
        ScreenSprite(252, 405, 1.0, 0, SheetCell(SheetFont16, 4));
    } else {
        // Fading over the last 32 frames: at t = 781 v is 155 with pulse 2 and 77 with pulse 1,
        // and 0 at 812.
        const int32_t v = pulse * (812 - t) * 80 / 32;
        BlendAlpha(v);
        GaugeFill(x, y, p);
        BlendAdd(v);
        GaugeFill(x, y, p);
        BlendAlpha(v);
        GaugeFill(x, y, 100);
        BlendAdd(v);
        GaugeFill(x, y, 100);
    }
    SetDrawMode(DX_DRAWMODE_NEAREST);
}

void DrawGatheringAndSpecial(int32_t sh) {
    // Drawn in this order so the white-out, drawn last, covers everything before it.
    if (PartnerOrder(PartnerGatherOrder)) DrawGatheringFrame(sh);
    // After the failed gathering's timer passes 128, only its words are drawn, on the same falling
    // alpha as the gathering frame's.
    if (PartnerOrder(PartnerFailedGathering) && Partner.timer > 128)
        DrawWordPair(GatheringWordAlpha(Partner.timer), 0, 25, 1);
    DrawSpecialAttack();
    if (PartnerOrder(PartnerFailedGathering)) DrawWhiteOut(sh);
}

void DrawFlash() {
    if (FlashRemaining <= 0) return;
    // Full strength while FlashRemaining exceeds FlashLength, then a linear fade: with FlashLength
    // 20 and 10 frames left, level 127.
    BlendAdd(FlashRemaining > FlashLength ? 255 : Part(FlashRemaining, 255, FlashLength));
    DrawBox(0, 0, 512, 480, ColourWhite, 1);
}

void DrawBanners(int32_t sh) {
    // Each banner checks its own timer, so several can draw in one frame; later ones cover
    // earlier.
    DrawStartBanner(sh);
    DrawDefeatBanner(sh);
    DrawClearBanner(sh);
    DrawLapBanner(sh);
}
