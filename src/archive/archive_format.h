// The archive file's layout: header, name entries, file entries, directory records,
// the compressed block's head, the limits the reader holds a file to, search names
// and the block decoder. Shared by the reader and the packer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr uint16_t kArchiveMagic = 0x5844;  // the bytes "DX"
constexpr uint16_t kArchiveVersionMax = 3;
constexpr uint32_t kArchiveHeaderSize = 24;
constexpr uint32_t kArchiveDirectoryRecordSize = 16;
constexpr uint32_t kArchiveBlockHeadSize = 9;
constexpr uint32_t kArchiveAttributeDirectory = 0x10;
constexpr uint32_t kArchiveAttributeFile = 0x20;
constexpr uint32_t kArchiveStoredMark = 0xFFFFFFFFu;  // compressed size of a stored file
constexpr uint32_t kArchiveNoParent = 0xFFFFFFFFu;    // parent of the root
// Limits of what the reader accepts from a file.
constexpr uint64_t kArchiveSectionLimit = 64ull << 20;
constexpr uint64_t kArchiveDecodedLimit = 256ull << 20;
// Path components longer than this are refused.
constexpr int kArchiveComponentMax = 255;

inline uint32_t ArchiveFileEntrySize(int version) { return version >= 2 ? 44 : 40; }

// Field offsets.
constexpr uint32_t kHeaderMagic = 0, kHeaderVersion = 2, kHeaderSectionSize = 4, kHeaderDataStart = 8,
                   kHeaderSectionOffset = 12, kHeaderFileTable = 16, kHeaderDirectoryTable = 20;
constexpr uint32_t kEntryName = 0, kEntryAttributes = 4, kEntryCreationTime = 8, kEntryAccessTime = 16,
                   kEntryWriteTime = 24, kEntryData = 32, kEntrySize = 36, kEntryCompressedSize = 40;
constexpr uint32_t kDirectoryOwnEntry = 0, kDirectoryParent = 4, kDirectoryCount = 8, kDirectoryFirstEntry = 12;

inline uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t ReadLe64(const uint8_t* p) { return ReadLe32(p) | (static_cast<uint64_t>(ReadLe32(p + 4)) << 32); }

// The search form of one path component: upper-cased bytes zero-padded to whole
// 4-byte units, the 16-bit wrapping sum of those bytes and the unit count.
struct SearchName {
    uint8_t name[1024];
    uint16_t parity;
    uint16_t unitCount;
};

// Builds the search name of the component that starts at `component` and ends at
// a NUL, "\" or "/". Two-byte GBK characters (lead byte 0x81 or above) are copied
// whole and never upper-cased; a lead byte right before the NUL ends the name.
// consumed (when given) gets the component's length in bytes. 0, or -1 when the
// component is longer than kArchiveComponentMax bytes.
int BuildSearchName(const char* component, SearchName* out, int* consumed);

inline bool SearchNamesMatch(const SearchName& a, const uint8_t* entryHeadAndName) {
    return ReadLe16(entryHeadAndName) == a.unitCount && ReadLe16(entryHeadAndName + 2) == a.parity &&
           std::memcmp(entryHeadAndName + 4, a.name, static_cast<size_t>(a.unitCount) * 4) == 0;
}

// Decodes a compressed block of blockBytes bytes into output (outputSize bytes).
// Returns the decoded size from the block's head, or -1 when the block is corrupt:
// a head outside the block, a decoded size above outputSize, an operand past the
// commands, a back-reference before the start of the output or past its end, a
// distance mode 3 with no previous back-reference, or commands that do not fill the
// decoded size exactly. With no output only the head's size is returned.
int64_t DecodeArchiveBlock(const uint8_t* block, size_t blockBytes, uint8_t* output, size_t outputSize);
