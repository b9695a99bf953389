// The SSE2 lane arithmetic of the renderer's kernels: the blend of four
// pixels, the one-texel filter and the unit-step filter run. The SSE2 level
// (draw_pixels_sse2.cpp) is built from it, and the AVX2 level
// (draw_pixels_avx2.cpp) finishes its rows' ends with it.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

#include "platform/DxLib.h"
#include "platform/draw_kernels.h"

namespace platform {

// x / 255 rounded to nearest, as (x + 128 + (x + 128) / 256) / 256 but in one
// product, (x + 128) 257 / 65536: the two agree for x up to 65,152, above any
// product a blend forms here (a premultiplied texel's channel never exceeds
// its alpha, so s p stays within 255 A + 127 where A = a p / 255).
inline __m128i Div255x8(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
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
void BlendRowSse2(uint32_t* dst, const uint32_t* src, int n, int p) {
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

// Premultiplied texels of one colour under 8-bit coverage (draw_pixels_sse2.cpp).
void CoverageTexelsSse2(uint32_t* out, const uint8_t* coverage, int n, uint32_t rgb);

inline __m128i Unpack32(uint32_t a, uint32_t b) {
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b))),
                             _mm_setzero_si128());
}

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

// The unit-step filter's inner run four pixels at a time: out[j] for j from i
// while j + 4 <= last, from texel rows ra and rb with constant weights.
// Returns where it stopped.
inline int LerpTexelRowsSse2(uint32_t* out, int i, int last, const uint32_t* ra, const uint32_t* rb, int fx, int fy) {
    const __m128i wx1 = _mm_set1_epi16(static_cast<int16_t>(fx)), wx0 = _mm_set1_epi16(static_cast<int16_t>(256 - fx));
    const __m128i wy1 = _mm_set1_epi16(static_cast<int16_t>(fy)), wy0 = _mm_set1_epi16(static_cast<int16_t>(256 - fy));
    const __m128i zero = _mm_setzero_si128();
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
    return i;
}

// For levels without a wider run than four pixels.
inline int NoWideRun(uint32_t*, int i, int, const uint32_t*, const uint32_t*, int, int) { return i; }

// SampleBilinear with the filter above. A unit-step row has constant weights
// over consecutive texels: away from the box's edges, WideRun (a wider kernel
// of the same arithmetic) takes what it can, then four at a time.
template <int (*WideRun)(uint32_t*, int, int, const uint32_t*, const uint32_t*, int, int)>
inline void SampleBilinearRows(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const uint32_t* px,
                               int stride, int bx1, int by1, int bx2, int by2) {
    u -= int64_t{1} << 31;
    v -= int64_t{1} << 31;
    int i = 0;
    if (du == (int64_t{1} << 32) && dv == 0) {
        const int64_t iu = u >> 32;
        const int64_t first = std::clamp<int64_t>(bx1 - iu, 0, n);
        const int64_t last = std::clamp<int64_t>(bx2 - 1 - iu, first, n);
        for (; i < first; ++i) out[i] = BilinearAt(u + i * du, v, px, stride, bx1, by1, bx2, by2);
        const int64_t iv = v >> 32;
        const uint32_t* ra = px + std::clamp<int64_t>(iv, by1, by2 - 1) * stride + iu;
        const uint32_t* rb = px + std::clamp<int64_t>(iv + 1, by1, by2 - 1) * stride + iu;
        const int fx = static_cast<int>(u >> 24) & 255, fy = static_cast<int>(v >> 24) & 255;
        i = WideRun(out, i, static_cast<int>(last), ra, rb, fx, fy);
        i = LerpTexelRowsSse2(out, i, static_cast<int>(last), ra, rb, fx, fy);
    }
    for (; i < n; ++i) out[i] = BilinearAt(u + i * du, v + i * dv, px, stride, bx1, by1, bx2, by2);
}

}  // namespace platform
