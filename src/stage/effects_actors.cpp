/*
 * Screen-shake and foot-puff feedback: RaiseShake only ever raises the shared shake counter, and
 * SpawnFootPuff fills the first idle slot of the effect pool.
 */
#include "stage/effects_actors.h"

#include "stage/stage_globals.h"
#include "stage/stage_math.h"

void RaiseShake(int8_t n) {
    if (ShakeCounter < n) ShakeCounter = n;
}

void SpawnFootPuff(const ObjectRecord& r, uint8_t a) {
    // When every slot is busy, the puff is dropped without notice.
    for (ObjectRecord& e : EffectPool) {
        if (e.state != 0) continue;
        e.state = 1;
        e.kind = 14;
        e.timer = 16;
        e.x = r.x;
        e.y = Single(static_cast<double>(r.y) + 30);
        e.vx = 0;
        e.vy = 0;
        e.angle = a;
        return;
    }
}
