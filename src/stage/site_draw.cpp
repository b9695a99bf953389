// The sites' layer of the stage picture: the ring of an idle, alert or besieged site with
// its level digit, the three pieces of a taken site falling into place, and what is left
// of a gone or anti-purified one.
#include <cstdint>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "platform/DxLib.h"
#include "stage/draw_notation.h"
#include "stage/hud_draw.h"
#include "frame/sheet_slots.h"
#include "stage/sites.h"
#include "stage/stage_math.h"
#include "stage/world_draw.h"

namespace {

// Adds 0.1 scale per step, rounded to float. Grown(4, 1.0) gives 1.4.
float Grown(int32_t steps, double base) { return Single(Single(steps * 0.1) + base); }

void Ring(const SiteRecord& s, float y, int mode, int32_t param, double scale, double angle) {
    SetDrawBlendMode(mode, param);
    DrawRotaGraphWorld(s.x, y, scale, angle, SheetCell(SheetEf11, 0), 1, 0, 1);
}

// Shows level / 1000 + 1 at alpha 96, 96 px above the site. Levels 0..999 show 1; 2500 shows 3.
void LevelDigit(const SiteRecord& s, int32_t sh) {
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 96);
    DrawNumber(s.x, s.y - 96 + static_cast<float>(sh), static_cast<uint32_t>(s.level / 1000 + 1), 0, 5, 1);
}

void DrawRing(const SiteRecord& s, int32_t sh) {
    const int32_t t = s.timer;
    const float y = s.y + static_cast<float>(sh);
    // This phase moves with both the frame and the site's timer; turning uses the frame alone.
    // Both wrap at 256.
    const double arriving = SpinOf(static_cast<int32_t>(2 * (int64_t{SceneFrame} + 2 * int64_t{t} - 32) % 256));
    const double turning = SpinOf(static_cast<int32_t>(2 * int64_t{SceneFrame} % 256));
    const bool blinkOn = BlinkBit() == 0;
    switch (s.state) {
    case SiteIdle:
        // Over the first 16 frames the ring grows from scale 1.0 toward 2.5 while its alpha falls
        // from 128 to 8.
        if (t < 16) Ring(s, y, DX_BLENDMODE_ADD, (16 - t) * 128 / 16, Grown(t, 1.0), arriving);
        LevelDigit(s, sh);
        break;
    case SiteAlert:
        // The reverse of the idle case. At t = 0 the ring is at scale 2.6 with alpha 0; by t = 15
        // it is at 1.1 with alpha 120, and after that it stays steady.
        if (t < 16) {
            Ring(s, y, DX_BLENDMODE_ADD, t * 128 / 16, Grown(16 - t, 1.0), arriving);
        } else {
            Ring(s, y, DX_BLENDMODE_ADD, 128, 1.0, turning);
            // The larger ring: she stands close enough to take it.
            if (blinkOn && DistanceSquared(s.x, s.y, Heroine.x, Heroine.y) < 1765)
                Ring(s, y, DX_BLENDMODE_ADD, 128, 1.2, turning);
        }
        LevelDigit(s, sh);
        break;
    // Two rings close in together; the outer one at 1.2 shows on blink frames only.
    default:  // being taken
        if (t < 16) {
            Ring(s, y, DX_BLENDMODE_ADD, t * 128 / 16, Grown(16 - t, 1.0), arriving);
            if (blinkOn) Ring(s, y, DX_BLENDMODE_ADD, 128, Grown(16 - t, 1.2), arriving);
        } else {
            Ring(s, y, DX_BLENDMODE_ADD, 128, 1.0, turning);
            if (blinkOn) Ring(s, y, DX_BLENDMODE_ADD, 128, 1.2, turning);
        }
        break;
    }
}

// Three pieces fade in above the site, then fall into place at frames 56, 64 and 72.
void DrawTakenPieces(const SiteRecord& s, int32_t sh) {
    // Tilts for the three pieces while they hover and fall; a piece at rest is drawn at angle 0.
    static const int32_t Turn[3] = {255, 2, 252};
    const int32_t t = s.timer;
    for (int32_t i = 0; i < 3; ++i) {
        // Pieces use cells 2, 1 and 0 in turn.
        const int graph = SheetCell(SheetKy, 2 - i);
        // Piece i hovers 36, 40 or 44 px above its rest spot and fades in over 32, 40 or 48
        // frames.
        const int32_t lift = 36 + 4 * i;
        const int32_t fadeEnd = 32 + 8 * i;
        const float top = s.y - 15 - static_cast<float>(lift);
        if (t < fadeEnd) {
            SetDrawBlendMode(DX_BLENDMODE_ALPHA, t * 255 / fadeEnd);
            DrawRotaGraphWorld(s.x, top + static_cast<float>(sh), 1.0, SpinOf(Turn[i]), graph, 1, 0, 1);
        } else if (t < 56 + 8 * i) {
            const int32_t u = t - fadeEnd;
            SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
            // Each fall lasts 24 frames, and 13824 is 24 cubed, so fall = lift × (u/24)³. For
            // piece 0 at u = 12 the fall is 36 × 1728 / 13824 = 4. At u = 23 it is 31, and then
            // the piece snaps to rest.
            const int32_t fall = lift * u * u * u / 13824;
            DrawRotaGraphWorld(s.x, top + static_cast<float>(fall) + static_cast<float>(sh), 1.0, SpinOf(Turn[i]),
                               graph, 1, 0, 1);
        } else {
            SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
            DrawRotaGraphWorld(s.x, s.y - 15 + static_cast<float>(sh), 1.0, 0, graph, 1, 0, 1);
        }
    }
}

}  // namespace

void DrawSites(int32_t sh) {
    const bool bilinear = SettingsBlock.Bilinear == 1;
    for (const SiteRecord& s : SiteTable) {
        switch (s.state) {
        case SiteIdle:
        case SiteAlert:
        case SiteBeingTaken:
            // Bilinear filtering is used for the rings only. It is set back to nearest afterwards
            // so the other cases and later layers draw sharp.
            if (bilinear) SetDrawMode(DX_DRAWMODE_BILINEAR);
            DrawRing(s, sh);
            if (bilinear) SetDrawMode(DX_DRAWMODE_NEAREST);
            break;
        case SiteTaken:
            DrawTakenPieces(s, sh);
            break;
        case SiteGone:
            SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
            // All three pieces at rest, in the same cell order as the taken pieces.
            for (int frame = 2; frame >= 0; --frame)
                DrawRotaGraphWorld(s.x, s.y - 15 + static_cast<float>(sh), 1.0, 0, SheetCell(SheetKy, frame), 1, 0,
                                   1);
            break;
        case SiteAntiPurified:
            SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
            DrawRotaGraphWorld(s.x, s.y - 8 + static_cast<float>(sh), 1.0, 0, SheetCell(SheetKy2, 0), 1, 0, 1);
            break;
        default:
            break;
        }
    }
    // Later layers start from opaque drawing whatever the last site set.
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
}
