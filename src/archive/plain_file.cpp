/*
 * Gives plain file access in two ways: a direct handle read on the caller's thread or, when
 * caching or asynchronous reading is asked for, a worker thread for each file that opens its own
 * handle and takes one command at a time through the shared FileWorkerBlock. The caller waits on
 * the idle event before filling a command's fields. SendCommand then clears idle and raises the
 * command event, and the worker signals idle again when the command is done, so only one command
 * is in flight at a time. While idle with a cache, the worker reads ahead, and WorkerRead uses
 * those bytes when the next read starts exactly where they begin. Memory streams read a
 * caller-owned block through the same six-slot interface.
 */
#include "archive/plain_file.h"

#include <cstring>

#include "archive/archive_log.h"

using namespace win32;

namespace {

// Polls the exit code, yielding the time slice, until the thread stops reporting kStillActive; a
// failed query also ends the wait.
void WaitForThreadEnd(Handle thread) {
    uint32_t code = kStillActive;
    while (GetExitCodeThread(thread, &code) && code == kStillActive) Sleep(0);
}

void WorkerRead(FileWorkerBlock* w) {
    uint8_t* to = static_cast<uint8_t*>(w->readBuffer);
    uint32_t position = w->readPosition;
    uint32_t count = w->readCount;
    uint32_t done = 0;
    // The cache is used only when the read starts exactly at cachePosition; e.g. with
    // cachePosition 1000 and cacheCount 300, a 500-byte read at 1000 takes 300 bytes from the
    // cache and reads the other 200 from the file at 1300.
    if (w->cache && position == w->cachePosition && w->cacheCount > 0) {
        uint32_t take = count < w->cacheCount ? count : w->cacheCount;
        std::memcpy(to, w->cache, take);
        to += take;
        position += take;
        done += take;
        count -= take;
        w->cachePosition += take;
        w->cacheCount -= take;
        // Slides the leftover cached bytes to the buffer's start, so the cache always holds the
        // bytes from cachePosition onward.
        std::memmove(w->cache, w->cache + take, w->cacheCount);
    }
    if (count > 0) {
        uint32_t got = 0;
        // If the pointer cannot be moved, nothing is read and got stays 0, so the read comes back
        // short.
        if (SetFilePointer(w->file, position)) ReadFile(w->file, to, count, &got);
        done += got;
        if (w->cache) {
            // The cache restarts empty right after the bytes just read, so the idle refill reads
            // ahead from there.
            w->cachePosition = position + got;
            w->cacheCount = 0;
        }
    }
    w->readDone = done;
    // readDoneCopy is the caller's delivered pointer, so an asynchronous caller finds the count
    // there once the worker is idle.
    if (w->readDoneCopy) *w->readDoneCopy = done;
}

uint32_t FileAccessThread(void* parameter) {
    FileWorkerBlock* w = static_cast<FileWorkerBlock*>(parameter);
    for (;;) {
        // With a cache the wait times out every 100 ms so the worker can refill; without one it
        // sleeps until a command arrives.
        if (WaitForSingleObject(w->commandEvent, w->cache ? 100 : kInfinite) == kWaitTimeout) {
            // Idle time: top up the read-ahead cache.
            if (w->file && w->cacheCount < kPlainFileCacheSize) {
                uint32_t got = 0;
                // The refill continues from the end of the cached bytes, up to kPlainFileCacheSize
                // bytes in all.
                if (SetFilePointer(w->file, static_cast<int64_t>(w->cachePosition) + w->cacheCount)) {
                    ReadFile(w->file, w->cache + w->cacheCount, kPlainFileCacheSize - w->cacheCount, &got);
                }
                w->cacheCount += got;
            }
            continue;
        }
        // Both events are manual reset: clearing the command event stops the loop from running the
        // same command again, and idle stays clear until this command finishes.
        ResetEvent(w->commandEvent);
        ResetEvent(w->idleEvent);
        switch (w->command) {
        case kFileCommandOpen:
            w->file = CreateFileA(w->path, kShareNone);
            if (!w->file) {
                // The thread ends on a failed open; openFailed is how OpenPlainFile tells this
                // from success once idle wakes it.
                w->openFailed = 1;
                SetEvent(w->idleEvent);
                w->threadEnded = 1;
                return 1;
            }
            break;
        case kFileCommandClose:
            if (w->file) CloseHandle(w->file);
            w->file = 0;
            break;
        case kFileCommandRead:
            WorkerRead(w);
            break;
        case kFileCommandSeek:
            SetFilePointer(w->file, w->seekPosition);
            if (w->cache) {
                w->cachePosition = w->seekPosition;
                w->cacheCount = 0;
            }
            break;
        // Exit signals idle before returning, so ClosePlainFile's second wait returns and it can
        // then wait for the thread to end.
        case kFileCommandExit:
            if (w->file) CloseHandle(w->file);
            w->file = 0;
            SetEvent(w->idleEvent);
            w->threadEnded = 1;
            return 1;
        default:
            break;
        }
        SetEvent(w->idleEvent);
    }
}

// Idle is cleared before the command event is raised, so a later wait on idle cannot return on the
// previous command's signal.
void SendCommand(PlainFile* file, uint32_t command) {
    file->worker.command = command;
    ResetEvent(file->worker.idleEvent);
    SetEvent(file->worker.commandEvent);
}

// Frees the cache and events apart from the thread and the PlainFile itself; each is checked
// because creation can stop part way.
void ReleaseWorkerObjects(PlainFile* file) {
    if (file->worker.cache) DxFree(file->worker.cache);
    if (file->worker.commandEvent) CloseHandle(file->worker.commandEvent);
    if (file->worker.idleEvent) CloseHandle(file->worker.idleEvent);
}

}  // namespace

// The third argument is ignored. The path must fit kPlainFilePathSize with its terminator, because
// thread mode copies it into a fixed buffer.
PlainFile* OpenPlainFile(const char* path, int cacheFlag, int, int asyncFlag) {
    if (!path) return nullptr;
    size_t pathLength = std::strlen(path);
    if (pathLength >= kPlainFilePathSize) return nullptr;
    PlainFile* file = static_cast<PlainFile*>(DxAlloc(sizeof(PlainFile), "", 0));
    if (!file) return nullptr;
    std::memset(file, 0, sizeof(*file));
    file->cacheFlag = cacheFlag ? 1 : 0;
    file->asyncFlag = asyncFlag ? 1 : 0;
    // Either flag puts the file on a worker thread; only with neither flag is the handle kept for
    // direct reads.
    file->threadMode = (cacheFlag || asyncFlag) ? 1 : 0;

    // This open, which shares reading, checks that the file can be opened and takes its size; in
    // thread mode the handle is closed again.
    Handle handle = CreateFileA(path, kShareRead);
    if (!handle) {
        DxFree(file);
        return nullptr;
    }
    int64_t size = GetFileSize(handle);
    // Sizes and positions are kept in 32 bits, so files of 4 GiB or more are refused, and a
    // negative size counts as a failed query.
    if (size < 0 || size > 0xFFFFFFFFll) {
        CloseHandle(handle);
        DxFree(file);
        return nullptr;
    }
    file->size = static_cast<uint32_t>(size);

    if (!file->threadMode) {
        file->file = handle;
        return file;
    }

    CloseHandle(handle);  // the worker opens its own
    FileWorkerBlock* w = &file->worker;
    if (file->cacheFlag) {
        w->cache = static_cast<uint8_t*>(DxAlloc(kPlainFileCacheSize, "", 0));
        if (!w->cache) {
            DxFree(file);
            ErrorLogAdd(ArchiveLogText(LogNoCacheMemory));
            return nullptr;
        }
    }
    // The command event starts clear and the idle event starts signalled, so the first SendCommand
    // finds an idle worker.
    w->commandEvent = CreateEventA(1, 0);
    w->idleEvent = CreateEventA(1, 1);
    w->thread = (w->commandEvent && w->idleEvent) ? CreateThread(FileAccessThread, w) : 0;
    if (!w->thread) {
        ReleaseWorkerObjects(file);
        DxFree(file);
        ErrorLogAdd(ArchiveLogText(LogNoWorkerThread));
        return nullptr;
    }
    std::memcpy(w->path, path, pathLength + 1);
    SendCommand(file, kFileCommandOpen);
    // Waits for the open command to finish; if it failed, the thread has already returned.
    WaitForSingleObject(w->idleEvent, kInfinite);
    if (w->openFailed) {
        WaitForThreadEnd(w->thread);
        CloseHandle(w->thread);
        ReleaseWorkerObjects(file);
        DxFree(file);
        ErrorLogAdd(ArchiveLogText(LogWorkerOpenFailed));
        return nullptr;
    }
    return file;
}

int ClosePlainFile(PlainFile* file) {
    if (!file) return -1;
    if (file->threadMode) {
        FileWorkerBlock* w = &file->worker;
        // Lets any outstanding command, such as an asynchronous read, finish before exit is sent.
        WaitForSingleObject(w->idleEvent, kInfinite);
        SendCommand(file, kFileCommandExit);
        WaitForSingleObject(w->idleEvent, kInfinite);
        WaitForThreadEnd(w->thread);
        CloseHandle(w->thread);
        ReleaseWorkerObjects(file);
    } else {
        CloseHandle(file->file);
    }
    DxFree(file);
    return 0;
}

int64_t TellPlainFile(PlainFile* file) { return file->position; }

int SeekPlainFile(PlainFile* file, int64_t offset, int origin) {
    int64_t target;
    if (!SeekTarget(file->position, file->size, offset, origin, &target)) return -1;
    if (target < 0 || target > 0xFFFFFFFFll) return -1;
    // In thread mode the seek is only queued to the worker and cannot fail here; in direct mode a
    // failed system seek returns -1 and leaves position unchanged.
    if (file->threadMode) {
        WaitForSingleObject(file->worker.idleEvent, kInfinite);
        file->worker.seekPosition = static_cast<uint32_t>(target);
        SendCommand(file, kFileCommandSeek);
    } else if (!SetFilePointer(file->file, target)) {
        return -1;
    }
    file->position = static_cast<uint32_t>(target);
    file->endFlag = 0;
    return 0;
}

size_t ReadPlainFile(void* buffer, size_t blockSize, size_t count, PlainFile* file, uint32_t* delivered) {
    if (delivered) *delivered = 0;
    if (blockSize == 0) return 0;
    if (file->position >= file->size) {
        file->endFlag = 1;
        return 0;
    }
    size_t rest = file->size - file->position;
    // Only whole blocks are read: with 10 bytes left, blockSize 4 and count 5, count becomes 2 and
    // 8 bytes are read; with 3 bytes left, count becomes 0 and endFlag is set.
    if (count > rest / blockSize) count = rest / blockSize;  // whole blocks only
    if (count == 0) {
        file->endFlag = 1;
        return 0;
    }
    uint32_t bytes = static_cast<uint32_t>(blockSize * count);
    if (!file->threadMode) {
        uint32_t got = 0;
        int ok = ReadFile(file->file, buffer, bytes, &got);
        file->position += got;
        if (delivered) *delivered = got;
        // Bytes that arrived before a failure still advance the position, but 0 blocks are
        // reported.
        if (!ok) return 0;
        return got / blockSize;
    }
    FileWorkerBlock* w = &file->worker;
    // The previous command must finish before its read fields are overwritten.
    WaitForSingleObject(w->idleEvent, kInfinite);
    w->readBuffer = buffer;
    w->readPosition = file->position;
    w->readCount = bytes;
    w->readDone = 0;
    w->readDoneCopy = delivered;
    SendCommand(file, kFileCommandRead);
    // An asynchronous read returns at once, moving the position by the whole request and reporting
    // every block; delivered gets the count that really arrived once the worker is idle.
    if (file->asyncFlag) {
        file->position += bytes;
        return count;
    }
    WaitForSingleObject(w->idleEvent, kInfinite);
    // A waited read advances only by what the worker delivered, which may be short.
    file->position += w->readDone;
    return w->readDone / blockSize;
}

int EofPlainFile(PlainFile* file) { return file->endFlag ? -1 : 0; }

int IdleCheckPlainFile(PlainFile* file) {
    if (!file->threadMode) return 1;
    // A zero-timeout wait: 1 when no command is pending, 0 while one runs.
    return WaitForSingleObject(file->worker.idleEvent, 0) == kWaitObject0 ? 1 : 0;
}

int ChangeDirectoryPlain(const char* path) { return SetCurrentDirectoryA(path); }

int GetDirectoryPlain(char* buffer) {
    // When the directory does not fit 260 bytes, the call returns the size it would need, which is
    // 260 or more, and this reports 0.
    uint32_t length = GetCurrentDirectoryA(260, buffer);
    return length < 260 ? static_cast<int>(length) : 0;
}

void FillFindInfo(const char* name, uint32_t attributes, uint64_t size, uint64_t creationTime, uint64_t lastWriteTime,
                  FindInfo* info) {
    size_t length = std::strlen(name);
    // Long names are cut to fit the name field and are always terminated.
    if (length >= sizeof(info->name)) length = sizeof(info->name) - 1;
    std::memcpy(info->name, name, length);
    info->name[length] = 0;
    info->directory = (attributes & kFileAttributeDirectory) ? 1 : 0;
    info->size = static_cast<int64_t>(size);
    int32_t* dates[2] = {info->creationTime, info->lastWriteTime};
    uint64_t times[2] = {creationTime, lastWriteTime};
    for (int i = 0; i < 2; i++) {
        int d[6] = {};
        // Each time becomes six local date fields, copied in order into the FindInfo array.
        FileTimeToLocalDate(times[i], &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]);
        for (int j = 0; j < 6; j++) dates[i][j] = d[j];
    }
}

int64_t FindFirstPlain(const char* pattern, FindInfo* info) {
    FindData data;
    Handle find = FindFirstFileA(pattern, &data);
    // A null find handle means no match, which is reported as -1; otherwise the handle travels as
    // an int64_t.
    if (!find) return -1;
    if (info) FillFindInfo(data.name, data.attributes, data.size, data.creationTime, data.lastWriteTime, info);
    return static_cast<int64_t>(find);
}

int FindNextPlain(int64_t findHandle, FindInfo* info) {
    FindData data;
    if (!FindNextFileA(static_cast<Handle>(findHandle), &data)) return -1;
    if (info) FillFindInfo(data.name, data.attributes, data.size, data.creationTime, data.lastWriteTime, info);
    return 0;
}

int FindClosePlain(int64_t findHandle) { return FindClose(static_cast<Handle>(findHandle)) ? 0 : -1; }

// ---------------------------------------------------------------- memory streams

namespace {
// A memory stream's StreamHandle is its MemoryStream pointer as an integer.
MemoryStream* MemoryOf(StreamHandle handle) { return reinterpret_cast<MemoryStream*>(static_cast<uintptr_t>(handle)); }
}  // namespace

MemoryStream* OpenMemoryStream(const void* data, size_t size) {
    if (size > 0xFFFFFFFFu) return nullptr;
    MemoryStream* stream = static_cast<MemoryStream*>(DxAlloc(sizeof(MemoryStream), "", 0));
    if (!stream) return nullptr;
    stream->data = static_cast<const uint8_t*>(data);
    stream->size = static_cast<uint32_t>(size);
    stream->position = 0;
    stream->endFlag = 0;
    return stream;
}

int CloseMemoryStream(StreamHandle handle) {
    DxFree(MemoryOf(handle));
    return 0;
}

int64_t TellMemoryStream(StreamHandle handle) { return MemoryOf(handle)->position; }

int SeekMemoryStream(StreamHandle handle, int64_t offset, int origin) {
    MemoryStream* stream = MemoryOf(handle);
    int64_t target;
    if (!SeekTarget(stream->position, stream->size, offset, origin, &target)) return -1;
    // Memory seeks clamp to the range 0 to size and never fail for a known origin.
    if (target < 0) target = 0;
    if (target > stream->size) target = stream->size;
    stream->position = static_cast<uint32_t>(target);
    stream->endFlag = 0;
    return 0;
}

size_t ReadMemoryStream(void* buffer, size_t blockSize, size_t count, StreamHandle handle) {
    MemoryStream* stream = MemoryOf(handle);
    // endFlag is set only when a read starts at the end; a read that uses up the rest leaves it
    // clear.
    if (stream->position == stream->size) {
        stream->endFlag = 1;
        return 0;
    }
    if (count == 0 || blockSize == 0) return 0;
    size_t rest = stream->size - stream->position;
    if (count > rest / blockSize) count = rest / blockSize;
    if (count > 0) {
        size_t bytes = blockSize * count;
        std::memcpy(buffer, stream->data + stream->position, bytes);
        stream->position += static_cast<uint32_t>(bytes);
        stream->endFlag = 0;
        return count;
    }
    // Less than one block remains: it is delivered as one.
    std::memcpy(buffer, stream->data + stream->position, rest);
    stream->position = stream->size;
    stream->endFlag = 0;
    return 1;
}

int EofMemoryStream(StreamHandle handle) { return MemoryOf(handle)->endFlag ? 1 : 0; }

int IdleCheckMemoryStream(StreamHandle) { return 1; }

// Slot order follows StreamInterface: Tell, Seek, Read, Eof, IdleCheck, Close.
const StreamInterface FileStreamInterface = {StreamTell, StreamSeek, StreamRead, StreamEof, StreamIdleCheck, StreamClose};
const StreamInterface MemoryStreamInterface = {TellMemoryStream,  SeekMemoryStream,      ReadMemoryStream,
                                               EofMemoryStream,   IdleCheckMemoryStream, CloseMemoryStream};
