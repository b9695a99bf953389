// The renderer's plain level: portable C++, four 16-bit lanes in a 64-bit
// word. Built on every machine: it is the reference the other levels are
// compared with, and the level of processors without SIMD kernels.
#include <algorithm>

#include "platform/DxLib.h"
#include "platform/draw_internal.h"
#include "platform/draw_kernels.h"

namespace platform {

namespace {

// Masks the low byte of each 16-bit lane, so four 8-bit channels sit in a word with a spare byte
// above each to hold carries.
constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;

// 0xAARRGGBB as four 16-bit lanes (B, R, G, A from the bottom).
inline uint64_t Expand(uint32_t x) { return (x & 0x00FF00FFu) | (static_cast<uint64_t>(x & 0xFF00FF00u) << 24); }
// Undoes Expand: the low byte of each lane goes back to its place. Lanes must already be within 0
// to 255, since any high byte is dropped.
inline uint32_t Compress(uint64_t x) {
    return static_cast<uint32_t>(x & 0x00FF00FFu) | static_cast<uint32_t>((x >> 24) & 0xFF00FF00u);
}
// Rounds each lane's x / 255 to nearest. For x = 65025 (255 × 255): 65153 plus 254, shifted by 8,
// gives 255.
inline uint64_t Div255Lanes(uint64_t x) {
    x += 0x0080008000800080ull;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// Full skips every scaling by p, so it gives the result p = 255 would.
template <int Mode, bool Full, bool Tint>
void BlendRow(uint32_t* dst, const uint32_t* src, int n, int pi) {
    const uint64_t p = static_cast<uint64_t>(pi);
    for (int i = 0; i < n; ++i) {
        uint32_t s = src[i];
        // A zero source pixel is skipped, so dst keeps its whole value, alpha byte included.
        if (s == 0) continue;
        if (Tint) s = (s & 0xFF000000u) | PaintTintColour(s);
        const uint64_t a = s >> 24;
        const uint64_t sx = Expand(s), dx = Expand(dst[i]);
        uint64_t out;
        if (Mode == DX_BLENDMODE_ADD || Mode == DX_BLENDMODE_SUB) {
            const uint64_t x = Full ? sx : Div255Lanes(sx * p);
            if (Mode == DX_BLENDMODE_ADD) {
                out = dx + x;
                // A lane can reach 510, so bit 8 marks overflow and is spread over the low byte.
                // For 200 + 100 = 0x12C: 0x1FF, masked to 255.
                out = (out | (((out >> 8) & 0x0001000100010001ull) * 0xFF)) & kLanes;
            } else {
                // 256 is added before subtracting so no lane borrows from the next. Bit 8 survives
                // only when d >= x, and otherwise the mask clears the lane: 50 - 80 gives 226 with
                // bit 8 clear, so 0.
                out = dx + 0x0100010001000100ull - x;
                out &= ((out >> 8) & 0x0001000100010001ull) * 0xFF;
            }
        } else if (Mode == DX_BLENDMODE_MUL) {
            // Colour channels only, at shifts 0, 8 and 16. Alpha is left 0, as the other modes'
            // mask leaves it. With a = 255, s = 128 and d = 200, t = 100.
            uint32_t o = 0;
            const uint32_t d = dst[i];
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t dc = (d >> shift) & 255;
                const uint32_t t = Div255(dc * (255 - static_cast<uint32_t>(a) + ((s >> shift) & 255)));
                // A partial p mixes d and t by p / 255.
                o |= (Full ? t : Div255(dc * (255 - pi) + t * pi)) << shift;
            }
            dst[i] = o;
            continue;
        } else if (Full) {
            // Premultiplied source over dst: s + d (255 - a) / 255.
            out = sx + Div255Lanes(dx * (255 - a));
        } else {
            // The source alpha is scaled by p first; both terms then share one rounded division.
            out = Div255Lanes(dx * (255 - Div255(static_cast<uint32_t>(a * p))) + sx * p);
        }
        dst[i] = Compress(out) & 0xFFFFFF;
    }
}

inline uint32_t Lerp(uint32_t p, uint32_t q, uint32_t f) {
    // Weights 256 - f and f truncate rather than round. Lanes peak at 65280, within 16 bits. With
    // p = 0, q = 255 and f = 128 this gives 127.
    return Compress((((Expand(p) * (256 - f)) + Expand(q) * f) >> 8) & kLanes);
}

struct PlainRows {
    template <int Mode, bool Full, bool Tint>
    static constexpr BlendRowFunction Row = BlendRow<Mode, Full, Tint>;
};

BlendRowFunction ChooseBlendRowPlain(int mode, int p, bool tint) { return ChooseBlendRowOf<PlainRows>(mode, p, tint); }

// u and v are 32.32 fixed-point texel coordinates stepped by du and dv. Reads stay within the box
// [bx1, bx2) × [by1, by2).
void SampleBilinearPlain(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const uint32_t* px, int stride,
                         int bx1, int by1, int bx2, int by2) {
    // Half a texel back, so a texel centre samples that texel alone: u = 5.5 gives iu = 5 and fx =
    // 0.
    u -= int64_t{1} << 31;
    v -= int64_t{1} << 31;
    for (int i = 0; i < n; ++i) {
        const int64_t iu = u >> 32, iv = v >> 32;
        const uint32_t fx = static_cast<uint32_t>(u >> 24) & 255, fy = static_cast<uint32_t>(v >> 24) & 255;
        // Outside the box the border texel repeats; the box must not be empty.
        const int64_t xa = std::clamp<int64_t>(iu, bx1, bx2 - 1), xb = std::clamp<int64_t>(iu + 1, bx1, bx2 - 1);
        const int64_t ya = std::clamp<int64_t>(iv, by1, by2 - 1), yb = std::clamp<int64_t>(iv + 1, by1, by2 - 1);
        const uint32_t* ra = px + ya * stride;
        const uint32_t* rb = px + yb * stride;
        out[i] = Lerp(Lerp(ra[xa], ra[xb], fx), Lerp(rb[xa], rb[xb], fx), fy);
        u += du;
        v += dv;
    }
}

// Premultiplied colour with alpha equal to coverage. A channel of 200 at coverage 128 gives 100.
void CoverageTexelsPlain(uint32_t* out, const uint8_t* coverage, int n, uint32_t rgb) {
    for (int i = 0; i < n; ++i) {
        const uint32_t a = coverage[i];
        out[i] = (a << 24) | (Div255(((rgb >> 16) & 255) * a) << 16) | (Div255(((rgb >> 8) & 255) * a) << 8) |
                 Div255((rgb & 255) * a);
    }
}

}  // namespace

const PixelKernels PlainPixelKernels = {ChooseBlendRowPlain, ChooseNoSampleBlend, ChooseNoCoverageBlend, SampleBilinearPlain,
                                        CoverageTexelsPlain};

}  // namespace platform
