// Fuzzes the block decoder with arbitrary blocks, and checks that whatever the packer
// compresses decodes back to the same bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "archive/archive_format.h"
#include "archive_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As a block: the output exactly as large as the head asks (capped), so any stray
    // write lands outside its allocation.
    int64_t announced = DecodeArchiveBlock(data, size, nullptr, 0);
    if (announced >= 0) {
        size_t capacity = static_cast<size_t>(announced < (1 << 18) ? announced : (1 << 18));
        std::vector<uint8_t> out(capacity);
        int64_t decoded = DecodeArchiveBlock(data, size, out.data(), out.size());
        if (decoded > static_cast<int64_t>(capacity)) __builtin_trap();
    }
    // As plain bytes: compress and decode again.
    std::vector<uint8_t> block = CompressArchiveBlock(data, size);
    std::vector<uint8_t> back(size);
    if (DecodeArchiveBlock(block.data(), block.size(), back.data(), back.size()) != static_cast<int64_t>(size) ||
        (size > 0 && std::memcmp(back.data(), data, size) != 0)) {
        __builtin_trap();
    }
    return 0;
}
