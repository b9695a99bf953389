// The software renderer: the back screen, the drawing state (clip, blend mode,
// brightness, sampling), graph drawing through one sampling rule, and the
// primitives (boxes, discs, text coverage).
//
// Every graph draw maps each destination pixel centre back into the graph in
// 32.32 fixed point (row start computed in double, then stepped by a fixed
// per-pixel delta); a pixel is drawn when that point lies inside the graph's
// rectangle. Each row is sampled into a texel buffer, tinted, then blended.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/draw_internal.h"
#include "platform/platform_internal.h"

namespace platform {

DrawState Draw;

namespace {

uint32_t BackScreenPixels[kScreenWidth * kScreenHeight];
uint32_t RowTexels[kScreenWidth];
uint8_t BrightTable[3][256];  // premultiplied channel value x brightness / 255
bool BrightIsWhite = true;

constexpr int64_t kOne = int64_t{1} << 32;
constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;

// 0xAARRGGBB as four 16-bit lanes (B, R, G, A from the bottom), so one multiply
// scales all channels.
inline uint64_t Expand(uint32_t x) { return (x & 0x00FF00FFu) | (static_cast<uint64_t>(x & 0xFF00FF00u) << 24); }
inline uint32_t Compress(uint64_t x) {
    return static_cast<uint32_t>(x & 0x00FF00FFu) | static_cast<uint32_t>((x >> 24) & 0xFF00FF00u);
}
inline uint64_t Div255Lanes(uint64_t x) {
    x += 0x0080008000800080ull;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

void RebuildBrightTable() {
    const int bright[3] = {Draw.brightR, Draw.brightG, Draw.brightB};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) BrightTable[c][v] = static_cast<uint8_t>(Div255(static_cast<uint32_t>(v * bright[c])));
    BrightIsWhite = bright[0] == 255 && bright[1] == 255 && bright[2] == 255;
}
// The renderer works before DxLib_Init (tests draw straight away).
const bool BrightTableReady = (RebuildBrightTable(), true);

void TintTexels(uint32_t* t, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = t[i];
        t[i] = (p & 0xFF000000u) | (static_cast<uint32_t>(BrightTable[0][(p >> 16) & 255]) << 16) |
               (static_cast<uint32_t>(BrightTable[1][(p >> 8) & 255]) << 8) | BrightTable[2][p & 255];
    }
}

// ---- blending of premultiplied texels into 0x00RRGGBB pixels

// Mode 0 with per-pixel alpha: s + d * (255 - a) / 255.
inline uint64_t OverLanes(uint32_t s, uint32_t d) {
    return Expand(s) + Div255Lanes(Expand(d) * (255 - (s >> 24)));
}

void BlendNone(uint32_t* dst, const uint32_t* src, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t s = src[i];
        const uint32_t a = s >> 24;
        if (a == 255) dst[i] = s & 0xFFFFFF;
        else if (a != 0) dst[i] = Compress(OverLanes(s, dst[i])) & 0xFFFFFF;
    }
}

void CopyOpaque(uint32_t* dst, const uint32_t* src, int n) {
    for (int i = 0; i < n; ++i) dst[i] = src[i] & 0xFFFFFF;
}

// Mode 1: the mode-0 result faded in by p.
void BlendAlpha(uint32_t* dst, const uint32_t* src, int n, uint32_t p) {
    if (p == 255) return BlendNone(dst, src, n);
    for (int i = 0; i < n; ++i) {
        const uint32_t s = src[i];
        if (s == 0) continue;
        const uint64_t d = Expand(dst[i]);
        const uint64_t t = (s >> 24) == 255 ? Expand(s) : OverLanes(s, dst[i]);
        dst[i] = Compress(Div255Lanes(d * (255 - p) + t * p)) & 0xFFFFFF;
    }
}

void BlendAdd(uint32_t* dst, const uint32_t* src, int n, uint32_t p) {
    for (int i = 0; i < n; ++i) {
        const uint32_t s = src[i];
        if (s == 0) continue;
        const uint64_t x = p == 255 ? Expand(s) : Div255Lanes(Expand(s) * p);
        uint64_t sum = Expand(dst[i]) + x;
        sum = (sum | (((sum >> 8) & 0x0001000100010001ull) * 0xFF)) & kLanes;
        dst[i] = Compress(sum) & 0xFFFFFF;
    }
}

void BlendSub(uint32_t* dst, const uint32_t* src, int n, uint32_t p) {
    for (int i = 0; i < n; ++i) {
        const uint32_t s = src[i];
        if (s == 0) continue;
        const uint64_t x = p == 255 ? Expand(s) : Div255Lanes(Expand(s) * p);
        uint64_t r = Expand(dst[i]) + 0x0100010001000100ull - x;
        r &= ((r >> 8) & 0x0001000100010001ull) * 0xFF;
        dst[i] = Compress(r) & 0xFFFFFF;
    }
}

// Mode 11: the target is dst * s (faded by the texel's alpha), then faded in by p.
void BlendMul(uint32_t* dst, const uint32_t* src, int n, uint32_t p) {
    for (int i = 0; i < n; ++i) {
        const uint32_t s = src[i];
        if (s == 0) continue;
        const uint32_t a = s >> 24;
        const uint32_t d = dst[i];
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const uint32_t dc = (d >> shift) & 255;
            const uint32_t t = Div255(dc * (255 - a + ((s >> shift) & 255)));
            const uint32_t o = p == 255 ? t : Div255(dc * (255 - p) + t * p);
            out |= o << shift;
        }
        dst[i] = out;
    }
}

void BlendSpan(uint32_t* dst, const uint32_t* src, int n) {
    const uint32_t p = static_cast<uint32_t>(Draw.blendParam);
    switch (Draw.blendMode) {
        case DX_BLENDMODE_ALPHA: BlendAlpha(dst, src, n, p); break;
        case DX_BLENDMODE_ADD: BlendAdd(dst, src, n, p); break;
        case DX_BLENDMODE_SUB: BlendSub(dst, src, n, p); break;
        case DX_BLENDMODE_MUL: BlendMul(dst, src, n, p); break;
        default: BlendNone(dst, src, n); break;
    }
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

int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
    int64_t q = n / d;
    if ((n % d != 0) && (n < 0)) --q;
    return q;
}
int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

// Narrows [lo, hi) to the steps i with min <= start + i * step < max.
void NarrowSpan(int64_t start, int64_t step, int64_t min, int64_t max, int64_t& lo, int64_t& hi) {
    if (step == 0) {
        if (start < min || start >= max) hi = lo;
        return;
    }
    if (step > 0) {
        lo = std::max(lo, CeilDiv(min - start, step));
        hi = std::min(hi, FloorDiv(max - 1 - start, step) + 1);
    } else {
        lo = std::max(lo, CeilDiv(start - (max - 1), -step));
        hi = std::min(hi, FloorDiv(start - min, -step) + 1);
    }
}

// Clockwise angle from 12 o'clock as a monotone value in [0, 4): a quarter turn per unit.
double PseudoAngle(double right, double up) {
    if (right >= 0 && up > 0) return right / (right + up);
    if (right > 0 && up <= 0) return 1 + (-up) / (right - up);
    if (right <= 0 && up < 0) return 2 + (-right) / (-right - up);
    return 3 + up / (up - right);
}

void SampleNearest(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const uint32_t* px, int stride) {
    for (int i = 0; i < n; ++i) {
        out[i] = px[(v >> 32) * stride + (u >> 32)];
        u += du;
        v += dv;
    }
}

inline uint32_t Lerp(uint32_t p, uint32_t q, uint32_t f) {
    return Compress((((Expand(p) * (256 - f)) + Expand(q) * f) >> 8) & kLanes);
}

// Premultiplied bilinear filtering at (u - 0.5, v - 0.5), weights in 1/256 steps,
// neighbours clamped to the drawable box so nothing bleeds in from outside it.
void SampleBilinear(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const uint32_t* px, int stride,
                    int bx1, int by1, int bx2, int by2) {
    u -= kOne / 2;
    v -= kOne / 2;
    for (int i = 0; i < n; ++i) {
        const int64_t iu = u >> 32, iv = v >> 32;
        const uint32_t fx = static_cast<uint32_t>(u >> 24) & 255, fy = static_cast<uint32_t>(v >> 24) & 255;
        const int64_t xa = std::clamp<int64_t>(iu, bx1, bx2 - 1), xb = std::clamp<int64_t>(iu + 1, bx1, bx2 - 1);
        const int64_t ya = std::clamp<int64_t>(iv, by1, by2 - 1), yb = std::clamp<int64_t>(iv + 1, by1, by2 - 1);
        const uint32_t* ra = px + ya * stride;
        const uint32_t* rb = px + yb * stride;
        const uint32_t top = Lerp(ra[xa], ra[xb], fx);
        const uint32_t bottom = Lerp(rb[xa], rb[xb], fx);
        out[i] = Lerp(top, bottom, fy);
        u += du;
        v += dv;
    }
}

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
    const int64_t boxU1 = g.boxX1 * kOne, boxU2 = g.boxX2 * kOne;
    const int64_t boxV1 = g.boxY1 * kOne, boxV2 = g.boxY2 * kOne;
    const bool bilinear = Draw.drawMode == DX_DRAWMODE_BILINEAR;
    GraphRecord* rule = Draw.blendGraph != -1 ? GraphTable.Get(Draw.blendGraph) : nullptr;
    const bool tint = !BrightIsWhite;
    const bool copyRows = g.opaque && !tint && !rule && !g.gauge && Draw.blendMode == DX_BLENDMODE_NOBLEND;
    const double dx0 = (px1 + 0.5) - g.x0;

    for (int py = py1; py < py2; ++py) {
        const double dy = (py + 0.5) - g.y0;
        const double u0 = g.a * dx0 + g.b * dy + g.pu;
        const double v0 = g.d * dx0 + g.e * dy + g.pv;
        if (std::fabs(u0) > 268435456.0 || std::fabs(v0) > 268435456.0) continue;
        const int64_t U = static_cast<int64_t>(std::floor(u0 * 4294967296.0));
        const int64_t V = static_cast<int64_t>(std::floor(v0 * 4294967296.0));
        int64_t lo = 0, hi = px2 - px1;
        NarrowSpan(U, du, boxU1, boxU2, lo, hi);
        NarrowSpan(V, dv, boxV1, boxV2, lo, hi);
        if (lo >= hi) continue;
        const int n = static_cast<int>(hi - lo);
        const int64_t u = U + lo * du, v = V + lo * dv;
        uint32_t* dst = BackScreenPixels + py * kScreenWidth + px1 + lo;

        // Unit steps along the row: texels come straight from one graph row, and a
        // bilinear draw whose weights are all zero is the nearest draw.
        const bool unitRow = du == kOne && dv == 0;
        const bool zeroWeights = ((u - kOne / 2) >> 24 & 255) == 0 && ((v - kOne / 2) >> 24 & 255) == 0;
        const uint32_t* src;
        if (unitRow && (!bilinear || zeroWeights)) {
            src = g.pixels + (v >> 32) * g.stride + (u >> 32);
            if (copyRows) {
                CopyOpaque(dst, src, n);
                continue;
            }
            if (tint || g.gauge) {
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
        if (tint) TintTexels(RowTexels, n);
        if (rule)
            BlendRuleSpan(dst, src, n, px1 + static_cast<int>(lo), py, rule);
        else
            BlendSpan(dst, src, n);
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
    g.pixels = useOwnAlpha ? rec->pixels.data() : rec->opaquePixels.data();
    g.stride = rec->width;
    g.opaque = !useOwnAlpha || rec->opaque;
    g.boxX1 = std::max(sx, 0);
    g.boxY1 = std::max(sy, 0);
    g.boxX2 = static_cast<int>(std::min<int64_t>(int64_t{sx} + sw, rec->width));
    g.boxY2 = static_cast<int>(std::min<int64_t>(int64_t{sy} + sh, rec->height));
    const double c = std::cos(angle), s = std::sin(angle);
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
    BlendSpan(dst, RowTexels, n);
}

uint32_t TintColour(uint32_t colour) {
    return (static_cast<uint32_t>(BrightTable[0][(colour >> 16) & 255]) << 16) |
           (static_cast<uint32_t>(BrightTable[1][(colour >> 8) & 255]) << 8) | BrightTable[2][colour & 255];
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
    const uint32_t r = (c >> 16) & 255, gg = (c >> 8) & 255, b = c & 255;
    const int64_t x1 = std::max<int64_t>(x, Draw.clipX1), x2 = std::min<int64_t>(int64_t{x} + width, Draw.clipX2);
    const int64_t y1 = std::max<int64_t>(y, Draw.clipY1), y2 = std::min<int64_t>(int64_t{y} + height, Draw.clipY2);
    if (x1 >= x2 || y1 >= y2) return;
    const int n = static_cast<int>(x2 - x1);
    for (int64_t py = y1; py < y2; ++py) {
        const uint8_t* cov = coverage + (py - y) * stride + (x1 - x);
        for (int i = 0; i < n; ++i) {
            const uint32_t a = cov[i];
            RowTexels[i] = a == 0 ? 0
                                  : (a << 24) | (Div255(r * a) << 16) | (Div255(gg * a) << 8) | Div255(b * a);
        }
        BlendSpan(BackScreenPixels + py * kScreenWidth + x1, RowTexels, n);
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
