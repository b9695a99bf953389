// The raw "BGRA" image reader: 8- and 16-bit channels giving the same pixels, alpha
// kept, the refusals, and the reader in the kit's chain reading from the archive.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/file_layer.h"
#include "archive/raw_image.h"
#include "archive_support.h"
#include "platform/platform_internal.h"

namespace {

// Appends the value as four little-endian bytes, low byte first. For example, 0x10101010 becomes
// 10 10 10 10.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Builds the 16-byte header: the magic at offsets 0 to 3, the channel widths at 4, the width at 8
// and the height at 12. A file cut to 12 bytes therefore loses its height word.
std::vector<uint8_t> Head(uint32_t channels, uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {'B', 'G', 'R', 'A'};
    Put32(out, channels);
    Put32(out, width);
    Put32(out, height);
    return out;
}

// The picture as B, G, R, A bytes, and the pixel words it must load to.
struct Picture {
    uint32_t width, height;
    std::vector<uint8_t> bgra;
    std::vector<uint32_t> argb;
};

// Seeded, so a given size and seed always give the same picture. Each generator output is cut to
// its low byte, and the word packs A, R, G, B from high to low: b=0x01, g=0x02, r=0x03, a=0x04
// gives 0x04030201.
Picture MakePicture(uint32_t width, uint32_t height, uint32_t seed) {
    std::mt19937 random(seed);
    Picture picture{width, height, {}, {}};
    for (uint32_t i = 0; i < width * height; i++) {
        uint8_t b = random(), g = random(), r = random(), a = random();
        picture.bgra.insert(picture.bgra.end(), {b, g, r, a});
        picture.argb.push_back(static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | g << 8 | b);
    }
    return picture;
}

// The header followed by the B, G, R, A bytes unchanged: 16 + 4 × width × height bytes, which is
// 64 for a 4 × 3 picture.
std::vector<uint8_t> File8(const Picture& p) {
    std::vector<uint8_t> file = Head(0x08080808, p.width, p.height);
    file.insert(file.end(), p.bgra.begin(), p.bgra.end());
    return file;
}

// Each channel as a 16-bit word whose high byte is the 8-bit value; low bytes are noise.
std::vector<uint8_t> File16(const Picture& p) {
    // The fixed seed gives the same noise on every call. Writing the noise byte first makes each
    // pair a little-endian word with the value on top, so the file is 16 + 8 × width × height
    // bytes.
    std::vector<uint8_t> file = Head(0x10101010, p.width, p.height);
    std::mt19937 random(99);
    for (uint8_t channel : p.bgra) file.insert(file.end(), {static_cast<uint8_t>(random()), channel});
    return file;
}

// Hands the memory stream to the reader as a uintptr_t handle, together with the memory stream's
// functions. The stream is closed whatever the result; the tests read 0 as loaded and -1 as
// refused.
int Load(const std::vector<uint8_t>& file, BaseImage* image) {
    MemoryStream* stream = OpenMemoryStream(file.data(), file.size());
    int result = LoadBgraImage(&MemoryStreamInterface, reinterpret_cast<uintptr_t>(stream), image);
    CloseMemoryStream(reinterpret_cast<uintptr_t>(stream));
    return result;
}

TEST(RawImage, EightAndSixteenBitChannelsGiveTheSamePixels) {
    for (auto size : {std::pair<uint32_t, uint32_t>{1, 1}, {7, 3}, {64, 65}}) {
        Picture picture = MakePicture(size.first, size.second, size.first * 100 + size.second);
        BaseImage eight, sixteen;
        ASSERT_EQ(Load(File8(picture), &eight), 0);
        ASSERT_EQ(Load(File16(picture), &sixteen), 0);
        EXPECT_EQ(eight.width, static_cast<int>(size.first));
        EXPECT_EQ(eight.height, static_cast<int>(size.second));
        EXPECT_EQ(eight.pixels, picture.argb);  // alpha as the file has it
        EXPECT_EQ(sixteen.width, eight.width);
        EXPECT_EQ(sixteen.height, eight.height);
        EXPECT_EQ(sixteen.pixels, picture.argb);
    }
    BaseImage empty;
    // A header with no pixel bytes loads here, while the 8-bit head-only case in Refusals must
    // fail.
    ASSERT_EQ(Load(Head(0x10101010, 5, 0), &empty), 0);  // 16 bits, no rows: an empty image
    EXPECT_EQ(empty.width, 5);
    EXPECT_EQ(empty.height, 0);
    EXPECT_TRUE(empty.pixels.empty());
}

TEST(RawImage, Refusals) {
    Picture picture = MakePicture(4, 3, 1);
    std::vector<uint8_t> eight = File8(picture), sixteen = File16(picture);
    std::vector<uint8_t> otherMagic = eight;
    otherMagic[3] = 'X';
    std::vector<uint8_t> otherWidth = eight;
    otherWidth[4] = 0x10;  // 0x08080810
    std::vector<uint8_t> headOnly = Head(0x08080808, 0, 7);
    // 0x10000 × 0x4000 pixels of 4 bytes each is 0x100000000 bytes, one past 32 bits. Cutting 9
    // bytes from the 16-bit file removes more than one 8-byte pixel.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"another format", otherMagic},
        {"channel width 0x08080810", otherWidth},
        {"an 8-bit image with no pixels", headOnly},
        {"a head cut short", std::vector<uint8_t>(eight.begin(), eight.begin() + 12)},
        {"8-bit pixels cut short", std::vector<uint8_t>(eight.begin(), eight.end() - 1)},
        {"16-bit rows cut short", std::vector<uint8_t>(sixteen.begin(), sixteen.end() - 9)},
        {"a block that does not fit in 32 bits", Head(0x08080808, 0x10000, 0x4000)},
        {"a huge 16-bit image", Head(0x10101010, 0xFFFFFFFF, 0xFFFFFFFF)},
        {"a width beyond the kit's", Head(0x10101010, 0x80000000u, 0)},
        {"a 16-bit image of width 0 with rows", Head(0x10101010, 0, 0x42005F42)},
        {"nothing", {}},
    };
    // Each case must both return -1 and leave pixels empty, so no refusal may keep a part-filled
    // image.
    for (const Case& c : cases) {
        BaseImage image;
        EXPECT_EQ(Load(c.file, &image), -1) << c.what;
        EXPECT_TRUE(image.pixels.empty()) << c.what;
    }
}

// The second path differs in case from the packed name "pic16.dat", and both lookups must still
// load.
TEST(RawImage, TheKitsReaderChainLoadsItFromTheArchive) {
    ScratchFolder scratch;
    InstallArchiveLayer();
    Picture picture = MakePicture(9, 5, 7);
    WriteBytes("Resource.vxa", PackTree({{"pic8.dat", File8(picture)}, {"pic16.dat", File16(picture)}}, 3,
                                        kPackKeyString, "Zanthira"));
    for (const char* path : {"Resource\\pic8.dat", "Resource\\PIC16.DAT"}) {
        BaseImage image;
        ASSERT_TRUE(platform::LoadImageFile(path, &image)) << path;
        EXPECT_EQ(image.width, 9);
        EXPECT_EQ(image.height, 5);
        EXPECT_EQ(image.pixels, picture.argb) << path;
    }
}

}  // namespace
