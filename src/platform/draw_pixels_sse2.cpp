// The renderer's SSE2 level: four pixels at a time with 16-bit lanes, the
// baseline of every x86-64 processor. Same integers as the plain level.
#include <cstring>

#include "platform/DxLib.h"
#include "platform/draw_internal.h"
#include "platform/draw_kernels.h"

#if defined(__SSE2__)
#include "platform/draw_pixels_sse2.h"

namespace platform {

namespace {

struct Sse2Rows {
    template <int Mode, bool Full, bool Tint>
    static constexpr BlendRowFunction Row = BlendRowSse2<Mode, Full, Tint>;
};

BlendRowFunction ChooseBlendRowSse2(int mode, int p, bool tint) { return ChooseBlendRowOf<Sse2Rows>(mode, p, tint); }

void SampleBilinearSse2(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const uint32_t* px, int stride,
                        int bx1, int by1, int bx2, int by2) {
    // With NoWideRun, the unit-step path goes straight to the four-pixel run.
    SampleBilinearRows<NoWideRun>(out, n, u, v, du, dv, px, stride, bx1, by1, bx2, by2);
}

}  // namespace

void CoverageTexelsSse2(uint32_t* out, const uint8_t* coverage, int n, uint32_t rgb) {
    // Alpha is forced to 255, so that lane comes out as the coverage itself: 255 a / 255 = a.
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(rgb | 0xFF000000u)), _mm_setzero_si128());
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t four;
        std::memcpy(&four, coverage + i, 4);
        // Four zero coverage bytes store zeros without the multiplies.
        if (four == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_setzero_si128());
            continue;
        }
        __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), _mm_setzero_si128());
        // Each coverage, now 16 bits, is doubled, and the unpacks below double it again, filling
        // one pixel's four lanes.
        c = _mm_unpacklo_epi16(c, c);
        const __m128i lo = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi32(c, c), colour));
        const __m128i hi = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi32(c, c), colour));
        // Each lane is at most 255, so the saturating pack loses nothing.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    // The one to three left over use the plain level's arithmetic.
    for (; i < n; ++i) {
        const uint32_t a = coverage[i];
        out[i] = (a << 24) | (Div255(((rgb >> 16) & 255) * a) << 16) | (Div255(((rgb >> 8) & 255) * a) << 8) |
                 Div255((rgb & 255) * a);
    }
}

const PixelKernels Sse2PixelKernels = {ChooseBlendRowSse2, ChooseNoSampleBlend, ChooseNoCoverageBlend, SampleBilinearSse2,
                                       CoverageTexelsSse2};

}  // namespace platform

#endif
