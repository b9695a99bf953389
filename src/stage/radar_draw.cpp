// The radar's picture: the disc and frame in the HUD panel, a dot per blip, and the
// boss's pulse.
#include "frame/frame_state.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "stage/radar.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"

namespace {

unsigned int BlipColour(uint8_t kind) {
    switch (kind) {
    case BlipActor: return ColourCyan;
    case BlipSite: return ColourYellow;
    case BlipItem: return ColourGreen;
    default: return ColourRed;
    }
}

}  // namespace

// World coordinates minus the camera, cut to a tenth, then shifted by 25 and 22 so the radar's
// centre is at 0. For a blip 300 px right and 220 px below the camera: 30 − 25 = 5, 22 − 22 = 0,
// giving (5, 0).
void RadarOffset(const RadarBlip& blip, int32_t* bx, int32_t* by) {
    int32_t x = TruncToI32(static_cast<float>(blip.x) - CameraX) / 10 - 25;
    int32_t y = TruncToI32(static_cast<float>(blip.y) - CameraY) / 10 - 22;
    // 2500 is 50 squared; a farther blip keeps only its direction.
    if (DistanceSquared(0, 0, static_cast<float>(x), static_cast<float>(y)) > 2500) {
        const uint8_t a = static_cast<uint8_t>(256 - AngleOf(0, 0, x, y));
        // The tables are scaled down by 1/256, then multiplied by 50 to land on the rim.
        x = TruncToI32(MulConst(CosTable[Dir(a)], 0.00390625) * 50);
        y = TruncToI32(MulConst(SinTable[Dir(a)], 0.00390625) * 50);
    }
    *bx = x;
    *by = y;
}

// The disc and frame are drawn at alpha 64 around the centre (580, 60). Each blip is a 3×3 box.
// The boss's pulse is drawn last, so it lies over the dots.
void DrawRadar(int32_t xo) {
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 64);
    DrawCircle(580 + xo, 60, 50, ColourBlack, 1);
    DrawBox(555 + xo, 38, 605 + xo, 82, ColourWhite, 0);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    const RadarBlip* boss = nullptr;
    for (const RadarBlip& blip : RadarBlips) {
        if (blip.kind == BlipEnd) break;
        // Only the last boss blip in the list gets the pulse.
        if (blip.kind == BlipBoss) boss = &blip;
        int32_t bx = 0, by = 0;
        RadarOffset(blip, &bx, &by);
        DrawBox(579 + bx + xo, 59 + by, 581 + bx + xo, 61 + by, BlipColour(blip.kind), 1);
    }
    if (boss == nullptr) return;
    int32_t bx = 0, by = 0;
    RadarOffset(*boss, &bx, &by);
    // A 32-frame cycle. At t = 0 the pulse has alpha 96 and radius 2; at t = 31 it has alpha 3 and
    // radius 17.
    const int32_t t = SceneFrame % 32;
    SetDrawBlendMode(DX_BLENDMODE_ADD, (32 - t) * 96 / 32);
    DrawCircle(580 + bx + xo, 60 + by, t / 2 + 2, ColourRed, 1);
}
