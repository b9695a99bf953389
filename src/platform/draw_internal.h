// The renderer's private record and state: the graph store (graph.cpp), the
// drawing state (draw.cpp), the rule-image blend state (blend.cpp) and the
// per-pixel arithmetic the three share.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/handles.h"
#include "platform/headless.h"

namespace platform {

// A graph: premultiplied 0xAARRGGBB rows, top first. opaquePixels keeps the
// image's own colours with alpha 255 for draws without transparency; it stays
// empty when every pixel is opaque anyway, and until first use (GraphOpaquePixels)
// when only keyed green made texels clear.
struct GraphRecord {
    int width = 0;
    int height = 0;
    bool opaque = true;
    // The smallest rectangle holding every texel that is not fully clear
    // (right and bottom exclusive); nearest-sampled draws visit only this.
    int solidX1 = 0, solidY1 = 0, solidX2 = 0, solidY2 = 0;
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> opaquePixels;
    std::vector<uint8_t> ruleValues;  // (R + G + B) / 3 per pixel, made when first used as a rule image
    std::vector<int32_t> solidTileSums;  // see GraphSolidTileSums, made when first used
};

void PaintPending();

// The graph table. Recorded draws hold pointers into graphs' pixels, so they are
// painted before any graph is made or released.
struct GraphHandleTable : HandleTable<GraphRecord, kHandleGraph> {
    int Add(GraphRecord value) {
        PaintPending();
        return HandleTable::Add(std::move(value));
    }
    bool Remove(int handle) {
        PaintPending();
        return HandleTable::Remove(handle);
    }
    void Clear() {
        PaintPending();
        HandleTable::Clear();
    }
};
extern GraphHandleTable GraphTable;

// The texels a draw without transparency shows: the graph's own when it is opaque,
// else the image's colours at alpha 255 (made at load, or on first use when keying
// alone made texels clear).
const uint32_t* GraphOpaquePixels(GraphRecord* graph);
// The rule values of a graph, made on first use.
const uint8_t* GraphRuleValues(GraphRecord* graph);
// Where a nearest draw can meet a texel that is not clear, made on first use, in tiles
// of kSolidTileShift: texel (x, y) falls in tile (x >> kSolidTileShift, y >>
// kSolidTileShift), counted 1 when it holds a texel that is not clear. The array holds
// the summed counts, SolidTilesAcross wide and high: entry (tx, ty) at
// ty * (SolidTilesAcross(width) + 1) + tx counts the tiles left of tx and above ty
// (see SampleBox).
const int32_t* GraphSolidTileSums(GraphRecord* graph);

struct DrawState {
    int clipX1 = 0, clipY1 = 0, clipX2 = 640, clipY2 = 480;  // right and bottom exclusive
    int blendMode = 0;
    int blendParam = 255;
    int brightR = 255, brightG = 255, brightB = 255;
    int drawMode = 0;
    // Rule-image blend: the graph (or -1), its parameter and range, the opacity table.
    int blendGraph = -1;
    int borderParam = 0;
    int borderRange = 0;
    uint8_t opacityTable[256] = {};
};
extern DrawState Draw;

// What a draw through a rule image needs, taken when it is recorded.
struct RuleBlend {
    const uint8_t* values;  // the rule graph's (GraphRuleValues)
    int width, height;
    bool fade;  // alpha blending below 255
    int param;
    uint8_t opacityTable[256];
};
RuleBlend MakeRuleBlend(GraphRecord* rule);

// Draws one row of premultiplied texels through the rule image (blend.cpp).
void BlendRuleSpan(uint32_t* dst, const uint32_t* src, int count, int screenX, int screenY, const RuleBlend& rule);

// Exact x / 255 rounded to nearest for 0 <= x <= 65535.
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// A call-record entry with the draw state it runs under (blend, brightness, mode, draw area).
headless::KitCall NoteDrawState(headless::KitCall call);

}  // namespace platform
