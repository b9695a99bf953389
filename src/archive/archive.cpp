/*
 * Reads files out of a packed archive. Opening applies the key built from the key string, or the
 * fallback key when the magic does not match, then validates the header and loads the name, entry
 * and directory section into memory. Path lookups run only over that copy: each component is
 * matched against the current directory's entries, and every offset is bounds-checked with
 * SectionHas. A found entry becomes an ArchiveStream that reads stored bytes from the file on
 * demand or decodes a compressed block up front; in async mode a read is left pending for
 * PollArchiveStream, and every other stream call waits it out first.
 */
#include "archive/archive.h"

#include <cstring>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// True when offset..offset+length lies inside the section; checking length against sectionSize -
// offset, after offset itself, cannot overflow: sectionSize 100, offset 96, length 8 fails since 8
// > 4.
bool SectionHas(const Archive* archive, uint64_t offset, uint64_t length) {
    return offset <= archive->header.sectionSize && length <= archive->header.sectionSize - offset;
}

uint32_t EntrySize(const Archive* archive) { return ArchiveFileEntrySize(archive->header.version); }

// A name record is a 4-byte head holding a 16-bit unit count, then 4 + units*8 bytes in all, the
// last units*4 of them the stored name; the whole span is checked before SearchNamesMatch reads
// it.
bool NameEntryMatches(const Archive* archive, uint32_t nameOffset, const SearchName& name) {
    if (!SectionHas(archive, nameOffset, 4)) return false;
    const uint8_t* entry = archive->section + nameOffset;
    uint64_t units = ReadLe16(entry);
    if (!SectionHas(archive, nameOffset, 4 + units * 8)) return false;
    return SearchNamesMatch(name, entry);
}

// The first entry of the current directory whose directory bit is `wantDirectory`
// and whose name matches; false when there is none.
bool FindInCurrentDirectory(const Archive* archive, const SearchName& name, bool wantDirectory,
                            ArchiveFileEntry* found) {
    int32_t count;
    uint32_t first, parent;
    if (!ReadArchiveDirectory(archive, archive->currentDirectory, &count, &first, &parent)) return false;
    for (int32_t i = 0; i < count; i++) {
        ArchiveFileEntry entry;
        // Entries of one directory sit consecutively, EntrySize apart, from its first-entry offset
        // within the file table; an unreadable entry ends the search as not found.
        if (!ReadArchiveFileEntry(archive, first + static_cast<uint64_t>(i) * EntrySize(archive), &entry)) {
            return false;
        }
        bool isDirectory = (entry.attributes & kArchiveAttributeDirectory) != 0;
        if (isDirectory == wantDirectory && NameEntryMatches(archive, entry.nameOffset, name)) {
            *found = entry;
            return true;
        }
    }
    return false;
}

// Walks length bytes of path from the current directory, component by component.
int WalkArchivePath(Archive* archive, const char* path, size_t length, int restore, SearchName* lastName) {
    // Each component must name a subdirectory, which becomes current; on failure the walk stops
    // with -1, and only restore == 1 puts back the starting directory, otherwise the partial walk
    // stays current. lastName gets the last name built, or the empty name after a separator.
    uint32_t start = archive->currentDirectory;
    SearchName name;
    BuildSearchName("", &name, nullptr);
    size_t at = 0;
    int result = 0;
    while (at < length) {
        if (IsSeparator(path[at])) {
            archive->currentDirectory = 0;  // an empty component returns to the root
            BuildSearchName("", &name, nullptr);
            at++;
            continue;
        }
        int consumed = 0;
        if (BuildSearchName(path + at, &name, &consumed) != 0 || EnterArchiveSubdirectory(archive, name) != 0) {
            result = -1;
            break;
        }
        at += static_cast<size_t>(consumed);
        if (at >= length || !IsSeparator(path[at])) break;  // the end (or a lone lead byte before it)
        at++;  // a final separator ends the walk at the loop's test
    }
    if (result != 0 && restore == 1) archive->currentDirectory = start;
    if (lastName) *lastName = name;
    return result;
}

// GBK-aware: the offset of the last separator of path, or -1.
int64_t LastSeparator(const char* path) {
    // A byte of 0x81 or above is a lead byte whose trail byte is skipped, so a trail byte equal to
    // a slash or backslash is never taken as a separator; a lead byte just before the terminator
    // ends the scan.
    int64_t last = -1;
    for (size_t i = 0; path[i] != 0; i++) {
        uint8_t c = static_cast<uint8_t>(path[i]);
        if (c >= 0x81) {
            if (path[i + 1] == 0) break;
            i++;
        } else if (IsSeparator(path[i])) {
            last = static_cast<int64_t>(i);
        }
    }
    return last;
}

bool HasSeparator(const char* path) { return LastSeparator(path) >= 0; }

// Returns at once for synchronous streams or when nothing is pending; otherwise polls with a 1 ms
// sleep between tries until the read completes.
void WaitOutPending(ArchiveStream* stream) {
    while (stream->asyncFlag && stream->pending != kPendingNone) {
        if (PollArchiveStream(stream) == 1) break;
        win32::Sleep(1);
    }
}

// A decode shorter than the entry's size counts as failure.
bool DecodeIntoStream(ArchiveStream* stream) {
    int64_t size = DecodeArchiveBlock(stream->readBuffer, stream->entry.compressedSize, stream->decoded,
                                      stream->entry.size);
    return size == static_cast<int64_t>(stream->entry.size);
}

void FreeStreamBuffers(ArchiveStream* stream) {
    if (stream->decoded) DxFree(stream->decoded);
    if (stream->readBuffer) DxFree(stream->readBuffer);
    stream->decoded = nullptr;
    stream->readBuffer = nullptr;
}

uint64_t DataPosition(const ArchiveStream* stream) {
    return static_cast<uint64_t>(stream->archive->header.dataStart) + stream->entry.dataOffset;
}

}  // namespace

// A negative offset means the file's current position. The read is waited on until idle, then the
// key is applied from that absolute offset over the bytes actually delivered, which are returned;
// 0 on failure.
uint32_t ReadWithArchiveKey(PlainFile* file, int64_t offset, void* buffer, uint32_t count,
                            const uint8_t key[kArchiveKeySize]) {
    uint64_t at = offset < 0 ? file->position : static_cast<uint64_t>(offset);
    if (count == 0) return 0;
    uint32_t delivered = 0;
    size_t blocks = ReadPlainFile(buffer, count, 1, file, &delivered);
    while (!IdleCheckPlainFile(file)) win32::Sleep(0);
    if (blocks == 0) return 0;
    ApplyArchiveKey(buffer, delivered, at, key);
    return delivered;
}

int OpenArchiveFromFile(Archive* archive, const char* path, const char* keyString) {
    // Refuses an archive that is already open.
    if (archive->file) return -1;
    PlainFile* file = OpenPlainFile(path, 0, 1, 1);
    if (!file) return -1;
    uint8_t head[kArchiveHeaderSize];
    CreateArchiveKey(keyString, archive->key);
    // The header is tried first with the key from keyString; if its magic does not match, the file
    // is reread from offset 0 with the fallback key.
    bool ok = ReadWithArchiveKey(file, 0, head, kArchiveHeaderSize, archive->key) == kArchiveHeaderSize;
    if (ok && ReadLe16(head + kHeaderMagic) != kArchiveMagic) {
        CreateFallbackArchiveKey(archive->key);
        ok = SeekPlainFile(file, 0, 0) == 0 &&
             ReadWithArchiveKey(file, 0, head, kArchiveHeaderSize, archive->key) == kArchiveHeaderSize;
    }
    ArchiveHeader header = {};
    if (ok) {
        header.magic = ReadLe16(head + kHeaderMagic);
        header.version = ReadLe16(head + kHeaderVersion);
        header.sectionSize = ReadLe32(head + kHeaderSectionSize);
        header.dataStart = ReadLe32(head + kHeaderDataStart);
        header.sectionOffset = ReadLe32(head + kHeaderSectionOffset);
        header.fileTableOffset = ReadLe32(head + kHeaderFileTable);
        header.directoryTableOffset = ReadLe32(head + kHeaderDirectoryTable);
        uint64_t sectionEnd = static_cast<uint64_t>(header.sectionOffset) + header.sectionSize;
        // The section must fit in the file, with its end summed in 64 bits so it cannot wrap, and
        // both table offsets must lie inside it; the directory table must hold at least the record
        // at offset 0, the root every lookup starts from.
        ok = header.magic == kArchiveMagic && header.version <= kArchiveVersionMax &&
             header.sectionSize <= kArchiveSectionLimit && sectionEnd <= file->size &&
             header.dataStart <= file->size && header.fileTableOffset <= header.sectionSize &&
             header.directoryTableOffset <= header.sectionSize &&
             kArchiveDirectoryRecordSize <= header.sectionSize - header.directoryTableOffset;
    }
    uint8_t* section = nullptr;
    if (ok) {
        section = static_cast<uint8_t*>(DxAlloc(header.sectionSize, "", 0));
        ok = section && SeekPlainFile(file, header.sectionOffset, 0) == 0 &&
             ReadWithArchiveKey(file, header.sectionOffset, section, header.sectionSize, archive->key) ==
                 header.sectionSize;
    }
    // On any failure the file and section are released and the key wiped, leaving the Archive
    // closed.
    if (!ok) {
        if (section) DxFree(section);
        ClosePlainFile(file);
        std::memset(archive->key, 0, sizeof(archive->key));
        return -1;
    }
    archive->header = header;
    archive->file = file;
    archive->section = section;
    archive->currentDirectory = 0;
    return 0;
}

int CloseArchive(Archive* archive) {
    if (!archive->file) return 0;
    ClosePlainFile(archive->file);
    DxFree(archive->section);
    // Zeroing clears file, so the struct can be opened again.
    std::memset(archive, 0, sizeof(*archive));
    return 0;
}

bool ReadArchiveFileEntry(const Archive* archive, uint64_t at, ArchiveFileEntry* entry) {
    uint64_t offset = static_cast<uint64_t>(archive->header.fileTableOffset) + at;
    if (!SectionHas(archive, offset, EntrySize(archive))) return false;
    const uint8_t* p = archive->section + offset;
    entry->nameOffset = ReadLe32(p + kEntryName);
    entry->attributes = ReadLe32(p + kEntryAttributes);
    entry->creationTime = ReadLe64(p + kEntryCreationTime);
    entry->accessTime = ReadLe64(p + kEntryAccessTime);
    entry->writeTime = ReadLe64(p + kEntryWriteTime);
    entry->dataOffset = ReadLe32(p + kEntryData);
    entry->size = ReadLe32(p + kEntrySize);
    // Versions below 2 have no compressed-size field, so their entries read as stored.
    entry->compressedSize = archive->header.version >= 2 ? ReadLe32(p + kEntryCompressedSize) : kArchiveStoredMark;
    return true;
}

// Copies the stored half of a name record up to its first zero or units*4 bytes, and fails rather
// than truncate: a 7-byte name needs outSize 8.
bool ReadArchiveStoredName(const Archive* archive, uint32_t nameOffset, char* out, size_t outSize) {
    if (outSize == 0 || !SectionHas(archive, nameOffset, 4)) return false;
    uint64_t units = ReadLe16(archive->section + nameOffset);
    if (!SectionHas(archive, nameOffset, 4 + units * 8)) return false;
    const uint8_t* stored = archive->section + nameOffset + 4 + units * 4;
    size_t length = 0;
    while (length < units * 4 && stored[length] != 0) length++;
    if (length >= outSize) return false;
    std::memcpy(out, stored, length);
    out[length] = 0;
    return true;
}

// directory is an offset into the directory table; count is read as signed, so a value with the
// top bit set becomes negative and loops over it run zero times.
bool ReadArchiveDirectory(const Archive* archive, uint32_t directory, int32_t* count, uint32_t* firstEntry,
                          uint32_t* parent) {
    uint64_t offset = static_cast<uint64_t>(archive->header.directoryTableOffset) + directory;
    if (!SectionHas(archive, offset, kArchiveDirectoryRecordSize)) return false;
    const uint8_t* p = archive->section + offset;
    *parent = ReadLe32(p + kDirectoryParent);
    *count = static_cast<int32_t>(ReadLe32(p + kDirectoryCount));
    *firstEntry = ReadLe32(p + kDirectoryFirstEntry);
    return true;
}

// A directory entry's data offset is its directory record's offset, which must read before it
// becomes current.
int EnterArchiveSubdirectory(Archive* archive, const SearchName& name) {
    ArchiveFileEntry entry;
    if (!FindInCurrentDirectory(archive, name, true, &entry)) return -1;
    int32_t count;
    uint32_t first, parent;
    if (!ReadArchiveDirectory(archive, entry.dataOffset, &count, &first, &parent)) return -1;
    archive->currentDirectory = entry.dataOffset;
    return 0;
}

// "." stays, a lone separator goes to the root, ".." goes to the parent only when that record
// reads; a name without separators enters one subdirectory, anything else is walked.
int ChangeArchiveDirectory(Archive* archive, const char* path, int restore, SearchName* lastName) {
    if (std::strcmp(path, ".") == 0) return 0;
    if (IsSeparator(path[0]) && path[1] == 0) {
        archive->currentDirectory = 0;
        return 0;
    }
    if (std::strcmp(path, "..") == 0) {
        int32_t count;
        uint32_t first, parent, grandparent;
        if (!ReadArchiveDirectory(archive, archive->currentDirectory, &count, &first, &parent)) return -1;
        if (parent == kArchiveNoParent || !ReadArchiveDirectory(archive, parent, &count, &first, &grandparent)) {
            return -1;
        }
        archive->currentDirectory = parent;
        return 0;
    }
    if (!HasSeparator(path)) {
        SearchName name;
        if (BuildSearchName(path, &name, nullptr) != 0) return -1;
        if (lastName) *lastName = name;
        return EnterArchiveSubdirectory(archive, name);
    }
    return WalkArchivePath(archive, path, std::strlen(path), restore, lastName);
}

// Walks only the part before the last separator, then looks for a non-directory entry named by the
// rest, restoring the current directory either way: "SE/hit.wav" walks "SE", "/a" searches the
// root, "SE/" fails on its empty name.
int FindArchiveFileEntry(Archive* archive, const char* path, ArchiveFileEntry* entry) {
    uint32_t noted = archive->currentDirectory;
    int64_t last = LastSeparator(path);
    const char* fileName = path;
    bool ok = true;
    if (last >= 0) {
        fileName = path + last + 1;
        if (last == 0) {
            archive->currentDirectory = 0;
        } else {
            ok = WalkArchivePath(archive, path, static_cast<size_t>(last), 0, nullptr) == 0;
        }
    }
    SearchName name;
    ok = ok && *fileName != 0 && BuildSearchName(fileName, &name, nullptr) == 0 &&
         FindInCurrentDirectory(archive, name, false, entry);
    archive->currentDirectory = noted;
    return ok ? 0 : -1;
}

bool ArchiveEntryIsCompressed(const Archive* archive, const ArchiveFileEntry& entry) {
    return archive->header.version >= 2 && entry.compressedSize != kArchiveStoredMark;
}

// Stored entries only need their bytes inside the file; compressed ones are read and decoded in
// full here, or in async mode left pending for PollArchiveStream.
int OpenArchiveStream(ArchiveStream* stream, Archive* archive, const char* path, int asyncFlag) {
    ArchiveFileEntry entry;
    if (FindArchiveFileEntry(archive, path, &entry) != 0) return -1;
    std::memset(stream, 0, sizeof(*stream));
    stream->archive = archive;
    stream->entry = entry;
    stream->asyncFlag = asyncFlag ? 1 : 0;
    uint64_t fileSize = archive->file->size;
    uint64_t at = DataPosition(stream);
    if (!ArchiveEntryIsCompressed(archive, entry)) {
        return at + entry.size <= fileSize ? 0 : -1;
    }
    // No command yields more than 8,195 bytes from 3 bytes: a larger size is a lie,
    // caught before its buffer is allocated.
    if (entry.size > kArchiveDecodedLimit || entry.compressedSize < kArchiveBlockHeadSize ||
        at + entry.compressedSize > fileSize ||
        entry.size > ((static_cast<uint64_t>(entry.compressedSize) - kArchiveBlockHeadSize) * 8195 + 2) / 3) {
        // With 3 bytes past the head the bound is (3*8195+2)/3 = 8195; with none it is 0, so only
        // an empty entry may have a head-only block.
        return -1;
    }
    // Zeroed, so no byte of it is ever stale.
    stream->decoded = static_cast<uint8_t*>(DxAlloc(entry.size ? entry.size : 1, "", 0));
    stream->readBuffer = static_cast<uint8_t*>(DxAlloc(entry.compressedSize, "", 0));
    if (!stream->decoded || !stream->readBuffer || SeekPlainFile(archive->file, static_cast<int64_t>(at), 0) != 0) {
        FreeStreamBuffers(stream);
        return -1;
    }
    std::memset(stream->decoded, 0, entry.size);
    if (!stream->asyncFlag) {
        bool ok = ReadWithArchiveKey(archive->file, static_cast<int64_t>(at), stream->readBuffer, entry.compressedSize,
                                     archive->key) == entry.compressedSize &&
                  DecodeIntoStream(stream);
        // The compressed copy is needed only until decoding, so it is freed at once, success or
        // not.
        DxFree(stream->readBuffer);
        stream->readBuffer = nullptr;
        if (!ok) {
            FreeStreamBuffers(stream);
            return -1;
        }
        return 0;
    }
    // Only issues the read; keying and decoding happen in PollArchiveStream once the file is idle.
    if (ReadPlainFile(stream->readBuffer, entry.compressedSize, 1, archive->file, &stream->pendingDelivered) != 1) {
        FreeStreamBuffers(stream);
        return -1;
    }
    stream->pending = kPendingBlock;
    stream->pendingOffset = at;
    return 0;
}

// Returns 0 while the file is busy, 1 otherwise. A finished block read is keyed and decoded, its
// output zeroed and the stream marked failed on a short read or bad decode; a finished stored read
// is keyed over what arrived and the shortfall zeroed and marked failed.
int PollArchiveStream(ArchiveStream* stream) {
    if (!stream->asyncFlag || stream->pending == kPendingNone) return 1;
    if (!IdleCheckPlainFile(stream->archive->file)) return 0;
    if (stream->pending == kPendingBlock) {
        bool ok = stream->pendingDelivered == stream->entry.compressedSize;
        if (ok) {
            ApplyArchiveKey(stream->readBuffer, stream->entry.compressedSize, stream->pendingOffset,
                            stream->archive->key);
            ok = DecodeIntoStream(stream);
        }
        if (!ok) {
            std::memset(stream->decoded, 0, stream->entry.size);
            stream->failed = 1;
        }
        DxFree(stream->readBuffer);
        stream->readBuffer = nullptr;
    } else {
        uint32_t got = stream->pendingDelivered;
        ApplyArchiveKey(stream->pendingBuffer, got, stream->pendingOffset, stream->archive->key);
        if (got < stream->pendingCount) {
            std::memset(static_cast<uint8_t*>(stream->pendingBuffer) + got, 0, stream->pendingCount - got);
            stream->failed = 1;
        }
    }
    stream->pending = kPendingNone;
    return 1;
}

// The call that reaches the end returns 0 and sets the end flag; a failed stream returns 0 from
// then on.
size_t ReadArchiveStream(ArchiveStream* stream, void* buffer, size_t count) {
    WaitOutPending(stream);
    if (stream->failed || stream->endFlag) return 0;
    if (stream->position == stream->entry.size) {
        stream->endFlag = 1;
        return 0;
    }
    size_t rest = stream->entry.size - stream->position;
    // Bounded by the bytes left: size 100, position 90, count 64 gives 10.
    uint32_t n = static_cast<uint32_t>(count < rest ? count : rest);
    if (n == 0) return 0;
    if (ArchiveEntryIsCompressed(stream->archive, stream->entry)) {
        std::memcpy(buffer, stream->decoded + stream->position, n);
    } else {
        PlainFile* file = stream->archive->file;
        uint64_t at = DataPosition(stream) + stream->position;
        // The file is shared by every stream on this archive, so it is sought whenever its
        // position is not this stream's.
        if (file->position != at && SeekPlainFile(file, static_cast<int64_t>(at), 0) != 0) return 0;
        if (!stream->asyncFlag) {
            n = ReadWithArchiveKey(file, static_cast<int64_t>(at), buffer, n, stream->archive->key);
        } else {
            // In async mode position advances by the full n now, while keying waits for
            // PollArchiveStream.
            if (ReadPlainFile(buffer, n, 1, file, &stream->pendingDelivered) != 1) return 0;
            stream->pending = kPendingStored;
            stream->pendingBuffer = buffer;
            stream->pendingCount = n;
            stream->pendingOffset = at;
        }
    }
    stream->position += n;
    if (n > 0) stream->endFlag = 0;
    return n;
}

// The target is clamped to 0..size rather than refused, so 150 in a 100-byte entry becomes 100;
// the end flag is cleared, so the next read reports the end.
int SeekArchiveStream(ArchiveStream* stream, int64_t offset, int origin) {
    WaitOutPending(stream);
    int64_t target;
    if (!SeekTarget(stream->position, stream->entry.size, offset, origin, &target)) return -1;
    if (target < 0) target = 0;
    if (target > static_cast<int64_t>(stream->entry.size)) target = stream->entry.size;
    stream->position = static_cast<uint32_t>(target);
    stream->endFlag = 0;
    return 0;
}

int64_t TellArchiveStream(ArchiveStream* stream) {
    WaitOutPending(stream);
    return stream->position;
}

int EofArchiveStream(ArchiveStream* stream) {
    WaitOutPending(stream);
    return (stream->endFlag || stream->failed) ? -1 : 0;
}

// Waits first so no pending read lands in a buffer being freed.
int CloseArchiveStream(ArchiveStream* stream) {
    WaitOutPending(stream);
    FreeStreamBuffers(stream);
    std::memset(stream, 0, sizeof(*stream));
    return 0;
}
