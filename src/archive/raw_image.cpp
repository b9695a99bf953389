/*
 * Decodes a raw image: a 16-byte header holds the tag "BGRA", a depth word and a little-endian
 * width and height, and pixel data follow at 4 or 8 bytes per pixel. LoadBgraImage reads through
 * any StreamInterface. It checks the header, and checks that the stream holds every pixel byte,
 * before it sizes a BaseImage of 0xAARRGGBB words. ReadRawImage uses the kit's file streams, and
 * ReadRawImageFromMemory wraps a block in a temporary memory stream.
 */
#include "archive/raw_image.h"

#include <bit>
#include <climits>
#include <cstring>

#include "archive/archive_format.h"

static_assert(std::endian::native == std::endian::little, "8-bit pixels are read straight into 0xAARRGGBB words");

namespace {

// The two accepted depth words: kChannels8 means 4 bytes per pixel, kChannels16 means 8.
constexpr uint32_t kChannels8 = 0x08080808u;
constexpr uint32_t kChannels16 = 0x10101010u;

// A read of nothing delivers nothing, so it fails too (a 16-bit image of width 0).
bool ReadWhole(const StreamInterface* stream, StreamHandle handle, void* buffer, uint64_t bytes) {
    return bytes > 0 && stream->Read(buffer, 1, static_cast<size_t>(bytes), handle) == bytes;
}

// Bytes from the position to the end of the stream; -1 when the stream cannot tell.
int64_t BytesLeft(const StreamInterface* stream, StreamHandle handle) {
    int64_t at = stream->Tell(handle);
    // Seeks to the end to measure and then back to the start position; any failing step gives -1.
    if (at < 0 || stream->Seek(handle, 0, 2) != 0) return -1;
    int64_t end = stream->Tell(handle);
    if (stream->Seek(handle, at, 0) != 0 || end < at) return -1;
    return end - at;
}

}  // namespace

int LoadBgraImage(const StreamInterface* stream, StreamHandle handle, BaseImage* image) {
    uint8_t head[16];
    if (!ReadWhole(stream, handle, head, sizeof(head))) return -1;
    if (std::memcmp(head, "BGRA", 4) != 0) return -1;
    uint32_t channels = ReadLe32(head + 4);
    if (channels != kChannels8 && channels != kChannels16) return -1;
    uint64_t width = ReadLe32(head + 8);
    uint64_t height = ReadLe32(head + 12);
    uint64_t pixelCount = width * height;
    // Each dimension must fit an int and the 8-bit pixel bytes must fit 32 bits; e.g. 65536 ×
    // 65536 gives 2^32 pixels, and 4 × 2^32 is too many.
    if (width > INT_MAX || height > INT_MAX || pixelCount * 4 > 0xFFFFFFFFull) return -1;
    uint64_t fileBytes = pixelCount * (channels == kChannels8 ? 4 : 8);
    int64_t left = BytesLeft(stream, handle);
    // All pixel data must be present before the pixel buffer is sized.
    if (left < 0 || static_cast<uint64_t>(left) < fileBytes) return -1;

    BaseImage result;
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    result.pixels.resize(static_cast<size_t>(pixelCount));
    if (channels == kChannels8) {
        // The file's B, G, R, A bytes are the pixel words' own layout.
        if (!ReadWhole(stream, handle, result.pixels.data(), pixelCount * 4)) return -1;
    } else if (height > 0) {
        // 16-bit data are read one row of width × 8 bytes at a time.
        uint8_t* row = static_cast<uint8_t*>(DxAlloc(static_cast<size_t>(width * 8 + 1), "", 0));
        if (!row) return -1;
        for (uint64_t y = 0; y < height; y++) {
            if (!ReadWhole(stream, handle, row, width * 8)) {
                DxFree(row);
                return -1;
            }
            uint32_t* out = result.pixels.data() + y * width;
            for (uint64_t x = 0; x < width; x++) {
                const uint8_t* p = row + x * 8;  // each channel's high byte
                // The odd bytes are the high halves of little-endian 16-bit channels, packed B, G,
                // R, A from low to high.
                out[x] = static_cast<uint32_t>(p[1]) | (static_cast<uint32_t>(p[3]) << 8) |
                         (static_cast<uint32_t>(p[5]) << 16) | (static_cast<uint32_t>(p[7]) << 24);
            }
        }
        DxFree(row);
    }
    *image = std::move(result);
    return 0;
}

int ReadRawImage(StreamHandle handle, BaseImage* image) { return LoadBgraImage(&FileStreamInterface, handle, image); }

int ReadRawImageFromMemory(const uint8_t* data, size_t size, BaseImage* image) {
    MemoryStream* stream = OpenMemoryStream(data, size);
    if (!stream) return -1;
    // The handle is the stream's pointer as an integer, the form MemoryOf in plain_file.cpp
    // expects.
    const StreamHandle handle = static_cast<StreamHandle>(reinterpret_cast<uintptr_t>(stream));
    const int result = LoadBgraImage(&MemoryStreamInterface, handle, image);
    // The stream is closed whatever the result, and the data stay the caller's.
    CloseMemoryStream(handle);
    return result;
}
