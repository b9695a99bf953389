// The graph store: graphs made from decoded images and by MakeGraph, the
// screen capture, release, sizes, and the rule values of rule images.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/draw_internal.h"
#include "platform/draw_pixels.h"
#include "platform/platform_internal.h"

namespace platform {

GraphHandleTable GraphTable;

// Larger graphs than this are refused: no image of the game comes near it, and
// width * height stays far inside int.
constexpr int kMaxGraphSide = 16384;

namespace {

// What converting one row found out.
struct RowScan {
    bool opaque = true;        // every texel opaque after keying
    bool sourceOpaque = true;  // every texel of the image opaque before keying
    int first = -1, last = -1; // the first and last texel that is not clear
};

void ConvertTexel(uint32_t p, uint32_t* out, int x, bool keyGreen, RowScan* scan) {
    uint32_t a = p >> 24;
    if (a != 255) scan->sourceOpaque = false;
    if (keyGreen && (p & 0xFFFFFF) == 0x00FF00) a = 0;
    if (a == 255) {
        *out = p;  // x * 255 / 255 is x again
    } else {
        scan->opaque = false;
        const uint32_t r = Div255(((p >> 16) & 255) * a);
        const uint32_t g = Div255(((p >> 8) & 255) * a);
        const uint32_t b = Div255((p & 255) * a);
        *out = (a << 24) | (r << 16) | (g << 8) | b;
    }
    if (a) {
        if (scan->first < 0) scan->first = x;
        scan->last = x;
    }
}

// Premultiplies one row and keys it. Runs of four texels that were all opaque in the
// image (the usual case: pictures without alpha, keyed or not) take a vector path;
// the rest go texel by texel.
void ConvertRow(const uint32_t* in, uint32_t* out, int w, bool keyGreen, RowScan* scan) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
    const __m128i green = _mm_set1_epi32(0x0000FF00);
    const __m128i keyOn = _mm_set1_epi32(keyGreen ? -1 : 0);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= w; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const int full = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(p, alphaMask), alphaMask)));
        if (full != 0xF) {
            for (int i = 0; i < 4; ++i) ConvertTexel(in[x + i], out + x + i, x + i, keyGreen, scan);
            continue;
        }
        const __m128i keyed = _mm_and_si128(keyOn, _mm_cmpeq_epi32(_mm_and_si128(p, rgbMask), green));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_andnot_si128(keyed, p));
        const int key = _mm_movemask_ps(_mm_castsi128_ps(keyed));
        if (key) scan->opaque = false;
        const int solid = ~key & 0xF;
        if (solid) {
            if (scan->first < 0) scan->first = x + __builtin_ctz(solid);
            scan->last = x + 31 - __builtin_clz(solid);
        }
    }
#endif
    for (; x < w; ++x) ConvertTexel(in[x], out + x, x, keyGreen, scan);
}

// Premultiplies the image rows at src (`stride` texels apart) into g.pixels in one pass:
// keys pure green when asked and finds the solid rectangle. inPlace: g.pixels is the
// image itself, so each row is set aside before it is overwritten. The opaque copy of
// the colours is made here only when some texel of the image is not opaque; when
// keying alone made texels clear, GraphOpaquePixels rebuilds it on first use.
int FillGraph(GraphRecord& g, const uint32_t* src, size_t stride, bool keyGreen, bool inPlace) {
    const int w = g.width, h = g.height;
    std::vector<uint32_t> setAside(inPlace ? static_cast<size_t>(w) : 0);
    g.solidX1 = w;
    g.solidY1 = h;
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        const uint32_t* in = src + static_cast<size_t>(y) * stride;
        if (inPlace) in = static_cast<const uint32_t*>(std::memcpy(setAside.data(), in, setAside.size() * 4));
        uint32_t* out = g.pixels.data() + static_cast<size_t>(y) * w;
        RowScan scan;
        ConvertRow(in, out, w, keyGreen, &scan);
        if (scan.last >= 0) {
            g.solidX1 = std::min(g.solidX1, scan.first);
            g.solidY1 = std::min(g.solidY1, y);
            g.solidX2 = std::max(g.solidX2, scan.last + 1);
            g.solidY2 = y + 1;
        }
        if (!scan.opaque) opaque = false;
        if (!scan.sourceOpaque && g.opaquePixels.empty()) {
            // Every earlier row was opaque in the image: its colours are its texels,
            // and a clear texel there was a keyed green.
            g.opaquePixels.resize(g.pixels.size());
            for (size_t i = 0; i < static_cast<size_t>(y) * w; ++i)
                g.opaquePixels[i] = g.pixels[i] ? g.pixels[i] : 0xFF00FF00u;
        }
        if (!g.opaquePixels.empty()) {
            uint32_t* copy = g.opaquePixels.data() + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x) copy[x] = in[x] | 0xFF000000u;
        }
    }
    g.opaque = opaque;
    return GraphTable.Add(std::move(g));
}

bool GraphSizeAllowed(int w, int h) { return w > 0 && h > 0 && w <= kMaxGraphSide && h <= kMaxGraphSide; }

}  // namespace

int CreateGraphFromImage(const BaseImage& image, bool keyGreen) {
    return CreateGraphFromRect(image, 0, 0, image.width, image.height, keyGreen);
}

int CreateGraphFromRect(const BaseImage& image, int x, int y, int w, int h, bool keyGreen) {
    if (!GraphSizeAllowed(w, h) || x < 0 || y < 0) return -1;
    if (image.width < 0 || image.height < 0 || static_cast<int64_t>(x) + w > image.width ||
        static_cast<int64_t>(y) + h > image.height)
        return -1;
    const size_t stride = static_cast<size_t>(image.width);
    if (image.pixels.size() < stride * static_cast<size_t>(image.height)) return -1;
    GraphRecord g;
    g.width = w;
    g.height = h;
    g.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    return FillGraph(g, image.pixels.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x), stride,
                     keyGreen, false);
}

int CreateGraphFromImageInPlace(BaseImage* image, bool keyGreen) {
    const int w = image->width, h = image->height;
    if (!GraphSizeAllowed(w, h)) return -1;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (image->pixels.size() < count) return -1;
    GraphRecord g;
    g.width = w;
    g.height = h;
    g.pixels = std::move(image->pixels);
    g.pixels.resize(count);
    *image = BaseImage{};
    return FillGraph(g, g.pixels.data(), static_cast<size_t>(w), keyGreen, true);
}

void ReleaseAllGraphs() { GraphTable.Clear(); }

const uint32_t* GraphOpaquePixels(GraphRecord* graph) {
    if (graph->opaque) return graph->pixels.data();
    if (graph->opaquePixels.empty()) {
        // Every texel was opaque before keying, so a clear one was pure green.
        graph->opaquePixels.resize(graph->pixels.size());
        for (size_t i = 0; i < graph->pixels.size(); ++i) {
            const uint32_t p = graph->pixels[i];
            graph->opaquePixels[i] = p ? p : 0xFF00FF00u;
        }
    }
    return graph->opaquePixels.data();
}

const uint8_t* GraphRuleValues(GraphRecord* graph) {
    const size_t count = static_cast<size_t>(graph->width) * static_cast<size_t>(graph->height);
    if (graph->ruleValues.size() != count) {
        const uint32_t* src = GraphOpaquePixels(graph);
        graph->ruleValues.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t p = src[i];
            graph->ruleValues[i] = static_cast<uint8_t>((((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3);
        }
    }
    return graph->ruleValues.data();
}

const int32_t* GraphSolidTileSums(GraphRecord* graph) {
    const int w = graph->width, h = graph->height;
    const int tilesX = SolidTilesAcross(w), tilesY = SolidTilesAcross(h);
    const size_t count = static_cast<size_t>(tilesX + 1) * static_cast<size_t>(tilesY + 1);
    std::vector<int32_t>& sums = graph->solidTileSums;
    if (sums.size() != count) {
        sums.assign(count, 0);
        const int tile = 1 << kSolidTileShift;
        for (int ty = 0; ty < tilesY; ++ty) {
            const int y1 = ty * tile, y2 = std::min(ty * tile + tile - 1, h - 1);
            int32_t rowSum = 0;
            for (int tx = 0; tx < tilesX; ++tx) {
                const int x1 = tx * tile, x2 = std::min(tx * tile + tile - 1, w - 1);
                bool solid = false;
                for (int y = y1; y <= y2 && !solid; ++y)
                    for (int x = x1; x <= x2 && !solid; ++x) solid = graph->pixels[static_cast<size_t>(y) * w + x] != 0;
                rowSum += solid;
                sums[static_cast<size_t>(ty + 1) * (tilesX + 1) + tx + 1] = sums[static_cast<size_t>(ty) * (tilesX + 1) + tx + 1] + rowSum;
            }
        }
    }
    return sums.data();
}

}  // namespace platform

using namespace platform;

// A black, opaque graph; it is never keyed.
int MakeGraph(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxGraphSide || height > kMaxGraphSide) return -1;
    GraphRecord g;
    g.width = width;
    g.height = height;
    g.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    g.solidX2 = width;
    g.solidY2 = height;
    return GraphTable.Add(std::move(g));
}

// Copies the back screen's (x1, y1)-(x2, y2) into the graph's top-left corner.
int GetDrawScreenGraph(int x1, int y1, int x2, int y2, int graph) {
    GraphRecord* g = GraphTable.Get(graph);
    if (!g) return -1;
    const int64_t sx = std::max<int64_t>(x1, 0), sy = std::max<int64_t>(y1, 0);
    const int64_t ex = std::min<int64_t>({x2, kScreenWidth, int64_t{x1} + g->width});
    const int64_t ey = std::min<int64_t>({y2, kScreenHeight, int64_t{y1} + g->height});
    // The graph's pixel (0, 0) is the screen's (x1, y1), even when x1 lies off screen.
    if (!g->opaque) GraphOpaquePixels(g);  // made now, so the captured texels land in both
    const uint32_t* screen = BackScreen();
    for (int64_t y = sy; y < ey; ++y) {
        for (int64_t x = sx; x < ex; ++x) {
            const size_t i = static_cast<size_t>((y - y1) * g->width + (x - x1));
            const uint32_t p = screen[y * kScreenWidth + x] | 0xFF000000u;
            g->pixels[i] = p;
            if (!g->opaque) g->opaquePixels[i] = p;
        }
    }
    g->ruleValues.clear();
    g->solidTileSums.clear();
    g->solidX1 = 0;
    g->solidY1 = 0;
    g->solidX2 = g->width;
    g->solidY2 = g->height;
    return 0;
}

int DeleteGraph(int graph, int /*logOutFlag*/) { return GraphTable.Remove(graph) ? 0 : -1; }

int InitGraph(int /*logOutFlag*/) {
    ReleaseAllGraphs();
    return 0;
}

int GetGraphSize(int graph, int* width, int* height) {
    const GraphRecord* g = GraphTable.Get(graph);
    if (width) *width = g ? g->width : 0;
    if (height) *height = g ? g->height : 0;
    return g ? 0 : -1;
}
