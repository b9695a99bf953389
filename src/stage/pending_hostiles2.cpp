// Temporary until the hostiles branch lands: its steering takes this one's place.
#include "stage/pending_hostiles2.h"

#include "frame/trig_random.h"
#include "stage/stage_math.h"

namespace {

// Weighted average of the current and target velocity. For example, weights 12 and 2 move it 1/7
// of the way.
void Blend(float* vx, float* vy, float tx, float ty, int32_t w0, int32_t w1) {
    const float a = static_cast<float>(w0), b = static_cast<float>(w1), sum = static_cast<float>(w0 + w1);
    *vx = (a * *vx + b * tx) / sum;
    *vy = (a * *vy + b * ty) / sum;
}

}  // namespace

// Acts only strictly between tmin and tmax. d is the velocity straight at the target at o->speed,
// and r1 and r2 are the current velocity turned cone steps each way. If d lies further along the
// current velocity than r1 does, it is aimed at directly; otherwise the edge nearer the target is
// used. The angle is then read back from the velocity scaled by 100, so truncation keeps its
// direction.
void SteerTowardWeighted(ObjectRecord* o, const ObjectRecord* target, int32_t tmin, int32_t tmax, int16_t w0,
                         int16_t w1, int16_t cone) {
    if (!(tmin < o->timer && o->timer < tmax)) return;
    const uint8_t d = static_cast<uint8_t>(
        256 - AngleOf(TruncToI32(o->x), TruncToI32(o->y), TruncToI32(target->x), TruncToI32(target->y)));
    const float dx = CosTable[Dir(d)] / 256 * o->speed, dy = SinTable[Dir(d)] / 256 * o->speed;
    const uint8_t c = static_cast<uint8_t>(cone);
    const float kc = CosTable[Dir(c)] / 256, ks = SinTable[Dir(c)] / 256;
    const float vx = o->vx, vy = o->vy;
    const float r1x = kc * vx - ks * vy, r1y = ks * vx + kc * vy;
    const float r2x = kc * vx + ks * vy, r2y = kc * vy - ks * vx;
    float tx, ty;
    if (vx * r1x + vy * r1y < vx * dx + vy * dy) {
        tx = vx;
        ty = vy;
        Blend(&tx, &ty, dx, dy, w0, w1);
    } else {
        const float px = target->x - o->x, py = target->y - o->y;
        const bool first = px * r2x + py * r2y < px * r1x + py * r1y;
        tx = first ? r1x : r2x;
        ty = first ? r1y : r2y;
    }
    Blend(&o->vx, &o->vy, tx, ty, w0, w1);
    o->angle = static_cast<uint8_t>(
        256 - AngleOf(0, 0, TruncToI32(MulConst(o->vx, 100)), TruncToI32(MulConst(o->vy, 100))));
}
