// BMP reader: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with bit-field
// masks, bottom-up or top-down rows. 32-bit pixels carry alpha only through a mask.
#include <vector>

#include "platform/image_readers.h"

namespace platform {

namespace {

// Run-length BMP (8 or 4 bits per index), bottom row first. Pixels the codes skip stay
// black; codes that point outside the picture write nothing; a file ending before its
// end-of-picture code is refused unless every row was given.
bool DecodeBmpRunLength(ImageSource& src, uint32_t bpp, const uint32_t palette[256], BaseImage* out) {
    const int64_t width = out->width, height = out->height;
    int64_t x = 0, y = 0;  // y counts rows from the bottom
    auto put = [&](uint32_t index) {
        if (x < width && y < height) out->pixels[static_cast<size_t>(height - 1 - y) * width + x] = palette[index];
        ++x;
    };
    uint8_t pair[2];
    for (;;) {
        if (!src.Read(pair, 2)) return y >= height;  // a missing end code after the last row is forgiven
        if (pair[0] > 0) {  // a run of one index (two alternating ones at 4 bits)
            for (int i = 0; i < pair[0]; ++i) put(bpp == 8 ? pair[1] : (i & 1) ? (pair[1] & 15) : (pair[1] >> 4));
            continue;
        }
        switch (pair[1]) {
            case 0:  // end of row
                x = 0;
                ++y;
                break;
            case 1:  // end of picture
                return true;
            case 2: {  // move right and up
                uint8_t delta[2];
                if (!src.Read(delta, 2)) return false;
                x += delta[0];
                y += delta[1];
                break;
            }
            default: {  // a literal run, padded to an even byte count
                const int count = pair[1];
                const size_t bytes = bpp == 8 ? count : (count + 1) / 2;
                uint8_t literal[256];
                if (!src.Read(literal, bytes + (bytes & 1))) return false;
                for (int i = 0; i < count; ++i)
                    put(bpp == 8 ? literal[i] : (i & 1) ? (literal[i / 2] & 15) : (literal[i / 2] >> 4));
            }
        }
        if (y > height) return true;  // everything after lies above the picture
    }
}

}  // namespace

bool ReadBmpImage(ImageSource& src, BaseImage* out) {
    uint8_t fileHead[14];
    if (!src.Read(fileHead, sizeof fileHead) || fileHead[0] != 'B' || fileHead[1] != 'M') return false;
    const uint32_t dataOffset = Le32(fileHead + 10);

    uint8_t info[124] = {};
    if (!src.Read(info, 4)) return false;
    const uint32_t infoSize = Le32(info);
    if (infoSize != 12 && (infoSize < 40 || infoSize > sizeof info)) return false;
    if (!src.Read(info + 4, infoSize - 4)) return false;

    int64_t width, height;
    uint32_t bpp, compression = 0, colorsUsed = 0;
    size_t paletteEntry = 4;
    if (infoSize == 12) {  // the old core header
        width = Le16(info + 4);
        height = static_cast<int16_t>(Le16(info + 6));
        bpp = Le16(info + 10);
        paletteEntry = 3;
    } else {
        width = static_cast<int32_t>(Le32(info + 4));
        height = static_cast<int32_t>(Le32(info + 8));
        bpp = Le16(info + 14);
        compression = Le32(info + 16);
        colorsUsed = Le32(info + 32);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;

    BitField red, green, blue, alpha;
    if (compression == 0) {
        if (bpp == 16) {
            red.Set(0x7C00); green.Set(0x03E0); blue.Set(0x001F);
        } else {
            red.Set(0xFF0000); green.Set(0xFF00); blue.Set(0xFF);
        }
    } else if ((compression == 3 || compression == 6) && (bpp == 16 || bpp == 32) && infoSize != 12) {
        uint8_t masks[16] = {};
        if (infoSize >= 52) {
            std::memcpy(masks, info + 40, infoSize >= 56 ? 16 : 12);
        } else if (!src.Read(masks, compression == 6 ? 16 : 12)) {  // masks follow the short header
            return false;
        }
        red.Set(Le32(masks)); green.Set(Le32(masks + 4)); blue.Set(Le32(masks + 8));
        if (compression == 6 || infoSize >= 56) alpha.Set(Le32(masks + 12));
    } else if (!((compression == 1 && bpp == 8) || (compression == 2 && bpp == 4)) || topDown) {
        return false;  // embedded JPEG/PNG and other codings are not read
    }

    uint32_t palette[256] = {};
    if (bpp <= 8) {
        const uint32_t count = colorsUsed ? colorsUsed : (1u << bpp);
        if (count > 256) return false;
        uint8_t entry[4];
        for (uint32_t i = 0; i < count; ++i) {
            if (!src.Read(entry, paletteEntry)) return false;
            palette[i] = Argb(255, entry[2], entry[1], entry[0]);
        }
        for (uint32_t i = count; i < 256; ++i) palette[i] = 0xFF000000u;
    }

    if (compression == 1 || compression == 2) {
        if (!src.SeekTo(dataOffset) || !SizeImage(out, static_cast<uint32_t>(width), static_cast<uint32_t>(height)))
            return false;
        return DecodeBmpRunLength(src, bpp, palette, out);
    }

    const uint64_t stride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
    if (!src.SeekTo(dataOffset) || !src.Holds(stride * static_cast<uint64_t>(height))) return false;
    if (!SizeImage(out, static_cast<uint32_t>(width), static_cast<uint32_t>(height))) return false;

    std::vector<uint8_t> row(stride);
    for (int64_t r = 0; r < height; ++r) {
        if (!src.Read(row.data(), row.size())) return false;
        uint32_t* dst = out->pixels.data() + static_cast<size_t>(topDown ? r : height - 1 - r) * out->width;
        for (int64_t x = 0; x < width; ++x) {
            const uint8_t* p;
            switch (bpp) {
                case 1: dst[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
                case 4: dst[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
                case 8: dst[x] = palette[row[x]]; break;
                case 24:
                    p = &row[x * 3];
                    dst[x] = Argb(255, p[2], p[1], p[0]);
                    break;
                default: {
                    const uint32_t v = bpp == 16 ? Le16(&row[x * 2]) : Le32(&row[x * 4]);
                    dst[x] = Argb(alpha.Get(v, 255), red.Get(v, 0), green.Get(v, 0), blue.Get(v, 0));
                }
            }
        }
    }
    return true;
}

}  // namespace platform
