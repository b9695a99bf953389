// CJK text for the stand-in pictures, through fontconfig and FreeType.
#include "text_render.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

// FreeType faces are not shared between threads: one drawer at a time.
std::mutex TextLock;
FT_Library Library = nullptr;
FT_Face Face = nullptr;

// Decodes UTF-8 into code points, one vector per line, starting a new line at each '\n'; an empty
// string gives one empty line and a trailing '\n' gives an empty last line. For example, the bytes
// E4 B8 AD give 0x4 after masking, then 0x138, then 0x4E2D.
std::vector<std::vector<uint32_t>> SplitLines(const char* utf8) {
    std::vector<std::vector<uint32_t>> lines(1);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s) {
        uint32_t cp = *s;
        int extra = 0;
        if (cp >= 0xF0) {
            cp &= 0x07;
            extra = 3;
        } else if (cp >= 0xE0) {
            cp &= 0x0F;
            extra = 2;
        } else if (cp >= 0xC0) {
            cp &= 0x1F;
            extra = 1;
        }
        ++s;
        // Only bytes of the form 10xxxxxx are taken as continuations, so a sequence cut short
        // stops here and the next byte is read as a lead byte.
        for (int i = 0; i < extra && (*s & 0xC0) == 0x80; ++i, ++s) cp = (cp << 6) | (*s & 0x3F);
        if (cp == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(cp);
    }
    return lines;
}

// The height is the em size and the width is scaled from it, with 1 pixel as the minimum. For
// example, size 20 with widthScale 0.8 sets 16 by 20.
void SetSize(int size, const TextStyle& style) {
    int w = std::max(1, static_cast<int>(std::lround(size * style.widthScale)));
    FT_Set_Pixel_Sizes(Face, static_cast<FT_UInt>(w), static_cast<FT_UInt>(size));
}

// Fills the face's one glyph slot, so each call replaces the glyph left by the one before. The
// emboldening amount is in 26.6 units, so bold 2 becomes 128, which is 2 pixels.
bool LoadGlyph(uint32_t cp, const TextStyle& style) {
    if (FT_Load_Char(Face, cp, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP)) return false;
    if (style.bold > 0 && Face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&Face->glyph->outline, style.bold * 64);
    return true;
}

// Adds up the whole-pixel advances plus the bold pixels for each glyph. A character that does not
// load adds nothing here, and it is skipped the same way when drawn, so the two stay in step.
int LineWidth(const std::vector<uint32_t>& line, const TextStyle& style) {
    int width = 0;
    for (uint32_t cp : line) {
        if (!LoadGlyph(cp, style)) continue;
        width += static_cast<int>(Face->glyph->advance.x >> 6) + style.bold;
    }
    return width;
}

}  // namespace

// Returns at once once a face is open. FC_INDEX picks the face inside a font collection file.
bool OpenTextFont() {
    if (Face) return true;
    if (!FcInit()) return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei:lang=zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    int index = 0;
    if (match) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternDestroy(match);
    }
    // On any failure the face is cleared, so DrawText draws nothing.
    if (file.empty() || FT_Init_FreeType(&Library) || FT_New_Face(Library, file.c_str(), index, &Face)) {
        std::fprintf(stderr, "make_resources: no CJK font found; pictures will carry no words\n");
        Face = nullptr;
        return false;
    }
    return true;
}

// Clears both handles so that a later OpenTextFont starts again from the beginning.
void CloseTextFont() {
    if (Face) FT_Done_Face(Face);
    if (Library) FT_Done_FreeType(Library);
    Face = nullptr;
    Library = nullptr;
    FcFini();
}

void DrawText(Canvas& canvas, const Cell& box, const char* utf8, const TextStyle& style, TextAlign align) {
    // The lock is held for the whole call because every helper uses the shared face and its glyph
    // slot.
    std::lock_guard<std::mutex> hold(TextLock);
    if (!Face || box.w <= 0 || box.h <= 0) return;
    std::vector<std::vector<uint32_t>> lines = SplitLines(utf8);
    int rim = style.rimWidth;

    // Shrink until every line fits the box with its rim. Lines are spaced by 1.1 em and the
    // em square (not the font's taller line box) is what must fit, so CJK text fills its cell;
    // then on until the inked pixels themselves (descenders, overhangs) keep clear of the
    // edge by the rim and one pixel, so nothing is cut off.
    int size = style.pixelSize;
    std::vector<int> widths(lines.size());
    int count = static_cast<int>(lines.size());
    std::vector<uint8_t> mask;
    // The mask keeps the last attempt that passed the size check at 128. If no size down to 5
    // passes it, the mask stays empty and nothing is drawn. If no attempt is clear, the size-5
    // layout is drawn and clipped to the box.
    for (; size >= 5; --size) {
        SetSize(size, style);
        int widest = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            widths[i] = LineWidth(lines[i], style);
            widest = std::max(widest, widths[i]);
        }
        // For example, size 20 with two lines gives 20 × 2.1 = 42.
        int height = static_cast<int>(std::lround(size * (1.1 * count - 0.1)));
        if (widest + 2 * rim + 2 > box.w || height + 2 * rim > box.h) continue;
        bool clear = true;
        mask.assign(static_cast<size_t>(box.w) * box.h, 0);
        double blockHeight = size * (1.1 * count - 0.1);
        // For example, with a box height of 60 the top is 9. The baselines, 0.86 em below each
        // line's top, are then round(26.2) = 26 and round(48.2) = 48.
        double top = (box.h - blockHeight) / 2.0;
        const int margin = rim + 1;
        for (size_t i = 0; i < lines.size(); ++i) {
            int penX = margin;
            // Centred lines ignore the margin, so a wide line relies on the ink check to shrink.
            if (align == AlignCentre)
                penX = (box.w - widths[i]) / 2;
            else if (align == AlignRight)
                penX = box.w - margin - widths[i];
            int baseline = static_cast<int>(std::lround(top + size * (1.1 * static_cast<double>(i) + 0.86)));
            for (uint32_t cp : lines[i]) {
                if (!LoadGlyph(cp, style)) continue;
                if (FT_Render_Glyph(Face->glyph, FT_RENDER_MODE_NORMAL)) continue;
                const FT_Bitmap& bm = Face->glyph->bitmap;
                int gx = penX + Face->glyph->bitmap_left;
                int gy = baseline - Face->glyph->bitmap_top;
                for (unsigned int row = 0; row < bm.rows; ++row)
                    for (unsigned int col = 0; col < bm.width; ++col) {
                        int mx = gx + static_cast<int>(col), my = gy + static_cast<int>(row);
                        uint8_t v = bm.buffer[row * bm.pitch + col];
                        if (v == 0) continue;
                        // Ink inside the rim-plus-one band fails the size, but it is still
                        // recorded if it lies inside the box.
                        if (mx < margin || my < margin || mx >= box.w - margin || my >= box.h - margin) clear = false;
                        if (mx < 0 || my < 0 || mx >= box.w || my >= box.h) continue;
                        uint8_t& m = mask[static_cast<size_t>(my) * box.w + mx];
                        // Where glyphs overlap, the stronger coverage is kept.
                        m = std::max(m, v);
                    }
                penX += static_cast<int>(Face->glyph->advance.x >> 6) + style.bold;
            }
        }
        if (clear) break;
    }
    if (mask.empty()) return;

    if (rim > 0) {
        for (int y = 0; y < box.h; ++y)
            for (int x = 0; x < box.w; ++x) {
                bool near = false;
                for (int dy = -rim; dy <= rim && !near; ++dy)
                    for (int dx = -rim; dx <= rim && !near; ++dx) {
                        // The test uses a disc slightly wider than the radius. With rim 2 the
                        // limit is 6, so offsets (1,2) count but (2,2), at 8, does not.
                        if (dx * dx + dy * dy > rim * rim + rim) continue;
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= box.w || ny >= box.h) continue;
                        near = mask[static_cast<size_t>(ny) * box.w + nx] >= 48;
                    }
                if (near) PutPixel(canvas, box.x + x, box.y + y, style.rim);
            }
    }
    // The fill is drawn after the rim so that it covers the rim's inner edge.
    for (int y = 0; y < box.h; ++y)
        for (int x = 0; x < box.w; ++x) {
            int v = mask[static_cast<size_t>(y) * box.w + x];
            if (v == 0) continue;
            Rgb under = PixelAt(canvas, box.x + x, box.y + y);
            bool seeThrough = under.r == KeyGreen.r && under.g == KeyGreen.g && under.b == KeyGreen.b;
            // Over the see-through colour a half-covered pixel is either ink or nothing.
            if (seeThrough) {
                if (v >= 128) PutPixel(canvas, box.x + x, box.y + y, style.fill);
            } else {
                BlendPixel(canvas, box.x + x, box.y + y, style.fill, v);
            }
        }
}
