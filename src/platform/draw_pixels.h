// The renderer's per-pixel kernels (draw_pixels.cpp): sampling graph texels
// into a row, tinting by the brightness, and blending a row of premultiplied
// texels into 0x00RRGGBB pixels under the current blend mode.
#pragma once

#include <cstdint>
#include <utility>

namespace platform {

// The kernel levels. The fastest the processor has is in use from start-up;
// every level draws the same pixels, and tests switch between them to show it.
enum PixelKernelLevel { kPixelKernelsPlain = 0, kPixelKernelsSse2 = 1, kPixelKernelsAvx2 = 2 };
int BestPixelKernelLevel();
int GetPixelKernelLevel();
// False, with the level unchanged, when this processor or build lacks it.
bool SetPixelKernelLevel(int level);

// Draws are recorded on the main thread under Draw's brightness and painted later,
// on any thread, under the brightness they were recorded with.
// Call after Draw's brightness changes.
void RebuildBrightTable();
bool BrightIsWhite();
// Draw's brightness as 0xRRGGBB.
uint32_t PackedBright();
// A colour tinted by Draw's brightness.
uint32_t TintColour(uint32_t rgb);
// A brightness's tables, made once when recorded and shared by every painting thread.
struct BrightTables {
    uint32_t packed;
    uint8_t table[3][256];
    alignas(16) uint16_t lanes[8];
};
// Draw's brightness.
void MakeBrightTables(BrightTables& tables);
// Sets the brightness this thread paints with (kept until the next call).
void UsePaintBright(const BrightTables& tables);
// A colour, and premultiplied texels in place, tinted by the painting brightness.
uint32_t PaintTintColour(uint32_t rgb);
void TintTexels(uint32_t* texels, int n);

// Blends n premultiplied texels into dst under a blend mode and parameter, tinting
// them first (by the painting brightness) when chosen so. Zero texels leave dst as it
// is. Chosen for Draw's blend mode: call it with the parameter Draw holds (255 for none).
typedef void (*BlendRowFunction)(uint32_t* dst, const uint32_t* src, int n, int param);
BlendRowFunction ChooseBlendRow(bool tint);

// Rows of a draw sampled and blended in one pass: for each, n texels at (u, v)
// + i (du, dv) blended into dst as SampleNearest or SampleBilinear (with the
// box) then the blend row would. Null where the processor has no such kernel.
// It may rewrite up to seven pixels past a row's end with their own values.
struct SampleRow {
    uint32_t* dst;
    int n;
    int64_t u, v;
};
struct SampleBox {
    int x1, y1, x2, y2;
    // Null, or the graph's summed solid tiles (GraphSolidTileSums) for a nearest
    // draw: eight pixels whose points lie in tiles that count none sample only
    // clear texels, and a kernel may leave them alone.
    const int32_t* solidSums;
};
constexpr int kSolidTileShift = 2;
inline int SolidTilesAcross(int side) { return (side >> kSolidTileShift) + 1; }
// No tile of the rectangle between tiles (x1, y1) and (x2, y2), in either order, holds a
// texel that is not clear: read from summed counts `across` entries wide.
inline bool TilesAllClear(const int32_t* sums, int across, int x1, int x2, int y1, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return sums[(y2 + 1) * across + x2 + 1] - sums[y1 * across + x2 + 1] - sums[(y2 + 1) * across + x1] +
               sums[y1 * across + x1] ==
           0;
}
typedef void (*SampleBlendFunction)(const SampleRow* rows, int count, int64_t du, int64_t dv, const uint32_t* px,
                                    int stride, SampleBox box, int param);
SampleBlendFunction ChooseSampleBlend(bool bilinear, bool tint);

// Texels at (u, v) + i (du, dv) in 32.32 fixed point, all inside the graph.
void SampleNearest(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const uint32_t* px, int stride);
// Bilinear at (u - 0.5, v - 0.5), weights in 1/256 steps, neighbours clamped to the box.
void SampleBilinear(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const uint32_t* px, int stride,
                    int bx1, int by1, int bx2, int by2);

// Blends a multiple of eight texels of one (tinted) colour under 8-bit coverage
// into dst, as CoverageTexels then the blend row would, with Draw's blend mode and
// the parameter given. Null where the processor has no such kernel.
typedef void (*CoverageBlendFunction)(uint32_t* dst, const uint8_t* coverage, int n, uint32_t rgb, int param);
CoverageBlendFunction ChooseCoverageBlend();

// Premultiplied texels of one colour under 8-bit coverage.
void CoverageTexels(uint32_t* out, const uint8_t* coverage, int n, uint32_t rgb);

// Paints every recorded draw into the back screen (draw.cpp).
void PaintPending();

}  // namespace platform
