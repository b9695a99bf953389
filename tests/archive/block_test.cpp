// The archive key, search names and the compressed-block decoder, on hand-made
// blocks and on blocks from the packer's compressor.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_key.h"
#include "archive_support.h"

namespace {

std::vector<uint8_t> Block(uint32_t decodedSize, uint8_t escape, const std::vector<uint8_t>& commands) {
    std::vector<uint8_t> block(9 + commands.size());
    uint32_t blockSize = static_cast<uint32_t>(block.size());
    std::memcpy(block.data(), &decodedSize, 4);
    std::memcpy(block.data() + 4, &blockSize, 4);
    block[8] = escape;
    for (size_t i = 0; i < commands.size(); i++) block[9 + i] = commands[i];
    return block;
}

std::string Decode(const std::vector<uint8_t>& block, size_t outputSize = 64) {
    std::vector<uint8_t> out(outputSize, 0);
    int64_t size = DecodeArchiveBlock(block.data(), block.size(), out.data(), out.size());
    if (size < 0) return "corrupt";
    return std::string(out.begin(), out.begin() + size);
}

TEST(ArchiveKey, RepeatsTheStringThenFillsWithItsFirstBytes) {
    struct Case {
        const char* key;
        const char* raw;  // the 12 bytes before the transform
    } cases[] = {
        {"k", "kkkkkkkkkkkk"},
        {"abcde", "abcdeabcdeab"},
        {"abcdefghijkl", "abcdefghijkl"},
        {"abcdefghijklm", "abcdefghijkl"},  // only the first 12 count
    };
    for (const Case& c : cases) {
        uint8_t key[12];
        CreateArchiveKey(c.key, key);
        for (int i = 0; i < 12; i++) {
            EXPECT_EQ(key[i], TransformArchiveKeyByte(static_cast<uint8_t>(c.raw[i]), i)) << c.key << " byte " << i;
        }
    }
    uint8_t none[12], empty[12], fallback[12];
    CreateArchiveKey(nullptr, none);
    CreateArchiveKey("", empty);
    CreateFallbackArchiveKey(fallback);
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(none[i], TransformArchiveKeyByte(0xAA, i));
        EXPECT_EQ(empty[i], none[i]);
        EXPECT_EQ(fallback[i], 0);
    }
    // The transform: rotate left by (i mod 7) + 1, then XOR (0x5A + 17 i) mod 256.
    EXPECT_EQ(TransformArchiveKeyByte(0x81, 0), ((0x81 << 1 | 0x81 >> 7) & 0xFF) ^ 0x5A);
    EXPECT_EQ(TransformArchiveKeyByte(0x01, 7), 0x02 ^ ((0x5A + 17 * 7) & 0xFF));
    EXPECT_EQ(TransformArchiveKeyByte(0x01, 11), 0x20 ^ ((0x5A + 17 * 11) & 0xFF));
}

TEST(ArchiveKey, ScramblingMatchesTheBytewiseRuleAtAnyOffsetAndUndoesItself) {
    uint8_t key[12];
    CreateArchiveKey("Zanthira", key);
    std::mt19937 random(7);
    for (int round = 0; round < 200; round++) {
        size_t count = random() % 100;
        uint64_t offset = random() % 1000;
        std::vector<uint8_t> original = SeededBytes(round, count, 0);
        std::vector<uint8_t> bytes = original;
        ApplyArchiveKey(bytes.data(), count, offset, key);
        for (size_t i = 0; i < count; i++) ASSERT_EQ(bytes[i], original[i] ^ key[(offset + i) % 12]);
        ApplyArchiveKey(bytes.data(), count, offset, key);
        ASSERT_EQ(bytes, original);
    }
}

TEST(SearchName, UpperCasesAsciiPadsToUnitsAndKeepsTwoByteCharacters) {
    struct Case {
        const char* component;
        const char* name;  // expected bytes before the padding
        int units;
        int consumed;
    } cases[] = {
        {"abc", "ABC", 1, 3},
        {"abcd", "ABCD", 2, 4},  // 4 name bytes and 4 zero bytes
        {"bg01.dat", "BG01.DAT", 3, 8},
        {"Se\\hit.wav", "SE", 1, 2},
        {"se/hit.wav", "SE", 1, 2},
        {"", "", 1, 0},
        {"\x81" "a" "b", "\x81" "a" "B", 1, 3},  // the pair is copied as it is
        {"\xB1\x5C" "x", "\xB1\x5C" "X", 1, 3},  // a trail byte 0x5C is no separator
        {"ab\x81", "AB", 1, 2},                   // a lead byte before the end ends the name
    };
    for (const Case& c : cases) {
        SearchName name;
        int consumed = -1;
        ASSERT_EQ(BuildSearchName(c.component, &name, &consumed), 0) << c.component;
        size_t length = std::strlen(c.name);
        EXPECT_EQ(consumed, c.consumed) << c.component;
        EXPECT_EQ(name.unitCount, c.units) << c.component;
        EXPECT_EQ(std::memcmp(name.name, c.name, length), 0) << c.component;
        for (size_t i = length; i < static_cast<size_t>(c.units) * 4; i++) EXPECT_EQ(name.name[i], 0) << c.component;
        uint16_t parity = 0;
        for (size_t i = 0; i < length; i++) parity = static_cast<uint16_t>(parity + static_cast<uint8_t>(c.name[i]));
        EXPECT_EQ(name.parity, parity) << c.component;
    }
    SearchName lower, upper, mixed;
    BuildSearchName("font00s.dat", &lower, nullptr);
    BuildSearchName("FONT00S.DAT", &upper, nullptr);
    BuildSearchName("Font00S.Dat", &mixed, nullptr);
    EXPECT_EQ(lower.unitCount, upper.unitCount);
    EXPECT_EQ(std::memcmp(lower.name, upper.name, 12), 0);
    EXPECT_EQ(std::memcmp(lower.name, mixed.name, 12), 0);
    EXPECT_EQ(lower.parity, mixed.parity);

    SearchName name;
    EXPECT_EQ(BuildSearchName(std::string(255, 'a').c_str(), &name, nullptr), 0);
    EXPECT_EQ(BuildSearchName(std::string(256, 'a').c_str(), &name, nullptr), -1);
}

TEST(BlockDecoder, HandMadeBlocks) {
    const uint8_t E = 0xF0;
    // The escape twice writes the escape byte once.
    EXPECT_EQ(Decode(Block(3, E, {'a', E, E, 'b'})), std::string("a\xF0" "b"));
    // Length code 6 (10 bytes), distance code 0 (1 byte back): the last byte ten times.
    EXPECT_EQ(Decode(Block(11, E, {'A', E, 6 << 3, 0})), "AAAAAAAAAAA");
    // With the escape 0x10 the code 0x30 is written 0x31: a code above the escape is taken minus one.
    EXPECT_EQ(Decode(Block(11, 0x10, {'A', 0x10, 0x31, 0})), "AAAAAAAAAAA");
    // The extra length byte: code 0 with bit 0x04 and a byte 1 gives 32 + 4 bytes.
    EXPECT_EQ(Decode(Block(37, E, {'z', E, 0x04, 1, 0})), std::string(37, 'z'));
    // Distances of one, two and three bytes.
    EXPECT_EQ(Decode(Block(8, E, {'a', 'b', 'c', 'd', E, 0x01, 3, 0})), "abcdabcd");
    EXPECT_EQ(Decode(Block(8, E, {'a', 'b', 'c', 'd', E, 0x02, 3, 0, 0})), "abcdabcd");
    // Mode 3 takes the previous distance plus 1: "AB" + 4 from 2 back, then 4 from 3 back.
    EXPECT_EQ(Decode(Block(10, E, {'A', 'B', E, 0x00, 1, E, 0x03})), "ABABABBABB");
    // No output asked: only the head's size.
    std::vector<uint8_t> block = Block(11, E, {'A', E, 6 << 3, 0});
    EXPECT_EQ(DecodeArchiveBlock(block.data(), block.size(), nullptr, 0), 11);
    // An empty file: no commands, size 0.
    EXPECT_EQ(Decode(Block(0, E, {})), "");
}

TEST(BlockDecoder, CorruptBlocksFailWithoutTouchingOutsideTheBuffers) {
    const uint8_t E = 0xF0;
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        size_t outputSize;
    } cases[] = {
        {"mode 3 first", Block(8, E, {'a', 'b', 'c', 'd', E, 0x03}), 64},
        {"before the start", Block(6, E, {'a', E, 0x00, 1}), 64},
        {"past the decoded size", Block(4, E, {'a', E, 6 << 3, 0}), 64},
        {"literal past the size", Block(1, E, {'a', 'b'}), 64},
        {"size above the output", Block(100, E, {'a'}), 64},
        {"escape at the end", Block(2, E, {'a', E}), 64},
        {"length byte missing", Block(40, E, {'a', E, 0x04}), 64},
        {"distance missing", Block(11, E, {'A', E, 6 << 3}), 64},
        {"word distance cut", Block(11, E, {'A', E, 0x01, 0}), 64},
        {"no commands, size 5", Block(5, E, {}), 64},
        {"commands fill too little", Block(5, E, {'a', 'b'}), 64},
    };
    for (const Case& c : cases) {
        // The output sits exactly in its own allocation, so the sanitizer sees any stray write.
        std::vector<uint8_t> out(c.outputSize);
        EXPECT_EQ(DecodeArchiveBlock(c.block.data(), c.block.size(), out.data(), out.size()), -1) << c.what;
    }
    std::vector<uint8_t> tooShortForHead = {1, 0, 0, 0, 9};
    uint8_t out[4];
    EXPECT_EQ(DecodeArchiveBlock(tooShortForHead.data(), tooShortForHead.size(), out, 4), -1);
    std::vector<uint8_t> blockSizeAboveBuffer = Block(1, E, {'a'});
    blockSizeAboveBuffer[4] = 50;
    EXPECT_EQ(DecodeArchiveBlock(blockSizeAboveBuffer.data(), blockSizeAboveBuffer.size(), out, 4), -1);
    std::vector<uint8_t> blockSizeBelowHead = Block(0, E, {});
    blockSizeBelowHead[4] = 8;
    EXPECT_EQ(DecodeArchiveBlock(blockSizeBelowHead.data(), blockSizeBelowHead.size(), out, 4), -1);
}

TEST(BlockDecoder, DecodesWhatThePackerCompresses) {
    std::vector<std::vector<uint8_t>> inputs = {
        SeededBytes(1, 5000, 0),  SeededBytes(2, 300000, 1), SeededBytes(3, 70000, 2),
        std::vector<uint8_t>(20000, 0xF0),  // every byte a candidate escape
        std::vector<uint8_t>(1, 7),
    };
    std::vector<uint8_t> every(256 * 40);
    for (size_t i = 0; i < every.size(); i++) every[i] = static_cast<uint8_t>(i * 31 + i / 256);
    inputs.push_back(every);
    std::vector<uint8_t> far = SeededBytes(4, 100000, 0);
    far.insert(far.end(), far.begin(), far.begin() + 90000);  // matches 100,000 bytes back
    inputs.push_back(far);
    for (size_t n = 0; n < inputs.size(); n++) {
        const std::vector<uint8_t>& input = inputs[n];
        std::vector<uint8_t> block = CompressArchiveBlock(input.data(), input.size());
        std::vector<uint8_t> out(input.size());
        ASSERT_EQ(DecodeArchiveBlock(block.data(), block.size(), out.data(), out.size()),
                  static_cast<int64_t>(input.size()))
            << "input " << n;
        EXPECT_EQ(out, input) << "input " << n;
    }
    std::vector<uint8_t> runs = SeededBytes(2, 300000, 1);
    EXPECT_LT(CompressArchiveBlock(runs.data(), runs.size()).size(), runs.size() / 3);
}

}  // namespace
