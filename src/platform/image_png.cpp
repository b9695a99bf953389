// PNG reader over libpng: every colour type and depth becomes 8-bit ARGB, and the
// file's alpha (or its transparency chunk) is kept.
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/image_readers.h"

static_assert(std::endian::native == std::endian::little, "pixels are decoded as little-endian words");

namespace platform {

namespace {

void PngReadFromSource(png_structp png, png_bytep data, png_size_t length) {
    auto* src = static_cast<ImageSource*>(png_get_io_ptr(png));
    if (!src->Read(data, length)) png_error(png, "truncated");
}

void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

}  // namespace

bool ReadPngImage(ImageSource& src, BaseImage* out) {
    uint8_t signature[8];
    if (!src.Read(signature, sizeof signature) || png_sig_cmp(signature, 0, sizeof signature) != 0) return false;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // The row table lives on the heap behind a pointer set before setjmp, so a longjmp
    // out of libpng leaves nothing of ours in an indeterminate state.
    const std::unique_ptr<std::vector<png_bytep>> rows = std::make_unique<std::vector<png_bytep>>();
    const std::unique_ptr<std::vector<uint8_t>> rowBytes = std::make_unique<std::vector<uint8_t>>();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        *out = BaseImage{};
        return false;
    }
    png_set_read_fn(png, &src, PngReadFromSource);
    png_set_sig_bytes(png, sizeof signature);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);

    // 8-bit RGB and RGBA, the common case, are turned into words here in one pass over
    // each row instead of libpng's two byte-wise passes (reorder, then fill in alpha).
    const int channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 0;
    if (channels && depth == 8 && interlace == PNG_INTERLACE_NONE && !png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * channels) png_error(png, "unexpected layout");
        if (!SizeImage(out, width, height)) png_error(png, "size");
        // One spare byte, so each texel's bytes are read as one little-endian word.
        rowBytes->resize(static_cast<size_t>(width) * channels + 1);
        uint8_t* in = rowBytes->data();
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, in, nullptr);
            uint32_t* to = out->pixels.data() + static_cast<size_t>(y) * width;
            for (png_uint_32 x = 0; x < width; ++x) {
                uint32_t v;  // R, G, B, then A (or the next texel's R)
                std::memcpy(&v, in + static_cast<size_t>(x) * channels, 4);
                const uint32_t rgb = __builtin_bswap32(v) >> 8;
                to[x] = channels == 3 ? 0xFF000000u | rgb : (v & 0xFF000000u) | rgb;
            }
        }
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }

    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);  // B, G, R, A bytes: one little-endian 0xAARRGGBB word per pixel
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected layout");
    if (!SizeImage(out, width, height)) png_error(png, "size");

    // Rows are decoded straight into the image.
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        (*rows)[y] = reinterpret_cast<png_bytep>(out->pixels.data() + static_cast<size_t>(y) * width);
    png_read_image(png, rows->data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace platform
