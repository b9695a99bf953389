// The image readers of the load chain (BMP, JPEG, PNG, TGA, DDS, the first frame of
// an Ogg Theora stream) and ImageSource, the buffered stream reader they share.
// Every reader faces files from outside: each size is checked before it is used.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/DxLib.h"
#include "platform/platform_internal.h"

namespace platform {

// No image of the game comes near this; it keeps width * height * 4 far inside 64 bits
// and refuses absurd headers before anything is allocated.
constexpr uint32_t kMaxImageSide = 16384;

// Reads an open stream through StreamRead with block size 1 (so archive and plain
// streams both count bytes) and copes with short reads; or, with `memory` set, a file
// already read whole, which touches neither the stream layer nor anything shared, so
// readers on it may run on any thread.
struct ImageSource {
    StreamHandle handle = 0;
    int64_t size = 0;      // bytes in the stream; INT64_MAX when the stream cannot tell
    int64_t position = 0;  // of the next byte handed out
    const uint8_t* memory = nullptr;
    size_t memorySize = 0;  // the bytes the stream gave; `size` stays what it said it holds
    uint8_t buffer[16384];
    size_t bufferPos = 0;
    size_t bufferLen = 0;

    // Back to the stream's start, as each reader of the chain expects.
    bool Rewind() { return SeekTo(0); }

    bool SeekTo(int64_t offset) {
        if (offset < 0 || offset > size) return false;
        bufferPos = bufferLen = 0;
        if (!memory && StreamSeek(handle, offset, 0) != 0) return false;
        position = offset;
        return true;
    }

    // Up to n bytes; fewer only at the end of the stream.
    size_t ReadSome(void* out, size_t n) {
        uint8_t* dst = static_cast<uint8_t*>(out);
        size_t done = 0;
        if (memory) {
            const uint64_t at = static_cast<uint64_t>(position);
            if (at < memorySize) done = static_cast<size_t>(std::min<uint64_t>(n, memorySize - at));
            if (done) std::memcpy(dst, memory + at, done);
            position += static_cast<int64_t>(done);
            return done;
        }
        while (done < n) {
            if (bufferPos == bufferLen) {
                if (n - done >= sizeof buffer) {  // large reads go straight to the caller
                    const size_t got = StreamRead(dst + done, 1, n - done, handle);
                    if (got == 0 || got > n - done) break;
                    done += got;
                    continue;
                }
                bufferPos = 0;
                bufferLen = StreamRead(buffer, 1, sizeof buffer, handle);
                if (bufferLen == 0 || bufferLen > sizeof buffer) {
                    bufferLen = 0;
                    break;
                }
            }
            const size_t take = (n - done < bufferLen - bufferPos) ? n - done : bufferLen - bufferPos;
            std::memcpy(dst + done, buffer + bufferPos, take);
            bufferPos += take;
            done += take;
        }
        position += static_cast<int64_t>(done);
        return done;
    }

    bool Read(void* out, size_t n) { return ReadSome(out, n) == n; }

    bool Skip(int64_t n) {
        if (n < 0 || n > size - position) return false;
        if (static_cast<uint64_t>(n) <= bufferLen - bufferPos) {
            bufferPos += static_cast<size_t>(n);
            position += n;
            return true;
        }
        return SeekTo(position + n);
    }

    // True when n more bytes may follow the current position.
    bool Holds(uint64_t n) const { return n <= static_cast<uint64_t>(size - position); }
};

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// A colour channel held under a bit mask (BMP and DDS pixels).
struct BitField {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    void Set(uint32_t m) {
        mask = m;
        shift = m ? __builtin_ctz(m) : 0;
        max = m >> shift;
    }
    // The field scaled to 0..255; `absent` when the mask is empty.
    uint32_t Get(uint32_t pixel, uint32_t absent) const {
        if (!mask) return absent;
        const uint64_t v = (pixel & mask) >> shift;
        return static_cast<uint32_t>((v * 255 + max / 2) / max);
    }
};

// Sizes an image for width x height pixels, all opaque black; false when the size is refused.
inline bool SizeImage(BaseImage* image, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) return false;
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    try {
        image->pixels.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    } catch (const std::bad_alloc&) {
        return false;  // a picture too large for memory is refused, not fatal
    }
    return true;
}

// Each reader returns true when it recognised the file and filled the image whole.
bool ReadBmpImage(ImageSource& src, BaseImage* out);
bool ReadJpegImage(ImageSource& src, BaseImage* out);
bool ReadPngImage(ImageSource& src, BaseImage* out);
bool ReadTgaImage(ImageSource& src, BaseImage* out);
bool ReadDdsImage(ImageSource& src, BaseImage* out);
bool ReadTheoraFrame(ImageSource& src, BaseImage* out);

}  // namespace platform
