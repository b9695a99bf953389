// The renderer's AVX2 level: eight pixels at a time, texels gathered and
// blended in one pass, chosen at run time on processors that have it (the
// build asks for no more than the baseline, so only these functions carry the
// AVX2 target). Same integers as the plain level.
#include <algorithm>
#include <cstring>

#include "platform/DxLib.h"
#include "platform/draw_internal.h"
#include "platform/draw_kernels.h"

#if defined(__SSE2__)
#include <immintrin.h>

#include "platform/draw_pixels_sse2.h"

#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
// The same for a lambda's body, which takes no attributes from its enclosing kernel.
#define AVX2_LAMBDA __attribute__((target("avx2"), always_inline))

namespace platform {

namespace {

// As Div255x8: (x + 128) 257 / 65536.
AVX2_INLINE __m256i Div255x16(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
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

template <int Mode, bool Full, bool Tint>
AVX2_INLINE __m256i BlendLanes8(__m256i sl, __m256i sh, __m256i d, __m256i p16, __m256i bright);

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
    return BlendLanes8<Mode, Full, Tint>(_mm256_unpacklo_epi8(s, zero), _mm256_unpackhi_epi8(s, zero), d, p16, bright);
}

// Blend8 on texels already widened to 16-bit lanes (the unpacked low and high
// halves), as a filter leaves them.
template <int Mode, bool Full, bool Tint>
AVX2_INLINE __m256i BlendLanes8(__m256i sl, __m256i sh, __m256i d, __m256i p16, __m256i bright) {
    const __m256i zero = _mm256_setzero_si256();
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
    if (Mode == DX_BLENDMODE_ALPHA && !Full) {
        // Opaque texels (the brightness keeps alpha): a p / 255 is p itself.
        const __m256i alpha = _mm256_set1_epi64x(0x00FF000000000000);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_and_si256(_mm256_and_si256(sl, sh), alpha), alpha)) == -1) {
            const __m256i q16 = _mm256_sub_epi16(_mm256_set1_epi16(255), p16);
            return _mm256_packus_epi16(Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(dl, q16), _mm256_mullo_epi16(sl, p16))),
                                       Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(dh, q16), _mm256_mullo_epi16(sh, p16))));
        }
    }
    return _mm256_packus_epi16(BlendHalf8<Mode, Full>(sl, dl, p16), BlendHalf8<Mode, Full>(sh, dh, p16));
}

// Pixels no texel can change under the mode: white under add, black under
// subtract and multiply (each saturates or multiplies to itself, whatever the
// texel, parameter or brightness). A busy frame's additive piles leave much of
// the screen white.
template <int Mode>
AVX2_INLINE bool Settled8(__m256i d) {
    if (Mode == DX_BLENDMODE_ADD) {
        const __m256i white = _mm256_set1_epi32(0x00FFFFFF);
        return _mm256_movemask_epi8(_mm256_cmpeq_epi32(d, white)) == -1;
    }
    if (Mode == DX_BLENDMODE_SUB || Mode == DX_BLENDMODE_MUL) return _mm256_testz_si256(d, d);
    return false;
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
        const __m256i old = _mm256_loadu_si256(d);
        if (Settled8<Mode>(old)) continue;
        _mm256_storeu_si256(d, _mm256_and_si256(Blend8<Mode, Full, Tint>(s, old, p16, bright), rgb));
    }
    if (i < n) BlendRowSse2<Mode, Full, Tint>(dst + i, src + i, n - i, p);
}

// Eight texels by index. Plain loads beat the gather instruction.
AVX2_INLINE __m256i Fetch8(const uint32_t* px, __m256i index) {
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    __m128i lo = _mm_cvtsi32_si128(static_cast<int>(px[at[0]]));
    __m128i hi = _mm_cvtsi32_si128(static_cast<int>(px[at[4]]));
    lo = _mm_insert_epi32(lo, static_cast<int>(px[at[1]]), 1);
    hi = _mm_insert_epi32(hi, static_cast<int>(px[at[5]]), 1);
    lo = _mm_insert_epi32(lo, static_cast<int>(px[at[2]]), 2);
    hi = _mm_insert_epi32(hi, static_cast<int>(px[at[6]]), 2);
    lo = _mm_insert_epi32(lo, static_cast<int>(px[at[3]]), 3);
    hi = _mm_insert_epi32(hi, static_cast<int>(px[at[7]]), 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// Nearest texels gathered eight at a time and blended straight into the row,
// without a row buffer. The positions are the 32.32 sums SampleNearest steps
// through; lanes past a row's end fetch nothing and blend a clear texel, which
// leaves their pixels as they were.
template <int Mode, bool Full, bool Tint>
__attribute__((target("avx2"))) void SampleBlendNearestAvx2(const SampleRow* rows, int count, int64_t du, int64_t dv,
                                                            const uint32_t* px, int stride, SampleBox box, int p) {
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
    // Eight pixels whose texels all lie in clear tiles are left alone: the points
    // of eight steps lie in the rectangle of the first's and the last's tiles
    // (clamped into the box, which holds every live point).
    const int32_t* sums = box.solidSums;
    const int across = SolidTilesAcross(stride) + 1;  // the graph's width
    const int64_t du7 = 7 * du, dv7 = 7 * dv;
    auto tile = [](int64_t point, int first, int last) {
        return static_cast<int>(std::clamp<int64_t>(point, first, last)) >> kSolidTileShift;
    };
    for (int r = 0; r < count; ++r) {
        uint32_t* dst = rows[r].dst;
        const int n = rows[r].n;
        const __m256i u = _mm256_set1_epi64x(rows[r].u), v = _mm256_set1_epi64x(rows[r].v);
        __m256i ua = _mm256_add_epi64(u, stepUa), ub = _mm256_add_epi64(u, stepUb);
        __m256i va = _mm256_add_epi64(v, stepVa), vb = _mm256_add_epi64(v, stepVb);
        int64_t su = rows[r].u, sv = rows[r].v;
        for (int i = 0; i < n; i += 8) {
            __m256i* d = reinterpret_cast<__m256i*>(dst + i);
            const __m256i old = _mm256_loadu_si256(d);
            bool skip = Settled8<Mode>(old);
            if (sums) {
                if (!skip) {
                    const int x1 = tile(su >> 32, box.x1, box.x2 - 1), x2 = tile((su + du7) >> 32, box.x1, box.x2 - 1);
                    const int y1 = tile(sv >> 32, box.y1, box.y2 - 1), y2 = tile((sv + dv7) >> 32, box.y1, box.y2 - 1);
                    skip = TilesAllClear(sums, across, x1, x2, y1, y2);
                }
                su += 8 * du;
                sv += 8 * dv;
            }
            if (skip) {
                ua = _mm256_add_epi64(ua, du8);
                ub = _mm256_add_epi64(ub, du8);
                va = _mm256_add_epi64(va, dv8);
                vb = _mm256_add_epi64(vb, dv8);
                continue;
            }
            const __m256i iu = _mm256_castps_si256(
                _mm256_shuffle_ps(_mm256_castsi256_ps(ua), _mm256_castsi256_ps(ub), _MM_SHUFFLE(3, 1, 3, 1)));
            const __m256i iv = _mm256_castps_si256(
                _mm256_shuffle_ps(_mm256_castsi256_ps(va), _mm256_castsi256_ps(vb), _MM_SHUFFLE(3, 1, 3, 1)));
            const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(iv, stride32), iu);
            __m256i s;
            if (i + 8 <= n) {
                s = Fetch8(px, index);
            } else {
                const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane);
                s = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(px), index, live, 4);
            }
            ua = _mm256_add_epi64(ua, du8);
            ub = _mm256_add_epi64(ub, du8);
            va = _mm256_add_epi64(va, dv8);
            vb = _mm256_add_epi64(vb, dv8);
            // Sampled rows change from clear to opaque texels too often for branches to pay.
            _mm256_storeu_si256(d, _mm256_and_si256(Blend8<Mode, Full, Tint, false>(s, old, p16, bright), rgb));
        }
    }
}

// Eight pixels' texel positions: the whole parts of u and v and the top eight bits
// of their fractions.
struct SampleGroup {
    __m256i iu, iv, fx, fy;
};

// The walk both bilinear kernels share: every row eight pixels at a time, u and v
// stepping in 32.32 fixed point from half a texel back (where the filter samples);
// groups the blend has already settled are stepped over. filter(d, old, i, n, group)
// blends one group into d, whose present pixels are old.
template <int Mode, typename Filter>
AVX2_INLINE void ForEachSampleGroup(const SampleRow* rows, int count, int64_t du, int64_t dv, Filter filter) {
    const __m256i stepUa = _mm256_setr_epi64x(0, du, 4 * du, 5 * du), stepUb = _mm256_setr_epi64x(2 * du, 3 * du, 6 * du, 7 * du);
    const __m256i stepVa = _mm256_setr_epi64x(0, dv, 4 * dv, 5 * dv), stepVb = _mm256_setr_epi64x(2 * dv, 3 * dv, 6 * dv, 7 * dv);
    const __m256i du8 = _mm256_set1_epi64x(du * 8), dv8 = _mm256_set1_epi64x(dv * 8);
    for (int r = 0; r < count; ++r) {
        uint32_t* dst = rows[r].dst;
        const int n = rows[r].n;
        const __m256i u = _mm256_set1_epi64x(rows[r].u - (int64_t{1} << 31));
        const __m256i v = _mm256_set1_epi64x(rows[r].v - (int64_t{1} << 31));
        __m256i ua = _mm256_add_epi64(u, stepUa), ub = _mm256_add_epi64(u, stepUb);
        __m256i va = _mm256_add_epi64(v, stepVa), vb = _mm256_add_epi64(v, stepVb);
        for (int i = 0; i < n; i += 8) {
            __m256i* d = reinterpret_cast<__m256i*>(dst + i);
            const __m256i old = _mm256_loadu_si256(d);
            if (Settled8<Mode>(old)) {
                ua = _mm256_add_epi64(ua, du8);
                ub = _mm256_add_epi64(ub, du8);
                va = _mm256_add_epi64(va, dv8);
                vb = _mm256_add_epi64(vb, dv8);
                continue;
            }
            const __m256 fa = _mm256_castsi256_ps(ua), fb = _mm256_castsi256_ps(ub);
            const __m256 ga = _mm256_castsi256_ps(va), gb = _mm256_castsi256_ps(vb);
            SampleGroup g;
            g.iu = _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
            g.iv = _mm256_castps_si256(_mm256_shuffle_ps(ga, gb, _MM_SHUFFLE(3, 1, 3, 1)));
            g.fx = _mm256_srli_epi32(_mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))), 24);
            g.fy = _mm256_srli_epi32(_mm256_castps_si256(_mm256_shuffle_ps(ga, gb, _MM_SHUFFLE(2, 0, 2, 0))), 24);
            ua = _mm256_add_epi64(ua, du8);
            ub = _mm256_add_epi64(ub, du8);
            va = _mm256_add_epi64(va, dv8);
            vb = _mm256_add_epi64(vb, dv8);
            filter(d, old, i, n, g);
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
// the graph; lanes past a row's end blend a clear texel. This form fetches
// each texel alone; it serves boxes one texel wide or high.
template <int Mode, bool Full, bool Tint>
__attribute__((target("avx2"))) void SampleBlendBilinearNarrowAvx2(const SampleRow* rows, int count, int64_t du, int64_t dv,
                                                                   const uint32_t* px, int stride, SampleBox box, int p) {
    const __m256i p16 = _mm256_set1_epi16(static_cast<int16_t>(p));
    const __m256i bright = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(BrightLanes)));
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i stride32 = _mm256_set1_epi32(stride);
    const __m256i bx1 = _mm256_set1_epi32(box.x1), bx2 = _mm256_set1_epi32(box.x2 - 1);
    const __m256i by1 = _mm256_set1_epi32(box.y1), by2 = _mm256_set1_epi32(box.y2 - 1);
    const __m256i one = _mm256_set1_epi32(1), c256 = _mm256_set1_epi16(256), zero = _mm256_setzero_si256();
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const int* base = reinterpret_cast<const int*>(px);
    ForEachSampleGroup<Mode>(rows, count, du, dv, [&](__m256i* d, __m256i old, int i, int n, SampleGroup g) AVX2_LAMBDA {
        const auto [iu, iv, fx, fy] = g;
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
        _mm256_storeu_si256(d, _mm256_and_si256(Blend8<Mode, Full, Tint, false>(s, old, p16, bright), rgb));
    });
}

// Four pixels' texel pairs (two texels side by side from each index): a and b
// in the low half, c and d in the high. Plain loads beat the gather
// instruction here.
AVX2_INLINE __m256 Pairs(const uint32_t* base, int32_t a, int32_t b, int32_t c, int32_t d) {
    const __m128d lo = _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + a))),
                                    reinterpret_cast<const double*>(base + b));
    const __m128d hi = _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + c))),
                                    reinterpret_cast<const double*>(base + d));
    return _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1));
}

// (p (256 - f) + q f) >> 8 per 16-bit lane as p + floor((q - p) f / 256), from
// w = 2f (0 to 512): the high half of (q - p) 128 times 2f. One product instead
// of two, the same integers.
AVX2_INLINE __m256i StepLanes16(__m256i p, __m256i q, __m256i w) {
    return _mm256_add_epi16(p, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(q, p), 7), w));
}

// The filter eight pixels at a time with each pixel's two texels of a row
// fetched as one 64-bit pair. A pair starts at the neighbour clamped to
// [x1, x2 - 2], so both its texels lie inside the box; where clamping made the
// two neighbours one texel, the weight picks it whole (0 for the pair's first,
// 256 for its second), which gives the same integers as lerping a texel with
// itself. Rows likewise, the bottom row one stride below the top.
template <int Mode, bool Full, bool Tint>
__attribute__((target("avx2"))) void SampleBlendBilinearAvx2(const SampleRow* rows, int count, int64_t du, int64_t dv,
                                                             const uint32_t* px, int stride, SampleBox box, int p) {
    if (box.x2 - box.x1 < 2 || box.y2 - box.y1 < 2) {
        SampleBlendBilinearNarrowAvx2<Mode, Full, Tint>(rows, count, du, dv, px, stride, box, p);
        return;
    }
    const __m256i p16 = _mm256_set1_epi16(static_cast<int16_t>(p));
    const __m256i bright = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(BrightLanes)));
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i stride32 = _mm256_set1_epi32(stride);
    const __m256i ex1 = _mm256_set1_epi32(box.x1), ex2 = _mm256_set1_epi32(box.x2 - 2);
    const __m256i ey1 = _mm256_set1_epi32(box.y1), ey2 = _mm256_set1_epi32(box.y2 - 2);
    const __m256i w256 = _mm256_set1_epi32(256), zero = _mm256_setzero_si256();
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    ForEachSampleGroup<Mode>(rows, count, du, dv, [&](__m256i* d, __m256i old, int i, int n, SampleGroup g) AVX2_LAMBDA {
        auto [iu, iv, fx, fy] = g;
        const __m256i highX = _mm256_cmpgt_epi32(iu, ex2), highY = _mm256_cmpgt_epi32(iv, ey2);
        const __m256i clampedX = _mm256_or_si256(_mm256_cmpgt_epi32(ex1, iu), highX);
        const __m256i clampedY = _mm256_or_si256(_mm256_cmpgt_epi32(ey1, iv), highY);
        fx = _mm256_or_si256(_mm256_andnot_si256(clampedX, fx), _mm256_and_si256(highX, w256));
        fy = _mm256_or_si256(_mm256_andnot_si256(clampedY, fy), _mm256_and_si256(highY, w256));
        const __m256i ex = _mm256_min_epi32(_mm256_max_epi32(iu, ex1), ex2);
        const __m256i ey = _mm256_min_epi32(_mm256_max_epi32(iv, ey1), ey2);
        const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(ey, stride32), ex);
        // Pixels (0, 1, 4, 5) and (2, 3, 6, 7), so that the pairs' halves
        // interleave back into pixels 0..7 in order.
        alignas(32) int32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
        const __m256 topA = Pairs(px, at[0], at[1], at[4], at[5]);
        const __m256 topB = Pairs(px, at[2], at[3], at[6], at[7]);
        const __m256 bottomA = Pairs(px + stride, at[0], at[1], at[4], at[5]);
        const __m256 bottomB = Pairs(px + stride, at[2], at[3], at[6], at[7]);
        const __m256i t00 = _mm256_castps_si256(_mm256_shuffle_ps(topA, topB, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m256i t01 = _mm256_castps_si256(_mm256_shuffle_ps(topA, topB, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m256i t10 = _mm256_castps_si256(_mm256_shuffle_ps(bottomA, bottomB, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m256i t11 = _mm256_castps_si256(_mm256_shuffle_ps(bottomA, bottomB, _MM_SHUFFLE(3, 1, 3, 1)));
        // Each pixel's doubled weights over its four channel lanes, in the unpacked order.
        fx = _mm256_slli_epi32(fx, 1);
        fy = _mm256_slli_epi32(fy, 1);
        const __m256i wx = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16)), wy = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
        const __m256i wxLo = _mm256_unpacklo_epi32(wx, wx), wxHi = _mm256_unpackhi_epi32(wx, wx);
        const __m256i wyLo = _mm256_unpacklo_epi32(wy, wy), wyHi = _mm256_unpackhi_epi32(wy, wy);
        const __m256i topLo = StepLanes16(_mm256_unpacklo_epi8(t00, zero), _mm256_unpacklo_epi8(t01, zero), wxLo);
        const __m256i topHi = StepLanes16(_mm256_unpackhi_epi8(t00, zero), _mm256_unpackhi_epi8(t01, zero), wxHi);
        const __m256i botLo = StepLanes16(_mm256_unpacklo_epi8(t10, zero), _mm256_unpacklo_epi8(t11, zero), wxLo);
        const __m256i botHi = StepLanes16(_mm256_unpackhi_epi8(t10, zero), _mm256_unpackhi_epi8(t11, zero), wxHi);
        // The filtered texels stay in 16-bit lanes for the blend (packing and
        // widening again would give the same values).
        __m256i sl = StepLanes16(topLo, botLo, wyLo);
        __m256i sh = StepLanes16(topHi, botHi, wyHi);
        if (i + 8 > n) {
            const __m256i s = _mm256_and_si256(_mm256_packus_epi16(sl, sh), _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane));
            sl = _mm256_unpacklo_epi8(s, zero);
            sh = _mm256_unpackhi_epi8(s, zero);
        }
        _mm256_storeu_si256(d, _mm256_and_si256(BlendLanes8<Mode, Full, Tint>(sl, sh, old, p16, bright), rgb));
    });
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

struct Avx2Rows {
    template <int Mode, bool Full, bool Tint>
    static constexpr BlendRowFunction Row = BlendRowAvx2<Mode, Full, Tint>;
};

BlendRowFunction ChooseBlendRowAvx2(int mode, int p, bool tint) { return ChooseBlendRowOf<Avx2Rows>(mode, p, tint); }

template <int Mode, bool Full, bool Tint>
SampleBlendFunction SampleBlendKernel(bool bilinear) {
    return bilinear ? SampleBlendBilinearAvx2<Mode, Full, Tint> : SampleBlendNearestAvx2<Mode, Full, Tint>;
}
template <int Mode>
SampleBlendFunction ChooseSampleForMode(int p, bool bilinear, bool tint) {
    if (p == 255) return tint ? SampleBlendKernel<Mode, true, true>(bilinear) : SampleBlendKernel<Mode, true, false>(bilinear);
    return tint ? SampleBlendKernel<Mode, false, true>(bilinear) : SampleBlendKernel<Mode, false, false>(bilinear);
}

SampleBlendFunction ChooseSampleBlendAvx2(int mode, int p, bool bilinear, bool tint) {
    switch (mode) {
        case DX_BLENDMODE_ALPHA: return ChooseSampleForMode<DX_BLENDMODE_ALPHA>(p, bilinear, tint);
        case DX_BLENDMODE_ADD: return ChooseSampleForMode<DX_BLENDMODE_ADD>(p, bilinear, tint);
        case DX_BLENDMODE_SUB: return ChooseSampleForMode<DX_BLENDMODE_SUB>(p, bilinear, tint);
        case DX_BLENDMODE_MUL: return ChooseSampleForMode<DX_BLENDMODE_MUL>(p, bilinear, tint);
        default: return ChooseSampleForMode<DX_BLENDMODE_NOBLEND>(255, bilinear, tint);
    }
}

CoverageBlendFunction ChooseCoverageBlendAvx2(int mode, int p) {
    const bool full = p == 255;
    switch (mode) {
        case DX_BLENDMODE_ALPHA: return full ? CoverageBlendAvx2<DX_BLENDMODE_ALPHA, true> : CoverageBlendAvx2<DX_BLENDMODE_ALPHA, false>;
        case DX_BLENDMODE_ADD: return full ? CoverageBlendAvx2<DX_BLENDMODE_ADD, true> : CoverageBlendAvx2<DX_BLENDMODE_ADD, false>;
        case DX_BLENDMODE_SUB: return full ? CoverageBlendAvx2<DX_BLENDMODE_SUB, true> : CoverageBlendAvx2<DX_BLENDMODE_SUB, false>;
        case DX_BLENDMODE_MUL: return full ? CoverageBlendAvx2<DX_BLENDMODE_MUL, true> : CoverageBlendAvx2<DX_BLENDMODE_MUL, false>;
        default: return CoverageBlendAvx2<DX_BLENDMODE_NOBLEND, true>;
    }
}

// The SSE2 filter with the eight-wide run in front.
void SampleBilinearAvx2(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const uint32_t* px, int stride,
                        int bx1, int by1, int bx2, int by2) {
    SampleBilinearRows<LerpTexelRowsAvx2>(out, n, u, v, du, dv, px, stride, bx1, by1, bx2, by2);
}

}  // namespace

const PixelKernels Avx2PixelKernels = {ChooseBlendRowAvx2, ChooseSampleBlendAvx2, ChooseCoverageBlendAvx2, SampleBilinearAvx2,
                                       CoverageTexelsSse2};

}  // namespace platform

#endif
