#include "stage/radar.h"

#include "frame/frame_state.h"
#include "platform/DxLib.h"
#include "stage/hostile_kinds.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"

namespace {

// Adds one entry; false once the list is full.
bool AddBlip(int& n, uint8_t kind, float x, float y) {
    RadarBlips[n] = {kind, TruncToI32(x), TruncToI32(y)};
    return ++n < RadarBlipCount;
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
