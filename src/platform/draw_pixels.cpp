// The renderer's per-pixel kernels. The arithmetic, per channel, with s the
// premultiplied (and tinted) texel, a its alpha, p the blend parameter, d the
// screen pixel, and every "/ 255" rounded to nearest:
//   tint          s = s * bright / 255
//   0 none, 1 alpha  A = a * p / 255 (a when p = 255);  d = (d (255 - A) + s p) / 255
//   2 add         d = min(255, d + s p / 255)
//   3 sub         d = max(0, d - s p / 255)
//   11 multiply   t = d (255 - a + s) / 255;  d = (d (255 - p) + t p) / 255
// Each level (plain, SSE2, AVX2) computes exactly the same integers; this file
// holds what they share and hands out the kernels of the level in use.
#include "platform/draw_pixels.h"

#include <cstring>

#include "platform/DxLib.h"
#include "platform/draw_internal.h"
#include "platform/draw_kernels.h"

namespace platform {

thread_local const uint8_t (*BrightTable)[256] = nullptr;
thread_local const uint16_t* BrightLanes = nullptr;

namespace {

// Draw's brightness, for the colours worked out when a draw is recorded (main thread).
uint8_t DrawBrightTable[3][256];
bool BrightWhite = true;
void FillBrightTable(uint8_t (&table)[3][256], const int (&bright)[3]) {
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) table[c][v] = static_cast<uint8_t>(Div255(static_cast<uint32_t>(v * bright[c])));
}

// Until the processor is asked (static start-up), the plain level: any level
// draws the same pixels.
int KernelLevel = kPixelKernelsPlain;
const PixelKernels* Kernels = &PlainPixelKernels;

const PixelKernels* KernelsOfLevel(int level) {
    switch (level) {
        case kPixelKernelsPlain: return &PlainPixelKernels;
#if defined(__SSE2__)
        case kPixelKernelsSse2: return &Sse2PixelKernels;
        case kPixelKernelsAvx2: return __builtin_cpu_supports("avx2") ? &Avx2PixelKernels : nullptr;
#endif
        default: return nullptr;
    }
}

}  // namespace

void RebuildBrightTable() {
    const int bright[3] = {Draw.brightB, Draw.brightG, Draw.brightR};
    FillBrightTable(DrawBrightTable, bright);
    BrightWhite = bright[0] == 255 && bright[1] == 255 && bright[2] == 255;
}

uint32_t PackedBright() {
    return static_cast<uint32_t>(Draw.brightR) << 16 | static_cast<uint32_t>(Draw.brightG) << 8 | static_cast<uint32_t>(Draw.brightB);
}

void MakeBrightTables(BrightTables& t) {
    t.packed = PackedBright();
    std::memcpy(t.table, DrawBrightTable, sizeof t.table);
    const int bright[3] = {Draw.brightB, Draw.brightG, Draw.brightR};
    for (int i = 0; i < 8; ++i) t.lanes[i] = static_cast<uint16_t>((i & 3) == 3 ? 255 : bright[i & 3]);
}

void UsePaintBright(const BrightTables& t) {
    BrightTable = t.table;
    BrightLanes = t.lanes;
}

int BestPixelKernelLevel() {
    __builtin_cpu_init();
    for (int level = kPixelKernelsAvx2; level > kPixelKernelsPlain; --level)
        if (KernelsOfLevel(level)) return level;
    return kPixelKernelsPlain;
}

namespace {
bool UseKernelLevel(int level) {
    __builtin_cpu_init();
    const PixelKernels* kernels = KernelsOfLevel(level);
    if (!kernels) return false;
    KernelLevel = level;
    Kernels = kernels;
    return true;
}
}  // namespace

bool SetPixelKernelLevel(int level) {
    // Recorded draws keep the kernels they were recorded with.
    PaintPending();
    return UseKernelLevel(level);
}

int GetPixelKernelLevel() { return KernelLevel; }

namespace {
// The renderer works before DxLib_Init (tests draw straight away).
const bool BrightTableReady = (RebuildBrightTable(), true);
const bool KernelLevelReady = UseKernelLevel(BestPixelKernelLevel());
}  // namespace

bool BrightIsWhite() { return BrightWhite; }

uint32_t TintColour(uint32_t rgb) {
    return (static_cast<uint32_t>(DrawBrightTable[2][(rgb >> 16) & 255]) << 16) |
           (static_cast<uint32_t>(DrawBrightTable[1][(rgb >> 8) & 255]) << 8) | DrawBrightTable[0][rgb & 255];
}

uint32_t PaintTintColour(uint32_t rgb) {
    return (static_cast<uint32_t>(BrightTable[2][(rgb >> 16) & 255]) << 16) |
           (static_cast<uint32_t>(BrightTable[1][(rgb >> 8) & 255]) << 8) | BrightTable[0][rgb & 255];
}

void TintTexels(uint32_t* t, int n) {
    for (int i = 0; i < n; ++i) t[i] = (t[i] & 0xFF000000u) | PaintTintColour(t[i]);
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

void SampleBilinear(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const uint32_t* px, int stride,
                    int bx1, int by1, int bx2, int by2) {
    Kernels->sampleBilinear(out, n, u, v, du, dv, px, stride, bx1, by1, bx2, by2);
}

void CoverageTexels(uint32_t* out, const uint8_t* coverage, int n, uint32_t rgb) {
    Kernels->coverageTexels(out, coverage, n, rgb);
}

SampleBlendFunction ChooseSampleBlend(bool bilinear, bool tint) {
    return Kernels->chooseSampleBlend(Draw.blendMode, Draw.blendParam, bilinear, tint);
}

CoverageBlendFunction ChooseCoverageBlend() { return Kernels->chooseCoverageBlend(Draw.blendMode, Draw.blendParam); }

BlendRowFunction ChooseBlendRow(bool tint) { return Kernels->chooseBlendRow(Draw.blendMode, Draw.blendParam, tint); }

}  // namespace platform
