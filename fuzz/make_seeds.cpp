// Writes the fuzz targets' seed corpora with the packer's own writer: compressed
// blocks, raw images, a small resource folder, and archives of it in every version.
//   make_seeds <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive_writer.h"

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, so nested seed paths need no setup.
void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Deterministic filler, seeded per kind so every run writes the same seeds: kind 0 is bits 16 to
// 23 of a linear congruential sequence, kind 1 a ramp stepping by 3 every 40 bytes, so long runs,
// kind 2 a repeating 17-character text.
std::vector<uint8_t> Sample(int kind, size_t size) {
    std::vector<uint8_t> out(size);
    uint32_t seed = 12345u + static_cast<uint32_t>(kind);
    for (size_t i = 0; i < size; i++) {
        seed = seed * 1103515245u + 12345u;
        out[i] = kind == 0 ? static_cast<uint8_t>(seed >> 16)
                 : kind == 1 ? static_cast<uint8_t>((i / 40) * 3)
                             : static_cast<uint8_t>("resource archive "[i % 17]);
    }
    return out;
}

// Four tag bytes, then channels, width and height as little-endian 32-bit words, then width*height
// pixels of 4 bytes when channels is 0x08080808 and 8 otherwise: Raw(0x08080808u, 3, 2) is 16
// header bytes plus 24 pixel bytes.
std::vector<uint8_t> Raw(uint32_t channels, uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {'B', 'G', 'R', 'A'};
    for (uint32_t value : {channels, width, height}) {
        for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    size_t bytes = static_cast<size_t>(width) * height * (channels == 0x08080808u ? 4 : 8);
    std::vector<uint8_t> pixels = Sample(0, bytes);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <output folder>\n");
        return 2;
    }
    fs::path root = argv[1];
    for (int kind = 0; kind < 3; kind++) {
        // Samples of 300, 800 and 1300 bytes, one compressed block each.
        std::vector<uint8_t> sample = Sample(kind, 300 + 500 * kind);
        Write(root / "block" / ("block" + std::to_string(kind)), CompressArchiveBlock(sample.data(), sample.size()));
    }
    Write(root / "raw_image" / "eight", Raw(0x08080808u, 3, 2));
    Write(root / "raw_image" / "sixteen", Raw(0x10101010u, 2, 3));
    // Zero height: a header with no pixel bytes.
    Write(root / "raw_image" / "empty16", Raw(0x10101010u, 4, 0));

    // A replay as the game records one: name, score, stage B, seed, 40 input words, the
    // progress block (248 bytes) and the five key masks.
    std::vector<uint8_t> replay = {30, 31, 73};
    auto put32 = [&replay](uint32_t v) {
        for (int i = 0; i < 4; i++) replay.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put32(1234);
    put32(1);
    put32(987654321u);
    put32(40);
    // 0x10 on every 7th word, 0x4 on the other multiples of 5, else 0: i=0 gives 0x10, i=5 gives
    // 0x4, i=35 gives 0x10.
    for (int i = 0; i < 40; i++) put32(i % 7 == 0 ? 0x10u : (i % 5 == 0 ? 0x4u : 0u));
    replay.resize(replay.size() + 248, 0);
    for (uint32_t mask : {0x10u, 0x20u, 0x40u, 0x80u, 0x100u}) put32(mask);
    Write(root / "replay_header" / "recorded", replay);

    // The folder the packer executable packs too.
    fs::path folder = root / "folder" / "Resource";
    Write(folder / "bg01.dat", Sample(0, 200));
    Write(folder / "sheet.dat", Sample(1, 3000));
    Write(folder / "SE" / "hit.wav", Sample(2, 400));
    Write(folder / "SE" / "empty.wav", {});
    Write(folder / "BGM" / "01a.bgm", Sample(2, 20));
    PackEntry tree;
    std::string error;
    // Reads the folder just written into the tree the archive builder takes; any error ends the
    // run with exit code 1.
    if (!ReadPackFolder(folder.string(), &tree, &error)) {
        std::fprintf(stderr, "make_seeds: %s\n", error.c_str());
        return 1;
    }
    // Unscrambled (the fallback key), so mutations hit the fields themselves.
    for (int version = 0; version <= 3; version++) {
        PackOptions options;
        options.version = version;
        options.keyMode = kPackFallbackKey;
        std::vector<uint8_t> bytes;
        if (!BuildArchive(tree, options, &bytes, &error)) {
            std::fprintf(stderr, "make_seeds: %s\n", error.c_str());
            return 1;
        }
        Write(root / "archive" / ("plain_v" + std::to_string(version) + ".vxa"), bytes);
    }
    return 0;
}
