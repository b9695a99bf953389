// The kit's set-up wiring, which game code never calls: the backend choice, the stream
// table the loaders read through, the file layer's start and end hooks, and the raw image
// reader's registration. The entry point, the archive layer and the tests use it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/DxLib.h"

// Chosen once, before DxLib_Init. The executable runs on SDL; tests run headless.
enum PlatformBackend { PLATFORM_BACKEND_SDL = 0, PLATFORM_BACKEND_HEADLESS = 1 };
void SetPlatformBackend(int backend);
int GetPlatformBackend();

struct FindInfo {
    char name[260];
    int32_t directory;
    int64_t size;
    int32_t creationTime[6];
    int32_t lastWriteTime[6];
};

struct StreamFunctionTable {
    StreamHandle (*Open)(const char* path, int cacheFlag, int unused, int asyncFlag);
    int (*Close)(StreamHandle handle);
    int64_t (*Tell)(StreamHandle handle);
    int (*Seek)(StreamHandle handle, int64_t offset, int origin);
    size_t (*Read)(void* buffer, size_t blockSize, size_t count, StreamHandle handle);
    int (*Eof)(StreamHandle handle);
    int (*IdleCheck)(StreamHandle handle);
    int (*ChangeDirectory)(const char* path);
    int (*GetDirectory)(char* buffer);
    int64_t (*FindFirst)(const char* pattern, FindInfo* info);
    int (*FindNext)(int64_t findHandle, FindInfo* info);
    int (*FindClose)(int64_t findHandle);
};

// The table every loader goes through. It starts with the platform's own plain
// set; the archive layer installs its archive-aware set during DxLib_Init.
extern StreamFunctionTable StreamFunctions;
const StreamFunctionTable* PlatformPlainStreamFunctions();

// The file layer hooks in before DxLib_Init: start is called inside DxLib_Init
// (after the window is up), end inside DxLib_End.
void SetFileLayerHooks(int (*start)(), int (*end)());

// An extra image reader for the chain (the kit's raw format). It reads from an
// open stream into a non-premultiplied ARGB image and returns 0 on success.
// memoryReader, when given, does the same from a file read whole, on any thread and
// without the stream layer; without it, loads that decode on the worker pool decode
// one by one through the stream instead.
struct BaseImage;
typedef int (*ImageReaderFunction)(StreamHandle handle, BaseImage* out);
typedef int (*ImageMemoryReaderFunction)(const uint8_t* data, size_t size, BaseImage* out);
void SetRawImageReader(ImageReaderFunction reader, ImageMemoryReaderFunction memoryReader = nullptr);
