// The kernel sets of the renderer's three levels (draw_pixels_plain.cpp,
// draw_pixels_sse2.cpp, draw_pixels_avx2.cpp) and the brightness tables they
// share; draw_pixels.cpp picks one set for the whole renderer.
#pragma once

#include <cstdint>

#include "platform/DxLib.h"
#include "platform/draw_pixels.h"

namespace platform {

// The brightness of the draw this thread paints (UsePaintBright).
extern thread_local const uint8_t (*BrightTable)[256];  // channel value x brightness / 255
extern thread_local const uint16_t* BrightLanes;        // B, G, R, 255 twice: the brightness as 16-bit lanes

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

// The blend-row chooser of every level: Rows::Row<Mode, Full, Tint> is the level's row
// kernel, Full meaning a parameter of 255.
template <class Rows, int Mode>
BlendRowFunction ChooseRowForMode(int p, bool tint) {
    if (p == 255) return tint ? Rows::template Row<Mode, true, true> : Rows::template Row<Mode, true, false>;
    return tint ? Rows::template Row<Mode, false, true> : Rows::template Row<Mode, false, false>;
}

template <class Rows>
BlendRowFunction ChooseBlendRowOf(int mode, int p, bool tint) {
    switch (mode) {
        case DX_BLENDMODE_ALPHA: return ChooseRowForMode<Rows, DX_BLENDMODE_ALPHA>(p, tint);
        case DX_BLENDMODE_ADD: return ChooseRowForMode<Rows, DX_BLENDMODE_ADD>(p, tint);
        case DX_BLENDMODE_SUB: return ChooseRowForMode<Rows, DX_BLENDMODE_SUB>(p, tint);
        case DX_BLENDMODE_MUL: return ChooseRowForMode<Rows, DX_BLENDMODE_MUL>(p, tint);
        default: return ChooseRowForMode<Rows, DX_BLENDMODE_NOBLEND>(255, tint);
    }
}

// For a level without sampled or coverage kernels of its own.
inline SampleBlendFunction ChooseNoSampleBlend(int, int, bool, bool) { return nullptr; }
inline CoverageBlendFunction ChooseNoCoverageBlend(int, int) { return nullptr; }

extern const PixelKernels PlainPixelKernels;
#if defined(__SSE2__)
extern const PixelKernels Sse2PixelKernels;
extern const PixelKernels Avx2PixelKernels;
#endif

}  // namespace platform
