// The layers bound to the heroine's side: her shots and the partner's field, the order
// selector and its ring, the taking and fusion gauges, and the take and fusion prompts.
#include "stage/player_draw.h"

#include <algorithm>
#include <cmath>

#include "frame/frame_state.h"
#include "platform/DxLib.h"
#include "stage/draw_notation.h"
#include "stage/heroine.h"
#include "stage/heroine_actions.h"
#include "stage/hostiles.h"
#include "stage/partner.h"
#include "stage/player_objects.h"
#include "frame/sheet_slots.h"
#include "stage/sites.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"
#include "stage/world_draw.h"

namespace {

// (n) mod 256 with the dividend's sign, from a sum or product that may wrap.
int32_t Mod256(int32_t n) { return n % 256; }

// Only records within 450 px across and 280 px down of (CameraX + 272, CameraY + 240) are drawn.
bool InView(const ObjectRecord& r) {
    return std::fabs(r.x - (CameraX + 272)) <= 450 && std::fabs(r.y - (CameraY + 240)) <= 280;
}

// Draws a solid pass, then an additive glow of the same frame. A param 1 shot uses the second
// frame and a full-size glow; others use a glow at 0.6. The spin adds 8 steps per frame of age.
void DrawShot(const ObjectRecord& r, float y, int32_t t) {
    const double spin = SpinOf(Mod256(WrapAdd(SceneFrame, WrapMul(8, t))));
    const int frame = r.param == 0 ? 0 : 1;
    BlendAlpha(224);
    Sprite(r.x, y, 0.55, spin, SheetCell(SheetDl, frame));
    BlendAdd(r.param == 0 ? 192 : 160);
    Sprite(r.x, y, r.param == 0 ? 0.6 : 1.0, spin, SheetCell(SheetDl, frame));
}

// Draws up to eight afterimages, oldest first. j = 0 reads trail slot 7 at additive 0 and scale
// 0.5, and j = 7 reads slot 0 at 112 and 0.85. Afterimages older than the shot are skipped: at age
// 3 only j 5 to 7 are drawn.
void DrawHomingShot(const ObjectRecord& r, int32_t sh, int32_t t) {
    for (int j = 0; j < 8; ++j) {
        if (t < 8 - j) continue;
        BlendAdd(16 * j);
        const float scale = Single(Single(j * 0.05) + 0.5);
        Sprite(static_cast<float>(r.trailX[7 - j]), static_cast<float>(r.trailY[7 - j] + sh), scale,
               SpinOf(Mod256(WrapAdd(SceneFrame, WrapMul(12, WrapSub(t, j))))), SheetCell(SheetDl, 0));
    }
    const float y = r.y + static_cast<float>(sh);
    const double spin = SpinOf(Mod256(WrapAdd(SceneFrame, WrapMul(12, t))));
    BlendAlpha(224);
    Sprite(r.x, y, 0.55, spin, SheetCell(SheetDl, 0));
    BlendAdd(160);
    Sprite(r.x, y, 1.0, spin, SheetCell(SheetDl, 0));
}

void DrawField(const ObjectRecord& r, float y, int32_t t) {
    // a stays 16 until age 464 and then falls to 0 at 480, fading the field out over its last
    // frames.
    const int32_t a = t > 464 ? WrapSub(480, t) : 16;
    const double spin = SpinOf(Mod256(WrapMul(143, t)));
    BlendAdd(WrapMul(a, 192) / 16);
    // The outer ring grows from scale 1.7 to 2.4 over each 8 frames while its brightness drops
    // from 36 to 4, scaled by a/16.
    Sprite(r.x, y, Single(Single((t / 2) % 2 * 0.02) + 1.7), spin, SheetCell(SheetEf24, 0));
    BlendAdd(WrapMul((8 - t % 8) * 36 / 8, a) / 16);
    Sprite(r.x, y, Single(Single(t % 8 * 0.1) + 1.7), spin, SheetCell(SheetEf24, 0));
}

int32_t OrderIconFrame(int32_t order) { return order - 2; }

// One gauge: the fill twice up to `percent`, then the ring twice, filtered smoothly.
void DrawGauge(float cx, float cy, int32_t percent, bool ending, int32_t t) {
    // An ending gauge fades over 32 frames, with the ring at 112 at t = 16, and draws nothing
    // after that. The filter is bilinear for the gauge and nearest again afterwards.
    const double p = std::clamp(percent, 0, 100);
    const int32_t b = BlinkBit(), pulse = 2 - b;
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    const int fill = SheetCell(SheetEf14, 0), ring = SheetCell(SheetEf15, 0);
    if (!ending) {
        BlendAlpha(pulse * 48);
        DrawCircleGaugeWorld(cx, cy, p, fill, 1);
        BlendAdd(128 - 56 * b);
        DrawCircleGaugeWorld(cx, cy, p, fill, 1);
        BlendAdd(224);
        DrawCircleGaugeWorld(cx, cy, 100, ring, 1);
        BlendAlpha(224);
        DrawCircleGaugeWorld(cx, cy, 100, ring, 1);
    } else if (t <= 32) {
        const int32_t v = pulse * (32 - t) * 80 / 32;
        const int32_t w = (32 - t) * 224 / 32;
        BlendAlpha(v);
        DrawCircleGaugeWorld(cx, cy, p, fill, 1);
        BlendAdd(v);
        DrawCircleGaugeWorld(cx, cy, p, fill, 1);
        BlendAdd(w);
        DrawCircleGaugeWorld(cx, cy, 100, ring, 1);
        BlendAlpha(w);
        DrawCircleGaugeWorld(cx, cy, 100, ring, 1);
    }
    SetDrawMode(DX_DRAWMODE_NEAREST);
}

}  // namespace

void DrawPlayerSideObjects(int32_t sh) {
    for (const ObjectRecord& r : PlayerSidePool) {
        if (r.state != 1 || !InView(r)) continue;
        const float y = r.y + static_cast<float>(sh);
        switch (r.kind) {
        case KindHeroineShot: DrawShot(r, y, r.timer); break;
        // The homing shot gets sh itself, because its stored trail positions need the same shift.
        case KindHomingShot: DrawHomingShot(r, sh, r.timer); break;
        case KindPartnerField: DrawField(r, y, r.timer); break;
        default: break;
        }
    }
}

void DrawOrderSelector(int32_t sh) {
    const ObjectRecord& h = Heroine;
    if (h.state != HeroineActing) return;
    const float y = h.y - 50 + static_cast<float>(sh);
    if (h.kind == ActionChoosingOrder) {
        // The heroine's freeze value is read as the slide. Up to 10 in size, it moves the icon
        // sideways by v*v/2 with v's sign, so v = -6 gives -18 px. Larger values move it
        // vertically using v % 10.
        const int32_t v = h.freeze;
        const int32_t sign = v < 0 ? -1 : 1;
        int32_t dx = 0, dy = 0;
        if (std::abs(v) <= 10)
            dx = sign * (v * v / 2);
        else
            dy = sign * ((v % 10) * (v % 10) / 2);
        const int32_t g = Partner.group;
        BlendAlpha(64);
        Sprite(h.x, y, 1.0, SpinOf(Mod256(WrapMul(2, SceneFrame))), SheetCell(SheetEf26, 0));
        BlendAlpha(255);
        Sprite(h.x + static_cast<float>(dx), y + static_cast<float>(dy), 1.0, 0,
               SheetCell(SheetEf27, OrderIconFrame(g)));
        // Neighbours wrap within 2 to 5: order 2 shows 5 before it and 3 after.
        const int32_t previous = g - 1 < 2 ? 5 : g - 1, next = g + 1 > 5 ? 2 : g + 1;
        BlendAlpha(192);
        const float sideY = y + static_cast<float>(dy / 4);
        Sprite(h.x - 48 + static_cast<float>(dx / 4), sideY, 0.5, 0, SheetCell(SheetEf27, OrderIconFrame(previous)));
        Sprite(h.x + 48 + static_cast<float>(dx / 4), sideY, 0.5, 0, SheetCell(SheetEf27, OrderIconFrame(next)));
        if (Partner.freeze > 0 || (g == 5 && !AnySpiritAlive())) {
            BlendAlpha(128);
            Sprite(h.x, y, 1.0, 0, SheetCell(SheetEf36, 0));
        }
    } else if (h.kind == ActionOrderGiven && h.timer < 16) {
        BlendAlpha((16 - h.timer) * 64 / 16);
        Sprite(h.x, y, Single(Single(h.timer * 0.1) + 1.0), SpinOf(Mod256(WrapMul(2, WrapAdd(h.timer, SceneFrame)))),
               SheetCell(SheetEf26, 0));
    }
}

void DrawActionGauges(int32_t sh) {
    const ObjectRecord& h = Heroine;
    if (h.state != HeroineActing) return;
    if (h.kind == ActionTaking || h.kind == ActionSiteTaken) {
        if (h.group >= SiteTableSize) return;
        const SiteRecord& site = SiteTable[h.group];
        DrawGauge(site.x, site.y - 10 + static_cast<float>(sh), 100 - site.resistance, h.kind == ActionSiteTaken,
                  h.timer);
    } else if (h.kind == ActionFusing || h.kind == ActionFusion) {
        const ObjectRecord& p = Partner;
        // The fusion gauge shows 100 - value/3, so the gathering's 300 gives 0 percent and 150
        // gives 50.
        DrawGauge(p.x, p.y - 10 + static_cast<float>(sh), 100 - p.value / 3, h.kind == ActionFusion, h.timer);
    }
}

void DrawActionPrompts(int32_t sh) {
    ObjectRecord& h = Heroine;
    if (h.state >= HeroineActing) return;
    // A bob of up to 8 px. The table index sweeps 0 to 124 in steps of 4 and repeats every 32
    // frames.
    const float w = SinTable[(4 * (SceneFrame % 64)) % 128] / 256 * 8;
    BlendAlpha(224);
    // A take prompt appears above her when a site is within 42 px. A fusion prompt appears below
    // her when IsFusionInRange holds.
    if (FindSiteNear(&h, 42, 1)) Sprite(h.x, h.y - 34 + w + static_cast<float>(sh), 1.0, 0, SheetCell(SheetFont15, 0));
    if (IsFusionInRange(h)) Sprite(h.x, h.y + 34 + w + static_cast<float>(sh), 1.0, 0, SheetCell(SheetFont15, 0));
}
