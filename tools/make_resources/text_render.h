// Words on the builder's pictures: the CJK font found through fontconfig, drawn with FreeType.
// Text is laid out on one line (or several, split at '\n') and shrunk until it fits its box.
#pragma once

#include "canvas.h"

struct TextStyle {
    int pixelSize = 20;  // wanted height of the em square; shrunk to fit the box
    Rgb fill = White;
    Rgb rim = Ink;
    int rimWidth = 2;         // 0: no rim, the text is mixed into what lies beneath
    double widthScale = 1.0;  // below 1 narrows the letters
    int bold = 0;             // extra stroke weight in pixels
};

enum TextAlign { AlignCentre, AlignLeft, AlignRight };

// Opens the font; false (and a warning) when none is found, after which text draws nothing.
bool OpenTextFont();
void CloseTextFont();

// Draws UTF-8 text inside the box, centred vertically, aligned horizontally.
void DrawText(Canvas& canvas, const Cell& box, const char* utf8, const TextStyle& style, TextAlign align = AlignCentre);
