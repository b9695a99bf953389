// TGA reader: colour-mapped, true-colour and grey images, plain or run-length coded.
// TGA has no magic number, so the header is validated strictly: other formats that
// come later in the chain (DDS) must not be taken for a TGA.
#include <vector>

#include "platform/image_readers.h"

namespace platform {

namespace {

uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }

// One stored pixel or colour-map entry of `bytes` bytes to ARGB.
uint32_t DecodeTgaPixel(const uint8_t* p, int depth) {
    switch (depth) {
        case 8: return Argb(255, p[0], p[0], p[0]);
        case 15:
        case 16: {
            const uint32_t v = Le16(p);
            return Argb(255, Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31));
        }
        case 24: return Argb(255, p[2], p[1], p[0]);
        default: return Argb(p[3], p[2], p[1], p[0]);
    }
}

bool IsTgaColourDepth(int depth) { return depth == 15 || depth == 16 || depth == 24 || depth == 32; }

}  // namespace

bool ReadTgaImage(ImageSource& src, BaseImage* out) {
    uint8_t h[18];
    if (!src.Read(h, sizeof h)) return false;
    const int idLength = h[0], mapType = h[1], type = h[2];
    const uint32_t mapFirst = Le16(h + 3), mapLength = Le16(h + 5);
    const int mapDepth = h[7];
    const uint32_t width = Le16(h + 12), height = Le16(h + 14);
    const int depth = h[16], descriptor = h[17];

    if (mapType != 0 && mapType != 1) return false;
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) return false;
    if (depth != 8 && !IsTgaColourDepth(depth)) return false;
    if (width == 0 || height == 0) return false;
    if (descriptor & 0xC0) return false;  // interleaved rows: never written by anything we meet
    const bool mapped = type == 1 || type == 9;
    const bool grey = type == 3 || type == 11;
    if (mapped && (mapType != 1 || depth != 8 || mapLength == 0)) return false;
    if (grey && depth != 8) return false;
    if (!mapped && !grey && depth == 8) return false;
    if (mapType == 1 && !IsTgaColourDepth(mapDepth)) return false;

    if (!src.Skip(idLength)) return false;
    std::vector<uint32_t> palette;
    if (mapType == 1) {
        const size_t entryBytes = static_cast<size_t>(mapDepth + 7) / 8;
        std::vector<uint8_t> raw(entryBytes * mapLength);
        if (!src.Read(raw.data(), raw.size())) return false;
        if (mapped) {
            palette.resize(mapLength);
            for (uint32_t i = 0; i < mapLength; ++i) palette[i] = DecodeTgaPixel(&raw[i * entryBytes], mapDepth);
        }
    }

    const size_t pixelBytes = static_cast<size_t>(depth + 7) / 8;
    const size_t count = static_cast<size_t>(width) * height;
    // The file must be able to hold the pixels before anything is allocated for them:
    // a run-length packet of at most 128 pixels costs at least 1 + pixelBytes bytes.
    if (!src.Holds(type <= 3 ? count * pixelBytes : (count + 127) / 128 * (1 + pixelBytes))) return false;
    if (!SizeImage(out, width, height)) return false;
    std::vector<uint8_t> data;
    if (type <= 3) {
        data.resize(count * pixelBytes);
        if (!src.Read(data.data(), data.size())) return false;
    } else {
        // Run-length packets; a packet may not run past the last pixel.
        data.resize(count * pixelBytes);
        size_t filled = 0;
        uint8_t pixel[4];
        while (filled < count) {
            uint8_t head;
            if (!src.Read(&head, 1)) return false;
            const size_t run = static_cast<size_t>(head & 0x7F) + 1;
            if (run > count - filled) return false;
            if (head & 0x80) {
                if (!src.Read(pixel, pixelBytes)) return false;
                for (size_t i = 0; i < run; ++i) std::memcpy(&data[(filled + i) * pixelBytes], pixel, pixelBytes);
            } else if (!src.Read(&data[filled * pixelBytes], run * pixelBytes)) {
                return false;
            }
            filled += run;
        }
    }

    const bool topFirst = (descriptor & 0x20) != 0;
    const bool rightFirst = (descriptor & 0x10) != 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &data[i * pixelBytes];
        uint32_t argb;
        if (mapped) {
            const uint32_t index = p[0];
            argb = (index >= mapFirst && index - mapFirst < palette.size()) ? palette[index - mapFirst] : 0xFF000000u;
        } else {
            argb = DecodeTgaPixel(p, depth);
        }
        const size_t fx = i % width, fy = i / width;
        const size_t x = rightFirst ? width - 1 - fx : fx;
        const size_t y = topFirst ? fy : height - 1 - fy;
        out->pixels[y * width + x] = argb;
    }
    return true;
}

}  // namespace platform
