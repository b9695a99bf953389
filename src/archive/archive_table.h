// The file layer the kit's loaders see: the archive settings, the table of open
// archives, the table of open file handles, the one-entry path cache, the path rules
// that map a folder to its archive, and the archive-aware stream-function set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/archive.h"
#include "platform/platform_wiring.h"

constexpr int kArchiveTableSize = 512;
constexpr int kHandleTableSize = 512;
constexpr uint64_t kHandleTag = 0xF0000000u;
constexpr uint64_t kHandleSlotMask = 0x0FFFFFFFu;
constexpr int kFullPathSize = 1024;
constexpr int kArchiveExtensionSize = 64;

struct ArchiveRecord {
    uint32_t referenceCount;
    Archive archive;
    char path[kFullPathSize];       // as it was opened
    char upperPath[kFullPathSize];  // ASCII upper-cased, for comparisons
};

struct ArchiveSlots {
    ArchiveRecord* slots[kArchiveTableSize];
    int used;
};

struct HandleRecord {
    uint32_t inArchive;
    PlainFile* file;
    int archiveIndex;
    ArchiveStream stream;
};

struct HandleSlots {
    HandleRecord* slots[kHandleTableSize];
    int used;
};

// The last archive a path scan found. prefixLength 0: empty.
struct ArchivePathCacheEntry {
    int index;
    int prefixLength;
    char path[kFullPathSize];
    char upperPath[kFullPathSize];
};

// Settings handed over by the game.
extern char ArchiveExtension[kArchiveExtensionSize];
extern int ArchiveExtensionLength;
extern int ArchiveKeyStringSet;
extern char ArchiveKeyString[kArchiveKeySize + 1];

extern ArchiveSlots ArchiveTable;
extern HandleSlots HandleTable;
extern ArchivePathCacheEntry ArchivePathCache;

int SetArchiveExtension(const char* extension);
int SetArchiveKeyString(const char* keyString);

// With a table its slots are copied in; with none the archive-aware set is installed.
int SetStreamFunctions(const StreamFunctionTable* table);

int OpenArchiveByPath(int hint, const char* upperPath, const char* path);
void CloseUnusedArchives();
int InitArchiveLayer();
// Closes every open handle and every archive; every worker thread has ended on return.
int EndArchiveLayer();

// A path made absolute against the working directory, with "." and ".." folded and
// "/" between components: `original` keeps the case of the path's own components,
// `upper` has their ASCII letters upper-cased. The working directory's bytes are
// kept as they are in both. workLength is the length of the working directory's
// part when the path lies below it, else -1.
struct FullPath {
    char original[kFullPathSize];
    char upper[kFullPathSize];
    int length;
    int workLength;
};
// 0, or -1 when the path (or one of its components) is too long.
int MakeFullPath(const char* path, FullPath* out);

// 0 when path lies inside an archive below the working directory (its reference count
// then includes this call), -1 when it does not. archivePath and innerPath hold
// kFullPathSize bytes.
int ResolveArchivePath(const char* path, int* index, char* archivePath, char* innerPath);

// The archive-aware set.
StreamHandle ArchiveModeOpen(const char* path, int cacheFlag, int unused, int asyncFlag);
int ArchiveModeClose(StreamHandle handle);
int64_t ArchiveModeTell(StreamHandle handle);
int ArchiveModeSeek(StreamHandle handle, int64_t offset, int origin);
size_t ArchiveModeRead(void* buffer, size_t blockSize, size_t count, StreamHandle handle);
int ArchiveModeEof(StreamHandle handle);
int ArchiveModeIdleCheck(StreamHandle handle);
int ArchiveModeChangeDirectory(const char* path);
int ArchiveModeGetDirectory(char* buffer);  // at most 256 bytes
int64_t ArchiveModeFindFirst(const char* pattern, FindInfo* info);
int ArchiveModeFindNext(int64_t findHandle, FindInfo* info);
int ArchiveModeFindClose(int64_t findHandle);
