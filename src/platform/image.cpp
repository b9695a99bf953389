// Image loading: the reader chain over the stream layer, the transparency colour,
// and the loads that turn images into graphs (whole, cut into cells, rule images).
#include <algorithm>
#include <cstdint>
#include <new>

#include "platform/image_readers.h"

namespace {

ImageReaderFunction RawImageReader = nullptr;

// The colour made transparent in images loaded from now on; none until SetTransColor.
bool TransColorSet = false;
int TransR = 0, TransG = 0, TransB = 0;

bool RunRawReader(platform::ImageSource& src, BaseImage* out) {
    if (!RawImageReader || RawImageReader(src.handle, out) != 0) return false;
    // The registered reader fills the record itself: accept only what is consistent.
    if (out->width < 0 || out->height < 0 || static_cast<uint32_t>(out->width) > platform::kMaxImageSide ||
        static_cast<uint32_t>(out->height) > platform::kMaxImageSide)
        return false;
    return out->pixels.size() >= static_cast<size_t>(out->width) * static_cast<size_t>(out->height);
}

// The chain, in its order; the first reader that takes the file wins. A file that
// is no image at all may still be a movie: its first frame serves as the picture.
typedef bool (*ChainReader)(platform::ImageSource& src, BaseImage* out);
const ChainReader kImageChain[] = {
    platform::ReadBmpImage, platform::ReadJpegImage, platform::ReadPngImage, RunRawReader,
    platform::ReadTgaImage, platform::ReadDdsImage,  platform::ReadTheoraFrame,
};

}  // namespace

namespace platform {

bool LoadImageFile(const char* path, BaseImage* out) {
    if (!path || !out) return false;
    const StreamHandle handle = StreamOpen(path, 0, 1, 0);
    if (handle == 0) return false;
    ImageSource src;
    src.handle = handle;
    src.size = INT64_MAX;
    if (StreamSeek(handle, 0, 2) == 0) {
        const int64_t end = StreamTell(handle);
        if (end >= 0) src.size = end;
    }
    bool loaded = false;
    for (ChainReader reader : kImageChain) {
        *out = BaseImage{};
        src.bufferPos = src.bufferLen = 0;
        src.position = 0;
        if (StreamSeek(handle, 0, 0) != 0) break;
        bool taken = false;
        try {
            taken = reader(src, out);
        } catch (const std::bad_alloc&) {
            taken = false;  // out of memory for this file: the next reader may still take it
        }
        if (taken) {
            loaded = true;
            break;
        }
    }
    if (!loaded) *out = BaseImage{};
    StreamClose(handle);
    src.handle = 0;
    return loaded;
}

bool TransColorIsSet() { return TransColorSet && TransR == 0 && TransG == 255 && TransB == 0; }

}  // namespace platform

void SetRawImageReader(ImageReaderFunction reader) { RawImageReader = reader; }

// Only pure green is keyed by the graph store; another colour keys nothing.
int SetTransColor(int r, int g, int b) {
    TransColorSet = true;
    TransR = r;
    TransG = g;
    TransB = b;
    return 0;
}

// Graphs are always kept at 32 bits: there is nothing to dither.
int SetGraphDataShavedMode(int /*mode*/) { return 0; }

int LoadGraph(const char* path, int /*notUse3DFlag*/) {
    BaseImage image;
    if (!platform::LoadImageFile(path, &image)) return -1;
    return platform::CreateGraphFromImageInPlace(&image, platform::TransColorIsSet());
}

// Rule images keep every pixel: the renderer derives the rule values from the colours.
int LoadBlendGraph(const char* path) {
    BaseImage image;
    if (!platform::LoadImageFile(path, &image)) return -1;
    return platform::CreateGraphFromImageInPlace(&image, false);
}

// Cells are cut row by row (left to right, then top to bottom) from the image's top-left.
// On any failure every one of the allNum slots gets -1, so none keeps a stale handle.
int LoadDivGraph(const char* path, int allNum, int xNum, int yNum, int xSize, int ySize, int* handles,
                 int /*notUse3DFlag*/) {
    if (!handles || allNum <= 0) return -1;
    for (int i = 0; i < allNum; ++i) handles[i] = -1;
    if (xNum <= 0 || yNum <= 0 || xSize <= 0 || ySize <= 0) return -1;
    if (static_cast<int64_t>(allNum) > static_cast<int64_t>(xNum) * yNum) return -1;

    BaseImage image;
    if (!platform::LoadImageFile(path, &image)) return -1;
    // Every cell asked for must lie inside the image.
    const int64_t usedColumns = allNum < xNum ? allNum : xNum;
    const int64_t usedRows = (static_cast<int64_t>(allNum) + xNum - 1) / xNum;
    if (usedColumns * xSize > image.width || usedRows * ySize > image.height) return -1;

    const bool key = platform::TransColorIsSet();
    if (allNum == 1 && xSize == image.width && ySize == image.height) {
        handles[0] = platform::CreateGraphFromImageInPlace(&image, key);  // one cell, the whole picture
        return handles[0] == -1 ? -1 : 0;
    }
    for (int i = 0; i < allNum; ++i) {
        handles[i] = platform::CreateGraphFromRect(image, (i % xNum) * xSize, (i / xNum) * ySize, xSize, ySize, key);
        if (handles[i] == -1) {
            for (int j = 0; j < allNum; ++j) {
                if (handles[j] != -1) DeleteGraph(handles[j]);
                handles[j] = -1;
            }
            return -1;
        }
    }
    return 0;
}
