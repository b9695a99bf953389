// PNG output: screenshots of the back screen and soft images. A file is written under
// a temporary name and committed over the target (win32::CommitFileOver), so a failed
// write or a power cut leaves no half file;
// a missing folder or any error writes nothing and reports nothing.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/DxLib.h"
#include "platform/platform_internal.h"
#include "platform/win32.h"

namespace {

void PngWriteError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWriteWarning(png_structp, png_const_charp) {}

// Encodes into an open file; false on any error.
bool EncodePng(FILE* file, int width, int height, const uint32_t* pixels, bool withAlpha, int level) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngWriteError, PngWriteWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const size_t channels = withAlpha ? 4 : 3;
    // On the heap behind a pointer fixed before setjmp: a longjmp leaves it intact.
    const std::unique_ptr<std::vector<uint8_t>> row = std::make_unique<std::vector<uint8_t>>(width * channels);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = pixels + static_cast<size_t>(y) * width;
        uint8_t* dst = row->data();
        for (int x = 0; x < width; ++x) {
            const uint32_t p = src[x];
            *dst++ = static_cast<uint8_t>(p >> 16);
            *dst++ = static_cast<uint8_t>(p >> 8);
            *dst++ = static_cast<uint8_t>(p);
            if (withAlpha) *dst++ = static_cast<uint8_t>(p >> 24);
        }
        png_write_row(png, row->data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

namespace platform {

bool WritePng(const char* gamePath, int width, int height, const uint32_t* pixels, bool withAlpha,
              int compressionLevel) {
    if (!gamePath || !pixels || width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    char hostPath[4096];
    ToHostPath(gamePath, hostPath, sizeof hostPath);
    if (!hostPath[0]) return false;
    // Level -1 (or anything outside zlib's 0..9) means the library's default.
    const int level = (compressionLevel >= 0 && compressionLevel <= 9) ? compressionLevel : Z_DEFAULT_COMPRESSION;

    std::string temp = std::string(hostPath) + ".tmpXXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;  // e.g. the folder does not exist
    // mkstemp makes the file private; the picture gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    const bool encoded = EncodePng(file, width, height, pixels, withAlpha, level);
    return win32::CommitFileOver(file, temp.c_str(), hostPath, encoded);
}

}  // namespace platform

// Writes the back screen's (x1, y1)-(x2, y2), right and bottom excluded, as an RGB PNG.
int SaveDrawScreenToPNG(int x1, int y1, int x2, int y2, const char* path, int compressionLevel) {
    using platform::kScreenHeight;
    using platform::kScreenWidth;
    x1 = x1 < 0 ? 0 : x1;
    y1 = y1 < 0 ? 0 : y1;
    x2 = x2 > kScreenWidth ? kScreenWidth : x2;
    y2 = y2 > kScreenHeight ? kScreenHeight : y2;
    if (x1 >= x2 || y1 >= y2) return -1;
    const int w = x2 - x1, h = y2 - y1;
    const uint32_t* screen = platform::BackScreen();
    std::vector<uint32_t> region(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) region[static_cast<size_t>(y) * w + x] = screen[(y1 + y) * kScreenWidth + x1 + x];
    return platform::WritePng(path, w, h, region.data(), false, compressionLevel) ? 0 : -1;
}
