// Image loading through the stream layer: every reader on a small fixture, the reader
// chain's order and refusals, the green key, cutting sheets into cells, soft images
// and PNG output.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <ogg/ogg.h>
#include <png.h>
#include <sys/stat.h>
#include <theora/theoraenc.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/DxLib.h"
#include "platform/draw_internal.h"
#include "platform/graph_loads.h"
#include "platform/image_readers.h"
#include "platform/platform_internal.h"
#include "platform/workers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The test picture: 3 x 2, every pixel a different colour, one half-transparent.
constexpr int kW = 3, kH = 2;
// ARGB, top row first. Index 4 has alpha 0x80, so a reader that drops alpha is expected to give it
// as Opaque(kPicture[4]).
const uint32_t kPicture[kW * kH] = {
    0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,  // top row: red, green, blue
    0xFFFFFFFFu, 0x80102030u, 0xFF000000u,  // bottom row: white, translucent, black
};
// What a format without alpha must decode to: the colour bits kept and alpha forced to 255.
uint32_t Opaque(uint32_t p) { return p | 0xFF000000u; }

// Little-endian, the byte order the BMP, TGA and DDS headers below use.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(v & 255);
    b.push_back((v >> 8) & 255);
}
// The low half goes first, so Put32 of an ARGB pixel writes the bytes B, G, R, A.
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// ---- fixtures built by hand

Bytes MakeBmp24(bool topDown) {
    // A 14-byte file header followed by a 40-byte info header, so pixel data begins at offset 54.
    Bytes b = {'B', 'M'};
    // Rows are padded to a multiple of 4 bytes: 3 * 3 = 9 bytes become 12.
    const uint32_t stride = (kW * 3 + 3) & ~3u;
    Put32(b, 54 + stride * kH);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, kW);
    // A negative height marks rows stored top row first. The cast writes -2 as its 32-bit two's
    // complement.
    Put32(b, topDown ? static_cast<uint32_t>(-kH) : kH);
    Put16(b, 1);
    Put16(b, 24);
    // These six fields are zeroed: compression (none), image size, both resolutions, colours used
    // and colours important.
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    for (int r = 0; r < kH; ++r) {
        // A bottom-up file stores the picture's last row first.
        const int y = topDown ? r : kH - 1 - r;
        for (int x = 0; x < kW; ++x) {
            const uint32_t p = kPicture[y * kW + x];
            // Each pixel is stored as the bytes B, G, R.
            b.push_back(p & 255);
            b.push_back((p >> 8) & 255);
            b.push_back((p >> 16) & 255);
        }
        for (uint32_t k = kW * 3; k < stride; ++k) b.push_back(0);
    }
    return b;
}

// 32 bits with a V4 header and masks, alpha included.
Bytes MakeBmp32Alpha() {
    Bytes b = {'B', 'M'};
    // The 14-byte file header plus a 108-byte V4 header. Rows of 3 * 4 = 12 bytes need no padding.
    Put32(b, 14 + 108 + kW * kH * 4);
    Put32(b, 0);
    Put32(b, 14 + 108);
    Put32(b, 108);
    Put32(b, kW);
    Put32(b, kH);
    Put16(b, 1);
    Put16(b, 32);
    Put32(b, 3);  // bit fields
    // The five fields after compression are zeroed, then the red, green, blue and alpha masks
    // follow.
    for (int i = 0; i < 5; ++i) Put32(b, 0);
    Put32(b, 0x00FF0000);
    Put32(b, 0x0000FF00);
    Put32(b, 0x000000FF);
    Put32(b, 0xFF000000);
    while (b.size() < 14 + 108) b.push_back(0);
    for (int y = kH - 1; y >= 0; --y)
        for (int x = 0; x < kW; ++x) Put32(b, kPicture[y * kW + x]);
    return b;
}

// 8 bits with a palette: index i is colour i of the picture.
Bytes MakeBmp8() {
    Bytes b = {'B', 'M'};
    // Three one-byte indices, padded to a 4-byte row.
    const uint32_t stride = 4;
    // Six 4-byte palette entries sit between the 54-byte header and the pixel data.
    Put32(b, 54 + 6 * 4 + stride * kH);
    Put32(b, 0);
    Put32(b, 54 + 6 * 4);
    Put32(b, 40);
    Put32(b, kW);
    Put32(b, kH);
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 6);  // colours used
    Put32(b, 0);
    // Each palette entry is written as B, G, R, 0 by Put32 of the colour without its alpha byte.
    for (uint32_t p : kPicture) Put32(b, p & 0xFFFFFF);
    for (int y = kH - 1; y >= 0; --y) {
        // Index y * kW + x makes pixel i use palette entry i, so the picture decodes with alpha
        // forced opaque.
        for (int x = 0; x < kW; ++x) b.push_back(static_cast<uint8_t>(y * kW + x));
        b.push_back(0);
    }
    return b;
}

// Run-length coded with 8 or 4 bits per index into the picture's colours.
Bytes MakeBmpRle(int bpp) {
    // RLE8: absolute run 3, 4, 5 plus a pad byte, end of line, runs of one 0, one 1 and one 2, end
    // of line, end of bitmap; the bottom row comes first. RLE4: absolute nibbles 3, 4, 5, end of
    // line, a run of 2 alternating nibbles 0 and 1, a run of 1 of nibble 2, end of line, end of
    // bitmap.
    const Bytes codes = bpp == 8 ? Bytes{0, 3, 3, 4, 5, 0, 0, 0, 1, 0, 1, 1, 1, 2, 0, 0, 0, 1}
                                 : Bytes{0, 3, 0x34, 0x50, 0, 0, 2, 0x01, 1, 0x20, 0, 0, 0, 1};
    Bytes b = {'B', 'M'};
    Put32(b, 54 + 6 * 4 + static_cast<uint32_t>(codes.size()));
    Put32(b, 0);
    Put32(b, 54 + 6 * 4);
    Put32(b, 40);
    Put32(b, kW);
    Put32(b, kH);
    Put16(b, 1);
    Put16(b, bpp);
    // Compression 1 is RLE8 and 2 is RLE4.
    Put32(b, bpp == 8 ? 1 : 2);
    for (int i = 0; i < 3; ++i) Put32(b, 0);
    Put32(b, 6);
    Put32(b, 0);
    for (uint32_t p : kPicture) Put32(b, p & 0xFFFFFF);
    b.insert(b.end(), codes.begin(), codes.end());
    return b;
}

// Builds the 18-byte TGA header: id length, map type, image type, map origin, map length, map
// entry depth, x and y origin, width, height, pixel depth and descriptor.
Bytes TgaHead(int mapType, int type, int width, int height, int depth, int descriptor, int mapLength = 0,
              int mapDepth = 0) {
    Bytes b = {0, static_cast<uint8_t>(mapType), static_cast<uint8_t>(type)};
    Put16(b, 0);
    Put16(b, mapLength);
    b.push_back(static_cast<uint8_t>(mapDepth));
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, width);
    Put16(b, height);
    b.push_back(static_cast<uint8_t>(depth));
    b.push_back(static_cast<uint8_t>(descriptor));
    return b;
}

// Uncompressed 32 bits, bottom row first.
Bytes MakeTga32() {
    // Type 2 is uncompressed true colour. Descriptor 8 declares 8 alpha bits, and bit 5 clear
    // means the bottom row comes first.
    Bytes b = TgaHead(0, 2, kW, kH, 32, 8);
    for (int y = kH - 1; y >= 0; --y)
        for (int x = 0; x < kW; ++x) Put32(b, kPicture[y * kW + x]);
    return b;
}

// Run-length 24 bits, top row first: a run packet and a raw packet per row.
Bytes MakeTgaRle24() {
    // Type 10 is run-length true colour, 4 x 2, with descriptor 0x20 for top row first. A packet's
    // high bit marks a run, and the low 7 bits hold the count minus one.
    Bytes b = TgaHead(0, 10, 4, 2, 24, 0x20);
    auto pixel = [&](uint32_t p) { b.insert(b.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)}); };
    b.push_back(0x80 | 2);  // 3 x red
    pixel(0xFF0000);
    b.push_back(0);  // 1 raw: blue
    pixel(0x0000FF);
    b.push_back(0x80 | 3);  // the whole second row white
    pixel(0xFFFFFF);
    return b;
}

// Colour-mapped, 8-bit indices into a 24-bit map.
Bytes MakeTgaMapped() {
    // Type 1 is colour-mapped, with a 6-entry map of 24-bit colours. Descriptor 0x20 puts the rows
    // top first, so index i is pixel i. A map without alpha decodes opaque.
    Bytes b = TgaHead(1, 1, kW, kH, 8, 0x20, 6, 24);
    for (uint32_t p : kPicture) b.insert(b.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
    for (int i = 0; i < kW * kH; ++i) b.push_back(static_cast<uint8_t>(i));
    return b;
}

// Writes "DDS " and a 124-byte header: flags, height, width, pitch, depth, a mip count of 1, 11
// reserved words, a 32-byte pixel format (size, flags, FourCC, bit count, four masks), caps, and
// four trailing words.
Bytes DdsHead(int width, int height, uint32_t pixelFlags, const char* fourCC, uint32_t bits, uint32_t r, uint32_t g,
              uint32_t bl, uint32_t a) {
    Bytes b = {'D', 'D', 'S', ' '};
    Put32(b, 124);
    Put32(b, 0x1007);
    Put32(b, height);
    Put32(b, width);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 1);
    for (int i = 0; i < 11; ++i) Put32(b, 0);
    Put32(b, 32);
    Put32(b, pixelFlags);
    b.insert(b.end(), fourCC, fourCC + 4);
    Put32(b, bits);
    Put32(b, r);
    Put32(b, g);
    Put32(b, bl);
    Put32(b, a);
    Put32(b, 0x1000);
    for (int i = 0; i < 4; ++i) Put32(b, 0);
    return b;
}

Bytes MakeDdsArgb() {
    // Pixel flags 0x41 mark uncompressed RGB with alpha; the masks place A, R, G, B as in
    // kPicture.
    Bytes b = DdsHead(kW, kH, 0x41, "\0\0\0\0", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    for (uint32_t p : kPicture) Put32(b, p);
    return b;
}

// One 4 x 4 DXT1 block: endpoints red and blue, so index 2 is 2/3 red + 1/3 blue.
Bytes MakeDxt1(bool threeColour) {
    Bytes b = DdsHead(4, 4, 0x4, "DXT1", 0, 0, 0, 0, 0);
    // RGB565 endpoints: pure red and pure blue.
    const uint16_t red = 0xF800, blue = 0x001F;
    // DXT1 uses four-colour mode only when colour0 > colour1 as 16-bit values. Putting blue
    // (0x001F) first gives the three-colour mode with transparent black.
    Put16(b, threeColour ? blue : red);
    Put16(b, threeColour ? red : blue);
    // rows: all index 0, all 1, all 2, all 3
    Put32(b, 0x00u | (0x55u << 8) | (0xAAu << 16) | (0xFFu << 24));
    return b;
}

Bytes MakeDxt5() {
    Bytes b = DdsHead(4, 4, 0x4, "DXT5", 0, 0, 0, 0, 0);
    b.push_back(255);  // alpha endpoints 255 and 0: index 1 is 0, index 2 is 219
    b.push_back(0);
    // alpha indices: pixel 0 -> 0 (255), pixel 1 -> 1 (0), pixel 2 -> 2, rest 0
    const uint64_t bits = (1ull << 3) | (2ull << 6);
    for (int i = 0; i < 6; ++i) b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    Put16(b, 0xFFFF);  // white
    Put16(b, 0x0000);  // black
    Put32(b, 0);       // all white
    return b;
}

Bytes MakeDxt3() {
    Bytes b = DdsHead(4, 4, 0x4, "DXT3", 0, 0, 0, 0, 0);
    // DXT3 alpha is 4 bits per pixel, low nibble first. Nibble 3 scales to 3 * 17 = 51 = 0x33, and
    // 15 scales to 255.
    b.push_back(0x3F);  // pixel 0 alpha 15 (255), pixel 1 alpha 3 (51)
    for (int i = 1; i < 8; ++i) b.push_back(0xFF);
    // 0x07E0 is pure green in RGB565, which decodes to 0xFF00FF00.
    Put16(b, 0x07E0);  // green
    Put16(b, 0x0000);
    Put32(b, 0);
    return b;
}

// ---- fixtures written with the libraries

Bytes ReadWholeFile(const char* path) {
    // A file that cannot be opened yields an empty vector.
    Bytes b;
    FILE* f = std::fopen(path, "rb");
    if (!f) return b;
    int c;
    while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return b;
}

void WriteFile(const char* path, const Bytes& b) {
    FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    // An empty vector still creates an empty file, which the cut-at-zero cases rely on.
    if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// Encodes through a temporary file in the scratch working folder, then reads it back and removes
// it. The pixel callback returns ARGB; the alpha byte is used only for RGB_ALPHA.
Bytes MakePng(int colorType, int width, int height, const std::function<uint32_t(int, int)>& pixel) {
    const char* tmp = "fixture.tmp.png";
    FILE* f = std::fopen(tmp, "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    std::vector<uint8_t> row(width * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixel(x, y);
            // PNG rows hold R, G, B and then optional A, in that byte order.
            row[x * channels] = p >> 16;
            row[x * channels + 1] = p >> 8;
            row[x * channels + 2] = p;
            if (channels == 4) row[x * channels + 3] = p >> 24;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    Bytes b = ReadWholeFile(tmp);
    std::remove(tmp);
    return b;
}

Bytes MakePicturePng() {
    return MakePng(PNG_COLOR_TYPE_RGB_ALPHA, kW, kH, [](int x, int y) { return kPicture[y * kW + x]; });
}

// 16 x 8: left half red, right half blue, at top quality.
Bytes MakeJpeg() {
    // A 16 x 8 picture at quality 100 keeps the decoded colours near the source, so a small
    // tolerance suffices later.
    const char* tmp = "fixture.tmp.jpg";
    FILE* f = std::fopen(tmp, "wb");
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 16;
    c.image_height = 8;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    uint8_t row[16 * 3];
    // One row buffer, written 8 times, makes every row identical.
    for (int x = 0; x < 16; ++x) {
        row[x * 3] = x < 8 ? 255 : 0;
        row[x * 3 + 1] = 0;
        row[x * 3 + 2] = x < 8 ? 0 : 255;
    }
    while (c.next_scanline < 8) {
        JSAMPROW p = row;
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    Bytes b = ReadWholeFile(tmp);
    std::remove(tmp);
    return b;
}

// A one-frame Theora stream, 20 x 12 shown of a 32 x 16 frame, all pure red.
Bytes MakeTheora() {
    // The 20 x 12 picture sits at offset (4, 2) within the 32 x 16 coded frame: 4 + 20 <= 32 and 2
    // + 12 <= 16.
    th_info info;
    th_info_init(&info);
    info.frame_width = 32;
    info.frame_height = 16;
    info.pic_width = 20;
    info.pic_height = 12;
    info.pic_x = 4;
    info.pic_y = 2;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = 63;
    info.fps_numerator = 30;
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    th_enc_ctx* enc = th_encode_alloc(&info);
    th_info_clear(&info);
    Bytes out;
    if (!enc) return out;
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    ogg_page page;
    ogg_packet packet;
    auto flush = [&](bool force) {
        while (force ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
    };
    th_comment comment;
    th_comment_init(&comment);
    bool first = true;
    // The loop returns one header packet per call until it returns 0.
    while (th_encode_flushheader(enc, &comment, &packet) > 0) {
        ogg_stream_packetin(&os, &packet);
        if (first) flush(true);  // the identification header has a page of its own
        first = false;
    }
    flush(true);
    th_comment_clear(&comment);
    // Pure red in studio-range BT.601.
    std::vector<uint8_t> y(32 * 16, 81), cb(16 * 8, 90), cr(16 * 8, 240);
    th_ycbcr_buffer buf = {{32, 16, 32, y.data()}, {16, 8, 16, cb.data()}, {16, 8, 16, cr.data()}};
    th_encode_ycbcr_in(enc, buf);
    while (th_encode_packetout(enc, 1, &packet) > 0) ogg_stream_packetin(&os, &packet);
    flush(true);
    ogg_stream_clear(&os);
    th_encode_free(enc);
    return out;
}

// ---- the fixture: a scratch folder as the working directory

class ImageTest : public ::testing::Test {
protected:
    // Each test runs in a fresh temporary folder holding "Resource". The stream table, raw reader,
    // key colour and draw state are reset so that no earlier test leaks into this one.
    void SetUp() override {
        ASSERT_NE(getcwd(oldDir_, sizeof oldDir_), nullptr);
        char tmpl[] = "/tmp/image_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        ASSERT_EQ(mkdir("Resource", 0755), 0);
        StreamFunctions = *PlatformPlainStreamFunctions();
        SetRawImageReader(nullptr);
        SetTransColor(0, 255, 0);
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
        SetDrawBright(255, 255, 255);
        SetDrawMode(DX_DRAWMODE_NEAREST);
        SetDrawArea(0, 0, 640, 480);
    }
    // The stream table and raw reader are restored because some tests replace them. The working
    // folder must be left before the scratch folder is deleted.
    void TearDown() override {
        StreamFunctions = *PlatformPlainStreamFunctions();
        SetRawImageReader(nullptr);
        InitSoftImage();
        ASSERT_EQ(chdir(oldDir_), 0);
        const std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Writes the bytes as "Resource/<name>" and returns the game path "Resource\<name>".
    static std::string Put(const char* name, const Bytes& bytes) {
        // The file is written with a forward slash, while the loader receives the backslash game
        // path and must find the same file.
        WriteFile((std::string("Resource/") + name).c_str(), bytes);
        return std::string("Resource\\") + name;
    }
    // Goes through platform::LoadImageFile, which tries each reader in turn. The ".dat" names used
    // below show that the contents, not the extension, choose the reader.
    static bool Load(const std::string& gamePath, BaseImage* image) {
        return platform::LoadImageFile(gamePath.c_str(), image);
    }
    // The sizes are ASSERTed first so the pixel loop never indexes past a smaller image.
    static void ExpectPicture(const BaseImage& image, bool withAlpha) {
        ASSERT_EQ(image.width, kW);
        ASSERT_EQ(image.height, kH);
        for (int i = 0; i < kW * kH; ++i)
            EXPECT_EQ(image.pixels[i], withAlpha ? kPicture[i] : Opaque(kPicture[i])) << "pixel " << i;
    }
    char oldDir_[4096];
    std::string dir_;
};

// Compares all four bytes, alpha included. For example, Near(0xFFF40000, 0xFFFF0000, 12) holds,
// since red differs by 11.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// ---- readers

TEST_F(ImageTest, EveryFormatDecodesItsFixture) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool withAlpha;
    };
    const Case cases[] = {
        {"bottom_up.bmp", MakeBmp24(false), false},
        {"top_down.bmp", MakeBmp24(true), false},
        {"alpha.bmp", MakeBmp32Alpha(), true},
        {"palette.bmp", MakeBmp8(), false},
        {"rle8.bmp", MakeBmpRle(8), false},
        {"rle4.bmp", MakeBmpRle(4), false},
        {"picture.png", MakePicturePng(), true},
        {"opaque.png", MakePng(PNG_COLOR_TYPE_RGB, kW, kH, [](int x, int y) { return kPicture[y * kW + x]; }), false},
        {"picture.tga", MakeTga32(), true},
        {"mapped.tga", MakeTgaMapped(), false},
        {"argb.dds", MakeDdsArgb(), true},
    };
    // SCOPED_TRACE tags every failure in the loop with the fixture name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseImage image;
        ASSERT_TRUE(Load(Put(c.name, c.bytes), &image));
        ExpectPicture(image, c.withAlpha);
    }
}

TEST_F(ImageTest, RunLengthTga) {
    BaseImage image;
    ASSERT_TRUE(Load(Put("rle.dat", MakeTgaRle24()), &image));
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 2);
    // Row one is a run of 3 reds plus 1 raw blue, and row two is a run of 4 whites.
    const uint32_t expected[8] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu,
                                  0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(image.pixels[i], expected[i]) << i;
}

TEST_F(ImageTest, DxtBlocks) {
    BaseImage image;
    // Four-colour mode: red, blue, 2/3 red + 1/3 blue, 1/3 red + 2/3 blue; one row each.
    ASSERT_TRUE(Load(Put("dxt1.dds", MakeDxt1(false)), &image));
    ASSERT_EQ(image.width, 4);
    // The blends of 255 are 2/3 -> 170 = 0xAA and 1/3 -> 85 = 0x55.
    const uint32_t rows[4] = {0xFFFF0000u, 0xFF0000FFu, 0xFFAA0055u, 0xFF5500AAu};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(image.pixels[y * 4 + x], rows[y]) << x << "," << y;
    // Three-colour mode: index 2 is the mean, index 3 transparent black.
    ASSERT_TRUE(Load(Put("dxt1b.dds", MakeDxt1(true)), &image));
    // The mean of 255 and 0 is 127.5, which is given as 0x7F.
    EXPECT_EQ(image.pixels[8], 0xFF7F007Fu);
    EXPECT_EQ(image.pixels[12], 0x00000000u);
    ASSERT_TRUE(Load(Put("dxt3.dds", MakeDxt3()), &image));
    EXPECT_EQ(image.pixels[0], 0xFF00FF00u);
    EXPECT_EQ(image.pixels[1], 0x3300FF00u);
    ASSERT_TRUE(Load(Put("dxt5.dds", MakeDxt5()), &image));
    EXPECT_EQ(image.pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(image.pixels[1], 0x00FFFFFFu);
    // 1530 / 7 = 218.57, truncated to 218 = 0xDA.
    EXPECT_EQ(image.pixels[2], 0xDAFFFFFFu);  // (6 * 255 + 1 * 0) / 7
    EXPECT_EQ(image.pixels[3], 0xFFFFFFFFu);
}

TEST_F(ImageTest, JpegDecodesNearTheSource) {
    BaseImage image;
    ASSERT_TRUE(Load(Put("photo.dat", MakeJpeg()), &image));
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 8);
    // The pixels (2, 3) and (13, 3) lie well inside the red and blue halves, away from column 8
    // where the two colours meet.
    EXPECT_TRUE(Near(image.pixels[3 * 16 + 2], 0xFFFF0000u, 12)) << std::hex << image.pixels[3 * 16 + 2];
    EXPECT_TRUE(Near(image.pixels[3 * 16 + 13], 0xFF0000FFu, 12)) << std::hex << image.pixels[3 * 16 + 13];
}

TEST_F(ImageTest, TheoraFirstFrameIsAStillPicture) {
    const Bytes movie = MakeTheora();
    ASSERT_FALSE(movie.empty());
    BaseImage image;
    ASSERT_TRUE(Load(Put("movie.dat", movie), &image));
    // The size is the shown picture region, not the 32 x 16 coded frame.
    EXPECT_EQ(image.width, 20);
    EXPECT_EQ(image.height, 12);
    EXPECT_TRUE(Near(image.pixels[6 * 20 + 10], 0xFFFF0000u, 10)) << std::hex << image.pixels[6 * 20 + 10];
    // A stream cut short of its first frame holds no picture.
    Bytes headersOnly(movie.begin(), movie.begin() + static_cast<long>(movie.size() / 2));
    EXPECT_FALSE(Load(Put("cut.dat", headersOnly), &image));
}

// ---- the chain

TEST_F(ImageTest, TgaRefusesADdsFileWhichTheDdsReaderThenTakes) {
    // TGA has no signature, so its reader must refuse other formats from their header values
    // alone.
    const std::string path = Put("dds_as_dat.dat", MakeDdsArgb());
    const StreamHandle h = StreamOpen(path.c_str(), 0, 1, 0);
    ASSERT_NE(h, 0u);
    platform::ImageSource src;
    src.handle = h;
    // The size is set as large as possible, so no length bound from the source causes the refusal.
    src.size = INT64_MAX;
    BaseImage image;
    EXPECT_FALSE(platform::ReadTgaImage(src, &image));
    StreamClose(h);
    // The whole chain, run on the same file, then reaches the DDS reader and decodes it.
    ASSERT_TRUE(Load(path, &image));
    ExpectPicture(image, true);
}

// Wraps the plain set: records how loaders call it and delivers at most 3 bytes per read.
struct Recorder {
    std::vector<std::string> openPaths;
    bool argsAsExpected = true;
    bool blockSizeOne = true;
    // The table's lambdas capture nothing, so their shared record has to live in this global.
    int opens = 0, closes = 0;
} recorder;

StreamFunctionTable ShortReadTable() {
    StreamFunctionTable t = *PlatformPlainStreamFunctions();
    t.Open = [](const char* p, int cache, int unused, int async) {
        recorder.openPaths.push_back(p);
        // Any Open call made with arguments other than 0, 1, 0 clears the flag.
        if (cache != 0 || unused != 1 || async != 0) recorder.argsAsExpected = false;
        const StreamHandle h = PlatformPlainStreamFunctions()->Open(p, cache, unused, async);
        // Only successful opens are counted, so opens and closes can be compared one for one.
        if (h) ++recorder.opens;
        return h;
    };
    t.Close = [](StreamHandle h) {
        ++recorder.closes;
        return PlatformPlainStreamFunctions()->Close(h);
    };
    t.Read = [](void* buf, size_t block, size_t count, StreamHandle h) {
        if (block != 1) recorder.blockSizeOne = false;
        // Reads are capped at 3 elements, so any reader that assumes a full read would fail here.
        return PlatformPlainStreamFunctions()->Read(buf, block, count < 3 ? count : 3, h);
    };
    return t;
}

TEST_F(ImageTest, LoadersReadThroughTheStreamTableAndCopeWithShortReads) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a.dat", MakeBmp24(false)}, {"b.dat", MakePicturePng()}, {"c.dat", MakeJpeg()},
        {"d.dat", MakeTga32()},      {"e.dat", MakeDdsArgb()},    {"f.dat", MakeTheora()},
    };
    for (const Case& c : cases) Put(c.name, c.bytes);
    // The fixtures are written and the recorder is reset before the table is swapped, so only the
    // loads are recorded.
    recorder = Recorder{};
    StreamFunctions = ShortReadTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseImage image;
        const std::string path = std::string("Resource\\") + c.name;
        ASSERT_TRUE(Load(path, &image));
        EXPECT_GT(image.width, 0);
        EXPECT_EQ(recorder.openPaths.back(), path);  // the game's path, unchanged
    }
    EXPECT_TRUE(recorder.argsAsExpected);
    EXPECT_TRUE(recorder.blockSizeOne);
    // Six loads give six opens and six closes: one open per load, even when several readers try
    // the file.
    EXPECT_EQ(recorder.opens, 6);
    EXPECT_EQ(recorder.closes, 6);
}

int RawReaderCalls = 0;

// A stand-in for the raw reader: takes files that start with "RAW!" and gives a 1 x 1 image.
int FakeRawReader(StreamHandle h, BaseImage* out) {
    // The call counter reveals where in the chain this reader runs.
    ++RawReaderCalls;
    char head[4];
    // It returns -1 to refuse a file and 0 to take it.
    if (StreamRead(head, 1, 4, h) != 4 || std::memcmp(head, "RAW!", 4) != 0) return -1;
    out->width = out->height = 1;
    out->pixels.assign(1, 0xFF123456u);
    return 0;
}

TEST_F(ImageTest, RegisteredRawReaderRunsAfterPngAndBeforeTga) {
    Bytes raw = {'R', 'A', 'W', '!'};
    const std::string rawPath = Put("raw.dat", raw);
    const std::string pngPath = Put("png.dat", MakePicturePng());
    const std::string tgaPath = Put("tga.dat", MakeTga32());
    BaseImage image;
    EXPECT_FALSE(Load(rawPath, &image));  // nothing registered: no reader takes it
    SetRawImageReader(FakeRawReader);
    RawReaderCalls = 0;
    // Success means the raw reader saw "RAW!" at its first read, so the stream was back at its
    // start after the earlier readers tried it.
    ASSERT_TRUE(Load(rawPath, &image));  // seen from the stream's start
    EXPECT_EQ(image.pixels[0], 0xFF123456u);
    ASSERT_TRUE(Load(pngPath, &image));
    // The count is still 1 after the PNG load, so the PNG reader took that file before the raw
    // reader was asked.
    EXPECT_EQ(RawReaderCalls, 1);  // PNG came first
    ASSERT_TRUE(Load(tgaPath, &image));
    // The TGA file made the raw reader run and refuse before the TGA reader took it.
    EXPECT_EQ(RawReaderCalls, 2);  // TGA comes after
    ExpectPicture(image, true);
}

TEST_F(ImageTest, DamagedFilesAreRefusedWithoutHarm) {
    const Bytes good[] = {MakeBmp24(false), MakeBmp8(), MakeBmpRle(8), MakeBmpRle(4), MakePicturePng(), MakeJpeg(), MakeTga32(),
                          MakeTgaRle24(), MakeTgaMapped(), MakeDdsArgb(), MakeDxt1(false), MakeTheora()};
    // Every cut of every fixture: refused or, where a reader cannot tell, a full-size image.
    for (const Bytes& file : good) {
        // Files over 300 bytes are cut every 37 bytes to bound the run time; smaller files are cut
        // at every length.
        for (size_t cut = 0; cut < file.size(); cut += (file.size() > 300 ? 37 : 1)) {
            BaseImage image;
            if (Load(Put("cut.dat", Bytes(file.begin(), file.begin() + static_cast<long>(cut))), &image)) {
                EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height);
            }
        }
    }
    // Headers announcing huge or impossible sizes.
    Bytes bmp = MakeBmp24(false);
    // Bytes 18 to 21 are the info header's width: 14 bytes of file header plus its 4-byte size
    // field.
    bmp[18] = 0xFF, bmp[19] = 0xFF, bmp[20] = 0xFF, bmp[21] = 0x7F;  // width 2^31 - 1
    Bytes tga = TgaHead(0, 10, 16384, 16384, 32, 0);                // run-length, no data
    Bytes tgaRun = MakeTgaRle24();
    // Byte 18 is the first packet header after the 18-byte TGA header: a run of 128 pixels in a 4
    // x 2 picture.
    tgaRun[18] = 0x80 | 127;  // a run longer than the picture
    Bytes dds = DdsHead(100000, 100000, 0x41, "\0\0\0\0", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    Bytes dxt = DdsHead(16384, 16384, 0x4, "DXT5", 0, 0, 0, 0, 0);
    Bytes png = MakePicturePng();
    // After the 8-byte signature come a 4-byte length and "IHDR", so the big-endian width occupies
    // bytes 16 to 19.
    png[16] = 0, png[17] = 1, png[18] = 0, png[19] = 0;  // width 65536 (and a CRC that no longer fits)
    // The hand-built headers are, in order: map type 2, a pixel depth of 12, a width of 0, and
    // type 1 (colour-mapped) with no map.
    Bytes bad[] = {bmp, tga, tgaRun, dds, dxt, png, TgaHead(2, 2, 4, 4, 24, 0), TgaHead(0, 2, 4, 4, 12, 0),
                   TgaHead(0, 2, 0, 4, 24, 0), TgaHead(0, 1, 4, 4, 8, 0)};
    for (const Bytes& file : bad) {
        BaseImage image;
        EXPECT_FALSE(Load(Put("bad.dat", file), &image));
    }
    BaseImage image;
    EXPECT_FALSE(Load("Resource\\missing.dat", &image));
    // Five bytes of text match no reader's format.
    EXPECT_FALSE(Load(Put("text.dat", Bytes{'h', 'e', 'l', 'l', 'o'}), &image));
}

// A file read whole and decoded from memory (as loads on the worker pool do) gives what the
// stream gives: the same verdict and the same pixels, for every reader, whole or cut.
TEST_F(ImageTest, DecodingFromMemoryMatchesTheStream) {
    Bytes bmp = MakeBmp24(false);
    bmp[18] = 0xFF, bmp[19] = 0xFF, bmp[20] = 0xFF, bmp[21] = 0x7F;
    const Bytes files[] = {MakeBmp24(false), MakeBmp24(true), MakeBmp8(), MakeBmpRle(8), MakeBmpRle(4),
                           MakePicturePng(), MakeJpeg(), MakeTga32(), MakeTgaRle24(), MakeTgaMapped(),
                           MakeDdsArgb(), MakeDxt1(false), MakeTheora(), bmp, Bytes{'h', 'i'}, Bytes{}};
    int taken = 0;
    for (const Bytes& file : files) {
        const size_t step = file.size() > 300 ? 53 : 1;
        // The cut advances by step but is clamped to the file size, so the whole file is always
        // tried; then cut + 1 ends the loop. With size 600 and step 53 the cuts are 0, 53, ...,
        // 583, 600.
        for (size_t cut = 0; cut <= file.size(); cut = cut == file.size() ? cut + 1 : std::min(cut + step, file.size())) {
            SCOPED_TRACE(cut);
            const Bytes part(file.begin(), file.begin() + static_cast<long>(cut));
            BaseImage streamed, fromMemory;
            const bool loaded = Load(Put("file.dat", part), &streamed);
            // Width, height and pixels are compared even when both refuse, so a refusal must leave
            // the outputs alike along both paths.
            ASSERT_EQ(platform::DecodeImageBytes(part.data(), part.size(), &fromMemory), loaded);
            EXPECT_EQ(fromMemory.width, streamed.width);
            EXPECT_EQ(fromMemory.height, streamed.height);
            EXPECT_TRUE(fromMemory.pixels == streamed.pixels);
            taken += loaded && cut == file.size();
        }
    }
    // Of the 16 files, the huge-width BMP, "hi" and the empty file are refused whole.
    EXPECT_EQ(taken, 13);  // every whole picture
}

// A batch of loads gives the handles and graphs the same loads give one by one: every
// reader on the pool, keyed and not, cut and whole, refused cuts, bad files and bad shapes.
TEST_F(ImageTest, BatchLoadsGiveWhatLoadsOneByOneGive) {
    // A 12 x 4 sheet: green where (x + y) % 3 == 0, half-transparent colours elsewhere.
    const std::string sheet = Put("sheet.dat", MakePng(PNG_COLOR_TYPE_RGB_ALPHA, 12, 4, [](int x, int y) {
        return (x + y) % 3 == 0 ? 0xFF00FF00u : 0x80000000u | static_cast<uint32_t>(x * 0x151515 + y * 0x3100);
    }));
    const std::string files[] = {Put("bmp.dat", MakeBmp8()),     Put("jpeg.dat", MakeJpeg()),
                                 Put("tga.dat", MakeTgaRle24()), Put("dds.dat", MakeDxt1(true)),
                                 Put("ogg.dat", MakeTheora()),   Put("png.dat", MakePicturePng())};
    Bytes cutPng = MakePicturePng();
    cutPng.resize(cutPng.size() / 2);
    const std::string cut = Put("cut.dat", cutPng), missing = "Resource\\missing.dat";
    struct Div {
        const std::string* path;
        int allNum, xNum, yNum, xSize, ySize;
    };
    // The cases, in order: 5 of 6 cells; the whole sheet; all 6 cells; a 2 x 2 grid of 8 x 3
    // cells, 16 wide on a 12-wide sheet; xNum 0; 7 cells in a 6-cell grid; a truncated file; a
    // missing file; and two 10 x 12 cells from the 20 x 12 Theora picture.
    const Div cuts[] = {
        {&sheet, 5, 3, 2, 4, 2},   {&sheet, 1, 1, 1, 12, 4}, {&sheet, 6, 3, 2, 4, 2},  // cells, the whole, all six
        {&sheet, 4, 2, 2, 8, 3},                                                       // cells outside the image
        {&sheet, 3, 0, 1, 4, 2},   {&sheet, 7, 3, 2, 4, 2},                            // bad shapes
        {&cut, 2, 2, 1, 1, 1},     {&missing, 2, 2, 1, 1, 1}, {&files[4], 2, 2, 1, 10, 12},
    };
    // A handle with no graph maps to a fixed marker vector, so failed slots compare equal across
    // both runs too.
    auto digest = [](int graph) {
        const platform::GraphRecord* g = platform::GraphTable.Get(graph);
        return g ? std::vector<uint32_t>(g->pixels) : std::vector<uint32_t>{0xDEAD};
    };
    auto oneByOne = [&] {
        // The table is emptied before each run, so both runs hand out handles from the same
        // starting state and can be compared exactly.
        platform::GraphTable = {};
        std::vector<int> handles;
        for (const Div& d : cuts) {
            // Each Div owns 8 slots prefilled with 7, so slots a call never writes stay visible.
            int h[8] = {7, 7, 7, 7, 7, 7, 7, 7};
            LoadDivGraph(d.path->c_str(), d.allNum, d.xNum, d.yNum, d.xSize, d.ySize, h);
            handles.insert(handles.end(), h, h + 8);
        }
        for (const std::string& f : files) handles.push_back(LoadGraph(f.c_str()));
        for (const std::string& f : files) handles.push_back(LoadBlendGraph(f.c_str()));
        handles.push_back(LoadGraph(cut.c_str()));
        handles.push_back(LoadBlendGraph(missing.c_str()));
        return handles;
    };
    const std::vector<int> expected = oneByOne();
    std::vector<std::vector<uint32_t>> expectedPixels;
    for (int handle : expected) expectedPixels.push_back(digest(handle));
    // The 26 successful handles are 5 + 1 + 6 cells, 2 Theora cells, and 12 from six LoadGraph and
    // six LoadBlendGraph calls. The cut and missing files add none.
    EXPECT_EQ(std::count_if(expected.begin(), expected.end(), [](int h) { return h > 7; }), 5 + 1 + 6 + 2 + 12);

    for (int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        platform::SetWorkerCount(workers);
        platform::GraphTable = {};
        // The same prefill of 7 lets unwritten slots match the one-by-one results.
        std::vector<int> handles(expected.size(), 7);
        platform::GraphLoadBatch batch;
        size_t at = 0;
        for (const Div& d : cuts) {
            // Advancing at by 8 keeps each Div's slots where oneByOne put them.
            batch.AddDivGraph(d.path->c_str(), d.allNum, d.xNum, d.yNum, d.xSize, d.ySize, &handles[at]);
            at += 8;
        }
        for (const std::string& f : files) batch.AddGraph(f.c_str(), &handles[at++]);
        for (const std::string& f : files) batch.AddBlendGraph(f.c_str(), &handles[at++]);
        batch.AddGraph(cut.c_str(), &handles[at++]);
        batch.AddBlendGraph(missing.c_str(), &handles[at++]);
        // The handles are written through the pointers given to each Add call once Run executes
        // the batch.
        batch.Run();
        EXPECT_EQ(handles, expected);
        for (size_t i = 0; i < handles.size(); ++i) EXPECT_TRUE(digest(handles[i]) == expectedPixels[i]) << i;
    }
    // Restores the worker setting and empties the table so later tests start as usual.
    platform::SetWorkerCount(0);
    platform::GraphTable = {};
}

// ---- graphs: key, whole images, cells

// The colour the back screen shows at (x, y) after drawing graph at (0, 0) over blue.
uint32_t DrawnOverBlue(int graph, int x, int y) {
    // Fills the whole back screen blue, then draws the graph at the origin with transparency on.
    DrawBox(0, 0, 640, 480, GetColor(0, 0, 255), 1);
    DrawGraph(0, 0, graph, 1);
    return platform::BackScreen()[y * 640 + x] & 0xFFFFFF;
}

TEST_F(ImageTest, OnlyPureGreenIsTransparent) {
    // Pure green plus three colours that each differ from it by 1 in a single channel.
    const uint32_t colours[4] = {0xFF00FF00u, 0xFF01FF00u, 0xFF00FE00u, 0xFF00FF01u};
    const std::string path = Put("key.png", MakePng(PNG_COLOR_TYPE_RGB, 4, 1, [&](int x, int) { return colours[x]; }));
    const int graph = LoadGraph(path.c_str());
    ASSERT_NE(graph, -1);
    // The key colour was set to pure green in SetUp.
    EXPECT_EQ(DrawnOverBlue(graph, 0, 0), 0x0000FFu);  // pure green shows the blue beneath
    for (int x = 1; x < 4; ++x) EXPECT_EQ(DrawnOverBlue(graph, x, 0), colours[x] & 0xFFFFFF) << x;
    // Rule images and soft images keep their green.
    const int rule = LoadBlendGraph(path.c_str());
    ASSERT_NE(rule, -1);
    EXPECT_EQ(DrawnOverBlue(rule, 0, 0), 0x00FF00u);
    DeleteGraph(graph);
    DeleteGraph(rule);
}

TEST_F(ImageTest, DivGraphCutsRowByRow) {
    // A 3 x 2 grid of 4 x 2 cells, cell i filled with colour i.
    const uint32_t cellColour[6] = {0xFF110000u, 0xFF220000u, 0xFF330000u, 0xFF440000u, 0xFF550000u, 0xFF660000u};
    const std::string path = Put("sheet.dat", MakePng(PNG_COLOR_TYPE_RGB, 12, 4, [&](int x, int y) {
        // Cell index (y / 2) * 3 + x / 4 numbers the cells row by row, left to right.
        return cellColour[(y / 2) * 3 + x / 4];
    }));
    int handles[5];
    // Asking for 5 cells of the 3 x 2 grid loads cells 0 to 4; the last cell of the second row is
    // skipped.
    ASSERT_EQ(LoadDivGraph(path.c_str(), 5, 3, 2, 4, 2, handles), 0);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(handles[i], -1);
        for (int j = 0; j < i; ++j) EXPECT_NE(handles[i], handles[j]);
        int w = 0, h = 0;
        EXPECT_EQ(GetGraphSize(handles[i], &w, &h), 0);
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(DrawnOverBlue(handles[i], 0, 0), cellColour[i] & 0xFFFFFF);
        EXPECT_EQ(DrawnOverBlue(handles[i], 3, 1), cellColour[i] & 0xFFFFFF);
        // x = 4 is just past a 4-wide cell, so the blue background must show there.
        EXPECT_EQ(DrawnOverBlue(handles[i], 4, 0), 0x0000FFu);  // a cell is only its own pixels
    }
    // Cells are separate graphs: deleting one leaves the others.
    EXPECT_EQ(DeleteGraph(handles[0]), 0);
    EXPECT_EQ(DrawnOverBlue(handles[1], 0, 0), cellColour[1] & 0xFFFFFF);
    for (int i = 1; i < 5; ++i) DeleteGraph(handles[i]);
}

TEST_F(ImageTest, FailedDivGraphWritesMinusOneEverywhere) {
    // An 8 x 2 sheet in colour 0x0000FF; an RGB PNG stores no alpha.
    const std::string path = Put("small.dat", MakePng(PNG_COLOR_TYPE_RGB, 8, 2, [](int, int) { return 0xFFu; }));
    struct Case {
        const char* path;
        int allNum, xNum, yNum, w, h;
    };
    const Case cases[] = {
        {"Resource\\none.dat", 4, 2, 2, 4, 2},  // missing file
        {path.c_str(), 3, 2, 2, 4, 2},          // the third cell lies below the picture
        {path.c_str(), 2, 2, 1, 5, 2},          // the second cell runs off the right edge
        {path.c_str(), 5, 2, 2, 4, 2},          // more cells than the grid holds
        {path.c_str(), 2, 2, 1, 0, 2},          // empty cells
    };
    for (const Case& c : cases) {
        // Six slots cover the largest allNum of 5 plus one more, which must stay 7.
        int handles[6] = {7, 7, 7, 7, 7, 7};
        EXPECT_EQ(LoadDivGraph(c.path, c.allNum, c.xNum, c.yNum, c.w, c.h, handles), -1);
        // On failure every requested slot becomes -1, including those whose cells would fit.
        for (int i = 0; i < c.allNum; ++i) EXPECT_EQ(handles[i], -1) << i;
        EXPECT_EQ(handles[c.allNum], 7);  // nothing past allNum
    }
    EXPECT_EQ(LoadGraph("Resource\\none.dat"), -1);
    EXPECT_EQ(LoadBlendGraph("Resource\\none.dat"), -1);
}

// ---- soft images and PNG output

// Decodes a PNG file with libpng into ARGB; also gives its colour type.
bool DecodePngFile(const char* path, BaseImage* out, int* colorType) {
    // The colour type is read before format is set to BGRA. BGRA bytes read as uint32_t on a
    // little-endian machine give the ARGB values BaseImage uses.
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path)) return false;
    *colorType = (img.format & PNG_FORMAT_FLAG_ALPHA) ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    img.format = PNG_FORMAT_BGRA;
    out->width = img.width;
    out->height = img.height;
    out->pixels.resize(img.width * img.height);
    // A row stride of 0 asks libpng for tightly packed rows.
    const bool ok = png_image_finish_read(&img, nullptr, out->pixels.data(), 0, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

// The first deflate block of the first IDAT chunk: 0 stored, 1 fixed, 2 dynamic.
int FirstDeflateBlockType(const Bytes& png) {
    // Chunks start after the 8-byte signature and take 12 + len bytes each. The IDAT data starts
    // with a 2-byte zlib header, so the next byte's bits 1 and 2 hold the first block's type.
    size_t pos = 8;
    while (pos + 8 <= png.size()) {
        const uint32_t len = (png[pos] << 24) | (png[pos + 1] << 16) | (png[pos + 2] << 8) | png[pos + 3];
        if (std::memcmp(&png[pos + 4], "IDAT", 4) == 0) return (png[pos + 8 + 2] >> 1) & 3;
        pos += 12 + len;
    }
    return -1;
}

TEST_F(ImageTest, SoftImageRoundTripsAtLevelZeroAndDefault) {
    ASSERT_EQ(mkdir("Wallpaper", 0755), 0);
    // A compressible picture with pure green in it: soft images are never keyed.
    const std::string src = Put("wall.dat", MakePng(PNG_COLOR_TYPE_RGB, 64, 32, [](int x, int y) {
        return (x + y) % 5 == 0 ? 0xFF00FF00u : 0xFF000000u | (x * 4 << 16) | (y * 8);
    }));
    const int soft = LoadSoftImage(src.c_str());
    ASSERT_NE(soft, -1);
    int w = 0, h = 0;
    EXPECT_EQ(GetSoftImageSize(soft, &w, &h), 0);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    BaseImage original;
    ASSERT_TRUE(Load(src, &original));

    // Level 0 must produce stored blocks, and -1 the library's default compression.
    ASSERT_EQ(SaveSoftImageToPng("Wallpaper\\w00_stored.png", soft, 0), 0);
    ASSERT_EQ(SaveSoftImageToPng("Wallpaper\\w00_default.png", soft, -1), 0);
    const Bytes stored = ReadWholeFile("Wallpaper/w00_stored.png");
    const Bytes packed = ReadWholeFile("Wallpaper/w00_default.png");
    EXPECT_EQ(FirstDeflateBlockType(stored), 0);
    EXPECT_NE(FirstDeflateBlockType(packed), 0);
    // Stored blocks hold every raw RGB byte plus per-row filter bytes, so the file exceeds 64 * 32
    // * 3.
    EXPECT_GT(stored.size(), 64u * 32u * 3u);  // stored blocks hold every byte
    EXPECT_LT(packed.size(), stored.size());
    for (const char* file : {"Wallpaper/w00_stored.png", "Wallpaper/w00_default.png"}) {
        SCOPED_TRACE(file);
        BaseImage back;
        int colorType = -1;
        ASSERT_TRUE(DecodePngFile(file, &back, &colorType));
        EXPECT_EQ(colorType, PNG_COLOR_TYPE_RGB);  // 8 bits per channel, no alpha for an opaque source
        EXPECT_EQ(back.width, 64);
        EXPECT_EQ(back.height, 32);
        // The round trip is lossless, and pure green is kept because soft images are not keyed.
        EXPECT_EQ(back.pixels, original.pixels);
    }
    // Texel (0, 0) has (0 + 0) % 5 == 0, so the comparison above covered green texels.
    EXPECT_EQ(original.pixels[0], 0xFF00FF00u);

    // A source with alpha is written with it.
    const int alpha = LoadSoftImage(Put("alpha.dat", MakePicturePng()).c_str());
    ASSERT_EQ(SaveSoftImageToPng("Wallpaper\\alpha.png", alpha, 0), 0);
    BaseImage back;
    int colorType = -1;
    ASSERT_TRUE(DecodePngFile("Wallpaper/alpha.png", &back, &colorType));
    EXPECT_EQ(colorType, PNG_COLOR_TYPE_RGB_ALPHA);
    ExpectPicture(back, true);

    EXPECT_EQ(DeleteSoftImage(soft), 0);
    // Once deleted, the handle is refused by every soft-image call, including a second delete.
    EXPECT_EQ(DeleteSoftImage(soft), -1);
    EXPECT_EQ(SaveSoftImageToPng("Wallpaper\\stale.png", soft, 0), -1);
    EXPECT_EQ(GetSoftImageSize(soft, &w, &h), -1);
    EXPECT_EQ(LoadSoftImage("Resource\\none.dat"), -1);
}

TEST_F(ImageTest, MissingFolderWritesNothing) {
    const int soft = MakeSoftImage(8, 8);
    ASSERT_NE(soft, -1);
    // Both calls fail without creating the missing folder, as the stat checks show.
    EXPECT_EQ(SaveSoftImageToPng("NoFolder\\w.png", soft, 0), -1);
    EXPECT_EQ(SaveDrawScreenToPNG(0, 0, 640, 480, "ScreenShot\\shot.png"), -1);
    struct stat st;
    EXPECT_NE(stat("NoFolder", &st), 0);
    EXPECT_NE(stat("ScreenShot", &st), 0);
    // Nothing left behind in the working folder either (no temporary file).
    const std::string cmd = "test $(ls -A | wc -l) -eq 1";  // only "Resource"
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    // A failed write leaves an existing file as it was.
    ASSERT_EQ(mkdir("Wallpaper", 0755), 0);
    ASSERT_EQ(SaveSoftImageToPng("Wallpaper\\w.png", soft, 0), 0);
    const Bytes before = ReadWholeFile("Wallpaper/w.png");
    // Makes the folder read-only. Root ignores this, hence the access check before the write test.
    ASSERT_EQ(chmod("Wallpaper", 0555), 0);
    if (access("Wallpaper", W_OK) != 0) {  // (root can write anyway)
        const int other = MakeSoftImage(4, 4);
        EXPECT_EQ(SaveSoftImageToPng("Wallpaper\\w.png", other, 0), -1);
        EXPECT_EQ(ReadWholeFile("Wallpaper/w.png"), before);
    }
    // Restores write permission so TearDown can delete the folder.
    ASSERT_EQ(chmod("Wallpaper", 0755), 0);
}

TEST_F(ImageTest, ScreenShotWritesTheBackScreenAsRgb) {
    ASSERT_EQ(mkdir("ScreenShot", 0755), 0);
    uint32_t* screen = platform::BackScreen();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) screen[y * 640 + x] = static_cast<uint32_t>((x & 255) << 16 | (y & 255) << 8 | ((x ^ y) & 255));
    ASSERT_EQ(SaveDrawScreenToPNG(0, 0, 640, 480, "ScreenShot\\shot.png"), 0);
    BaseImage back;
    int colorType = -1;
    ASSERT_TRUE(DecodePngFile("ScreenShot/shot.png", &back, &colorType));
    EXPECT_EQ(colorType, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(back.width, 640);
    ASSERT_EQ(back.height, 480);
    // Every 997th pixel is sampled across the whole screen.
    for (int i = 0; i < 640 * 480; i += 997) EXPECT_EQ(back.pixels[i], screen[i] | 0xFF000000u) << i;
    // A part of the screen, clipped to it.
    ASSERT_EQ(SaveDrawScreenToPNG(600, 470, 700, 500, "ScreenShot\\part.png"), 0);
    ASSERT_TRUE(DecodePngFile("ScreenShot/part.png", &back, &colorType));
    EXPECT_EQ(back.width, 40);
    EXPECT_EQ(back.height, 10);
    EXPECT_EQ(back.pixels[0], screen[470 * 640 + 600] | 0xFF000000u);
}

}  // namespace
