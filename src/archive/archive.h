// One open archive (its header, its worker-mode file, its header section held in
// memory, its key and current directory), the directory walk, and the streams that
// read one file inside it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/archive_format.h"
#include "archive/archive_key.h"
#include "archive/plain_file.h"

struct ArchiveHeader {
    uint16_t magic;
    uint16_t version;
    uint32_t sectionSize;
    uint32_t dataStart;
    uint32_t sectionOffset;
    uint32_t fileTableOffset;
    uint32_t directoryTableOffset;
};

// Tables are kept as offsets into the section, so every record is bounds-checked
// where it is read.
struct Archive {
    ArchiveHeader header;
    PlainFile* file;
    uint8_t* section;
    uint32_t currentDirectory;  // offset of its record in the directory table
    uint8_t key[kArchiveKeySize];
};

struct ArchiveFileEntry {
    uint32_t nameOffset;
    uint32_t attributes;
    uint64_t creationTime;
    uint64_t accessTime;
    uint64_t writeTime;
    uint32_t dataOffset;
    uint32_t size;
    uint32_t compressedSize;  // kArchiveStoredMark for a stored file
};

enum ArchivePending : uint32_t { kPendingNone = 0, kPendingBlock = 1, kPendingStored = 2 };

struct ArchiveStream {
    Archive* archive;
    ArchiveFileEntry entry;
    uint8_t* decoded;     // a compressed file, decoded whole
    uint8_t* readBuffer;  // the compressed block while an asynchronous open reads it
    int32_t endFlag;
    uint32_t position;
    uint32_t asyncFlag;
    uint32_t pending;
    uint64_t pendingOffset;
    void* pendingBuffer;
    uint32_t pendingCount;
    uint32_t pendingDelivered;  // bytes of the pending read that arrived
    int32_t failed;             // an asynchronous read came back short or corrupt
};

// Reads count bytes at the file's position as one block, waits for the worker and
// descrambles them as lying at offset (-1: the position before the read). Returns
// the bytes delivered, which are fewer than count when the file ends early.
uint32_t ReadWithArchiveKey(PlainFile* file, int64_t offset, void* buffer, uint32_t count,
                            const uint8_t key[kArchiveKeySize]);

int OpenArchiveFromFile(Archive* archive, const char* path, const char* keyString);
int CloseArchive(Archive* archive);

int EnterArchiveSubdirectory(Archive* archive, const SearchName& name);
int ChangeArchiveDirectory(Archive* archive, const char* path, int restore, SearchName* lastName);
int FindArchiveFileEntry(Archive* archive, const char* path, ArchiveFileEntry* entry);
bool ArchiveEntryIsCompressed(const Archive* archive, const ArchiveFileEntry& entry);

// Reads the file entry at offset `at` of the file table; false when it lies outside the section.
bool ReadArchiveFileEntry(const Archive* archive, uint64_t at, ArchiveFileEntry* entry);
// The stored (original-case) name of an entry, copied NUL-terminated; false when out of bounds.
bool ReadArchiveStoredName(const Archive* archive, uint32_t nameOffset, char* out, size_t outSize);
// The entry count and first entry of the directory record at `directory`; false when out of bounds.
bool ReadArchiveDirectory(const Archive* archive, uint32_t directory, int32_t* count, uint32_t* firstEntry,
                          uint32_t* parent);

int OpenArchiveStream(ArchiveStream* stream, Archive* archive, const char* path, int asyncFlag);
int PollArchiveStream(ArchiveStream* stream);
size_t ReadArchiveStream(ArchiveStream* stream, void* buffer, size_t count);
int SeekArchiveStream(ArchiveStream* stream, int64_t offset, int origin);
int64_t TellArchiveStream(ArchiveStream* stream);
int EofArchiveStream(ArchiveStream* stream);
int CloseArchiveStream(ArchiveStream* stream);
