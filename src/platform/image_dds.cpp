// DDS reader: the top level of uncompressed RGB, RGBA and luminance surfaces, and of
// DXT1, DXT3 and DXT5 block-compressed ones.
#include <vector>

#include "platform/image_readers.h"

namespace platform {

namespace {

// Bits of the pixel-format flags word read at head + 76: the FourCC bit selects block compression,
// and without it either the RGB or the luminance bit must be set.
constexpr uint32_t kPixelAlpha = 0x1, kPixelFourCC = 0x4, kPixelRgb = 0x40, kPixelLuminance = 0x20000;

// Packs four characters little-endian, so the result compares equal to the header's FourCC field
// read with Le32.
uint32_t FourCC(const char* s) { return Le32(reinterpret_cast<const uint8_t*>(s)); }

// Widens 5-6-5 fields to 8 bits by copying the top bits into the low ones, so a full field reaches
// 255: r = 31 gives (31 << 3) | (31 >> 2) = 248 | 7 = 255, and 0 stays 0.
void Colour565(uint32_t v, uint32_t rgb[3]) {
    const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    rgb[0] = (r << 3) | (r >> 2);
    rgb[1] = (g << 2) | (g >> 4);
    rgb[2] = (b << 3) | (b >> 2);
}

// The 16 colours of a colour block, row by row. `threeColour`: DXT1's mode with a
// transparent fourth entry when the first endpoint is not above the second.
void DecodeColourBlock(const uint8_t* block, bool allowThreeColour, uint32_t out[16]) {
    const uint32_t c0 = Le16(block), c1 = Le16(block + 2);
    uint32_t e[4][3];
    Colour565(c0, e[0]);
    Colour565(c1, e[1]);
    uint32_t alpha3 = 255;
    for (int k = 0; k < 3; ++k) {
        // The test depends only on c0 and c1, so all three channels take the same branch; DXT3 and
        // DXT5 pass false and always get four opaque colours.
        if (!allowThreeColour || c0 > c1) {
            e[2][k] = (2 * e[0][k] + e[1][k]) / 3;
            e[3][k] = (e[0][k] + 2 * e[1][k]) / 3;
        } else {
            e[2][k] = (e[0][k] + e[1][k]) / 2;
            e[3][k] = 0;
            alpha3 = 0;
        }
    }
    const uint32_t bits = Le32(block + 4);
    for (int i = 0; i < 16; ++i) {
        // Two bits per texel with texel 0 in the lowest bits; only index 3 can take the
        // transparent alpha3.
        const uint32_t idx = (bits >> (2 * i)) & 3;
        out[i] = Argb(idx == 3 ? alpha3 : 255, e[idx][0], e[idx][1], e[idx][2]);
    }
}

// DXT5's interpolated alpha: two endpoints and 16 three-bit indices.
void DecodeAlphaBlock(const uint8_t* block, uint32_t alpha[16]) {
    const uint32_t a0 = block[0], a1 = block[1];
    uint32_t table[8] = {a0, a1};
    // With a0 > a1 there are six interpolated steps, e.g. a0 = 70, a1 = 0 gives table[2] = 420 / 7
    // = 60; otherwise four steps plus fixed 0 and 255.
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i < 5; ++i) table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        table[6] = 0;
        table[7] = 255;
    }
    uint64_t bits = 0;
    // Six bytes give 48 bits of three-bit indices, with texel 0 in the lowest bits.
    for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) alpha[i] = table[(bits >> (3 * i)) & 7];
}

}  // namespace

bool ReadDdsImage(ImageSource& src, BaseImage* out) {
    uint8_t h[128];
    if (!src.Read(h, sizeof h) || std::memcmp(h, "DDS ", 4) != 0) return false;
    const uint8_t* head = h + 4;
    // Both size fields of the header must match the fixed layout the offsets below assume.
    if (Le32(head) != 124 || Le32(head + 72) != 32) return false;
    // The header stores height before width.
    const uint32_t height = Le32(head + 8), width = Le32(head + 12);
    const uint32_t flags = Le32(head + 76), fourCC = Le32(head + 80), bitCount = Le32(head + 84);
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) return false;

    if (flags & kPixelFourCC) {
        int blockBytes;
        if (fourCC == FourCC("DXT1")) blockBytes = 8;
        else if (fourCC == FourCC("DXT3") || fourCC == FourCC("DXT5")) blockBytes = 16;
        else return false;
        // Blocks cover 4×4 texels, rounded up: a width of 5 needs 2 blocks per row.
        const size_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
        // The whole block data must be present before the picture is allocated.
        if (!src.Holds(blocksX * blocksY * blockBytes) || !SizeImage(out, width, height)) return false;
        std::vector<uint8_t> row(blocksX * blockBytes);
        uint32_t colours[16], alpha[16];
        for (size_t by = 0; by < blocksY; ++by) {
            if (!src.Read(row.data(), row.size())) return false;
            for (size_t bx = 0; bx < blocksX; ++bx) {
                const uint8_t* block = &row[bx * blockBytes];
                if (blockBytes == 8) {
                    DecodeColourBlock(block, true, colours);
                } else {
                    // In DXT3 and DXT5 the first eight bytes hold alpha and the colour block
                    // follows.
                    DecodeColourBlock(block + 8, false, colours);
                    if (fourCC == FourCC("DXT3")) {
                        // Four-bit alpha, low nibble first; multiplying by 17 maps 15 to 255.
                        for (int i = 0; i < 16; ++i) alpha[i] = ((block[i / 2] >> (4 * (i & 1))) & 15) * 17;
                    } else {
                        DecodeAlphaBlock(block, alpha);
                    }
                    for (int i = 0; i < 16; ++i) colours[i] = (colours[i] & 0xFFFFFF) | (alpha[i] << 24);
                }
                for (int i = 0; i < 16; ++i) {
                    const size_t x = bx * 4 + (i & 3), y = by * 4 + i / 4;
                    // Texels of edge blocks that fall past the right or bottom edge are dropped.
                    if (x < width && y < height) out->pixels[y * width + x] = colours[i];
                }
            }
        }
        return true;
    }

    const bool rgb = (flags & kPixelRgb) != 0, luminance = (flags & kPixelLuminance) != 0;
    if (!rgb && !luminance) return false;
    // When both flags are set, the RGB bit counts are the ones checked.
    if (rgb ? (bitCount != 16 && bitCount != 24 && bitCount != 32) : (bitCount != 8 && bitCount != 16)) return false;
    BitField red, green, blue, alpha;
    red.Set(Le32(head + 88));
    green.Set(Le32(head + 92));
    blue.Set(Le32(head + 96));
    if (flags & kPixelAlpha) alpha.Set(Le32(head + 100));
    const size_t pixelBytes = bitCount / 8;
    // Rows are taken as tightly packed, width × pixelBytes bytes each, top row first with no flip.
    const size_t pitch = static_cast<size_t>(width) * pixelBytes;
    if (!src.Holds(pitch * height) || !SizeImage(out, width, height)) return false;
    std::vector<uint8_t> row(pitch);
    for (uint32_t y = 0; y < height; ++y) {
        if (!src.Read(row.data(), row.size())) return false;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &row[x * pixelBytes];
            uint32_t v = 0;
            // Builds the pixel value little-endian from its one to four bytes.
            for (size_t k = 0; k < pixelBytes; ++k) v |= static_cast<uint32_t>(p[k]) << (8 * k);
            const uint32_t a = alpha.Get(v, 255);
            if (rgb) {
                out->pixels[static_cast<size_t>(y) * width + x] = Argb(a, red.Get(v, 0), green.Get(v, 0), blue.Get(v, 0));
            } else {
                // Luminance surfaces take their level through the red mask and repeat it in all
                // three channels.
                const uint32_t l = red.Get(v, 0);
                out->pixels[static_cast<size_t>(y) * width + x] = Argb(a, l, l, l);
            }
        }
    }
    return true;
}

}  // namespace platform
