// The renderer's per-pixel kernels. The arithmetic, per channel, with s the
// premultiplied (and tinted) texel, a its alpha, p the blend parameter, d the
// screen pixel, and every "/ 255" rounded to nearest:
//   tint          s = s * bright / 255
//   0 none, 1 alpha  A = a * p / 255 (a when p = 255);  d = (d (255 - A) + s p) / 255
//   2 add         d = min(255, d + s p / 255)
//   3 sub         d = max(0, d - s p / 255)
//   11 multiply   t = d (255 - a + s) / 255;  d = (d (255 - p) + t p) / 255
// The SSE2 kernels and the portable ones compute exactly the same integers.
#include "platform/draw_pixels.h"

#include <algorithm>
#include <cstring>

#include "platform/DxLib.h"
#include "platform/draw_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

uint8_t BrightTable[3][256];  // channel value x brightness / 255
bool BrightWhite = true;
alignas(16) uint16_t BrightLanes[8];  // B, G, R, 255 twice: the brightness as 16-bit lanes

}  // namespace

void RebuildBrightTable() {
    const int bright[3] = {Draw.brightB, Draw.brightG, Draw.brightR};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) BrightTable[c][v] = static_cast<uint8_t>(Div255(static_cast<uint32_t>(v * bright[c])));
    for (int i = 0; i < 8; ++i) BrightLanes[i] = static_cast<uint16_t>((i & 3) == 3 ? 255 : bright[i & 3]);
    BrightWhite = bright[0] == 255 && bright[1] == 255 && bright[2] == 255;
}

namespace {
// The renderer works before DxLib_Init (tests draw straight away).
const bool BrightTableReady = (RebuildBrightTable(), true);
}  // namespace

bool BrightIsWhite() { return BrightWhite; }

uint32_t TintColour(uint32_t rgb) {
    return (static_cast<uint32_t>(BrightTable[2][(rgb >> 16) & 255]) << 16) |
           (static_cast<uint32_t>(BrightTable[1][(rgb >> 8) & 255]) << 8) | BrightTable[0][rgb & 255];
}

void TintTexels(uint32_t* t, int n) {
    for (int i = 0; i < n; ++i) t[i] = (t[i] & 0xFF000000u) | TintColour(t[i]);
}

void SampleNearest(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const uint32_t* px, int stride) {
    if (dv == 0) {
        const uint32_t* row = px + (v >> 32) * stride;
        for (int i = 0; i < n; ++i) {
            out[i] = row[u >> 32];
            u += du;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        out[i] = px[(v >> 32) * stride + (u >> 32)];
        u += du;
        v += dv;
    }
}

#if defined(__SSE2__)

namespace {

inline __m128i Div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// Each pixel's alpha over its four lanes.
inline __m128i AlphaLanes(__m128i s16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF); }

// Two pixels' worth of 16-bit lanes through one mode.
template <int Mode, bool Full>
inline __m128i BlendHalf(__m128i s, __m128i d, __m128i p16) {
    const __m128i c255 = _mm_set1_epi16(255);
    if (Mode == DX_BLENDMODE_MUL) {
        const __m128i t = Div255x8(_mm_mullo_epi16(d, _mm_add_epi16(_mm_sub_epi16(c255, AlphaLanes(s)), s)));
        if (Full) return t;
        return Div255x8(_mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(c255, p16)), _mm_mullo_epi16(t, p16)));
    }
    if (Mode == DX_BLENDMODE_ADD || Mode == DX_BLENDMODE_SUB) return Div255x8(_mm_mullo_epi16(s, p16));
    // None and alpha.
    if (Full) return _mm_add_epi16(s, Div255x8(_mm_mullo_epi16(d, _mm_sub_epi16(c255, AlphaLanes(s)))));
    const __m128i a = Div255x8(_mm_mullo_epi16(AlphaLanes(s), p16));
    return Div255x8(_mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(c255, a)), _mm_mullo_epi16(s, p16)));
}

template <int Mode, bool Full, bool Tint>
inline __m128i Blend4(__m128i s, __m128i d, __m128i p16, __m128i bright) {
    const __m128i zero = _mm_setzero_si128();
    if ((Mode == DX_BLENDMODE_NOBLEND || Mode == DX_BLENDMODE_ALPHA) && Full && !Tint) {
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) == 0xFFFF) return s;
    }
    if ((Mode == DX_BLENDMODE_ADD || Mode == DX_BLENDMODE_SUB) && Full && !Tint)
        return Mode == DX_BLENDMODE_ADD ? _mm_adds_epu8(d, s) : _mm_subs_epu8(d, s);
    __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
    if (Tint) {
        sl = Div255x8(_mm_mullo_epi16(sl, bright));
        sh = Div255x8(_mm_mullo_epi16(sh, bright));
    }
    if (Mode == DX_BLENDMODE_ADD || Mode == DX_BLENDMODE_SUB) {
        const __m128i x = Full ? _mm_packus_epi16(sl, sh)
                               : _mm_packus_epi16(BlendHalf<Mode, Full>(sl, zero, p16), BlendHalf<Mode, Full>(sh, zero, p16));
        return Mode == DX_BLENDMODE_ADD ? _mm_adds_epu8(d, x) : _mm_subs_epu8(d, x);
    }
    const __m128i dl = _mm_unpacklo_epi8(d, zero), dh = _mm_unpackhi_epi8(d, zero);
    return _mm_packus_epi16(BlendHalf<Mode, Full>(sl, dl, p16), BlendHalf<Mode, Full>(sh, dh, p16));
}

template <int Mode, bool Full, bool Tint>
void BlendRow(uint32_t* dst, const uint32_t* src, int n, int p) {
    const __m128i p16 = _mm_set1_epi16(static_cast<int16_t>(p));
    const __m128i bright = _mm_load_si128(reinterpret_cast<const __m128i*>(BrightLanes));
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(d, _mm_and_si128(Blend4<Mode, Full, Tint>(s, _mm_loadu_si128(d), p16, bright), rgb));
    }
    // The last one to three pixels, one lane each (a copy loop would become a
    // library call).
    for (; i < n; ++i) {
        if (src[i] == 0) continue;
        const __m128i s = _mm_cvtsi32_si128(static_cast<int>(src[i]));
        const __m128i out = Blend4<Mode, Full, Tint>(s, _mm_cvtsi32_si128(static_cast<int>(dst[i])), p16, bright);
        dst[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(out)) & 0xFFFFFF;
    }
}


#if defined(__x86_64__) || defined(__i386__)
// The same kernels eight pixels at a time, for processors with AVX2 (chosen at
// run time; the build itself asks for no more than the baseline).
#define ZANTHIRA_AVX2 1
#include <immintrin.h>

#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

AVX2_INLINE __m256i Div255x16(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}
AVX2_INLINE __m256i AlphaLanes16(__m256i s16) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF); }

template <int Mode, bool Full>
AVX2_INLINE __m256i BlendHalf8(__m256i s, __m256i d, __m256i p16) {
    const __m256i c255 = _mm256_set1_epi16(255);
    if (Mode == DX_BLENDMODE_MUL) {
        const __m256i t = Div255x16(_mm256_mullo_epi16(d, _mm256_add_epi16(_mm256_sub_epi16(c255, AlphaLanes16(s)), s)));
        if (Full) return t;
        return Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(c255, p16)), _mm256_mullo_epi16(t, p16)));
    }
    if (Mode == DX_BLENDMODE_ADD || Mode == DX_BLENDMODE_SUB) return Div255x16(_mm256_mullo_epi16(s, p16));
    if (Full) return _mm256_add_epi16(s, Div255x16(_mm256_mullo_epi16(d, _mm256_sub_epi16(c255, AlphaLanes16(s)))));
    const __m256i a = Div255x16(_mm256_mullo_epi16(AlphaLanes16(s), p16));
    return Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(c255, a)), _mm256_mullo_epi16(s, p16)));
}

// Shortcut: opaque texels skip the arithmetic (which gives the same pixels);
// worth a branch only where runs of them are long.
template <int Mode, bool Full, bool Tint, bool Shortcut = true>
AVX2_INLINE __m256i Blend8(__m256i s, __m256i d, __m256i p16, __m256i bright) {
    const __m256i zero = _mm256_setzero_si256();
    if ((Mode == DX_BLENDMODE_NOBLEND || Mode == DX_BLENDMODE_ALPHA) && Full && !Tint && Shortcut) {
        const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), alpha)) == -1) return s;
    }
    if ((Mode == DX_BLENDMODE_ADD || Mode == DX_BLENDMODE_SUB) && Full && !Tint)
        return Mode == DX_BLENDMODE_ADD ? _mm256_adds_epu8(d, s) : _mm256_subs_epu8(d, s);
    __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
    if (Tint) {
        sl = Div255x16(_mm256_mullo_epi16(sl, bright));
        sh = Div255x16(_mm256_mullo_epi16(sh, bright));
    }
    if (Mode == DX_BLENDMODE_ADD || Mode == DX_BLENDMODE_SUB) {
        const __m256i x = Full ? _mm256_packus_epi16(sl, sh)
                               : _mm256_packus_epi16(BlendHalf8<Mode, Full>(sl, zero, p16), BlendHalf8<Mode, Full>(sh, zero, p16));
        return Mode == DX_BLENDMODE_ADD ? _mm256_adds_epu8(d, x) : _mm256_subs_epu8(d, x);
    }
    const __m256i dl = _mm256_unpacklo_epi8(d, zero), dh = _mm256_unpackhi_epi8(d, zero);
    return _mm256_packus_epi16(BlendHalf8<Mode, Full>(sl, dl, p16), BlendHalf8<Mode, Full>(sh, dh, p16));
}

template <int Mode, bool Full, bool Tint>
__attribute__((target("avx2"))) void BlendRowAvx2(uint32_t* dst, const uint32_t* src, int n, int p) {
    const __m256i p16 = _mm256_set1_epi16(static_cast<int16_t>(p));
    const __m256i bright = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(BrightLanes)));
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(s, s)) continue;
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(d, _mm256_and_si256(Blend8<Mode, Full, Tint>(s, _mm256_loadu_si256(d), p16, bright), rgb));
    }
    if (i < n) BlendRow<Mode, Full, Tint>(dst + i, src + i, n - i, p);
}

// Nearest texels gathered eight at a time and blended straight into the row,
// without a row buffer. The positions are the 32.32 sums SampleNearest steps
// through; lanes past a row's end fetch nothing and blend a clear texel, which
// leaves their pixels as they were.
template <int Mode, bool Full, bool Tint>
__attribute__((target("avx2"))) void SampleBlendNearestAvx2(const SampleRow* rows, int count, int64_t du, int64_t dv,
                                                            const uint32_t* px, int stride, SampleBox, int p) {
    const __m256i p16 = _mm256_set1_epi16(static_cast<int16_t>(p));
    const __m256i bright = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(BrightLanes)));
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i stride32 = _mm256_set1_epi32(stride);
    // Lanes hold pixels (0, 1, 4, 5) and (2, 3, 6, 7), so that the high halves of
    // the two registers interleave into pixels 0..7 in order.
    const __m256i stepUa = _mm256_setr_epi64x(0, du, 4 * du, 5 * du), stepUb = _mm256_setr_epi64x(2 * du, 3 * du, 6 * du, 7 * du);
    const __m256i stepVa = _mm256_setr_epi64x(0, dv, 4 * dv, 5 * dv), stepVb = _mm256_setr_epi64x(2 * dv, 3 * dv, 6 * dv, 7 * dv);
    const __m256i du8 = _mm256_set1_epi64x(du * 8), dv8 = _mm256_set1_epi64x(dv * 8);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int r = 0; r < count; ++r) {
        uint32_t* dst = rows[r].dst;
        const int n = rows[r].n;
        const __m256i u = _mm256_set1_epi64x(rows[r].u), v = _mm256_set1_epi64x(rows[r].v);
        __m256i ua = _mm256_add_epi64(u, stepUa), ub = _mm256_add_epi64(u, stepUb);
        __m256i va = _mm256_add_epi64(v, stepVa), vb = _mm256_add_epi64(v, stepVb);
        for (int i = 0; i < n; i += 8) {
            const __m256i iu = _mm256_castps_si256(
                _mm256_shuffle_ps(_mm256_castsi256_ps(ua), _mm256_castsi256_ps(ub), _MM_SHUFFLE(3, 1, 3, 1)));
            const __m256i iv = _mm256_castps_si256(
                _mm256_shuffle_ps(_mm256_castsi256_ps(va), _mm256_castsi256_ps(vb), _MM_SHUFFLE(3, 1, 3, 1)));
            const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(iv, stride32), iu);
            __m256i s;
            if (i + 8 <= n) {
                s = _mm256_i32gather_epi32(reinterpret_cast<const int*>(px), index, 4);
            } else {
                const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane);
                s = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(px), index, live, 4);
            }
            ua = _mm256_add_epi64(ua, du8);
            ub = _mm256_add_epi64(ub, du8);
            va = _mm256_add_epi64(va, dv8);
            vb = _mm256_add_epi64(vb, dv8);
            __m256i* d = reinterpret_cast<__m256i*>(dst + i);
            // Sampled rows change from clear to opaque texels too often for branches to pay.
            _mm256_storeu_si256(d, _mm256_and_si256(Blend8<Mode, Full, Tint, false>(s, _mm256_loadu_si256(d), p16, bright), rgb));
        }
    }
}

// (p (256 - f) + q f) >> 8 per 16-bit lane.
AVX2_INLINE __m256i LerpLanes16(__m256i p, __m256i q, __m256i wp, __m256i wq) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(p, wp), _mm256_mullo_epi16(q, wq)), 8);
}

// Filtered texels eight at a time, blended straight into the row: the same
// neighbours, weights and arithmetic as the one-texel filter, each pixel with
// its own weights. Neighbours are clamped to the box, so every fetch is inside
// the graph; lanes past a row's end blend a clear texel.
template <int Mode, bool Full, bool Tint>
__attribute__((target("avx2"))) void SampleBlendBilinearAvx2(const SampleRow* rows, int count, int64_t du, int64_t dv,
                                                             const uint32_t* px, int stride, SampleBox box, int p) {
    const __m256i p16 = _mm256_set1_epi16(static_cast<int16_t>(p));
    const __m256i bright = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(BrightLanes)));
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i stride32 = _mm256_set1_epi32(stride);
    const __m256i bx1 = _mm256_set1_epi32(box.x1), bx2 = _mm256_set1_epi32(box.x2 - 1);
    const __m256i by1 = _mm256_set1_epi32(box.y1), by2 = _mm256_set1_epi32(box.y2 - 1);
    const __m256i one = _mm256_set1_epi32(1), c256 = _mm256_set1_epi16(256), zero = _mm256_setzero_si256();
    const __m256i stepUa = _mm256_setr_epi64x(0, du, 4 * du, 5 * du), stepUb = _mm256_setr_epi64x(2 * du, 3 * du, 6 * du, 7 * du);
    const __m256i stepVa = _mm256_setr_epi64x(0, dv, 4 * dv, 5 * dv), stepVb = _mm256_setr_epi64x(2 * dv, 3 * dv, 6 * dv, 7 * dv);
    const __m256i du8 = _mm256_set1_epi64x(du * 8), dv8 = _mm256_set1_epi64x(dv * 8);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const int* base = reinterpret_cast<const int*>(px);
    for (int r = 0; r < count; ++r) {
        uint32_t* dst = rows[r].dst;
        const int n = rows[r].n;
        // The filter samples half a texel back.
        const __m256i u = _mm256_set1_epi64x(rows[r].u - (int64_t{1} << 31));
        const __m256i v = _mm256_set1_epi64x(rows[r].v - (int64_t{1} << 31));
        __m256i ua = _mm256_add_epi64(u, stepUa), ub = _mm256_add_epi64(u, stepUb);
        __m256i va = _mm256_add_epi64(v, stepVa), vb = _mm256_add_epi64(v, stepVb);
        for (int i = 0; i < n; i += 8) {
            const __m256 fa = _mm256_castsi256_ps(ua), fb = _mm256_castsi256_ps(ub);
            const __m256 ga = _mm256_castsi256_ps(va), gb = _mm256_castsi256_ps(vb);
            const __m256i iu = _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
            const __m256i iv = _mm256_castps_si256(_mm256_shuffle_ps(ga, gb, _MM_SHUFFLE(3, 1, 3, 1)));
            const __m256i fx = _mm256_srli_epi32(_mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))), 24);
            const __m256i fy = _mm256_srli_epi32(_mm256_castps_si256(_mm256_shuffle_ps(ga, gb, _MM_SHUFFLE(2, 0, 2, 0))), 24);
            ua = _mm256_add_epi64(ua, du8);
            ub = _mm256_add_epi64(ub, du8);
            va = _mm256_add_epi64(va, dv8);
            vb = _mm256_add_epi64(vb, dv8);
            const __m256i xa = _mm256_min_epi32(_mm256_max_epi32(iu, bx1), bx2);
            const __m256i xb = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(iu, one), bx1), bx2);
            const __m256i ra = _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(iv, by1), by2), stride32);
            const __m256i rb = _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(iv, one), by1), by2), stride32);
            const __m256i t00 = _mm256_i32gather_epi32(base, _mm256_add_epi32(ra, xa), 4);
            const __m256i t01 = _mm256_i32gather_epi32(base, _mm256_add_epi32(ra, xb), 4);
            const __m256i t10 = _mm256_i32gather_epi32(base, _mm256_add_epi32(rb, xa), 4);
            const __m256i t11 = _mm256_i32gather_epi32(base, _mm256_add_epi32(rb, xb), 4);
            // Each pixel's weights over its four channel lanes, in the unpacked order.
            const __m256i wx = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16)), wy = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
            const __m256i wxLo = _mm256_unpacklo_epi32(wx, wx), wxHi = _mm256_unpackhi_epi32(wx, wx);
            const __m256i wyLo = _mm256_unpacklo_epi32(wy, wy), wyHi = _mm256_unpackhi_epi32(wy, wy);
            const __m256i topLo = LerpLanes16(_mm256_unpacklo_epi8(t00, zero), _mm256_unpacklo_epi8(t01, zero),
                                              _mm256_sub_epi16(c256, wxLo), wxLo);
            const __m256i topHi = LerpLanes16(_mm256_unpackhi_epi8(t00, zero), _mm256_unpackhi_epi8(t01, zero),
                                              _mm256_sub_epi16(c256, wxHi), wxHi);
            const __m256i botLo = LerpLanes16(_mm256_unpacklo_epi8(t10, zero), _mm256_unpacklo_epi8(t11, zero),
                                              _mm256_sub_epi16(c256, wxLo), wxLo);
            const __m256i botHi = LerpLanes16(_mm256_unpackhi_epi8(t10, zero), _mm256_unpackhi_epi8(t11, zero),
                                              _mm256_sub_epi16(c256, wxHi), wxHi);
            __m256i s = _mm256_packus_epi16(LerpLanes16(topLo, botLo, _mm256_sub_epi16(c256, wyLo), wyLo),
                                            LerpLanes16(topHi, botHi, _mm256_sub_epi16(c256, wyHi), wyHi));
            if (i + 8 > n) s = _mm256_and_si256(s, _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane));
            __m256i* d = reinterpret_cast<__m256i*>(dst + i);
            _mm256_storeu_si256(d, _mm256_and_si256(Blend8<Mode, Full, Tint, false>(s, _mm256_loadu_si256(d), p16, bright), rgb));
        }
    }
}

// Text coverage in one colour, turned into premultiplied texels (as
// CoverageTexels makes them) and blended, eight pixels at a time; n is a
// multiple of eight.
template <int Mode, bool Full>
__attribute__((target("avx2"))) void CoverageBlendAvx2(uint32_t* dst, const uint8_t* coverage, int n, uint32_t rgb, int p) {
    const __m256i p16 = _mm256_set1_epi16(static_cast<int16_t>(p));
    const __m256i bright = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(BrightLanes)));
    const __m256i mask = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i colour = _mm256_broadcastsi128_si256(
        _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(rgb | 0xFF000000u)), _mm_setzero_si128()));
    for (int i = 0; i < n; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, coverage + i, 8);
        if (eight == 0) continue;
        const __m256i c = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(eight)));
        const __m256i w = _mm256_or_si256(c, _mm256_slli_epi32(c, 16));
        const __m256i lo = Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi32(w, w), colour));
        const __m256i hi = Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi32(w, w), colour));
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(
            d, _mm256_and_si256(Blend8<Mode, Full, false>(_mm256_packus_epi16(lo, hi), _mm256_loadu_si256(d), p16, bright), mask));
    }
}

const bool HasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

inline __m128i Unpack32(uint32_t a, uint32_t b) {
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b))),
                             _mm_setzero_si128());
}

}  // namespace

namespace {

// One filtered texel at (u, v), already moved back by half a texel.
inline uint32_t BilinearAt(int64_t u, int64_t v, const uint32_t* px, int stride, int bx1, int by1, int bx2, int by2) {
    const __m128i c256 = _mm_set1_epi16(256);
    const int64_t iu = u >> 32, iv = v >> 32;
    const int fx = static_cast<int>(u >> 24) & 255, fy = static_cast<int>(v >> 24) & 255;
    const int64_t xa = std::clamp<int64_t>(iu, bx1, bx2 - 1), xb = std::clamp<int64_t>(iu + 1, bx1, bx2 - 1);
    const int64_t ya = std::clamp<int64_t>(iv, by1, by2 - 1), yb = std::clamp<int64_t>(iv + 1, by1, by2 - 1);
    const uint32_t* ra = px + ya * stride;
    const uint32_t* rb = px + yb * stride;
    const __m128i fx16 = _mm_set1_epi16(static_cast<int16_t>(fx));
    const __m128i wx = _mm_unpacklo_epi64(_mm_sub_epi16(c256, fx16), fx16);
    __m128i top = _mm_mullo_epi16(Unpack32(ra[xa], ra[xb]), wx);
    __m128i bottom = _mm_mullo_epi16(Unpack32(rb[xa], rb[xb]), wx);
    top = _mm_srli_epi16(_mm_add_epi16(top, _mm_srli_si128(top, 8)), 8);
    bottom = _mm_srli_epi16(_mm_add_epi16(bottom, _mm_srli_si128(bottom, 8)), 8);
    const __m128i fy16 = _mm_set1_epi16(static_cast<int16_t>(fy));
    const __m128i mixed =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_sub_epi16(c256, fy16)), _mm_mullo_epi16(bottom, fy16)), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, mixed)));
}

// (p (256 - f) + q f) >> 8 per channel, for two pixels' worth of 16-bit lanes.
inline __m128i LerpLanes(__m128i p, __m128i q, __m128i wp, __m128i wq) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(p, wp), _mm_mullo_epi16(q, wq)), 8);
}

}  // namespace

#if defined(ZANTHIRA_AVX2)
// The unit-step filter's inner run eight pixels at a time: out[j] for j from i
// while j + 8 <= last, from texel rows ra and rb with constant weights.
// Returns where it stopped.
__attribute__((target("avx2"))) int LerpTexelRowsAvx2(uint32_t* out, int i, int last, const uint32_t* ra, const uint32_t* rb,
                                                      int fx, int fy) {
    const __m256i wx1 = _mm256_set1_epi16(static_cast<int16_t>(fx)), wx0 = _mm256_set1_epi16(static_cast<int16_t>(256 - fx));
    const __m256i wy1 = _mm256_set1_epi16(static_cast<int16_t>(fy)), wy0 = _mm256_set1_epi16(static_cast<int16_t>(256 - fy));
    const __m256i zero = _mm256_setzero_si256();
    for (; i + 8 <= last; i += 8) {
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ra + i));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ra + i + 1));
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rb + i));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rb + i + 1));
        const __m256i topLo = LerpLanes16(_mm256_unpacklo_epi8(a0, zero), _mm256_unpacklo_epi8(a1, zero), wx0, wx1);
        const __m256i topHi = LerpLanes16(_mm256_unpackhi_epi8(a0, zero), _mm256_unpackhi_epi8(a1, zero), wx0, wx1);
        const __m256i botLo = LerpLanes16(_mm256_unpacklo_epi8(b0, zero), _mm256_unpacklo_epi8(b1, zero), wx0, wx1);
        const __m256i botHi = LerpLanes16(_mm256_unpackhi_epi8(b0, zero), _mm256_unpackhi_epi8(b1, zero), wx0, wx1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_packus_epi16(LerpLanes16(topLo, botLo, wy0, wy1), LerpLanes16(topHi, botHi, wy0, wy1)));
    }
    return i;
}
#endif

void SampleBilinear(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const uint32_t* px, int stride,
                    int bx1, int by1, int bx2, int by2) {
    u -= int64_t{1} << 31;
    v -= int64_t{1} << 31;
    int i = 0;
    if (du == (int64_t{1} << 32) && dv == 0) {
        // A unit-step row: constant weights over consecutive texels. Away from the
        // box's edges, four pixels at a time with the same arithmetic.
        const int64_t iu = u >> 32;
        const int64_t first = std::clamp<int64_t>(bx1 - iu, 0, n);
        const int64_t last = std::clamp<int64_t>(bx2 - 1 - iu, first, n);
        for (; i < first; ++i) out[i] = BilinearAt(u + i * du, v, px, stride, bx1, by1, bx2, by2);
        const int64_t iv = v >> 32;
        const uint32_t* ra = px + std::clamp<int64_t>(iv, by1, by2 - 1) * stride + iu;
        const uint32_t* rb = px + std::clamp<int64_t>(iv + 1, by1, by2 - 1) * stride + iu;
        const int fx = static_cast<int>(u >> 24) & 255, fy = static_cast<int>(v >> 24) & 255;
        const __m128i wx1 = _mm_set1_epi16(static_cast<int16_t>(fx)), wx0 = _mm_set1_epi16(static_cast<int16_t>(256 - fx));
        const __m128i wy1 = _mm_set1_epi16(static_cast<int16_t>(fy)), wy0 = _mm_set1_epi16(static_cast<int16_t>(256 - fy));
        const __m128i zero = _mm_setzero_si128();
#if defined(ZANTHIRA_AVX2)
        if (HasAvx2) i = LerpTexelRowsAvx2(out, i, static_cast<int>(last), ra, rb, fx, fy);
#endif
        for (; i + 4 <= last; i += 4) {
            const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ra + i));
            const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ra + i + 1));
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rb + i));
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rb + i + 1));
            const __m128i topLo = LerpLanes(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(a1, zero), wx0, wx1);
            const __m128i topHi = LerpLanes(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(a1, zero), wx0, wx1);
            const __m128i botLo = LerpLanes(_mm_unpacklo_epi8(b0, zero), _mm_unpacklo_epi8(b1, zero), wx0, wx1);
            const __m128i botHi = LerpLanes(_mm_unpackhi_epi8(b0, zero), _mm_unpackhi_epi8(b1, zero), wx0, wx1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_packus_epi16(LerpLanes(topLo, botLo, wy0, wy1), LerpLanes(topHi, botHi, wy0, wy1)));
        }
    }
    for (; i < n; ++i) out[i] = BilinearAt(u + i * du, v + i * dv, px, stride, bx1, by1, bx2, by2);
}

void CoverageTexels(uint32_t* out, const uint8_t* coverage, int n, uint32_t rgb) {
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(rgb | 0xFF000000u)), _mm_setzero_si128());
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t four;
        std::memcpy(&four, coverage + i, 4);
        if (four == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_setzero_si128());
            continue;
        }
        __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), _mm_setzero_si128());
        c = _mm_unpacklo_epi16(c, c);
        const __m128i lo = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi32(c, c), colour));
        const __m128i hi = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi32(c, c), colour));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < n; ++i) {
        const uint32_t a = coverage[i];
        out[i] = (a << 24) | (Div255(((rgb >> 16) & 255) * a) << 16) | (Div255(((rgb >> 8) & 255) * a) << 8) |
                 Div255((rgb & 255) * a);
    }
}

#else  // portable kernels: four 16-bit lanes in a 64-bit word

namespace {

constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;

// 0xAARRGGBB as four 16-bit lanes (B, R, G, A from the bottom).
inline uint64_t Expand(uint32_t x) { return (x & 0x00FF00FFu) | (static_cast<uint64_t>(x & 0xFF00FF00u) << 24); }
inline uint32_t Compress(uint64_t x) {
    return static_cast<uint32_t>(x & 0x00FF00FFu) | static_cast<uint32_t>((x >> 24) & 0xFF00FF00u);
}
inline uint64_t Div255Lanes(uint64_t x) {
    x += 0x0080008000800080ull;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

template <int Mode, bool Full, bool Tint>
void BlendRow(uint32_t* dst, const uint32_t* src, int n, int pi) {
    const uint64_t p = static_cast<uint64_t>(pi);
    for (int i = 0; i < n; ++i) {
        uint32_t s = src[i];
        if (s == 0) continue;
        if (Tint) s = (s & 0xFF000000u) | TintColour(s);
        const uint64_t a = s >> 24;
        const uint64_t sx = Expand(s), dx = Expand(dst[i]);
        uint64_t out;
        if (Mode == DX_BLENDMODE_ADD || Mode == DX_BLENDMODE_SUB) {
            const uint64_t x = Full ? sx : Div255Lanes(sx * p);
            if (Mode == DX_BLENDMODE_ADD) {
                out = dx + x;
                out = (out | (((out >> 8) & 0x0001000100010001ull) * 0xFF)) & kLanes;
            } else {
                out = dx + 0x0100010001000100ull - x;
                out &= ((out >> 8) & 0x0001000100010001ull) * 0xFF;
            }
        } else if (Mode == DX_BLENDMODE_MUL) {
            uint32_t o = 0;
            const uint32_t d = dst[i];
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t dc = (d >> shift) & 255;
                const uint32_t t = Div255(dc * (255 - static_cast<uint32_t>(a) + ((s >> shift) & 255)));
                o |= (Full ? t : Div255(dc * (255 - pi) + t * pi)) << shift;
            }
            dst[i] = o;
            continue;
        } else if (Full) {
            out = sx + Div255Lanes(dx * (255 - a));
        } else {
            out = Div255Lanes(dx * (255 - Div255(static_cast<uint32_t>(a * p))) + sx * p);
        }
        dst[i] = Compress(out) & 0xFFFFFF;
    }
}

inline uint32_t Lerp(uint32_t p, uint32_t q, uint32_t f) {
    return Compress((((Expand(p) * (256 - f)) + Expand(q) * f) >> 8) & kLanes);
}

}  // namespace

void SampleBilinear(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const uint32_t* px, int stride,
                    int bx1, int by1, int bx2, int by2) {
    u -= int64_t{1} << 31;
    v -= int64_t{1} << 31;
    for (int i = 0; i < n; ++i) {
        const int64_t iu = u >> 32, iv = v >> 32;
        const uint32_t fx = static_cast<uint32_t>(u >> 24) & 255, fy = static_cast<uint32_t>(v >> 24) & 255;
        const int64_t xa = std::clamp<int64_t>(iu, bx1, bx2 - 1), xb = std::clamp<int64_t>(iu + 1, bx1, bx2 - 1);
        const int64_t ya = std::clamp<int64_t>(iv, by1, by2 - 1), yb = std::clamp<int64_t>(iv + 1, by1, by2 - 1);
        const uint32_t* ra = px + ya * stride;
        const uint32_t* rb = px + yb * stride;
        out[i] = Lerp(Lerp(ra[xa], ra[xb], fx), Lerp(rb[xa], rb[xb], fx), fy);
        u += du;
        v += dv;
    }
}

void CoverageTexels(uint32_t* out, const uint8_t* coverage, int n, uint32_t rgb) {
    for (int i = 0; i < n; ++i) {
        const uint32_t a = coverage[i];
        out[i] = (a << 24) | (Div255(((rgb >> 16) & 255) * a) << 16) | (Div255(((rgb >> 8) & 255) * a) << 8) |
                 Div255((rgb & 255) * a);
    }
}

#endif

namespace {

template <int Mode>
BlendRowFunction ChooseForMode(int p, bool tint) {
#if defined(ZANTHIRA_AVX2)
    if (HasAvx2) {
        if (p == 255) return tint ? BlendRowAvx2<Mode, true, true> : BlendRowAvx2<Mode, true, false>;
        return tint ? BlendRowAvx2<Mode, false, true> : BlendRowAvx2<Mode, false, false>;
    }
#endif
    if (p == 255) return tint ? BlendRow<Mode, true, true> : BlendRow<Mode, true, false>;
    return tint ? BlendRow<Mode, false, true> : BlendRow<Mode, false, false>;
}

#if defined(ZANTHIRA_AVX2)
template <int Mode, bool Full, bool Tint>
SampleBlendFunction SampleBlendKernel(bool bilinear) {
    return bilinear ? SampleBlendBilinearAvx2<Mode, Full, Tint> : SampleBlendNearestAvx2<Mode, Full, Tint>;
}
template <int Mode>
SampleBlendFunction ChooseSampleForMode(int p, bool bilinear, bool tint) {
    if (p == 255) return tint ? SampleBlendKernel<Mode, true, true>(bilinear) : SampleBlendKernel<Mode, true, false>(bilinear);
    return tint ? SampleBlendKernel<Mode, false, true>(bilinear) : SampleBlendKernel<Mode, false, false>(bilinear);
}
#endif

}  // namespace

SampleBlendFunction ChooseSampleBlend(bool bilinear, bool tint) {
#if defined(ZANTHIRA_AVX2)
    if (!HasAvx2) return nullptr;
    const int p = Draw.blendParam;
    switch (Draw.blendMode) {
        case DX_BLENDMODE_ALPHA: return ChooseSampleForMode<DX_BLENDMODE_ALPHA>(p, bilinear, tint);
        case DX_BLENDMODE_ADD: return ChooseSampleForMode<DX_BLENDMODE_ADD>(p, bilinear, tint);
        case DX_BLENDMODE_SUB: return ChooseSampleForMode<DX_BLENDMODE_SUB>(p, bilinear, tint);
        case DX_BLENDMODE_MUL: return ChooseSampleForMode<DX_BLENDMODE_MUL>(p, bilinear, tint);
        default: return ChooseSampleForMode<DX_BLENDMODE_NOBLEND>(255, bilinear, tint);
    }
#else
    (void)bilinear;
    (void)tint;
    return nullptr;
#endif
}

CoverageBlendFunction ChooseCoverageBlend() {
#if defined(ZANTHIRA_AVX2)
    if (!HasAvx2) return nullptr;
    const bool full = Draw.blendParam == 255;
    switch (Draw.blendMode) {
        case DX_BLENDMODE_ALPHA: return full ? CoverageBlendAvx2<DX_BLENDMODE_ALPHA, true> : CoverageBlendAvx2<DX_BLENDMODE_ALPHA, false>;
        case DX_BLENDMODE_ADD: return full ? CoverageBlendAvx2<DX_BLENDMODE_ADD, true> : CoverageBlendAvx2<DX_BLENDMODE_ADD, false>;
        case DX_BLENDMODE_SUB: return full ? CoverageBlendAvx2<DX_BLENDMODE_SUB, true> : CoverageBlendAvx2<DX_BLENDMODE_SUB, false>;
        case DX_BLENDMODE_MUL: return full ? CoverageBlendAvx2<DX_BLENDMODE_MUL, true> : CoverageBlendAvx2<DX_BLENDMODE_MUL, false>;
        default: return CoverageBlendAvx2<DX_BLENDMODE_NOBLEND, true>;
    }
#else
    return nullptr;
#endif
}

BlendRowFunction ChooseBlendRow(bool tint) {
    const int p = Draw.blendParam;
    switch (Draw.blendMode) {
        case DX_BLENDMODE_ALPHA: return ChooseForMode<DX_BLENDMODE_ALPHA>(p, tint);
        case DX_BLENDMODE_ADD: return ChooseForMode<DX_BLENDMODE_ADD>(p, tint);
        case DX_BLENDMODE_SUB: return ChooseForMode<DX_BLENDMODE_SUB>(p, tint);
        case DX_BLENDMODE_MUL: return ChooseForMode<DX_BLENDMODE_MUL>(p, tint);
        default: return ChooseForMode<DX_BLENDMODE_NOBLEND>(255, tint);
    }
}

void BlendSpan(uint32_t* dst, const uint32_t* src, int n, bool tint) {
    ChooseBlendRow(tint)(dst, src, n, Draw.blendMode == DX_BLENDMODE_NOBLEND ? 255 : Draw.blendParam);
}

}  // namespace platform
