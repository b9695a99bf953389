// The software renderer: the back screen, the drawing state (clip, blend mode,
// brightness, sampling), graph drawing through one sampling rule, and the
// primitives (boxes, discs, text coverage).
//
// Every graph draw maps each destination pixel centre back into the graph in
// 32.32 fixed point (row start computed in double, then stepped by a fixed
// per-pixel delta); a pixel is drawn when that point lies inside the graph's
// rectangle. A row's texels are read straight from the graph (unit steps) or
// sampled into a row buffer, then tinted and blended in one pass; where the
// processor allows, sampled rows are fetched and blended without the buffer.
// A fast path only skips arithmetic, never changes a position; pixels that can
// sample only clear texels (which change nothing in any blend) may be skipped:
// a filtered draw visits only those within half a texel of the graph's solid
// rectangle, and the eight-wide nearest kernels pass over runs in clear tiles.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/draw_internal.h"
#include "platform/draw_pixels.h"
#include "platform/headless.h"
#include "platform/platform_internal.h"
#include "platform/workers.h"

namespace platform {

DrawState Draw;

namespace {

// Sampled rows are padded with clear texels to a multiple of eight, which the
// blenders take whole: clear texels leave a pixel as it is, so the screen
// carries eight pixels of slack past its end. A row whose padding would reach
// past the screen's right edge (into the next row, which another band may be
// painting) is blended to its end exactly.
constexpr int kRowPadding = 8;
alignas(64) uint32_t BackScreenPixels[kScreenWidth * kScreenHeight + kRowPadding];

// Each painting thread's own row buffers.
thread_local uint32_t RowTexels[kScreenWidth + kRowPadding];

// The spans of a draw's rows, found in one pass before any is drawn (the rows'
// arithmetic then overlaps instead of waiting on each other).
struct RowSpan {
    int64_t u, v;
    int py, lo, hi;
};
thread_local RowSpan RowSpans[kScreenHeight];
thread_local SampleRow SampleRows[kScreenHeight];
thread_local SampleRow TailRows[kScreenHeight];

// True when blending n pixels from x padded to eight would pass the row's end.
inline bool PaddingPassesRowEnd(int64_t x, int n) { return x + ((n + kRowPadding - 1) & -kRowPadding) > kScreenWidth; }

constexpr int64_t kOne = int64_t{1} << 32;

[[gnu::noinline]] void CopyOpaque(uint32_t* __restrict dst, const uint32_t* __restrict src, int n) {
    for (int i = 0; i < n; ++i) dst[i] = src[i] & 0xFFFFFF;
}

// A zero parameter in any mode but 0 leaves every pixel as it was.
bool BlendDrawsNothing() { return Draw.blendMode != DX_BLENDMODE_NOBLEND && Draw.blendParam == 0; }

bool ClipIsEmpty() { return Draw.clipX1 >= Draw.clipX2 || Draw.clipY1 >= Draw.clipY2; }

// ---- graph drawing

// Where a graph draw takes its texels and how screen pixels map into them.
struct GraphDraw {
    const uint32_t* pixels;
    int stride;
    bool opaque;
    int boxX1, boxY1, boxX2, boxY2;  // texels that may be drawn, in graph coordinates
    // The part of the box, in 32.32 fixed point, whose pixels can change the
    // screen: a pixel mapped outside it samples only clear texels.
    int64_t visitU1, visitV1, visitU2, visitV2;
    const int32_t* solidSums;  // for draws of a graph with clear texels (SampleBox)
    // u = a (X - x0) + b (Y - y0) + pu, v = d (X - x0) + e (Y - y0) + pv for a pixel centre (X, Y).
    double x0, y0, a, b, d, e, pu, pv;
    bool gauge;
    double gaugeX, gaugeY, gaugeLimit;
};

// floor(x) for |x| < 2^62, without a library call.
[[gnu::always_inline]] inline int64_t FloorToInt(double x) {
    const int64_t i = static_cast<int64_t>(x);
    return i - (x < static_cast<double>(i));
}

// Narrows (lo, hi) to the real steps t with min <= start + t * step < max,
// in double; the caller settles the integer ends.
// startDouble is start as a double (exact), used where rounding instructions
// make the differences cheaper in double.
template <bool Round>
[[gnu::always_inline]] inline bool EstimateSpan(int64_t start, double startDouble, int64_t step, double inverseStep, int64_t min,
                                                int64_t max, double& lo, double& hi) {
    if (step == 0) return start >= min && start < max;
    // Both differences are exact in double either way (far below 2^53).
    const double t1 = (Round ? static_cast<double>(min) - startDouble : static_cast<double>(min - start)) * inverseStep;
    const double t2 = (Round ? static_cast<double>(max) - startDouble : static_cast<double>(max - start)) * inverseStep;
    lo = std::max(lo, std::min(t1, t2));
    hi = std::min(hi, std::max(t1, t2));
    return true;
}

// ceil(t) when t lies clearly between two integers (the estimate's error is
// far below 1e-6 steps); false when it is too close to call.
template <bool Round>
[[gnu::always_inline]] inline bool CeilIfClear(double t, int64_t& out) {
    const double c = Round ? std::ceil(t) : static_cast<double>(-FloorToInt(-t));
    const double gap = c - t;
    out = static_cast<int64_t>(c);
    return gap > 1e-6 && gap < 1 - 1e-6;
}

// Clockwise angle from 12 o'clock as a monotone value in [0, 4): a quarter turn per unit.
double PseudoAngle(double right, double up) {
    if (right >= 0 && up > 0) return right / (right + up);
    if (right > 0 && up <= 0) return 1 + (-up) / (right - up);
    if (right <= 0 && up < 0) return 2 + (-right) / (-right - up);
    return 3 + up / (up - right);
}

// What the row loop needs of a draw.
struct RowSetup {
    double a, b, d, e, pu, pv, y0, dx0;
    int64_t du, dv;
    double inverseDu, inverseDv;
    int64_t boxU1, boxU2, boxV1, boxV2;
    int width;
    bool unitRow;
};

// Row py's span: the pixels whose centres fall inside the box, as (U, V) of the
// row's first column and [lo, hi); false for none.
// Round: the processor has rounding instructions, so floors need no round trip
// through integers; the values are the same.
template <bool Round>
[[gnu::always_inline]] inline bool FindRowSpan(const RowSetup& s, int py, RowSpan& span) {
    const double dy = (py + 0.5) - s.y0;
    const double u0 = s.a * s.dx0 + s.b * dy + s.pu;
    const double v0 = s.d * s.dx0 + s.e * dy + s.pv;
    if (std::fabs(u0) > 268435456.0 || std::fabs(v0) > 268435456.0) return false;
    // With rounding instructions the floors stay in double (the same values).
    const double Uf = Round ? std::floor(u0 * 4294967296.0) : static_cast<double>(FloorToInt(u0 * 4294967296.0));
    const double Vf = Round ? std::floor(v0 * 4294967296.0) : static_cast<double>(FloorToInt(v0 * 4294967296.0));
    const int64_t U = static_cast<int64_t>(Uf), V = static_cast<int64_t>(Vf);
    // The pixels of this row whose centres fall inside the box, on the
    // fixed-point values every path uses.
    int64_t lo, hi;
    if (s.unitRow) {
        if (V < s.boxV1 || V >= s.boxV2) return false;
        lo = std::max<int64_t>((s.boxU1 - U + kOne - 1) >> 32, 0);
        hi = std::min<int64_t>(((s.boxU2 - 1 - U) >> 32) + 1, s.width);
    } else {
        // Estimated in double; the ends are exact unless an estimate sits on
        // an integer, when they are settled on the fixed-point values.
        double tLo = -HUGE_VAL, tHi = HUGE_VAL;
        if (!EstimateSpan<Round>(U, Uf, s.du, s.inverseDu, s.boxU1, s.boxU2, tLo, tHi)) return false;
        if (!EstimateSpan<Round>(V, Vf, s.dv, s.inverseDv, s.boxV1, s.boxV2, tLo, tHi)) return false;
        if (!(tLo < tHi + 1e-6) || tHi < -1e-6 || tLo > s.width + 1e-6) return false;
        bool clear = true;
        lo = 0;
        hi = s.width;
        if (tLo > -1e-6) clear = CeilIfClear<Round>(tLo, lo);
        if (tHi < s.width + 1e-6) clear = CeilIfClear<Round>(tHi, hi) && clear;
        lo = std::clamp<int64_t>(lo, 0, s.width);
        hi = std::clamp<int64_t>(hi, 0, s.width);
        if (!clear) {
            auto inside = [&](int64_t i) {
                const int64_t uu = U + i * s.du, vv = V + i * s.dv;
                return uu >= s.boxU1 && uu < s.boxU2 && vv >= s.boxV1 && vv < s.boxV2;
            };
            lo = std::max<int64_t>(lo - 1, 0);
            hi = std::min<int64_t>(hi + 1, s.width);
            while (lo < hi && !inside(lo)) ++lo;
            while (hi > lo && !inside(hi - 1)) --hi;
        }
    }
    if (lo >= hi) return false;
    span = {U, V, py, static_cast<int>(lo), static_cast<int>(hi)};
    return true;
}

// Finds the spans of rows py1..py2 into RowSpans and returns their number.
template <bool Round>
[[gnu::always_inline]] inline int FindRowSpansBody(const RowSetup& s, int py1, int py2) {
    int spanCount = 0;
    for (int py = py1; py < py2; ++py) spanCount += FindRowSpan<Round>(s, py, RowSpans[spanCount]);
    return spanCount;
}

int FindRowSpans(const RowSetup& s, int py1, int py2) { return FindRowSpansBody<false>(s, py1, py2); }

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("sse4.1"))) int FindRowSpansSse41(const RowSetup& s, int py1, int py2) {
    return FindRowSpansBody<true>(s, py1, py2);
}

// std::min and std::max of four lanes: y < x ? y : x, and x < y ? y : x.
__attribute__((target("avx2"), always_inline)) inline __m256d smin(__m256d x, __m256d y) {
    return _mm256_blendv_pd(x, y, _mm256_cmp_pd(y, x, _CMP_LT_OQ));
}
__attribute__((target("avx2"), always_inline)) inline __m256d smax(__m256d x, __m256d y) {
    return _mm256_blendv_pd(x, y, _mm256_cmp_pd(x, y, _CMP_LT_OQ));
}

// Four rows at a time, for draws stepping both ways through the graph (turned
// ones): the same double arithmetic, operation for operation, in four lanes.
// A lane whose span is not plainly settled (off the box's range, empty, or an
// end too close to a whole step to call) is found again alone.
__attribute__((target("avx2"))) int FindRowSpansAvx2(const RowSetup& s, int py1, int py2) {
    if (s.unitRow || s.du == 0 || s.dv == 0) return FindRowSpansBody<true>(s, py1, py2);
    const __m256d half = _mm256_set1_pd(0.5), scale = _mm256_set1_pd(4294967296.0);
    const __m256d y0 = _mm256_set1_pd(s.y0), b = _mm256_set1_pd(s.b), e = _mm256_set1_pd(s.e);
    const __m256d adx = _mm256_set1_pd(s.a * s.dx0), ddx = _mm256_set1_pd(s.d * s.dx0);
    const __m256d pu = _mm256_set1_pd(s.pu), pv = _mm256_set1_pd(s.pv);
    const __m256d range = _mm256_set1_pd(268435456.0), sign = _mm256_set1_pd(-0.0);
    const __m256d u1 = _mm256_set1_pd(static_cast<double>(s.boxU1)), u2 = _mm256_set1_pd(static_cast<double>(s.boxU2));
    const __m256d v1 = _mm256_set1_pd(static_cast<double>(s.boxV1)), v2 = _mm256_set1_pd(static_cast<double>(s.boxV2));
    const __m256d invU = _mm256_set1_pd(s.inverseDu), invV = _mm256_set1_pd(s.inverseDv);
    const __m256d width = _mm256_set1_pd(s.width), tiny = _mm256_set1_pd(1e-6), nearOne = _mm256_set1_pd(1 - 1e-6);
    const __m256d minusTiny = _mm256_set1_pd(-1e-6), widthUp = _mm256_set1_pd(s.width + 1e-6), zero = _mm256_setzero_pd();
    int spanCount = 0;
    int py = py1;
    for (; py + 4 <= py2; py += 4) {
        const __m256d dy = _mm256_sub_pd(_mm256_add_pd(_mm256_setr_pd(py, py + 1, py + 2, py + 3), half), y0);
        const __m256d u0 = _mm256_add_pd(_mm256_add_pd(adx, _mm256_mul_pd(b, dy)), pu);
        const __m256d v0 = _mm256_add_pd(_mm256_add_pd(ddx, _mm256_mul_pd(e, dy)), pv);
        // In range: |u0| and |v0| at most 2^28.
        __m256d fast = _mm256_and_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, u0), range, _CMP_LE_OQ),
                                     _mm256_cmp_pd(_mm256_andnot_pd(sign, v0), range, _CMP_LE_OQ));
        const __m256d uf = _mm256_floor_pd(_mm256_mul_pd(u0, scale)), vf = _mm256_floor_pd(_mm256_mul_pd(v0, scale));
        // As EstimateSpan, U then V.
        const __m256d ta = _mm256_mul_pd(_mm256_sub_pd(u1, uf), invU), tb = _mm256_mul_pd(_mm256_sub_pd(u2, uf), invU);
        __m256d lo = smin(ta, tb), hi = smax(ta, tb);  // from -inf and +inf
        const __m256d tc = _mm256_mul_pd(_mm256_sub_pd(v1, vf), invV), td = _mm256_mul_pd(_mm256_sub_pd(v2, vf), invV);
        lo = smax(lo, smin(tc, td));
        hi = smin(hi, smax(tc, td));
        // Some pixels, and both ends plainly past or between whole steps.
        fast = _mm256_and_pd(fast, _mm256_cmp_pd(lo, _mm256_add_pd(hi, tiny), _CMP_LT_OQ));
        fast = _mm256_and_pd(fast, _mm256_cmp_pd(hi, minusTiny, _CMP_NLT_UQ));
        fast = _mm256_and_pd(fast, _mm256_cmp_pd(lo, widthUp, _CMP_NGT_UQ));
        const __m256d loCeil = _mm256_ceil_pd(lo), hiCeil = _mm256_ceil_pd(hi);
        const __m256d loGap = _mm256_sub_pd(loCeil, lo), hiGap = _mm256_sub_pd(hiCeil, hi);
        const __m256d loCut = _mm256_cmp_pd(lo, minusTiny, _CMP_GT_OQ), hiCut = _mm256_cmp_pd(hi, widthUp, _CMP_LT_OQ);
        const __m256d loClear = _mm256_and_pd(_mm256_cmp_pd(loGap, tiny, _CMP_GT_OQ), _mm256_cmp_pd(loGap, nearOne, _CMP_LT_OQ));
        const __m256d hiClear = _mm256_and_pd(_mm256_cmp_pd(hiGap, tiny, _CMP_GT_OQ), _mm256_cmp_pd(hiGap, nearOne, _CMP_LT_OQ));
        fast = _mm256_and_pd(fast, _mm256_or_pd(_mm256_andnot_pd(loCut, _mm256_castsi256_pd(_mm256_set1_epi64x(-1))), loClear));
        fast = _mm256_and_pd(fast, _mm256_or_pd(_mm256_andnot_pd(hiCut, _mm256_castsi256_pd(_mm256_set1_epi64x(-1))), hiClear));
        // The ends: the ceilings where cut, else 0 and the width, clamped to [0, width].
        const __m256d loEnd = _mm256_min_pd(_mm256_max_pd(_mm256_blendv_pd(zero, loCeil, loCut), zero), width);
        const __m256d hiEnd = _mm256_min_pd(_mm256_max_pd(_mm256_blendv_pd(width, hiCeil, hiCut), zero), width);
        const int fastMask = _mm256_movemask_pd(fast);
        alignas(32) double ufs[4], vfs[4], los[4], his[4];
        _mm256_store_pd(ufs, uf);
        _mm256_store_pd(vfs, vf);
        _mm256_store_pd(los, loEnd);
        _mm256_store_pd(his, hiEnd);
        for (int k = 0; k < 4; ++k) {
            if (!(fastMask >> k & 1)) {
                spanCount += FindRowSpan<true>(s, py + k, RowSpans[spanCount]);
                continue;
            }
            const int lo = static_cast<int>(los[k]), hi = static_cast<int>(his[k]);
            if (lo < hi) RowSpans[spanCount++] = {static_cast<int64_t>(ufs[k]), static_cast<int64_t>(vfs[k]), py + k, lo, hi};
        }
    }
    for (; py < py2; ++py) spanCount += FindRowSpan<true>(s, py, RowSpans[spanCount]);
    return spanCount;
}

const bool HasSse41 = (__builtin_cpu_init(), __builtin_cpu_supports("sse4.1"));
#endif

// A graph draw worked out once for all its rows: the screen rectangle it may
// touch, the stepping through the graph, and the kernels that fill a row.
struct GraphPlan {
    RowSetup rows;
    int px1, px2, py1, py2;
    bool bilinear, tint, copyRows;
    const RuleBlend* rule;
    BlendRowFunction blendRow;
    int param;
    SampleBlendFunction sampleBlend;
};

// The rule image's values and table, kept with the recorded draws.
const RuleBlend* MakeRuleBlendForDraw(GraphRecord* rule);

// Bounds and projection: false when the draw shows nothing. The drawable box's
// corners, projected onto the screen, give the rows and columns to visit.
[[gnu::always_inline]] inline bool PlanGraphDraw(const GraphDraw& g, GraphPlan& plan) {
    if (ClipIsEmpty() || BlendDrawsNothing()) return false;
    if (g.boxX1 >= g.boxX2 || g.boxY1 >= g.boxY2 || g.visitU1 >= g.visitU2 || g.visitV1 >= g.visitV2) return false;
    const double coeffs[8] = {g.x0, g.y0, g.a, g.b, g.d, g.e, g.pu, g.pv};
    for (double c : coeffs)
        if (!std::isfinite(c)) return false;
    // Scales below 1/65536 (a graph shrunk below any pixel) draw nothing; this also
    // keeps every fixed-point sum far inside 64 bits.
    const double limit = 65536.0;
    if (std::fabs(g.a) > limit || std::fabs(g.b) > limit || std::fabs(g.d) > limit || std::fabs(g.e) > limit) return false;
    const double det = g.a * g.e - g.b * g.d;
    if (!(std::fabs(det) > 1e-300) || !std::isfinite(det)) return false;

    double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (int corner = 0; corner < 4; ++corner) {
        // The visit box's ends are whole or half texels, exact in double.
        const double du = static_cast<double>((corner & 1) ? g.visitU2 : g.visitU1) / 4294967296.0 - g.pu;
        const double dv = static_cast<double>((corner & 2) ? g.visitV2 : g.visitV1) / 4294967296.0 - g.pv;
        const double X = g.x0 + (g.e * du - g.b * dv) / det;
        const double Y = g.y0 + (-g.d * du + g.a * dv) / det;
        minX = std::min(minX, X);
        maxX = std::max(maxX, X);
        minY = std::min(minY, Y);
        maxY = std::max(maxY, Y);
    }
    if (!(minX <= maxX) || !(minY <= maxY)) return false;
    // One pixel of margin each way; the exact test per pixel follows.
    const double left = std::max(std::floor(minX - 0.5) - 1, static_cast<double>(Draw.clipX1));
    const double right = std::min(std::ceil(maxX - 0.5) + 2, static_cast<double>(Draw.clipX2));
    const double top = std::max(std::floor(minY - 0.5) - 1, static_cast<double>(Draw.clipY1));
    const double bottom = std::min(std::ceil(maxY - 0.5) + 2, static_cast<double>(Draw.clipY2));
    if (!(left < right) || !(top < bottom)) return false;
    plan.px1 = static_cast<int>(left);
    plan.px2 = static_cast<int>(right);
    plan.py1 = static_cast<int>(top);
    plan.py2 = static_cast<int>(bottom);

    RowSetup& r = plan.rows;
    r.a = g.a;
    r.b = g.b;
    r.d = g.d;
    r.e = g.e;
    r.pu = g.pu;
    r.pv = g.pv;
    r.y0 = g.y0;
    r.dx0 = (plan.px1 + 0.5) - g.x0;
    r.du = std::llround(g.a * 4294967296.0);
    r.dv = std::llround(g.d * 4294967296.0);
    r.inverseDu = r.du != 0 ? 1.0 / static_cast<double>(r.du) : 0.0;
    r.inverseDv = r.dv != 0 ? 1.0 / static_cast<double>(r.dv) : 0.0;
    r.boxU1 = g.visitU1;
    r.boxU2 = g.visitU2;
    r.boxV1 = g.visitV1;
    r.boxV2 = g.visitV2;
    r.width = plan.px2 - plan.px1;
    r.unitRow = r.du == kOne && r.dv == 0;

    plan.bilinear = Draw.drawMode == DX_DRAWMODE_BILINEAR;
    GraphRecord* rule = Draw.blendGraph != -1 ? GraphTable.Get(Draw.blendGraph) : nullptr;
    plan.rule = rule ? MakeRuleBlendForDraw(rule) : nullptr;
    plan.tint = !BrightIsWhite();
    plan.copyRows = g.opaque && !plan.tint && !plan.rule && !g.gauge && Draw.blendMode == DX_BLENDMODE_NOBLEND;
    plan.blendRow = ChooseBlendRow(plan.tint);
    plan.param = Draw.blendMode == DX_BLENDMODE_NOBLEND ? 255 : Draw.blendParam;
    // Rows that step through the graph other than texel by texel are sampled and
    // blended in one pass where the processor allows.
    plan.sampleBlend = !r.unitRow && !plan.rule && !g.gauge ? ChooseSampleBlend(plan.bilinear, plan.tint) : nullptr;
    return true;
}

// The span drawer: row py's pixels [lo, hi), from the fixed-point position
// (U, V) of the row's first column.
[[gnu::always_inline]] inline void DrawSpan(const GraphDraw& g, const GraphPlan& plan, int py, int64_t lo, int64_t hi, int64_t U,
                                            int64_t V) {
    const RowSetup& r = plan.rows;
    const int n = static_cast<int>(hi - lo);
    const int64_t u = U + lo * r.du, v = V + lo * r.dv;
    uint32_t* dst = BackScreenPixels + py * kScreenWidth + plan.px1 + lo;

    // Unit steps along the row: texels come straight from one graph row, and a
    // bilinear draw whose weights are all zero is the nearest draw.
    const bool zeroWeights = ((u - kOne / 2) >> 24 & 255) == 0 && ((v - kOne / 2) >> 24 & 255) == 0;
    const uint32_t* src;
    if (r.unitRow && (!plan.bilinear || zeroWeights)) {
        src = g.pixels + (v >> 32) * g.stride + (u >> 32);
        if (plan.copyRows) {
            CopyOpaque(dst, src, n);
            return;
        }
        if (g.gauge || (plan.tint && plan.rule)) {
            std::memcpy(RowTexels, src, n * sizeof(uint32_t));
            src = RowTexels;
        }
    } else {
        if (plan.bilinear)
            SampleBilinear(RowTexels, n, u, v, r.du, r.dv, g.pixels, g.stride, g.boxX1, g.boxY1, g.boxX2, g.boxY2);
        else
            SampleNearest(RowTexels, n, u, v, r.du, r.dv, g.pixels, g.stride);
        src = RowTexels;
    }
    if (g.gauge) {
        const double up = g.gaugeY - (py + 0.5);
        for (int i = 0; i < n; ++i) {
            const double right = (plan.px1 + lo + i + 0.5) - g.gaugeX;
            if (!(PseudoAngle(right, up) < g.gaugeLimit)) RowTexels[i] = 0;
        }
    }
    if (plan.rule) {
        if (plan.tint) TintTexels(RowTexels, n);
        BlendRuleSpan(dst, src, n, plan.px1 + static_cast<int>(lo), py, *plan.rule);
    } else if (src == RowTexels) {
        const int padded = (n + kRowPadding - 1) & -kRowPadding;
        std::fill(RowTexels + n, RowTexels + padded, 0u);
        plan.blendRow(dst, src, PaddingPassesRowEnd(plan.px1 + lo, n) ? n : padded, plan.param);
    } else {
        plan.blendRow(dst, src, n, plan.param);
    }
}

// ---- the recorded draws

// One drawing call, planned when it was made: the rows it touches and all that
// painting them needs, nothing read from the drawing state or the graph table.
struct PaintCommand {
    enum Kind : uint8_t { kGraph, kFill, kCoverage, kClear } kind;
    int top, bottom;  // rows [top, bottom)
    const BrightTables* bright;  // the brightness when recorded
    // kGraph: the draw and its plan. An unscaled draw (DrawUnscaledRows) keeps its
    // first row's position and its span; row py reads from V + (py - py1) whole steps.
    GraphDraw g;
    GraphPlan plan;
    bool unscaled;
    int64_t unscaledU, unscaledV, unscaledLo, unscaledHi;
    // kFill: count runs, top row first; kCoverage: a (x2 - x1)-wide copy of the
    // coverage rows top..bottom.
    struct FillRun* runs;
    size_t count;
    const uint8_t* coverage;
    int x1, x2;
    uint32_t colour;
    bool noBlend;
    BlendRowFunction blendRow;  // untinted, for fills and coverage
    CoverageBlendFunction coverageBlend;
    int param;
};

struct FillRun {
    int y, x1, x2;
};

// The recorded commands, in chunks that never move: the painters read the commands
// already handed to them while the frame records more. Beside them, each sealed
// command's rows, small enough that a band looks for its draws without reading the
// commands it skips.
class CommandList {
public:
    static constexpr size_t kChunk = 256, kMaxChunks = 256;
    struct Rows {
        int16_t top, bottom;
    };
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == kChunk * kMaxChunks; }
    PaintCommand& operator[](size_t i) { return chunks_[i / kChunk][i % kChunk]; }
    const PaintCommand& operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
    PaintCommand& back() { return (*this)[size_ - 1]; }
    const Rows& rows(size_t i) const { return rows_[i / kChunk][i % kChunk]; }
    // The commands before n are whole: their rows are copied beside them.
    void Seal(size_t n) {
        for (; sealed_ < n; ++sealed_) {
            const PaintCommand& c = (*this)[sealed_];
            rows_[sealed_ / kChunk][sealed_ % kChunk] = {static_cast<int16_t>(c.top), static_cast<int16_t>(c.bottom)};
        }
    }
    PaintCommand& emplace_back() {
        std::unique_ptr<PaintCommand[]>& chunk = chunks_[size_ / kChunk];
        if (!chunk) {
            chunk = std::make_unique<PaintCommand[]>(kChunk);
            rows_[size_ / kChunk] = std::make_unique<Rows[]>(kChunk);
        }
        PaintCommand& c = chunk[size_++ % kChunk];
        c = PaintCommand{};
        return c;
    }
    void pop_back() { --size_; }
    void clear() { size_ = sealed_ = 0; }

private:
    std::unique_ptr<PaintCommand[]> chunks_[kMaxChunks];
    std::unique_ptr<Rows[]> rows_[kMaxChunks];
    size_t size_ = 0, sealed_ = 0;
};

// Room for the runs and coverage copies of the recorded commands, in blocks that
// never move; emptied with the commands, the blocks kept for the next frame.
template <class T, size_t kBlock>
class SteadyArena {
public:
    // Room for up to n; Take(used) then keeps the first used of it.
    T* Reserve(size_t n) {
        while (block_ < blocks_.size() && used_ + n > blocks_[block_].capacity) {
            ++block_;
            used_ = 0;
        }
        if (block_ == blocks_.size()) blocks_.push_back({std::make_unique<T[]>(std::max(n, kBlock)), std::max(n, kBlock)});
        return blocks_[block_].data.get() + used_;
    }
    void Take(size_t n) { used_ += n; }
    void Clear() {
        block_ = 0;
        used_ = 0;
    }

private:
    struct Block {
        std::unique_ptr<T[]> data;
        size_t capacity;
    };
    std::deque<Block> blocks_;  // (a deque: the painters hold pointers into the blocks)
    size_t block_ = 0, used_ = 0;
};

CommandList Pending;
SteadyArena<FillRun, 8192> PendingRuns;
SteadyArena<uint8_t, 1 << 20> PendingCoverage;
std::deque<RuleBlend> PendingRules;  // deques keep the commands' pointers steady
std::deque<BrightTables> PendingBright;
int64_t PendingWork = 0;             // pixels blended, roughly
int BandHeight = 0;

// Below this many pixels a flush paints on the calling thread alone, and a frame
// hands its draws to the workers only once it has recorded this many: a stage
// frame without fights (some 0.3 to 0.7 million, a quarter of a millisecond on one
// core) is painted sooner there than the workers wake. A band height set by a test
// shares every flush, however small.
constexpr int64_t kSmallFlush = 1000000;
int64_t SmallFlush() { return BandHeight > 0 ? 0 : kSmallFlush; }
// The workers are handed the draws recorded since they were last handed some once
// this many pixels have gathered. A frame after one heavy enough to share is likely as
// heavy, and hands on from its first step, so the workers start with its first draws.
constexpr int64_t kHandOnStep = 250000;
constexpr int kLookForDrawsUs = 200;

void HandOnRecorded();

const RuleBlend* MakeRuleBlendForDraw(GraphRecord* rule) {
    PendingRules.push_back(MakeRuleBlend(rule));
    return &PendingRules.back();
}

// Before a draw is planned: the draws recorded so far are whole, and may go to the
// workers; a list that is full is painted first.
void BeforeRecording() {
    if (Pending.full()) PaintPending();
    HandOnRecorded();
}

PaintCommand& AddCommand(PaintCommand::Kind kind, int top, int bottom) {
    PaintCommand& c = Pending.emplace_back();
    c.kind = kind;
    c.top = top;
    c.bottom = bottom;
    // A busy frame sets the same brightness around most of its draws.
    const uint32_t bright = PackedBright();
    if (PendingBright.empty() || PendingBright.back().packed != bright) MakeBrightTables(PendingBright.emplace_back());
    c.bright = &PendingBright.back();
    return c;
}

// The unscaled path: unscaled and unturned, every row has the same span and
// reads the next texel row, so the rows follow without redoing the arithmetic.
// The positions are the same ones the general rows compute (exact in double at
// these sizes). False when the draw is not such a one; else the command holds
// the first row's position, the span, and the rows to draw as top and bottom.
[[gnu::always_inline]] inline bool PlanUnscaledRows(const GraphDraw& g, const GraphPlan& plan, PaintCommand& c) {
    if (!(g.a == 1.0 && g.b == 0.0 && g.d == 0.0 && g.e == 1.0 && !g.gauge && std::fabs(g.x0) < 16777216.0 &&
          std::fabs(g.y0) < 16777216.0))
        return false;
    const RowSetup& r = plan.rows;
    const double dyFirst = (plan.py1 + 0.5) - g.y0, dyLast = (plan.py2 - 0.5) - g.y0;
    const double u0 = g.a * r.dx0 + g.b * dyFirst + g.pu;
    const double vFirst = g.d * r.dx0 + g.e * dyFirst + g.pv, vLast = g.d * r.dx0 + g.e * dyLast + g.pv;
    if (!(std::fabs(u0) <= 268435456.0 && std::fabs(vFirst) <= 268435456.0 && std::fabs(vLast) <= 268435456.0)) return false;
    const int64_t U = FloorToInt(u0 * 4294967296.0);
    const int64_t V = FloorToInt(vFirst * 4294967296.0);
    const int rows = plan.py2 - plan.py1;
    if (FloorToInt(vLast * 4294967296.0) != V + (rows - 1) * kOne) return false;
    const int64_t lo = std::max<int64_t>((r.boxU1 - U + kOne - 1) >> 32, 0);
    const int64_t hi = std::min<int64_t>(((r.boxU2 - 1 - U) >> 32) + 1, r.width);
    const int64_t first = std::max<int64_t>((r.boxV1 - V + kOne - 1) >> 32, 0);
    const int64_t last = std::min<int64_t>(((r.boxV2 - 1 - V) >> 32) + 1, rows);
    c.unscaledU = U;
    c.unscaledV = V;
    c.unscaledLo = lo;
    c.unscaledHi = hi;
    if (lo < hi && first < last) {
        c.top = plan.py1 + static_cast<int>(first);
        c.bottom = plan.py1 + static_cast<int>(last);
    } else {
        c.top = c.bottom = plan.py1;
    }
    return true;
}

// Rows [y1, y2) of a draw off the unscaled path: each row's span found on its
// own, then the rows sampled and blended in one pass where the level allows,
// else span by span.
[[gnu::always_inline]] inline void DrawSteppedRows(const GraphDraw& g, const GraphPlan& plan, int y1, int y2) {
    const RowSetup& r = plan.rows;
    // The finders get a copy, so that the plan stays out of memory.
    const RowSetup setup = r;
#if defined(__x86_64__) || defined(__i386__)
    const int level = GetPixelKernelLevel();
    const int spanCount = level >= kPixelKernelsAvx2 ? FindRowSpansAvx2(setup, y1, y2)
                          : HasSse41 && level != kPixelKernelsPlain ? FindRowSpansSse41(setup, y1, y2)
                                                                    : FindRowSpans(setup, y1, y2);
#else
    const int spanCount = FindRowSpans(setup, y1, y2);
#endif
    if (plan.sampleBlend) {
        // The kernels blend eight pixels at a time: a row that would pass the
        // screen's edge so leaves its last pixels to the plain sampler.
        int rows = 0, tails = 0;
        for (int k = 0; k < spanCount; ++k) {
            const RowSpan& s = RowSpans[k];
            uint32_t* dst = BackScreenPixels + s.py * kScreenWidth + plan.px1 + s.lo;
            const int n = s.hi - s.lo;
            const int64_t u = s.u + s.lo * r.du, v = s.v + s.lo * r.dv;
            if (!PaddingPassesRowEnd(plan.px1 + s.lo, n)) {
                SampleRows[rows++] = {dst, n, u, v};
                continue;
            }
            const int body = n & -kRowPadding;
            if (body > 0) SampleRows[rows++] = {dst, body, u, v};
            TailRows[tails++] = {dst + body, n - body, u + body * r.du, v + body * r.dv};
        }
        plan.sampleBlend(SampleRows, rows, r.du, r.dv, g.pixels, g.stride, {g.boxX1, g.boxY1, g.boxX2, g.boxY2, g.solidSums},
                         plan.param);
        for (int k = 0; k < tails; ++k) {
            const SampleRow& t = TailRows[k];
            if (plan.bilinear)
                SampleBilinear(RowTexels, t.n, t.u, t.v, r.du, r.dv, g.pixels, g.stride, g.boxX1, g.boxY1, g.boxX2, g.boxY2);
            else
                SampleNearest(RowTexels, t.n, t.u, t.v, r.du, r.dv, g.pixels, g.stride);
            plan.blendRow(t.dst, RowTexels, t.n, plan.param);
        }
        return;
    }
    for (int k = 0; k < spanCount; ++k) {
        const RowSpan& s = RowSpans[k];
        DrawSpan(g, plan, s.py, s.lo, s.hi, s.u, s.v);
    }
}

// Rows [y1, y2) of a recorded graph draw, with the plan made when it was recorded.
void PaintGraphRows(const PaintCommand& c, int y1, int y2) {
    const GraphDraw& g = c.g;
    const GraphPlan& plan = c.plan;
    if (!c.unscaled) {
        DrawSteppedRows(g, plan, y1, y2);
        return;
    }
    for (int py = y1; py < y2; ++py)
        DrawSpan(g, plan, py, c.unscaledLo, c.unscaledHi, c.unscaledU, c.unscaledV + (py - plan.py1) * kOne);
}

// A graph draw, planned and recorded.
int DrawGraphCore(const GraphDraw& g) {
    BeforeRecording();
    GraphPlan plan;
    if (!PlanGraphDraw(g, plan)) return 0;
    PaintCommand& c = AddCommand(PaintCommand::kGraph, plan.py1, plan.py2);
    c.g = g;
    c.plan = plan;
    c.unscaled = PlanUnscaledRows(g, plan, c);
    if (c.top >= c.bottom) {
        Pending.pop_back();
        return 0;
    }
    // (An opaque copy costs a small part of a blend.)
    PendingWork += int64_t{c.bottom - c.top} * (plan.px2 - plan.px1) >> (plan.copyRows ? 2 : 0);
    return 0;
}

// Sets up a draw of the source rectangle (sx, sy, sw, sh) of a graph: the point
// (pivotX, pivotY) of the rectangle lands on (x, y); then scale, clockwise angle
// and a horizontal mirror inside the rectangle.
bool PrepareGraphDraw(GraphDraw& g, int graph, int trans, int sx, int sy, int sw, int sh, double x, double y,
                      double pivotX, double pivotY, double scale, double angle, int turn) {
    GraphRecord* rec = GraphTable.Get(graph);
    if (!rec) return false;
    const bool useOwnAlpha = trans != 0 || rec->opaque;
    g.pixels = useOwnAlpha ? rec->pixels.data() : GraphOpaquePixels(rec);
    g.stride = rec->width;
    g.opaque = !useOwnAlpha || rec->opaque;
    g.boxX1 = std::max(sx, 0);
    g.boxY1 = std::max(sy, 0);
    g.boxX2 = static_cast<int>(std::min<int64_t>(int64_t{sx} + sw, rec->width));
    g.boxY2 = static_cast<int>(std::min<int64_t>(int64_t{sy} + sh, rec->height));
    // Clear texels change nothing, so a nearest draw need not visit them. (The
    // filter clamps its neighbours to the box, so a bilinear draw keeps it whole.)
    if (useOwnAlpha && Draw.drawMode == DX_DRAWMODE_NEAREST) {
        g.boxX1 = std::max(g.boxX1, rec->solidX1);
        g.boxY1 = std::max(g.boxY1, rec->solidY1);
        g.boxX2 = std::min(g.boxX2, rec->solidX2);
        g.boxY2 = std::min(g.boxY2, rec->solidY2);
    }
    // (Clamped to the graph so that the products stay in range; a box that is not
    // empty lies inside it already.)
    g.visitU1 = std::clamp(g.boxX1, 0, rec->width) * kOne;
    g.visitV1 = std::clamp(g.boxY1, 0, rec->height) * kOne;
    g.visitU2 = std::clamp(g.boxX2, 0, rec->width) * kOne;
    g.visitV2 = std::clamp(g.boxY2, 0, rec->height) * kOne;
    g.solidSums = useOwnAlpha && !rec->opaque && Draw.drawMode == DX_DRAWMODE_NEAREST ? GraphSolidTileSums(rec) : nullptr;
    // A filtered pixel mixes the two texels around its point half a texel back:
    // beyond half a texel outside the solid rectangle all four are clear (a
    // neighbour clamped into the box stays on the clear side), and a clear texel
    // leaves the pixel as it was in every blend. (Filtered draws ask no tiles:
    // asking cost the busy frames more than the clear tiles saved.)
    if (useOwnAlpha && Draw.drawMode == DX_DRAWMODE_BILINEAR) {
        g.visitU1 = std::max(g.visitU1, rec->solidX1 * kOne - kOne / 2);
        g.visitV1 = std::max(g.visitV1, rec->solidY1 * kOne - kOne / 2);
        g.visitU2 = std::min(g.visitU2, rec->solidX2 * kOne + kOne / 2);
        g.visitV2 = std::min(g.visitV2, rec->solidY2 * kOne + kOne / 2);
    }
    const double c = angle == 0 ? 1.0 : std::cos(angle), s = angle == 0 ? 0.0 : std::sin(angle);
    g.x0 = x;
    g.y0 = y;
    g.a = c / scale;
    g.b = s / scale;
    g.d = -s / scale;
    g.e = c / scale;
    g.pu = pivotX;
    g.pv = pivotY + sy;
    if (turn) {
        g.a = -g.a;
        g.b = -g.b;
        g.pu = sw - pivotX;
    }
    g.pu += sx;
    g.gauge = false;
    return true;
}

// ---- primitives

// A box or a disc is recorded as one fill: BeginFill, its runs top row first
// through FillSpan, then EndFill.
void BeginFill(uint32_t colour) {
    BeforeRecording();
    PaintCommand& c = AddCommand(PaintCommand::kFill, 0, 0);
    // At most two runs a row (a ring).
    c.runs = PendingRuns.Reserve(2 * kScreenHeight);
    c.count = 0;
    c.colour = colour;
    c.noBlend = Draw.blendMode == DX_BLENDMODE_NOBLEND;
    c.blendRow = ChooseBlendRow(false);
    c.param = c.noBlend ? 255 : Draw.blendParam;
}

void FillSpan(int y, int x1, int x2) {
    x1 = std::max(x1, Draw.clipX1);
    x2 = std::min(x2, Draw.clipX2);
    if (y < Draw.clipY1 || y >= Draw.clipY2 || x1 >= x2) return;
    PaintCommand& c = Pending.back();
    c.runs[c.count++] = {y, x1, x2};
    PendingWork += x2 - x1;
}

void EndFill() {
    PaintCommand& c = Pending.back();
    if (c.count == 0) {
        Pending.pop_back();
        return;
    }
    PendingRuns.Take(c.count);
    c.top = c.runs[0].y;
    c.bottom = c.runs[c.count - 1].y + 1;
}

void PaintFillRows(const PaintCommand& c, int y1, int y2) {
    const FillRun* begin = c.runs;
    const FillRun* end = begin + c.count;
    for (auto run = std::lower_bound(begin, end, y1, [](const FillRun& f, int y) { return f.y < y; });
         run != end && run->y < y2; ++run) {
        uint32_t* dst = BackScreenPixels + run->y * kScreenWidth + run->x1;
        const int n = run->x2 - run->x1;
        if (c.noBlend) {
            std::fill(dst, dst + n, c.colour & 0xFFFFFF);
            continue;
        }
        std::fill(RowTexels, RowTexels + n, c.colour | 0xFF000000u);
        c.blendRow(dst, RowTexels, n, c.param);
    }
}

void PaintCoverageRows(const PaintCommand& c, int y1, int y2) {
    const int n = c.x2 - c.x1;
    const int eights = c.coverageBlend ? n & -8 : 0;
    for (int py = y1; py < y2; ++py) {
        const uint8_t* row = c.coverage + static_cast<size_t>(py - c.top) * n;
        uint32_t* dst = BackScreenPixels + py * kScreenWidth + c.x1;
        if (eights) c.coverageBlend(dst, row, eights, c.colour, c.param);
        if (eights < n) {
            CoverageTexels(RowTexels, row + eights, n - eights, c.colour);
            c.blendRow(dst + eights, RowTexels, n - eights, c.param);
        }
    }
}

// The pixels of row dy (= 2 py + 1 - 2 y) inside a disc of radius r around a
// pixel corner: px - x in [-t - 1, t]. Returns t, or -1 for none.
int64_t DiscHalfSpan(int64_t dy, int64_t r) {
    const __int128 k = static_cast<__int128>(2 * r) * (2 * r) - static_cast<__int128>(dy) * dy;
    if (k <= 1) return -1;
    int64_t t = static_cast<int64_t>((std::sqrt(static_cast<long double>(k)) - 1) / 2);
    auto inside = [&](int64_t v) { return static_cast<__int128>(2 * v + 1) * (2 * v + 1) < k; };
    while (t > 0 && !inside(t)) --t;
    while (inside(t + 1)) ++t;
    return inside(t) ? t : -1;
}

// ---- painting

// Rows [y1, y2): the recorded draws [from, to) that touch them, in the order recorded.
// A painter stops between draws once the painting is called off.
void PaintRows(int y1, int y2, size_t from, size_t to, const std::atomic<bool>* off = nullptr) {
    for (size_t i = from; i < to; ++i) {
        const CommandList::Rows& rows = Pending.rows(i);
        const int top = std::max<int>(y1, rows.top), bottom = std::min<int>(y2, rows.bottom);
        if (top >= bottom) continue;
        const PaintCommand& c = Pending[i];
        if (off && off->load(std::memory_order_relaxed)) return;
        UsePaintBright(*c.bright);
        switch (c.kind) {
            case PaintCommand::kGraph: PaintGraphRows(c, top, bottom); break;
            case PaintCommand::kFill: PaintFillRows(c, top, bottom); break;
            case PaintCommand::kCoverage: PaintCoverageRows(c, top, bottom); break;
            case PaintCommand::kClear:
                std::memset(BackScreenPixels + top * kScreenWidth, 0, sizeof(uint32_t) * kScreenWidth * (bottom - top));
                break;
        }
    }
}

// The rows of a band: about four bands a worker, so that a band crowded with draws
// does not hold the rest; one worker paints the screen as one band.
int BandRows(int workers) {
    return BandHeight > 0 ? BandHeight : workers <= 1 ? kScreenHeight : (kScreenHeight + 4 * workers - 1) / (4 * workers);
}

// ---- painting beside the recording
//
// Once a frame has recorded enough to be worth the workers, they paint while it
// records the rest: each band takes the draws handed on so far, in order, and the
// flush hands on the last ones, paints beside the workers and waits for them. A band
// is painted by one thread at a time and always in list order, so the picture is the
// one painting each call at once gives.
struct alignas(64) StreamBand {
    std::atomic<size_t> done{0};     // draws painted
    std::atomic<bool> taken{false};  // a painter is in it
};

struct Stream {
    bool on = false;
    bool alone = false;  // one worker: this frame paints at its flush
    bool lastHeavy = false;  // the last frame painted had kSmallFlush's work: this one shares from kHandOnStep
    int rows = kScreenHeight, bands = 1, workers = 1;
    int64_t workHandedOn = 0;
    StreamBand band[kScreenHeight];
    std::atomic<size_t> handedOn{0};  // draws the painters may take
    std::atomic<bool> closed{false};  // handedOn is final
    std::atomic<bool> off{false};     // the painting is called off (the draws dropped)
    std::atomic<int> waiting{0};
    std::mutex lock;
    std::condition_variable wake;
};
Stream Painting;

// More draws: one sleeping painter is woken, and wakes the next (waking them costs the
// waker, and the recording thread has better to do). The end of the list wakes all.
void WakePainters(bool all) {
    if (Painting.waiting.load() == 0) return;
    { std::lock_guard<std::mutex> hold(Painting.lock); }
    if (all)
        Painting.wake.notify_all();
    else
        Painting.wake.notify_one();
}

// While the frame is still recording, a painter with nothing to paint looks for the
// next draws a short while before it sleeps: they come every few tens of microseconds,
// and waking a sleeper costs the recording thread more than that on a virtual machine.
bool LookForDraws(const Stream& p, size_t target) {
    return LookBriefly(
        [&] {
            return p.handedOn.load(std::memory_order_acquire) != target || p.closed.load(std::memory_order_acquire) ||
                   p.off.load(std::memory_order_acquire);
        },
        kLookForDrawsUs);
}

// One painter's part: whatever band has draws not yet painted and no painter in it,
// until the list is closed and every band is painted or in another's hands (who
// looks again after leaving it).
void PaintBeside(int worker, void*) {
    Stream& p = Painting;
    const int first = worker * p.bands / p.workers;
    for (;;) {
        if (p.off.load(std::memory_order_acquire)) return;
        const bool closed = p.closed.load(std::memory_order_acquire);
        const size_t target = p.handedOn.load(std::memory_order_acquire);
        bool painted = false;
        for (int i = 0; i < p.bands; ++i) {
            StreamBand& band = p.band[(first + i) % p.bands];
            if (band.done.load(std::memory_order_acquire) >= target) continue;
            if (band.taken.exchange(true, std::memory_order_acquire)) continue;
            const size_t done = band.done.load(std::memory_order_relaxed);
            if (done < target) {
                const int b = static_cast<int>(&band - p.band), y1 = b * p.rows;
                PaintRows(y1, std::min(kScreenHeight, y1 + p.rows), done, target, &p.off);
                band.done.store(target, std::memory_order_release);
                painted = true;
            }
            band.taken.store(false, std::memory_order_release);
        }
        if (painted) continue;
        if (closed) return;
        if (LookForDraws(p, target)) continue;
        p.waiting.fetch_add(1);
        {
            std::unique_lock<std::mutex> hold(p.lock);
            p.wake.wait(hold, [&] { return p.handedOn.load() != target || p.closed.load() || p.off.load(); });
        }
        p.waiting.fetch_sub(1);
        WakePainters(false);
    }
}

// Starts the workers painting once the frame has enough for them, then hands them
// what it records as it gathers.
void HandOnRecorded() {
    Stream& p = Painting;
    if (p.on) {
        if (PendingWork - p.workHandedOn < kHandOnStep) return;
        p.workHandedOn = PendingWork;
        Pending.Seal(Pending.size());
        p.handedOn.store(Pending.size());
        WakePainters(false);
        return;
    }
    if (PendingWork < (p.lastHeavy ? std::min(SmallFlush(), kHandOnStep) : SmallFlush()) || p.alone) return;
    const int workers = WorkerCount();
    if (workers <= 1) {
        p.alone = true;
        return;
    }
    p.workers = workers;
    p.rows = BandRows(workers);
    p.bands = (kScreenHeight + p.rows - 1) / p.rows;
    for (int b = 0; b < p.bands; ++b) {
        p.band[b].done.store(0, std::memory_order_relaxed);
        p.band[b].taken.store(false, std::memory_order_relaxed);
    }
    p.closed.store(false);
    p.off.store(false);
    p.workHandedOn = PendingWork;
    Pending.Seal(Pending.size());
    p.handedOn.store(Pending.size());
    p.on = BeginOnWorkers(PaintBeside, nullptr, [] { PaintPending(); });
}

// Hands on the rest, paints beside the workers, and waits for them.
void EndPainting() {
    Stream& p = Painting;
    if (!p.on) return;
    Pending.Seal(Pending.size());
    p.handedOn.store(Pending.size());
    p.closed.store(true);
    WakePainters(true);
    PaintBeside(0, nullptr);
    EndOnWorkers();
    p.on = false;
}

// Calls the painting off: the draws are about to be dropped.
void StopPainting() {
    Stream& p = Painting;
    if (!p.on) return;
    p.off.store(true);
    WakePainters(true);
    EndOnWorkers();
    p.on = false;
}

}  // namespace

// Every band paints its own rows only, each draw with the plan it was recorded
// with, so a pixel meets the same blends in the same order for any number of
// bands and workers.
void PaintPending() {
    // (By the frame's own work, not whether it was shared: a light frame after a heavy one
    // is shared early, and must not make the next one shared too. A flush with nothing
    // pending, the back screen read twice, says nothing of the frame.)
    if (!Pending.empty()) Painting.lastHeavy = PendingWork >= SmallFlush();
    if (Painting.on) {
        EndPainting();
        DropPending();
        return;
    }
    if (Pending.empty()) return;
    const int workers = WorkerCount();
    const bool alone = workers == 1 || PendingWork < SmallFlush();
    const int height = alone && BandHeight == 0 ? kScreenHeight : BandRows(workers);
    const int bands = (kScreenHeight + height - 1) / height;
    const size_t count = Pending.size();
    Pending.Seal(count);
    auto paint = [height, count](int band, int) {
        PaintRows(band * height, std::min(kScreenHeight, (band + 1) * height), 0, count);
    };
    if (alone) {
        for (int band = 0; band < bands; ++band) paint(band, 0);
    } else {
        RunOnWorkers(bands, paint);
    }
    DropPending();
}

void DropPending() {
    StopPainting();
    Painting.alone = false;
    Pending.clear();
    PendingRuns.Clear();
    PendingCoverage.Clear();
    PendingRules.clear();
    PendingBright.clear();
    PendingWork = 0;
}

void ClearBackScreen() {
    DropPending();
    AddCommand(PaintCommand::kClear, 0, kScreenHeight);
}

void SetPaintBandHeight(int rows) {
    PaintPending();
    BandHeight = std::clamp(rows, 0, kScreenHeight);
}

uint32_t* BackScreen() {
    PaintPending();
    return BackScreenPixels;
}

void ResetDrawState() {
    DropPending();
    Draw = DrawState{};
    RebuildBrightTable();
}

void DrawCoverage(int x, int y, int width, int height, const uint8_t* coverage, int stride, uint32_t rgb) {
    if (!coverage || width <= 0 || height <= 0 || ClipIsEmpty() || BlendDrawsNothing()) return;
    const int64_t x1 = std::max<int64_t>(x, Draw.clipX1), x2 = std::min<int64_t>(int64_t{x} + width, Draw.clipX2);
    const int64_t y1 = std::max<int64_t>(y, Draw.clipY1), y2 = std::min<int64_t>(int64_t{y} + height, Draw.clipY2);
    if (x1 >= x2 || y1 >= y2) return;
    BeforeRecording();
    // The line's buffers serve the next text call: the command keeps its own copy.
    PaintCommand& c = AddCommand(PaintCommand::kCoverage, static_cast<int>(y1), static_cast<int>(y2));
    c.x1 = static_cast<int>(x1);
    c.x2 = static_cast<int>(x2);
    c.colour = TintColour(rgb);
    c.coverageBlend = ChooseCoverageBlend();
    c.blendRow = ChooseBlendRow(false);
    c.param = Draw.blendMode == DX_BLENDMODE_NOBLEND ? 255 : Draw.blendParam;
    const size_t n = static_cast<size_t>(x2 - x1);
    const size_t size = n * static_cast<size_t>(y2 - y1);
    uint8_t* copy = PendingCoverage.Reserve(size);
    PendingCoverage.Take(size);
    for (int64_t py = y1; py < y2; ++py)
        std::memcpy(copy + static_cast<size_t>(py - y1) * n, coverage + (py - y) * stride + (x1 - x), n);
    c.coverage = copy;
    PendingWork += static_cast<int64_t>(n) * (y2 - y1);
}

}  // namespace platform

using namespace platform;

// ---------------------------------------------------------------- state

int SetDrawArea(int x1, int y1, int x2, int y2) {
    Draw.clipX1 = std::clamp(x1, 0, kScreenWidth);
    Draw.clipY1 = std::clamp(y1, 0, kScreenHeight);
    Draw.clipX2 = std::clamp(x2, 0, kScreenWidth);
    Draw.clipY2 = std::clamp(y2, 0, kScreenHeight);
    return 0;
}

int SetDrawMode(int mode) {
    if (mode != DX_DRAWMODE_NEAREST && mode != DX_DRAWMODE_BILINEAR) return -1;
    Draw.drawMode = mode;
    return 0;
}

int SetDrawBlendMode(int mode, int param) {
    if (mode != DX_BLENDMODE_NOBLEND && mode != DX_BLENDMODE_ALPHA && mode != DX_BLENDMODE_ADD &&
        mode != DX_BLENDMODE_SUB && mode != DX_BLENDMODE_MUL)
        return -1;
    Draw.blendMode = mode;
    Draw.blendParam = std::clamp(param, 0, 255);
    return 0;
}

int SetDrawBright(int r, int g, int b) {
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    // A busy frame sets the same brightness around most of its draws.
    if (r == Draw.brightR && g == Draw.brightG && b == Draw.brightB) return 0;
    Draw.brightR = r;
    Draw.brightG = g;
    Draw.brightB = b;
    RebuildBrightTable();
    return 0;
}

unsigned int GetColor(int r, int g, int b) {
    return (static_cast<unsigned>(std::clamp(r, 0, 255)) << 16) | (static_cast<unsigned>(std::clamp(g, 0, 255)) << 8) |
           static_cast<unsigned>(std::clamp(b, 0, 255));
}

// ---------------------------------------------------------------- graphs

// The test record of draw calls (headless.h), with the state each call ran under.
static void RecordDraw(headless::KitCallOp op, int handle, int x, int y, int x2, int y2, double scale, double angle,
                       unsigned int colour = 0, int fill = 0) {
    if (!headless::KitCallsRecorded()) return;
    headless::KitCall call;
    call.op = op;
    call.handle = handle;
    call.x = x;
    call.y = y;
    call.x2 = x2;
    call.y2 = y2;
    call.scale = scale;
    call.angle = angle;
    call.colour = colour;
    call.fill = fill;
    headless::AddKitCall(NoteDrawState(call));
}

namespace platform {
headless::KitCall NoteDrawState(headless::KitCall call) {
    call.blendMode = Draw.blendMode;
    call.blendParam = Draw.blendParam;
    call.brightR = Draw.brightR;
    call.brightG = Draw.brightG;
    call.brightB = Draw.brightB;
    call.drawMode = Draw.drawMode;
    call.clipX1 = Draw.clipX1;
    call.clipY1 = Draw.clipY1;
    call.clipX2 = Draw.clipX2;
    call.clipY2 = Draw.clipY2;
    return call;
}
}  // namespace platform

int DrawGraphF(float x, float y, int graph, int trans) {
    if (headless::KitCallsRecorded()) {
        // Truncated for the integer fields; a position beyond the int range is noted at its limit.
        auto toInt = [](float v) { return v != v ? 0 : static_cast<int>(std::clamp(v, -2147483520.0f, 2147483520.0f)); };
        headless::KitCall call;
        call.op = headless::CallDrawGraphF;
        call.handle = graph;
        call.x = toInt(x);
        call.y = toInt(y);
        call.fx = x;
        call.fy = y;
        headless::AddKitCall(NoteDrawState(call));
    }
    GraphDraw g;
    if (!PrepareGraphDraw(g, graph, trans, 0, 0, 1 << 30, 1 << 30, x, y, 0, 0, 1.0, 0.0, 0)) return -1;
    return DrawGraphCore(g);
}

int DrawGraph(int x, int y, int graph, int trans) {
    RecordDraw(headless::CallDrawGraph, graph, x, y, 0, 0, 1.0, 0.0);
    GraphDraw g;
    if (!PrepareGraphDraw(g, graph, trans, 0, 0, 1 << 30, 1 << 30, x, y, 0, 0, 1.0, 0.0, 0)) return -1;
    return DrawGraphCore(g);
}

int DrawRotaGraph(int x, int y, double scale, double angle, int graph, int trans, int turn) {
    RecordDraw(headless::CallDrawRotaGraph, graph, x, y, 0, 0, scale, angle);
    int w = 0, h = 0;
    if (GetGraphSize(graph, &w, &h) != 0) return -1;
    GraphDraw g;
    PrepareGraphDraw(g, graph, trans, 0, 0, w, h, x, y, w / 2.0, h / 2.0, scale, angle, turn);
    return DrawGraphCore(g);
}

int DrawRotaGraph2(int x, int y, int cx, int cy, double scale, double angle, int graph, int trans, int turn) {
    RecordDraw(headless::CallDrawRotaGraph2, graph, x, y, cx, cy, scale, angle);
    int w = 0, h = 0;
    if (GetGraphSize(graph, &w, &h) != 0) return -1;
    GraphDraw g;
    PrepareGraphDraw(g, graph, trans, 0, 0, w, h, x, y, cx, cy, scale, angle, turn);
    return DrawGraphCore(g);
}

int DrawRectGraph(int destX, int destY, int srcX, int srcY, int width, int height, int graph, int trans, int turn) {
    RecordDraw(headless::CallDrawRectGraph, graph, destX, destY, width, height, 1.0, 0.0);
    GraphDraw g;
    if (!PrepareGraphDraw(g, graph, trans, srcX, srcY, width, height, destX, destY, 0, 0, 1.0, 0.0, turn)) return -1;
    if (width <= 0 || height <= 0) return 0;
    return DrawGraphCore(g);
}

int DrawCircleGauge(int cx, int cy, double percent, int graph, double /*startPercent*/) {
    int w = 0, h = 0;
    if (GetGraphSize(graph, &w, &h) != 0) return -1;
    if (!(percent > 0)) return 0;  // also NaN
    percent = std::min(percent, 100.0);
    GraphDraw g;
    PrepareGraphDraw(g, graph, 1, 0, 0, w, h, cx, cy, w / 2.0, h / 2.0, 1.0, 0.0, 0);
    g.gauge = percent < 100;
    g.gaugeX = cx;
    g.gaugeY = cy;
    const double turnAngle = percent / 100.0 * 6.283185307179586;
    g.gaugeLimit = PseudoAngle(std::sin(turnAngle), std::cos(turnAngle));
    return DrawGraphCore(g);
}

// ---------------------------------------------------------------- primitives

int DrawBox(int x1, int y1, int x2, int y2, unsigned int color, int fill) {
    RecordDraw(headless::CallDrawBox, -1, x1, y1, x2, y2, 1.0, 0.0, color, fill);
    if (ClipIsEmpty() || BlendDrawsNothing() || x1 >= x2 || y1 >= y2) return 0;
    const int top = std::max(y1, Draw.clipY1), bottom = std::min(y2, Draw.clipY2);
    BeginFill(TintColour(color));
    if (fill) {
        for (int y = top; y < bottom; ++y) FillSpan(y, x1, x2);
        EndFill();
        return 0;
    }
    for (int y = top; y < bottom; ++y) {
        if (y == y1 || y == y2 - 1) {
            FillSpan(y, x1, x2);
        } else {
            FillSpan(y, x1, x1 + 1);
            if (x2 - 1 > x1) FillSpan(y, x2 - 1, x2);
        }
    }
    EndFill();
    return 0;
}

int DrawCircle(int x, int y, int r, unsigned int color, int fill) {
    RecordDraw(headless::CallDrawCircle, -1, x, y, r, 0, 1.0, 0.0, color, fill);
    if (r <= 0 || ClipIsEmpty() || BlendDrawsNothing()) return 0;
    const int64_t top = std::max<int64_t>(int64_t{y} - r, Draw.clipY1);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + r, Draw.clipY2);
    auto spanFor = [&](int64_t py, int64_t& left, int64_t& right) {  // inclusive; empty when left > right
        const int64_t t = DiscHalfSpan(2 * py + 1 - 2 * int64_t{y}, r);
        left = x - t - 1;
        right = x + t;
    };
    auto fillClipped = [&](int64_t py, int64_t left, int64_t right) {
        left = std::max<int64_t>(left, Draw.clipX1);
        right = std::min<int64_t>(right, Draw.clipX2 - 1);
        if (left <= right) FillSpan(static_cast<int>(py), static_cast<int>(left), static_cast<int>(right + 1));
    };
    BeginFill(TintColour(color));
    for (int64_t py = top; py < bottom; ++py) {
        int64_t left, right;
        spanFor(py, left, right);
        if (left > right) continue;
        if (fill) {
            fillClipped(py, left, right);
            continue;
        }
        // The ring: pixels of the disc with a 4-neighbour outside it.
        int64_t la, ra, lb, rb;
        spanFor(py - 1, la, ra);
        spanFor(py + 1, lb, rb);
        const int64_t innerL = std::max({left + 1, la, lb}), innerR = std::min({right - 1, ra, rb});
        if (innerL > innerR) {
            fillClipped(py, left, right);
        } else {
            fillClipped(py, left, innerL - 1);
            fillClipped(py, innerR + 1, right);
        }
    }
    EndFill();
    return 0;
}

