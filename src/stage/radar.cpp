#include "stage/radar.h"

#include "frame/frame_state.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "stage/hostile_kinds.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"

namespace {

constexpr uint8_t BlipEnd = 0, BlipActor = 1, BlipHostile = 2, BlipSite = 3, BlipItem = 4, BlipBoss = 5;

// Adds one entry; false once the list is full.
bool AddBlip(int& n, uint8_t kind, float x, float y) {
    RadarBlips[n] = {kind, TruncToI32(x), TruncToI32(y)};
    return ++n < RadarBlipCount;
}

unsigned int BlipColour(uint8_t kind) {
    switch (kind) {
    case BlipActor: return ColourCyan;
    case BlipSite: return ColourYellow;
    case BlipItem: return ColourGreen;
    default: return ColourRed;
    }
}

}  // namespace

void BuildRadarBlips() {
    int n = 0;
    if (!AddBlip(n, BlipActor, Heroine.x, Heroine.y)) return;
    // On stage A the partner stays idle until lap 4 and is not shown.
    if (!(StageNumber == 0 && Lap < 4) && !AddBlip(n, BlipActor, Partner.x, Partner.y)) return;
    for (int i = 0; i < HostilePoolSize; ++i) {
        const ObjectRecord& o = HostilePool[i];
        if (o.state == 0 || o.kind == HostileKindHazard) continue;  // the fixed hazards are not shown
        const uint8_t kind = BossPhase > 0 && &o == BossRecord() ? BlipBoss : BlipHostile;
        if (!AddBlip(n, kind, o.x, o.y)) return;
    }
    for (const SiteRecord& site : SiteTable)
        if (site.state >= 1 && site.state <= 4 && !AddBlip(n, BlipSite, site.x, site.y)) return;
    for (const ObjectRecord& item : ItemPool) {
        if (item.state == 0) break;  // the items end at the first free slot
        if (!AddBlip(n, BlipItem, item.x, item.y)) return;
    }
    for (; n < RadarBlipCount; ++n) RadarBlips[n].kind = BlipEnd;
}

void RadarOffset(const RadarBlip& blip, int32_t* bx, int32_t* by) {
    int32_t x = TruncToI32(static_cast<float>(blip.x) - CameraX) / 10 - 25;
    int32_t y = TruncToI32(static_cast<float>(blip.y) - CameraY) / 10 - 22;
    if (DistanceSquared(0, 0, static_cast<float>(x), static_cast<float>(y)) > 2500) {
        const uint8_t a = static_cast<uint8_t>(256 - AngleOf(0, 0, x, y));
        x = TruncToI32(MulConst(CosTable[Dir(a)], 0.00390625) * 50);
        y = TruncToI32(MulConst(SinTable[Dir(a)], 0.00390625) * 50);
    }
    *bx = x;
    *by = y;
}

void DrawRadar(int32_t xo) {
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 64);
    DrawCircle(580 + xo, 60, 50, ColourBlack, 1);
    DrawBox(555 + xo, 38, 605 + xo, 82, ColourWhite, 0);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    const RadarBlip* boss = nullptr;
    for (const RadarBlip& blip : RadarBlips) {
        if (blip.kind == BlipEnd) break;
        if (blip.kind == BlipBoss) boss = &blip;
        int32_t bx = 0, by = 0;
        RadarOffset(blip, &bx, &by);
        DrawBox(579 + bx + xo, 59 + by, 581 + bx + xo, 61 + by, BlipColour(blip.kind), 1);
    }
    if (boss == nullptr) return;
    int32_t bx = 0, by = 0;
    RadarOffset(*boss, &bx, &by);
    const int32_t t = SceneFrame % 32;
    SetDrawBlendMode(DX_BLENDMODE_ADD, (32 - t) * 96 / 32);
    DrawCircle(580 + bx + xo, 60 + by, t / 2 + 2, ColourRed, 1);
}
