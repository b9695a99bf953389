// The kernel sets of the renderer's three levels (draw_pixels_plain.cpp,
// draw_pixels_sse2.cpp, draw_pixels_avx2.cpp) and the brightness tables they
// share; draw_pixels.cpp picks one set for the whole renderer.
#pragma once

#include <cstdint>

#include "platform/draw_pixels.h"

namespace platform {

extern uint8_t BrightTable[3][256];        // channel value x brightness / 255
alignas(16) extern uint16_t BrightLanes[8];  // B, G, R, 255 twice: the brightness as 16-bit lanes

// One level's kernels. The choosers take Draw's blend mode and parameter and
// return null where the level has no such kernel.
struct PixelKernels {
    BlendRowFunction (*chooseBlendRow)(int mode, int param, bool tint);
    SampleBlendFunction (*chooseSampleBlend)(int mode, int param, bool bilinear, bool tint);
    CoverageBlendFunction (*chooseCoverageBlend)(int mode, int param);
    void (*sampleBilinear)(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const uint32_t* px,
                           int stride, int bx1, int by1, int bx2, int by2);
    void (*coverageTexels)(uint32_t* out, const uint8_t* coverage, int n, uint32_t rgb);
};

extern const PixelKernels PlainPixelKernels;
#if defined(__SSE2__)
extern const PixelKernels Sse2PixelKernels;
extern const PixelKernels Avx2PixelKernels;
#endif

}  // namespace platform
