// Reads back what a screen drew with the glyph sheet (glyphs and DrawNumber's digits) on
// one line of the screen, left to right, as text: digits and letters as themselves, the
// decimal point '.', the per-cent sign '%', any other cell as <n>. The glyph sheet must be
// loaded (LoadGlyphSheets) for its cells to be told apart.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frame/frame_state.h"
#include "platform/DxLib.h"
#include "platform/headless.h"

// The glyph sheet and the small digits, as the start-up loads them (once the resources are in place).
inline void LoadGlyphSheets() {
    LoadDivGraph(GlyphSheet.path, GlyphSheet.frames, GlyphSheet.columns, GlyphSheet.rows, GlyphSheet.cellWidth,
                 GlyphSheet.cellHeight, GlyphHandles);
    LoadDivGraph(SmallDigitSheet.path, SmallDigitSheet.frames, SmallDigitSheet.columns, SmallDigitSheet.rows,
                 SmallDigitSheet.cellWidth, SmallDigitSheet.cellHeight, SmallDigitHandles);
}

inline int GlyphOfHandle(int handle) {
    for (int c = 0; c < GlyphCellCount; ++c)
        if (GlyphHandles[c] == handle) return c;
    return -1;
}

// Glyph draws whose top edge lies in [y0, y1] and whose left edge in [x0, x1].
inline std::string GlyphLine(int y0, int y1, int x0 = -1000, int x1 = 1000) {
    std::vector<std::pair<int, int>> cells;
    for (const headless::KitCall& c : headless::KitCalls()) {
        if (c.op != headless::CallDrawGraph && c.op != headless::CallDrawGraphF) continue;
        const int cell = GlyphOfHandle(c.handle);
        if (cell < 0 || c.y < y0 || c.y > y1 || c.x < x0 || c.x > x1) continue;
        cells.emplace_back(c.x, cell);
    }
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [x, cell] : cells) {
        if (cell <= 9)
            text += static_cast<char>('0' + cell);
        else if (cell >= 26 && cell <= 51)
            text += static_cast<char>('A' + cell - 26);
        else if (cell == 66)
            text += '.';
        else if (cell == 54)
            text += '%';
        else
            text.append("<").append(std::to_string(cell)).append(">");
    }
    return text;
}

// The left edge of the first glyph draw of `cell` in [y0, y1]; -1000 when none.
inline int GlyphX(int cell, int y0, int y1) {
    for (const headless::KitCall& c : headless::KitCalls())
        if ((c.op == headless::CallDrawGraph || c.op == headless::CallDrawGraphF) && c.y >= y0 && c.y <= y1 &&
            GlyphOfHandle(c.handle) == cell)
            return c.x;
    return -1000;
}
