// Plain files (direct, or served by a file-access worker thread of their own with an
// optional read-ahead cache), memory streams, the two six-slot stream interfaces,
// and the plain directory and find operations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform_wiring.h"
#include "platform/win32.h"

constexpr uint32_t kPlainFileCacheSize = 131072;
constexpr int kPlainFilePathSize = 1024;

enum FileAccessCommand : uint32_t {
    kFileCommandOpen = 0,
    kFileCommandClose = 1,
    kFileCommandRead = 2,
    kFileCommandSeek = 3,
    kFileCommandExit = 4,
};

// Shared between the caller and the worker. The caller writes a command only while
// the idle event is signalled; the worker touches the cache fields alone.
struct FileWorkerBlock {
    win32::Handle thread;
    win32::Handle file;
    win32::Handle commandEvent;  // manual reset, starts unsignalled
    win32::Handle idleEvent;     // manual reset, signalled while the worker is idle
    uint32_t command;
    uint32_t threadEnded;
    uint32_t openFailed;
    char path[kPlainFilePathSize];
    void* readBuffer;
    uint32_t readPosition;
    uint32_t readCount;
    uint32_t readDone;        // bytes the last read command delivered
    uint32_t* readDoneCopy;   // where the caller wants that count, or none
    uint32_t seekPosition;
    uint8_t* cache;
    uint32_t cachePosition;
    uint32_t cacheCount;
};

struct PlainFile {
    win32::Handle file;  // direct mode only
    uint32_t threadMode;
    uint32_t cacheFlag;
    uint32_t asyncFlag;
    int32_t endFlag;
    uint32_t position;
    uint32_t size;
    FileWorkerBlock worker;
};

// The target of a seek from origin 0 (start), 1 (position) or 2 (size), saturating
// instead of overflowing; false for any other origin.
inline bool SeekTarget(int64_t position, int64_t size, int64_t offset, int origin, int64_t* target) {
    int64_t base = origin == 0 ? 0 : origin == 1 ? position : origin == 2 ? size : -1;
    if (base < 0) return false;
    if (__builtin_add_overflow(base, offset, target)) *target = INT64_MAX;
    return true;
}

// Files of 4 GiB or more are refused.
PlainFile* OpenPlainFile(const char* path, int cacheFlag, int unused, int asyncFlag);
int ClosePlainFile(PlainFile* file);
int64_t TellPlainFile(PlainFile* file);
// Targets before the start or at 4 GiB and beyond are refused with -1.
int SeekPlainFile(PlainFile* file, int64_t offset, int origin);
// delivered (when given) receives the bytes that arrived: at once for a waited read,
// once the file is idle for an asynchronous one. A worker read may come back short.
size_t ReadPlainFile(void* buffer, size_t blockSize, size_t count, PlainFile* file, uint32_t* delivered = nullptr);
int EofPlainFile(PlainFile* file);
int IdleCheckPlainFile(PlainFile* file);

int ChangeDirectoryPlain(const char* path);
int GetDirectoryPlain(char* buffer);  // buffer of 260 bytes
int64_t FindFirstPlain(const char* pattern, FindInfo* info);
int FindNextPlain(int64_t findHandle, FindInfo* info);
int FindClosePlain(int64_t findHandle);
void FillFindInfo(const char* name, uint32_t attributes, uint64_t size, uint64_t creationTime, uint64_t lastWriteTime,
                  FindInfo* info);

// A block of memory read like a file; the data stay the caller's.
struct MemoryStream {
    const uint8_t* data;
    uint32_t size;
    uint32_t position;
    uint32_t endFlag;
};

MemoryStream* OpenMemoryStream(const void* data, size_t size);
int CloseMemoryStream(StreamHandle stream);
int64_t TellMemoryStream(StreamHandle stream);
int SeekMemoryStream(StreamHandle stream, int64_t offset, int origin);
size_t ReadMemoryStream(void* buffer, size_t blockSize, size_t count, StreamHandle stream);
int EofMemoryStream(StreamHandle stream);
int IdleCheckMemoryStream(StreamHandle stream);

// What a loader reads through, with a handle of the matching kind.
struct StreamInterface {
    int64_t (*Tell)(StreamHandle handle);
    int (*Seek)(StreamHandle handle, int64_t offset, int origin);
    size_t (*Read)(void* buffer, size_t blockSize, size_t count, StreamHandle handle);
    int (*Eof)(StreamHandle handle);
    int (*IdleCheck)(StreamHandle handle);
    int (*Close)(StreamHandle handle);
};

extern const StreamInterface FileStreamInterface;    // the kit's Stream* entry points
extern const StreamInterface MemoryStreamInterface;  // a MemoryStream* as the handle
