// Fuzzes the raw image reader over a memory stream.
#include <cstdint>

#include "archive/raw_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryStream* stream = OpenMemoryStream(data, size);
    if (!stream) return 0;
    StreamHandle handle = reinterpret_cast<uintptr_t>(stream);
    BaseImage image;
    // The stream pointer travels as the integer handle; only a successful load (0) must give
    // non-negative dimensions and exactly width*height pixels.
    if (LoadBgraImage(&MemoryStreamInterface, handle, &image) == 0) {
        if (image.width < 0 || image.height < 0 ||
            image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
            __builtin_trap();
        }
    }
    // Reached after every successful open, load or not.
    CloseMemoryStream(handle);
    return 0;
}
