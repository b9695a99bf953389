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
// A fast path only skips arithmetic, never changes a position.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/draw_internal.h"
#include "platform/draw_pixels.h"
#include "platform/platform_internal.h"

namespace platform {

DrawState Draw;

namespace {

// Sampled rows are padded with clear texels to a multiple of eight, which the
// blenders take whole: clear texels leave a pixel as it is, so the screen
// carries eight pixels of slack past its end.
constexpr int kRowPadding = 8;
uint32_t BackScreenPixels[kScreenWidth * kScreenHeight + kRowPadding];
uint32_t RowTexels[kScreenWidth + kRowPadding];

// The spans of a draw's rows, found in one pass before any is drawn (the rows'
// arithmetic then overlaps instead of waiting on each other).
struct RowSpan {
    int64_t u, v;
    int py, lo, hi;
};
RowSpan RowSpans[kScreenHeight];
SampleRow SampleRows[kScreenHeight];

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

// Finds the spans of rows py1..py2 into RowSpans and returns their number.
// Round: the processor has rounding instructions, so floors need no round trip
// through integers; the values are the same.
template <bool Round>
[[gnu::always_inline]] inline int FindRowSpansBody(const RowSetup& s, int py1, int py2) {
    int spanCount = 0;
    for (int py = py1; py < py2; ++py) {
        const double dy = (py + 0.5) - s.y0;
        const double u0 = s.a * s.dx0 + s.b * dy + s.pu;
        const double v0 = s.d * s.dx0 + s.e * dy + s.pv;
        if (std::fabs(u0) > 268435456.0 || std::fabs(v0) > 268435456.0) continue;
        // With rounding instructions the floors stay in double (the same values).
        const double Uf = Round ? std::floor(u0 * 4294967296.0) : static_cast<double>(FloorToInt(u0 * 4294967296.0));
        const double Vf = Round ? std::floor(v0 * 4294967296.0) : static_cast<double>(FloorToInt(v0 * 4294967296.0));
        const int64_t U = static_cast<int64_t>(Uf), V = static_cast<int64_t>(Vf);
        // The pixels of this row whose centres fall inside the box, on the
        // fixed-point values every path uses.
        int64_t lo, hi;
        if (s.unitRow) {
            if (V < s.boxV1 || V >= s.boxV2) continue;
            lo = std::max<int64_t>((s.boxU1 - U + kOne - 1) >> 32, 0);
            hi = std::min<int64_t>(((s.boxU2 - 1 - U) >> 32) + 1, s.width);
        } else {
            // Estimated in double; the ends are exact unless an estimate sits on
            // an integer, when they are settled on the fixed-point values.
            double tLo = -HUGE_VAL, tHi = HUGE_VAL;
            if (!EstimateSpan<Round>(U, Uf, s.du, s.inverseDu, s.boxU1, s.boxU2, tLo, tHi)) continue;
            if (!EstimateSpan<Round>(V, Vf, s.dv, s.inverseDv, s.boxV1, s.boxV2, tLo, tHi)) continue;
            if (!(tLo < tHi + 1e-6) || tHi < -1e-6 || tLo > s.width + 1e-6) continue;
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
        if (lo < hi) RowSpans[spanCount++] = {U, V, py, static_cast<int>(lo), static_cast<int>(hi)};
    }
    return spanCount;
}

int FindRowSpans(const RowSetup& s, int py1, int py2) { return FindRowSpansBody<false>(s, py1, py2); }

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("sse4.1"))) int FindRowSpansSse41(const RowSetup& s, int py1, int py2) {
    return FindRowSpansBody<true>(s, py1, py2);
}
const bool HasSse41 = (__builtin_cpu_init(), __builtin_cpu_supports("sse4.1"));
#endif

int DrawGraphCore(const GraphDraw& g) {
    if (ClipIsEmpty() || BlendDrawsNothing()) return 0;
    if (g.boxX1 >= g.boxX2 || g.boxY1 >= g.boxY2) return 0;
    const double coeffs[8] = {g.x0, g.y0, g.a, g.b, g.d, g.e, g.pu, g.pv};
    for (double c : coeffs)
        if (!std::isfinite(c)) return 0;
    // Scales below 1/65536 (a graph shrunk below any pixel) draw nothing; this also
    // keeps every fixed-point sum far inside 64 bits.
    const double limit = 65536.0;
    if (std::fabs(g.a) > limit || std::fabs(g.b) > limit || std::fabs(g.d) > limit || std::fabs(g.e) > limit) return 0;
    const double det = g.a * g.e - g.b * g.d;
    if (!(std::fabs(det) > 1e-300) || !std::isfinite(det)) return 0;

    // The drawable box's corners on the screen give the rows and columns to visit.
    double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (int corner = 0; corner < 4; ++corner) {
        const double du = ((corner & 1) ? g.boxX2 : g.boxX1) - g.pu;
        const double dv = ((corner & 2) ? g.boxY2 : g.boxY1) - g.pv;
        const double X = g.x0 + (g.e * du - g.b * dv) / det;
        const double Y = g.y0 + (-g.d * du + g.a * dv) / det;
        minX = std::min(minX, X);
        maxX = std::max(maxX, X);
        minY = std::min(minY, Y);
        maxY = std::max(maxY, Y);
    }
    if (!(minX <= maxX) || !(minY <= maxY)) return 0;
    // One pixel of margin each way; the exact test per pixel follows.
    const double left = std::max(std::floor(minX - 0.5) - 1, static_cast<double>(Draw.clipX1));
    const double right = std::min(std::ceil(maxX - 0.5) + 2, static_cast<double>(Draw.clipX2));
    const double top = std::max(std::floor(minY - 0.5) - 1, static_cast<double>(Draw.clipY1));
    const double bottom = std::min(std::ceil(maxY - 0.5) + 2, static_cast<double>(Draw.clipY2));
    if (!(left < right) || !(top < bottom)) return 0;
    const int px1 = static_cast<int>(left), px2 = static_cast<int>(right);
    const int py1 = static_cast<int>(top), py2 = static_cast<int>(bottom);

    const int64_t du = std::llround(g.a * 4294967296.0), dv = std::llround(g.d * 4294967296.0);
    const double inverseDu = du != 0 ? 1.0 / static_cast<double>(du) : 0.0;
    const double inverseDv = dv != 0 ? 1.0 / static_cast<double>(dv) : 0.0;
    const int64_t boxU1 = g.boxX1 * kOne, boxU2 = g.boxX2 * kOne;
    const int64_t boxV1 = g.boxY1 * kOne, boxV2 = g.boxY2 * kOne;
    const bool bilinear = Draw.drawMode == DX_DRAWMODE_BILINEAR;
    GraphRecord* rule = Draw.blendGraph != -1 ? GraphTable.Get(Draw.blendGraph) : nullptr;
    const bool tint = !BrightIsWhite();
    const bool copyRows = g.opaque && !tint && !rule && !g.gauge && Draw.blendMode == DX_BLENDMODE_NOBLEND;
    const BlendRowFunction blendRow = ChooseBlendRow(tint);
    const int param = Draw.blendMode == DX_BLENDMODE_NOBLEND ? 255 : Draw.blendParam;
    const bool unitRow = du == kOne && dv == 0;
    // Rows that step through the graph other than texel by texel are sampled and
    // blended in one pass where the processor allows.
    const SampleBlendFunction sampleBlend = !unitRow && !rule && !g.gauge ? ChooseSampleBlend(bilinear, tint) : nullptr;
    const double dx0 = (px1 + 0.5) - g.x0;
    const int width = px2 - px1;

    // One row's span [lo, hi) of pixels, from the fixed-point position (U, V) of its first column.
    auto drawSpan = [&](int py, int64_t lo, int64_t hi, int64_t U, int64_t V) {
        const int n = static_cast<int>(hi - lo);
        const int64_t u = U + lo * du, v = V + lo * dv;
        uint32_t* dst = BackScreenPixels + py * kScreenWidth + px1 + lo;

        // Unit steps along the row: texels come straight from one graph row, and a
        // bilinear draw whose weights are all zero is the nearest draw.
        const bool zeroWeights = ((u - kOne / 2) >> 24 & 255) == 0 && ((v - kOne / 2) >> 24 & 255) == 0;
        const uint32_t* src;
        if (unitRow && (!bilinear || zeroWeights)) {
            src = g.pixels + (v >> 32) * g.stride + (u >> 32);
            if (copyRows) {
                CopyOpaque(dst, src, n);
                return;
            }
            if (g.gauge || (tint && rule)) {
                std::memcpy(RowTexels, src, n * sizeof(uint32_t));
                src = RowTexels;
            }
        } else {
            if (bilinear)
                SampleBilinear(RowTexels, n, u, v, du, dv, g.pixels, g.stride, g.boxX1, g.boxY1, g.boxX2, g.boxY2);
            else
                SampleNearest(RowTexels, n, u, v, du, dv, g.pixels, g.stride);
            src = RowTexels;
        }
        if (g.gauge) {
            const double up = g.gaugeY - (py + 0.5);
            for (int i = 0; i < n; ++i) {
                const double right = (px1 + lo + i + 0.5) - g.gaugeX;
                if (!(PseudoAngle(right, up) < g.gaugeLimit)) RowTexels[i] = 0;
            }
        }
        if (rule) {
            if (tint) TintTexels(RowTexels, n);
            BlendRuleSpan(dst, src, n, px1 + static_cast<int>(lo), py, rule);
        } else if (src == RowTexels) {
            const int padded = (n + kRowPadding - 1) & -kRowPadding;
            std::fill(RowTexels + n, RowTexels + padded, 0u);
            blendRow(dst, src, padded, param);
        } else {
            blendRow(dst, src, n, param);
        }
    };

    // Unscaled and unturned: every row has the same span and reads the next texel
    // row, so the rows follow without redoing the arithmetic. The positions are
    // the same ones the general loop computes (exact in double at these sizes).
    if (g.a == 1.0 && g.b == 0.0 && g.d == 0.0 && g.e == 1.0 && !g.gauge && std::fabs(g.x0) < 16777216.0 &&
        std::fabs(g.y0) < 16777216.0) {
        const double dyFirst = (py1 + 0.5) - g.y0, dyLast = (py2 - 0.5) - g.y0;
        const double u0 = g.a * dx0 + g.b * dyFirst + g.pu;
        const double vFirst = g.d * dx0 + g.e * dyFirst + g.pv, vLast = g.d * dx0 + g.e * dyLast + g.pv;
        if (std::fabs(u0) <= 268435456.0 && std::fabs(vFirst) <= 268435456.0 && std::fabs(vLast) <= 268435456.0) {
            const int64_t U = FloorToInt(u0 * 4294967296.0);
            const int64_t V = FloorToInt(vFirst * 4294967296.0);
            const int rows = py2 - py1;
            if (FloorToInt(vLast * 4294967296.0) == V + (rows - 1) * kOne) {
                const int64_t lo = std::max<int64_t>((boxU1 - U + kOne - 1) >> 32, 0);
                const int64_t hi = std::min<int64_t>(((boxU2 - 1 - U) >> 32) + 1, width);
                const int64_t first = std::max<int64_t>((boxV1 - V + kOne - 1) >> 32, 0);
                const int64_t last = std::min<int64_t>(((boxV2 - 1 - V) >> 32) + 1, rows);
                if (lo < hi)
                    for (int64_t k = first; k < last; ++k) drawSpan(py1 + static_cast<int>(k), lo, hi, U, V + k * kOne);
                return 0;
            }
        }
    }

    const RowSetup setup = {g.a, g.b, g.d, g.e, g.pu, g.pv, g.y0, dx0, du, dv, inverseDu, inverseDv,
                            boxU1, boxU2, boxV1, boxV2, width, unitRow};
#if defined(__x86_64__) || defined(__i386__)
    const int spanCount = HasSse41 ? FindRowSpansSse41(setup, py1, py2) : FindRowSpans(setup, py1, py2);
#else
    const int spanCount = FindRowSpans(setup, py1, py2);
#endif
    if (sampleBlend) {
        for (int k = 0; k < spanCount; ++k) {
            const RowSpan& r = RowSpans[k];
            SampleRows[k] = {BackScreenPixels + r.py * kScreenWidth + px1 + r.lo, r.hi - r.lo, r.u + r.lo * du, r.v + r.lo * dv};
        }
        sampleBlend(SampleRows, spanCount, du, dv, g.pixels, g.stride, {g.boxX1, g.boxY1, g.boxX2, g.boxY2}, param);
        return 0;
    }
    for (int k = 0; k < spanCount; ++k) {
        const RowSpan& r = RowSpans[k];
        drawSpan(r.py, r.lo, r.hi, r.u, r.v);
    }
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

void FillSpan(int y, int x1, int x2, uint32_t colour) {
    x1 = std::max(x1, Draw.clipX1);
    x2 = std::min(x2, Draw.clipX2);
    if (y < Draw.clipY1 || y >= Draw.clipY2 || x1 >= x2) return;
    uint32_t* dst = BackScreenPixels + y * kScreenWidth + x1;
    const int n = x2 - x1;
    if (Draw.blendMode == DX_BLENDMODE_NOBLEND) {
        std::fill(dst, dst + n, colour & 0xFFFFFF);
        return;
    }
    std::fill(RowTexels, RowTexels + n, colour | 0xFF000000u);
    BlendSpan(dst, RowTexels, n, false);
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

}  // namespace

uint32_t* BackScreen() { return BackScreenPixels; }

void ResetDrawState() {
    Draw = DrawState{};
    RebuildBrightTable();
}

void DrawCoverage(int x, int y, int width, int height, const uint8_t* coverage, int stride, uint32_t rgb) {
    if (!coverage || width <= 0 || height <= 0 || ClipIsEmpty() || BlendDrawsNothing()) return;
    const uint32_t c = TintColour(rgb);
    const int64_t x1 = std::max<int64_t>(x, Draw.clipX1), x2 = std::min<int64_t>(int64_t{x} + width, Draw.clipX2);
    const int64_t y1 = std::max<int64_t>(y, Draw.clipY1), y2 = std::min<int64_t>(int64_t{y} + height, Draw.clipY2);
    if (x1 >= x2 || y1 >= y2) return;
    const int n = static_cast<int>(x2 - x1);
    const CoverageBlendFunction blendEights = ChooseCoverageBlend();
    const int eights = blendEights ? n & -8 : 0;
    const int param = Draw.blendMode == DX_BLENDMODE_NOBLEND ? 255 : Draw.blendParam;
    for (int64_t py = y1; py < y2; ++py) {
        const uint8_t* row = coverage + (py - y) * stride + (x1 - x);
        uint32_t* dst = BackScreenPixels + py * kScreenWidth + x1;
        if (eights) blendEights(dst, row, eights, c, param);
        if (eights < n) {
            CoverageTexels(RowTexels, row + eights, n - eights, c);
            BlendSpan(dst + eights, RowTexels, n - eights, false);
        }
    }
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
    Draw.brightR = std::clamp(r, 0, 255);
    Draw.brightG = std::clamp(g, 0, 255);
    Draw.brightB = std::clamp(b, 0, 255);
    RebuildBrightTable();
    return 0;
}

unsigned int GetColor(int r, int g, int b) {
    return (static_cast<unsigned>(std::clamp(r, 0, 255)) << 16) | (static_cast<unsigned>(std::clamp(g, 0, 255)) << 8) |
           static_cast<unsigned>(std::clamp(b, 0, 255));
}

// ---------------------------------------------------------------- graphs

int DrawGraphF(float x, float y, int graph, int trans) {
    GraphDraw g;
    if (!PrepareGraphDraw(g, graph, trans, 0, 0, 1 << 30, 1 << 30, x, y, 0, 0, 1.0, 0.0, 0)) return -1;
    return DrawGraphCore(g);
}

int DrawGraph(int x, int y, int graph, int trans) {
    GraphDraw g;
    if (!PrepareGraphDraw(g, graph, trans, 0, 0, 1 << 30, 1 << 30, x, y, 0, 0, 1.0, 0.0, 0)) return -1;
    return DrawGraphCore(g);
}

int DrawRotaGraph(int x, int y, double scale, double angle, int graph, int trans, int turn) {
    int w = 0, h = 0;
    if (GetGraphSize(graph, &w, &h) != 0) return -1;
    GraphDraw g;
    PrepareGraphDraw(g, graph, trans, 0, 0, w, h, x, y, w / 2.0, h / 2.0, scale, angle, turn);
    return DrawGraphCore(g);
}

int DrawRotaGraph2(int x, int y, int cx, int cy, double scale, double angle, int graph, int trans, int turn) {
    int w = 0, h = 0;
    if (GetGraphSize(graph, &w, &h) != 0) return -1;
    GraphDraw g;
    PrepareGraphDraw(g, graph, trans, 0, 0, w, h, x, y, cx, cy, scale, angle, turn);
    return DrawGraphCore(g);
}

int DrawRectGraph(int destX, int destY, int srcX, int srcY, int width, int height, int graph, int trans, int turn) {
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
    if (ClipIsEmpty() || BlendDrawsNothing() || x1 >= x2 || y1 >= y2) return 0;
    const uint32_t c = TintColour(color);
    const int top = std::max(y1, Draw.clipY1), bottom = std::min(y2, Draw.clipY2);
    if (fill) {
        for (int y = top; y < bottom; ++y) FillSpan(y, x1, x2, c);
        return 0;
    }
    for (int y = top; y < bottom; ++y) {
        if (y == y1 || y == y2 - 1) {
            FillSpan(y, x1, x2, c);
        } else {
            FillSpan(y, x1, x1 + 1, c);
            if (x2 - 1 > x1) FillSpan(y, x2 - 1, x2, c);
        }
    }
    return 0;
}

int DrawCircle(int x, int y, int r, unsigned int color, int fill) {
    if (r <= 0 || ClipIsEmpty() || BlendDrawsNothing()) return 0;
    const uint32_t c = TintColour(color);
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
        if (left <= right) FillSpan(static_cast<int>(py), static_cast<int>(left), static_cast<int>(right + 1), c);
    };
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
    return 0;
}
