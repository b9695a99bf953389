// Text: GBK strings decoded to code points, glyphs rendered by FreeType from a CJK face found
// through fontconfig, cached per font and code point, composed a line at a time and handed to
// the renderer as coverage (the black edge first, then the glyphs in their colour).
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/DxLib.h"
#include "platform/draw_internal.h"
#include "platform/handles.h"
#include "platform/platform_internal.h"
#include "platform/text_cache.h"

namespace {

// One rendered glyph. left/top place the bitmap from the pen on the baseline (top upward).
// edge is the coverage dilated by one pixel, (width + 2) x (height + 2), for edged types.
struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
    std::vector<uint8_t> edge;
};

struct Font {
    int size = 16;
    int thick = 6;
    int type = DX_FONTTYPE_ANTIALIASING;
    int ascent = -1;  // baseline below the top of the em box, in pixels; -1 until the face is known
    std::unordered_map<uint32_t, Glyph> glyphs;
};

constexpr int kMaxFontSize = 128;  // bounds the line buffer; the game uses 12 and 14
constexpr std::size_t kFormatBufferSize = 1024;
constexpr int kMaxLineWidth = 1 << 16;  // wider than any target; keeps a runaway line's buffer small

platform::HandleTable<Font, platform::kHandleFont> Fonts;
Font DefaultFont;

// ---------------------------------------------------------------- the face

struct FaceState {
    bool tried = false;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int pixelSize = 0;
} Face;

// Asks fontconfig for the CJK face first, then anything it can offer.
bool OpenFace() {
    if (FT_Init_FreeType(&Face.library) != 0) {
        Face.library = nullptr;
        return false;
    }
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return false;
    const char* patterns[] = {"WenQuanYi Micro Hei:lang=zh-cn", ":lang=zh-cn", "sans-serif", ""};
    for (const char* text : patterns) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(text));
        if (pattern == nullptr) continue;
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcPatternDestroy(pattern);
        if (match == nullptr) continue;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            if (FT_New_Face(Face.library, reinterpret_cast<const char*>(file), index, &Face.face) != 0)
                Face.face = nullptr;
        }
        FcPatternDestroy(match);
        if (Face.face != nullptr) break;
    }
    FcConfigDestroy(config);
    return Face.face != nullptr;
}

bool FaceReady() {
    if (!Face.tried) {
        Face.tried = true;
        OpenFace();
    }
    return Face.face != nullptr;
}

void CloseFace() {
    if (Face.face != nullptr) FT_Done_Face(Face.face);
    if (Face.library != nullptr) FT_Done_FreeType(Face.library);
    Face = FaceState{};
}

bool SetFaceSize(int size) {
    if (Face.pixelSize == size) return true;
    if (FT_Set_Pixel_Sizes(Face.face, 0, static_cast<FT_UInt>(size)) != 0) return false;
    Face.pixelSize = size;
    return true;
}

// The em box of `size` pixels split between ascender and descender as the face splits its line.
int AscentOf(int size) {
    const int asc = Face.face->ascender;
    const int desc = Face.face->descender;
    if (asc <= 0 || asc - desc <= 0) return size * 4 / 5;
    return static_cast<int>(std::lround(static_cast<double>(size) * asc / (asc - desc)));
}

bool HasEdge(int type) { return type == DX_FONTTYPE_EDGE || type == DX_FONTTYPE_ANTIALIASING_EDGE; }
bool IsSmooth(int type) {
    return type == DX_FONTTYPE_ANTIALIASING || type == DX_FONTTYPE_ANTIALIASING_EDGE;
}

// ---------------------------------------------------------------- glyphs

void CopyBitmap(const FT_Bitmap& bitmap, Glyph* glyph) {
    const int w = static_cast<int>(bitmap.width);
    const int h = static_cast<int>(bitmap.rows);
    if (w <= 0 || h <= 0 || bitmap.buffer == nullptr) return;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
    glyph->width = w;
    glyph->height = h;
    glyph->coverage.assign(static_cast<std::size_t>(w) * h, 0);
    const int pitch = bitmap.pitch;
    const int grays = bitmap.num_grays > 1 ? bitmap.num_grays : 256;
    for (int row = 0; row < h; ++row) {
        // A negative pitch stores the bottom row first.
        const uint8_t* src = pitch >= 0 ? bitmap.buffer + static_cast<std::ptrdiff_t>(row) * pitch
                                        : bitmap.buffer + static_cast<std::ptrdiff_t>(h - 1 - row) * -pitch;
        uint8_t* dst = glyph->coverage.data() + static_cast<std::size_t>(row) * w;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (int col = 0; col < w; ++col) dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
        } else if (grays == 256) {
            std::memcpy(dst, src, static_cast<std::size_t>(w));
        } else {
            for (int col = 0; col < w; ++col) dst[col] = static_cast<uint8_t>(src[col] * 255 / (grays - 1));
        }
    }
}

// The edge: every pixel takes the strongest coverage of its 3 x 3 neighbourhood.
void DilateCoverage(Glyph* glyph) {
    const int w = glyph->width;
    const int h = glyph->height;
    const int ew = w + 2;
    const int eh = h + 2;
    glyph->edge.assign(static_cast<std::size_t>(ew) * eh, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = glyph->coverage.data() + static_cast<std::size_t>(y) * w;
        for (int dy = 0; dy < 3; ++dy) {
            uint8_t* dst = glyph->edge.data() + static_cast<std::size_t>(y + dy) * ew;
            for (int x = 0; x < w; ++x) {
                const uint8_t c = src[x];
                if (c == 0) continue;
                for (int dx = 0; dx < 3; ++dx) dst[x + dx] = std::max(dst[x + dx], c);
            }
        }
    }
}

void RenderGlyph(const Font& font, uint32_t codePoint, Glyph* glyph) {
    if (!SetFaceSize(font.size)) return;
    const bool smooth = IsSmooth(font.type);
    // Light hinting keeps the thin strokes of small CJK glyphs on whole pixels.
    const FT_Int32 flags = FT_LOAD_DEFAULT | (smooth ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO);
    if (FT_Load_Char(Face.face, codePoint, flags) != 0) return;
    FT_GlyphSlot slot = Face.face->glyph;
    glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, smooth ? FT_RENDER_MODE_LIGHT : FT_RENDER_MODE_MONO) != 0) return;
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    CopyBitmap(slot->bitmap, glyph);
    if (HasEdge(font.type) && glyph->width > 0) DilateCoverage(glyph);
}

const Glyph& GlyphOf(Font& font, uint32_t codePoint) {
    auto found = font.glyphs.find(codePoint);
    if (found != font.glyphs.end()) return found->second;
    Glyph& glyph = font.glyphs[codePoint];
    RenderGlyph(font, codePoint, &glyph);
    return glyph;
}

// ---------------------------------------------------------------- GBK decoding

constexpr int kGbkLeadFirst = 0x81;
constexpr int kGbkTrailFirst = 0x40;
constexpr int kGbkTrailCount = 0xFF - kGbkTrailFirst;  // 0x40 .. 0xFE
constexpr uint32_t kUnknown = 0;
constexpr uint32_t kInvalid = 0xFFFFFFFF;

// Two-byte GBK characters to code points, looked up through iconv on first use.
uint32_t GbkPairTable[(0xFF - kGbkLeadFirst) * kGbkTrailCount];
iconv_t GbkDecoder = reinterpret_cast<iconv_t>(-1);
bool GbkDecoderTried = false;

uint32_t DecodeGbkPair(uint8_t lead, uint8_t trail) {
    if (lead < kGbkLeadFirst || lead > 0xFE || trail < kGbkTrailFirst || trail > 0xFE) return kInvalid;
    uint32_t& entry = GbkPairTable[(lead - kGbkLeadFirst) * kGbkTrailCount + (trail - kGbkTrailFirst)];
    if (entry != kUnknown) return entry;
    if (!GbkDecoderTried) {
        GbkDecoderTried = true;
        GbkDecoder = iconv_open("UTF-32LE", "GBK");
    }
    entry = kInvalid;
    if (GbkDecoder == reinterpret_cast<iconv_t>(-1)) return entry;
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8] = {};
    char* src = in;
    char* dst = reinterpret_cast<char*>(out);
    std::size_t srcLeft = 2;
    std::size_t dstLeft = sizeof out;
    iconv(GbkDecoder, nullptr, nullptr, nullptr, nullptr);
    const std::size_t r = iconv(GbkDecoder, &src, &srcLeft, &dst, &dstLeft);
    if (r != static_cast<std::size_t>(-1) && srcLeft == 0 && sizeof out - dstLeft == 4)
        entry = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24);
    return entry;
}

// Reads one character at text[i]; returns the bytes used and sets *codePoint (kInvalid for a
// byte that starts no character: it draws nothing and the reader moves on by one byte).
int NextCodePoint(const uint8_t* text, uint32_t* codePoint) {
    const uint8_t b = text[0];
    if (b < 0x80) {
        *codePoint = b;
        return 1;
    }
    const uint32_t pair = text[1] != 0 ? DecodeGbkPair(b, text[1]) : kInvalid;
    *codePoint = pair;
    return pair == kInvalid ? 1 : 2;
}

// ---------------------------------------------------------------- lines

struct PlacedGlyph {
    const Glyph* glyph;
    int pen;
};

std::vector<PlacedGlyph> LineGlyphs;
std::vector<uint8_t> LineCoverage;
std::vector<uint8_t> LineEdge;

uint32_t Rgb(unsigned int color) { return color & 0xFFFFFF; }

// dst[i] = max(dst[i], src[i]): a glyph's coverage merged into its line (the line is
// composed on the game's thread, so this is sixteen at a time where it can be).
void MergeCoverage(uint8_t* dst, const uint8_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_max_epu8(a, b));
    }
#endif
    for (; i < n; ++i) dst[i] = std::max(dst[i], src[i]);
}

void DrawLine(Font& font, int x, int y, const char* gbkText, unsigned int color, unsigned int edgeColor) {
    if (gbkText == nullptr || !FaceReady()) return;
    if (font.ascent < 0) font.ascent = AscentOf(font.size);
    const bool edged = HasEdge(font.type);
    const int pad = edged ? 1 : 0;

    LineGlyphs.clear();
    const uint8_t* text = reinterpret_cast<const uint8_t*>(gbkText);
    int pen = 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (std::size_t i = 0; text[i] != 0;) {
        uint32_t codePoint;
        i += static_cast<std::size_t>(NextCodePoint(text + i, &codePoint));
        if (codePoint == kInvalid || codePoint < 0x20 || codePoint == 0x7F) continue;
        const Glyph& glyph = GlyphOf(font, codePoint);
        if (glyph.width > 0) {
            // Bounds relative to (pen origin, baseline), edge included.
            const int x0 = pen + glyph.left - pad;
            const int y0 = -glyph.top - pad;
            const int x1 = pen + glyph.left + glyph.width + pad;
            const int y1 = -glyph.top + glyph.height + pad;
            if (!any) {
                minX = x0, minY = y0, maxX = x1, maxY = y1;
                any = true;
            } else {
                minX = std::min(minX, x0), minY = std::min(minY, y0);
                maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
            }
            LineGlyphs.push_back({&glyph, pen});
        }
        pen += glyph.advance;
        if (pen > kMaxLineWidth) break;
    }
    if (!any) return;

    // Far-away lines (credits roll far off screen) must not overflow the arithmetic below.
    const int64_t left = static_cast<int64_t>(x) + pad + minX;
    const int64_t top = static_cast<int64_t>(y) + pad + font.ascent + minY;
    constexpr int64_t kFar = int64_t{1} << 28;
    if (left < -kFar || left > kFar || top < -kFar || top > kFar) return;

    const int width = maxX - minX;
    const int height = maxY - minY;
    const std::size_t area = static_cast<std::size_t>(width) * height;
    LineCoverage.assign(area, 0);
    if (edged) LineEdge.assign(area, 0);
    for (const PlacedGlyph& placed : LineGlyphs) {
        const Glyph& g = *placed.glyph;
        const int gx = placed.pen + g.left - minX;
        const int gy = -g.top - minY;
        for (int row = 0; row < g.height; ++row) {
            const uint8_t* src = g.coverage.data() + static_cast<std::size_t>(row) * g.width;
            MergeCoverage(LineCoverage.data() + static_cast<std::size_t>(gy + row) * width + gx, src, g.width);
        }
        if (!edged) continue;
        const int ew = g.width + 2;
        for (int row = 0; row < g.height + 2; ++row) {
            const uint8_t* src = g.edge.data() + static_cast<std::size_t>(row) * ew;
            MergeCoverage(LineEdge.data() + static_cast<std::size_t>(gy - 1 + row) * width + gx - 1, src, ew);
        }
    }
    if (edged)
        platform::DrawCoverage(static_cast<int>(left), static_cast<int>(top), width, height, LineEdge.data(),
                               width, Rgb(edgeColor));
    platform::DrawCoverage(static_cast<int>(left), static_cast<int>(top), width, height, LineCoverage.data(),
                           width, Rgb(color));
}

int ClampSize(int size) { return size <= 0 ? 16 : std::min(size, kMaxFontSize); }
int ValidType(int type) { return (type >= DX_FONTTYPE_NORMAL && type <= DX_FONTTYPE_ANTIALIASING_EDGE) ? type : DX_FONTTYPE_NORMAL; }

// The call record's entry for a drawn line of text (headless.h).
void RecordText(int x, int y, const char* text, unsigned int color, int font) {
    if (!headless::KitCallsRecorded()) return;
    headless::KitCall call;
    call.op = headless::CallDrawString;
    call.x = x;
    call.y = y;
    call.colour = color;
    call.text = text;
    call.font = font;
    headless::AddKitCall(platform::NoteDrawState(call));
}

void FormatAndDraw(Font& font, int fontHandle, int x, int y, unsigned int color, const char* format, va_list args) {
    if (format == nullptr) return;
    char buffer[kFormatBufferSize];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) return;
    RecordText(x, y, buffer, color, fontHandle);
    DrawLine(font, x, y, buffer, color, 0);
}

}  // namespace

// ---------------------------------------------------------------- the kit's operations

int CreateFontToHandle(const char* fontName, int size, int thick, int fontType, int charSet, int edgeSize,
                       int italic, int handle) {
    // Every font uses the one CJK face; name, character set, edge size and slant are not ours to vary.
    (void)fontName, (void)charSet, (void)edgeSize, (void)italic, (void)handle;
    Font font;
    font.size = ClampSize(size);
    font.thick = thick;
    font.type = fontType < 0 ? DX_FONTTYPE_NORMAL : ValidType(fontType);
    return Fonts.Add(std::move(font));
}

int DeleteFontToHandle(int font) { return Fonts.Remove(font) ? 0 : -1; }

int SetFontSize(int size) {
    DefaultFont.size = ClampSize(size);
    DefaultFont.ascent = -1;
    DefaultFont.glyphs.clear();
    return 0;
}

int SetFontThickness(int thick) {
    // Every thickness draws the face's regular weight.
    DefaultFont.thick = thick;
    return 0;
}

int ChangeFontType(int fontType) {
    DefaultFont.type = ValidType(fontType);
    DefaultFont.glyphs.clear();
    return 0;
}

int DrawString(int x, int y, const char* gbkText, unsigned int color, unsigned int edgeColor) {
    if (gbkText != nullptr) RecordText(x, y, gbkText, color, -1);
    DrawLine(DefaultFont, x, y, gbkText, color, edgeColor);
    return 0;
}

int DrawFormatString(int x, int y, unsigned int color, const char* gbkFormat, ...) {
    va_list args;
    va_start(args, gbkFormat);
    FormatAndDraw(DefaultFont, -1, x, y, color, gbkFormat, args);
    va_end(args);
    return 0;
}

int DrawFormatStringToHandle(int x, int y, unsigned int color, int font, const char* gbkFormat, ...) {
    Font* f = Fonts.Get(font);
    if (f == nullptr) return -1;
    va_list args;
    va_start(args, gbkFormat);
    FormatAndDraw(*f, font, x, y, color, gbkFormat, args);
    va_end(args);
    return 0;
}

namespace platform {

void ReleaseAllFonts() {
    Fonts.Clear();  // slots keep their generations, so old handles stay dead
    DefaultFont = Font{};
    LineGlyphs.clear();
    CloseFace();
}

bool TextFaceAvailable() { return FaceReady(); }

int CachedGlyphCount(int font) {
    if (font == kDefaultFontHandle) return static_cast<int>(DefaultFont.glyphs.size());
    const Font* f = Fonts.Get(font);
    return f == nullptr ? -1 : static_cast<int>(f->glyphs.size());
}

}  // namespace platform
