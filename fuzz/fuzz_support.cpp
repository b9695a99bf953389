// The kit services the file layer calls, for the fuzz targets, which are built
// without the platform's backends: heap, a silent log, the stream entry points.
#include <cstdlib>
#include <cstring>

#include "platform/platform_wiring.h"

// A zero-byte request still gets a one-byte block, so success never yields the null the file layer
// treats as failure.
void* DxAlloc(size_t size, const char*, int) { return std::malloc(size ? size : 1); }
void DxFree(void* memory) { std::free(memory); }
int ErrorLogAdd(const char*) { return 0; }

// Every date field is zeroed and success reported, so every entry time converts to the same value.
int FileTimeToLocalDate(uint64_t, int* year, int* month, int* day, int* hour, int* minute, int* second) {
    *year = *month = *day = *hour = *minute = *second = 0;
    return 0;
}

// Zero-initialised; each Stream wrapper below calls its member unconditionally, so that member
// must be set before the wrapper is used.
StreamFunctionTable StreamFunctions = {};
// Null: no plain stream table exists in this build.
const StreamFunctionTable* PlatformPlainStreamFunctions() { return nullptr; }
StreamHandle StreamOpen(const char* path, int cacheFlag, int unused, int asyncFlag) {
    return StreamFunctions.Open(path, cacheFlag, unused, asyncFlag);
}
int StreamClose(StreamHandle handle) { return StreamFunctions.Close(handle); }
int64_t StreamTell(StreamHandle handle) { return StreamFunctions.Tell(handle); }
int StreamSeek(StreamHandle handle, int64_t offset, int origin) { return StreamFunctions.Seek(handle, offset, origin); }
size_t StreamRead(void* buffer, size_t blockSize, size_t count, StreamHandle handle) {
    return StreamFunctions.Read(buffer, blockSize, count, handle);
}
int StreamEof(StreamHandle handle) { return StreamFunctions.Eof(handle); }
int StreamIdleCheck(StreamHandle handle) { return StreamFunctions.IdleCheck(handle); }
// Hook and image-reader registrations are accepted and dropped.
void SetFileLayerHooks(int (*)(), int (*)()) {}
void SetRawImageReader(ImageReaderFunction) {}
