// The rule-image blend: one global blend state (rule graph, border parameter,
// border range), its opacity table, and the row blender every graph draw goes
// through while a rule graph is set. The rule image is anchored to the screen.
#include <algorithm>
#include <iterator>

#include "platform/draw_internal.h"
#include "platform/platform_internal.h"

namespace platform {

RuleBlend MakeRuleBlend(GraphRecord* rule) {
    RuleBlend r;
    r.values = GraphRuleValues(rule);
    r.width = rule->width;
    r.height = rule->height;
    r.fade = Draw.blendMode == DX_BLENDMODE_ALPHA && Draw.blendParam < 255;
    r.param = Draw.blendParam;
    std::copy(std::begin(Draw.opacityTable), std::end(Draw.opacityTable), r.opacityTable);
    return r;
}

void BlendRuleSpan(uint32_t* dst, const uint32_t* src, int count, int screenX, int screenY, const RuleBlend& rule) {
    // Outside the rule image the nearest edge value holds.
    const int ry = std::clamp(screenY, 0, rule.height - 1);
    const uint8_t* row = rule.values + static_cast<size_t>(ry) * rule.width;
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        const int a = static_cast<int>(s >> 24);
        if (a == 0) continue;
        int op = rule.opacityTable[row[std::clamp(screenX + i, 0, rule.width - 1)]];
        if (a != 255) op = static_cast<int>(Div255(static_cast<uint32_t>(op * a)));
        if (rule.fade) op = static_cast<int>(Div255(static_cast<uint32_t>(op * rule.param)));
        const uint32_t d = dst[i];
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            int sc = static_cast<int>((s >> shift) & 255);
            if (a != 255) sc = std::min(255, (sc * 255 + a / 2) / a);  // back from premultiplied
            const int dc = static_cast<int>((d >> shift) & 255);
            // An arithmetic shift of the signed product: 0 over 255 at opacity 255 stays 0.
            out |= static_cast<uint32_t>(dc + (((sc - dc) * op) >> 8)) << shift;
        }
        dst[i] = out;
    }
}

}  // namespace platform

using namespace platform;

void BuildBlendTable(int borderParam, int borderRange) {
    // Clamped here too, so a range of -1 cannot divide by zero.
    const int p = std::clamp(borderParam, 0, 255);
    const int r1 = std::clamp(borderRange, 0, 255) + 1;
    const int base = 256 - ((65536 / r1 + 256) * p) / 256;
    for (int m = 0; m < 256; ++m) Draw.opacityTable[m] = static_cast<uint8_t>(std::clamp(256 * m / r1 + base, 0, 255));
}

// The software renderer reads the opacity table; there is no texture path to feed.
int SetBlendTextureParam(int /*borderParam*/, int /*borderRange*/) { return 0; }

int SetBlendGraph(int blendGraph, int borderParam, int borderRange) {
    if (blendGraph == Draw.blendGraph && borderParam == Draw.borderParam && borderRange == Draw.borderRange) return 0;
    if (blendGraph != -1 && !GraphTable.Get(blendGraph)) return -1;
    DxActiveWait();
    Draw.blendGraph = blendGraph;
    Draw.borderParam = std::clamp(borderParam, 0, 255);
    Draw.borderRange = std::clamp(borderRange, 0, 255);
    BuildBlendTable(Draw.borderParam, Draw.borderRange);
    return 0;
}

int DrawBlendGraph(int x, int y, int graph, int trans, int blendGraph, int borderParam, int borderRange) {
    const int noted = Draw.blendGraph, notedParam = Draw.borderParam, notedRange = Draw.borderRange;
    SetBlendGraph(blendGraph, borderParam, borderRange);
    const bool recording = headless::KitCallsRecorded();
    if (recording) {
        headless::KitCall call;
        call.op = headless::CallDrawBlendGraph;
        call.handle = graph;
        call.x = x;
        call.y = y;
        call.ruleGraph = blendGraph;
        call.ruleParam = borderParam;
        call.ruleRange = borderRange;
        headless::AddKitCall(NoteDrawState(call));
        headless::RecordKitCallsPaused(true);  // one entry for the whole call
    }
    DrawGraph(x, y, graph, trans);
    if (recording) headless::RecordKitCallsPaused(false);
    if (SetBlendGraph(noted, notedParam, notedRange) != 0) {
        // The noted rule graph was released meanwhile: put the noted state back as it was.
        Draw.blendGraph = noted;
        Draw.borderParam = notedParam;
        Draw.borderRange = notedRange;
        BuildBlendTable(notedParam, notedRange);
    }
    return 0;
}
