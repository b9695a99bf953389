/*
 * Packs a folder into a keyed archive: ReadPackFolder loads the whole tree into memory with
 * children sorted by name, and BuildArchive lays it out as a header, the file data, a name table,
 * a file entry table and a directory table, then applies the key over every byte. Entries are
 * numbered breadth-first so each directory's children sit in consecutive entries, and each
 * directory record points at its own entry, its parent record and its first child. From version 2
 * on, each non-empty file goes through CompressArchiveBlock and is stored compressed only when
 * that is smaller.
 */
#include "archive_writer.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "archive/archive_format.h"
#include "archive/archive_key.h"

namespace fs = std::filesystem;

namespace {

// Writes into bytes that already exist; the caller must have sized the vector first.
void PutLe16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Reads a directory recursively or a file whole; children are sorted by file name as byte strings
// so the tree does not depend on listing order, and entries that are neither directories nor
// regular files are skipped.
bool ReadEntry(const fs::path& path, PackEntry* entry, std::string* error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        entry->directory = true;
        std::vector<fs::path> names;
        for (const fs::directory_entry& child : fs::directory_iterator(path, ec)) names.push_back(child.path());
        // ec is checked after the loop: a listing error ends the iteration and fails the whole
        // read.
        if (ec) {
            *error = "cannot list " + path.string();
            return false;
        }
        std::sort(names.begin(), names.end(),
                  [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
        for (const fs::path& name : names) {
            if (!fs::is_directory(name, ec) && !fs::is_regular_file(name, ec)) continue;
            PackEntry child;
            child.name = name.filename().string();
            if (!ReadEntry(name, &child, error)) return false;
            entry->children.push_back(std::move(child));
        }
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path.string();
        return false;
    }
    entry->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// One name entry: unit count, parity, search name, stored name.
bool AppendNameEntry(const std::string& name, std::vector<uint8_t>& table, uint32_t* offset, std::string* error) {
    SearchName search;
    int consumed = 0;
    // The name must be consumed in full by BuildSearchName, so a name the search form cannot
    // represent is rejected rather than shortened.
    if (BuildSearchName(name.c_str(), &search, &consumed) != 0 || static_cast<size_t>(consumed) != name.size()) {
        *error = "name cannot be stored: " + name;
        return false;
    }
    *offset = static_cast<uint32_t>(table.size());
    // Units are four bytes; the record is a 4-byte head, the search name, then an equally long
    // slot for the stored name, zero padded: unitCount 2 gives 4 + 8 + 8 = 20 bytes.
    size_t unitBytes = static_cast<size_t>(search.unitCount) * 4;
    size_t at = table.size();
    table.resize(at + 4 + unitBytes * 2, 0);
    PutLe16(table, at, search.unitCount);
    PutLe16(table, at + 2, search.parity);
    std::copy(search.name, search.name + unitBytes, table.begin() + at + 4);
    std::copy(name.begin(), name.end(), table.begin() + at + 4 + unitBytes);
    return true;
}

// Byte count of a distance code: 255 needs 1 byte, 299 needs 2, 70000 needs 3.
uint32_t DistanceBytes(uint32_t code) { return code < 0x100 ? 1 : code < 0x10000 ? 2 : 3; }

}  // namespace

bool ReadPackFolder(const std::string& folder, PackEntry* root, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        *error = "not a folder: " + folder;
        return false;
    }
    *root = PackEntry();
    return ReadEntry(folder, root, error);
}

std::vector<uint8_t> CompressArchiveBlock(const uint8_t* data, size_t size) {
    int hashBits = 10;  // sized to the input: small files need no large table
    while (hashBits < 17 && (size_t(1) << hashBits) < size) hashBits++;
    constexpr int kChainLimit = 64;
    // 8195 is 4 plus the largest 13-bit length code, 8191, split into 5 bits in the code byte and
    // 8 in the extra byte; distance codes up to 2^24 - 1 fit in three bytes.
    constexpr size_t kLengthMax = 8195;
    constexpr size_t kDistanceMax = 1u << 24;

    size_t counts[256] = {};
    for (size_t i = 0; i < size; i++) counts[data[i]]++;
    uint8_t escape = 0;
    // The escape is the least frequent byte value, lowest value on ties, so doubling it in
    // literals costs least.
    for (int b = 1; b < 256; b++) {
        if (counts[b] < counts[escape]) escape = static_cast<uint8_t>(b);
    }

    std::vector<uint8_t> out(kArchiveBlockHeadSize, 0);
    out.reserve(size / 2 + 64);
    // head holds the newest position per hash bucket and previous links each position to the
    // earlier one in its bucket, so chains are walked newest first.
    std::vector<int32_t> head(size_t(1) << hashBits, -1);
    std::vector<int32_t> previous(size, -1);
    auto hashAt = [&](size_t i) {
        uint32_t v = static_cast<uint32_t>(data[i]) | (static_cast<uint32_t>(data[i + 1]) << 8) |
                     (static_cast<uint32_t>(data[i + 2]) << 16) | (static_cast<uint32_t>(data[i + 3]) << 24);
        return (v * 2654435761u) >> (32 - hashBits);
    };
    // The last three positions have fewer than four bytes to hash and are never inserted.
    auto insert = [&](size_t i) {
        if (i + 4 > size) return;
        uint32_t h = hashAt(i);
        previous[i] = head[h];
        head[h] = static_cast<int32_t>(i);
    };

    size_t i = 0;
    while (i < size) {
        size_t bestLength = 0, bestDistance = 0;
        if (i + 4 <= size) {
            size_t available = std::min(kLengthMax, size - i);
            int32_t candidate = head[hashAt(i)];
            // At most kChainLimit candidates are tried; the walk stops at the first one beyond
            // kDistanceMax or once a match covers all available bytes.
            for (int chain = 0; candidate >= 0 && chain < kChainLimit; chain++) {
                size_t distance = i - static_cast<size_t>(candidate);
                if (distance > kDistanceMax) break;
                const uint8_t* a = data + candidate;
                const uint8_t* b = data + i;
                // A candidate that differs at the current best length cannot beat it, so it is
                // skipped without a full compare.
                if (a[bestLength] == b[bestLength]) {
                    size_t length = 0;
                    while (length < available && a[length] == b[length]) length++;
                    if (length > bestLength) {
                        bestLength = length;
                        bestDistance = distance;
                        if (length == available) break;
                    }
                }
                candidate = previous[candidate];
            }
        }
        if (bestLength >= 4) {
            uint32_t lengthCode = static_cast<uint32_t>(bestLength - 4);
            uint32_t distanceCode = static_cast<uint32_t>(bestDistance - 1);
            // Two bytes for escape and code, one more for lengths of 36 or over, plus the distance
            // bytes; the match is used only when strictly cheaper than its bytes as literals.
            size_t cost = 2 + (lengthCode >= 32 ? 1 : 0) + DistanceBytes(distanceCode);
            size_t literalCost = 0;
            for (size_t k = 0; k < bestLength; k++) literalCost += data[i + k] == escape ? 2 : 1;
            if (cost < literalCost) {
                uint32_t mode = distanceCode < 0x100 ? 0 : distanceCode < 0x10000 ? 1 : 2;
                // Worked: length 40 and distance 300 give length code 36, distance code 299 and
                // mode 1; code = (4 << 3) | 4 | 1 = 37, followed by extra byte 1 and distance
                // bytes 0x2B, 0x01.
                uint32_t code = ((lengthCode & 31) << 3) | (lengthCode >= 32 ? 4 : 0) | mode;
                out.push_back(escape);
                // Codes at or above the escape are raised by one so a code byte never equals the
                // escape, which after an escape marks a doubled literal; the highest code, 254,
                // becomes at most 255.
                out.push_back(static_cast<uint8_t>(code >= escape ? code + 1 : code));
                if (lengthCode >= 32) out.push_back(static_cast<uint8_t>(lengthCode >> 5));
                for (uint32_t k = 0; k < DistanceBytes(distanceCode); k++) {
                    out.push_back(static_cast<uint8_t>(distanceCode >> (8 * k)));
                }
                // Every position the match covers enters the chains so later matches can start
                // inside it.
                for (size_t k = 0; k < bestLength; k++) insert(i + k);
                i += bestLength;
                continue;
            }
        }
        out.push_back(data[i]);
        if (data[i] == escape) out.push_back(escape);
        insert(i);
        i++;
    }
    // The head is filled last: decoded size, block size including the head, and the escape at byte
    // 8.
    PutLe32(out, 0, static_cast<uint32_t>(size));
    PutLe32(out, 4, static_cast<uint32_t>(out.size()));
    out[8] = escape;
    return out;
}

bool BuildArchive(const PackEntry& root, const PackOptions& options, std::vector<uint8_t>* out, std::string* error) {
    if (options.version < 0 || options.version > kArchiveVersionMax) {
        *error = "version must be 0 to 3";
        return false;
    }
    const uint32_t entrySize = ArchiveFileEntrySize(options.version);

    // Entries in breadth-first order: the root's own entry, then each directory's
    // children one after another, directories handed their records as they are met.
    struct Slot {
        const PackEntry* entry;
        uint32_t record;  // directories: their record's offset in the directory table
    };
    // The root takes entry 0 and directory record 0, with no parent.
    std::vector<Slot> slots = {{&root, 0}};
    std::vector<uint8_t> directories(kArchiveDirectoryRecordSize, 0);
    PutLe32(directories, kDirectoryOwnEntry, 0);
    PutLe32(directories, kDirectoryParent, kArchiveNoParent);
    std::deque<size_t> queue = {0};
    while (!queue.empty()) {
        size_t slotIndex = queue.front();
        queue.pop_front();
        const PackEntry* directory = slots[slotIndex].entry;
        uint32_t record = slots[slotIndex].record;
        PutLe32(directories, record + kDirectoryCount, static_cast<uint32_t>(directory->children.size()));
        // Children are appended right after this point, so the first-entry offset is the current
        // entry count times entrySize; breadth-first order keeps each directory's children
        // consecutive.
        PutLe32(directories, record + kDirectoryFirstEntry, static_cast<uint32_t>(slots.size() * entrySize));
        for (size_t c = 0; c < directory->children.size(); c++) {
            const PackEntry& child = directory->children[c];
            SearchName a, b;
            // Each child's search name is compared with every earlier sibling's, so names with the
            // same search name are rejected; the cost grows with the square of the sibling count.
            for (size_t d = 0; d < c; d++) {
                BuildSearchName(child.name.c_str(), &a, nullptr);
                BuildSearchName(directory->children[d].name.c_str(), &b, nullptr);
                if (a.unitCount == b.unitCount && std::equal(a.name, a.name + a.unitCount * 4, b.name)) {
                    *error = "names differ only in case: " + child.name;
                    return false;
                }
            }
            uint32_t childRecord = 0;
            if (child.directory) {
                childRecord = static_cast<uint32_t>(directories.size());
                directories.resize(directories.size() + kArchiveDirectoryRecordSize, 0);
                PutLe32(directories, childRecord + kDirectoryOwnEntry, static_cast<uint32_t>(slots.size() * entrySize));
                PutLe32(directories, childRecord + kDirectoryParent, record);
                // The new directory is queued by its slot index, so its children are numbered
                // after those of every directory already queued.
                queue.push_back(slots.size());
            }
            slots.push_back({&child, childRecord});
        }
    }

    std::vector<uint8_t> names;
    std::vector<uint8_t> files(slots.size() * entrySize, 0);
    std::vector<uint8_t> data;
    for (size_t s = 0; s < slots.size(); s++) {
        const PackEntry& entry = *slots[s].entry;
        uint32_t nameOffset = 0;
        // The root is stored with an empty name.
        if (!AppendNameEntry(s == 0 ? std::string() : entry.name, names, &nameOffset, error)) return false;
        size_t at = s * entrySize;
        PutLe32(files, at + kEntryName, nameOffset);
        PutLe32(files, at + kEntryAttributes, entry.directory ? kArchiveAttributeDirectory : kArchiveAttributeFile);
        // Times stay 0: the same folder packs to the same bytes.
        if (entry.directory) {
            // Directory entries hold their record's offset in the directory table where files hold
            // a data offset.
            PutLe32(files, at + kEntryData, slots[s].record);
            if (options.version >= 2) PutLe32(files, at + kEntryCompressedSize, kArchiveStoredMark);
            continue;
        }
        if (entry.data.size() > kArchiveDecodedLimit) {
            *error = "file too large: " + entry.name;
            return false;
        }
        // File data offsets are relative to the start of the data section.
        PutLe32(files, at + kEntryData, static_cast<uint32_t>(data.size()));
        PutLe32(files, at + kEntrySize, static_cast<uint32_t>(entry.data.size()));
        std::vector<uint8_t> block;
        if (options.version >= 2 && !entry.data.empty()) block = CompressArchiveBlock(entry.data.data(), entry.data.size());
        // Compression is kept only when strictly smaller; empty files and versions below 2 store
        // raw bytes, and from version 2 raw storage is marked with kArchiveStoredMark.
        if (!block.empty() && block.size() < entry.data.size()) {
            PutLe32(files, at + kEntryCompressedSize, static_cast<uint32_t>(block.size()));
            data.insert(data.end(), block.begin(), block.end());
        } else {
            if (options.version >= 2) PutLe32(files, at + kEntryCompressedSize, kArchiveStoredMark);
            data.insert(data.end(), entry.data.begin(), entry.data.end());
        }
        // Keeps data offsets and the later header fields within 32 bits.
        if (data.size() > 0xF0000000u) {
            *error = "archive too large";
            return false;
        }
    }

    // The three tables form one section after the data; the file and directory table offsets below
    // are relative to the section start.
    uint64_t sectionSize = names.size() + files.size() + directories.size();
    if (sectionSize > kArchiveSectionLimit) {
        *error = "too many names";
        return false;
    }
    std::vector<uint8_t>& bytes = *out;
    bytes.assign(kArchiveHeaderSize, 0);
    PutLe16(bytes, kHeaderMagic, kArchiveMagic);
    PutLe16(bytes, kHeaderVersion, static_cast<uint32_t>(options.version));
    PutLe32(bytes, kHeaderSectionSize, static_cast<uint32_t>(sectionSize));
    PutLe32(bytes, kHeaderDataStart, kArchiveHeaderSize);
    PutLe32(bytes, kHeaderSectionOffset, static_cast<uint32_t>(kArchiveHeaderSize + data.size()));
    PutLe32(bytes, kHeaderFileTable, static_cast<uint32_t>(names.size()));
    PutLe32(bytes, kHeaderDirectoryTable, static_cast<uint32_t>(names.size() + files.size()));
    // Layout: header, data, names, file entries, directory records.
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.insert(bytes.end(), names.begin(), names.end());
    bytes.insert(bytes.end(), files.begin(), files.end());
    bytes.insert(bytes.end(), directories.begin(), directories.end());

    uint8_t key[kArchiveKeySize];
    switch (options.keyMode) {
    // An empty key string is treated as no key; any mode other than the two named uses the
    // fallback key.
    case kPackKeyString: CreateArchiveKey(options.key.empty() ? nullptr : options.key.c_str(), key); break;
    case kPackNoKey: CreateArchiveKey(nullptr, key); break;
    default: CreateFallbackArchiveKey(key); break;
    }
    // The key covers the whole archive from offset 0, header included.
    ApplyArchiveKey(bytes.data(), bytes.size(), 0, key);
    return true;
}
