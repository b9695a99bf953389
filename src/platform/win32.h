// Stand-ins for the few Windows file, event, thread and directory calls the file
// layer is written against, over POSIX and std::thread. Every handle is a 64-bit
// value (it holds a pointer); 0 is never a valid handle.
#pragma once

#include <cstdint>
#include <cstdio>

namespace win32 {

typedef uint64_t Handle;

constexpr uint32_t kInfinite = 0xFFFFFFFFu;
constexpr uint32_t kWaitObject0 = 0;
constexpr uint32_t kWaitTimeout = 0x102;
constexpr uint32_t kStillActive = 259;
constexpr uint32_t kFileAttributeDirectory = 0x10;
constexpr uint32_t kFileAttributeNormal = 0x80;

// Share modes of CreateFileA: reading shared with others, or no sharing at all.
// Sharing is kept inside this process: an unshared open fails while the file is
// open elsewhere in the process, and every open fails while an unshared one holds it.
constexpr uint32_t kShareNone = 0;
constexpr uint32_t kShareRead = 1;

// Opens an existing file for reading. "\" and "/" both separate; a component not
// found as written is matched without regard to ASCII case in its directory.
// Directories are refused. 0 on failure.
Handle CreateFileA(const char* path, uint32_t shareMode);
// The size in bytes; -1 on failure.
int64_t GetFileSize(Handle file);
// Why CreateFileA cannot open a file, in a few words for a log line; nullptr when the
// file is there, regular and readable.
const char* WhyFileCannotBeOpened(const char* path);
// Reads up to count bytes at the file pointer; *bytesRead gets what arrived.
// Non-zero on success (a short read at the end is a success).
int ReadFile(Handle file, void* buffer, uint32_t count, uint32_t* bytesRead);
// Moves the file pointer to an absolute position. Non-zero on success.
int SetFilePointer(Handle file, int64_t position);
// Closes a file, an event or an ended thread (joining it). Non-zero on success.
int CloseHandle(Handle handle);

// Events: manual or automatic reset.
Handle CreateEventA(int manualReset, int initialState);
int SetEvent(Handle event);
int ResetEvent(Handle event);
// kWaitObject0 once the event is signalled, kWaitTimeout after ms milliseconds.
uint32_t WaitForSingleObject(Handle event, uint32_t ms);

// A thread running start(parameter); its exit code is start's result.
Handle CreateThread(uint32_t (*start)(void* parameter), void* parameter);
// kStillActive while the thread runs. Non-zero on success.
int GetExitCodeThread(Handle thread, uint32_t* exitCode);
void Sleep(uint32_t ms);

// Writes the current directory (NUL-terminated) into buffer and returns its
// length; when it does not fit, returns the size needed and writes nothing; 0 on failure.
uint32_t GetCurrentDirectoryA(uint32_t bufferSize, char* buffer);
// Non-zero on success.
int SetCurrentDirectoryA(const char* path);

// One entry of a directory search. Times are 100-ns intervals since 1601-01-01 UTC.
struct FindData {
    uint32_t attributes;
    uint64_t creationTime;
    uint64_t lastWriteTime;
    uint64_t size;
    char name[260];
};
// Lists the directory of pattern's last component, whose "*" and "?" match without
// regard to ASCII case; entries come in byte order of their names, "." and ".." first.
// 0 when nothing matches.
Handle FindFirstFileA(const char* pattern, FindData* data);
// Non-zero while entries remain.
int FindNextFileA(Handle find, FindData* data);
int FindClose(Handle find);

// Matches name against a pattern of "*" and "?" without regard to ASCII case.
bool MatchWildcard(const char* pattern, const char* name);

// The one way every save replaces a file: the temporary (opened for writing, written
// whole: `written`) is flushed to the disk and closed, renamed over target, and the
// folder's new entry flushed too, so a power cut leaves the old file or the new one,
// never an empty name. The file is closed in every case; on any failure the temporary
// is removed and the target keeps its old content. True when the new file is in place.
bool CommitFileOver(std::FILE* temporary, const char* temporaryPath, const char* targetPath, bool written);
// The sync a commit makes of the temporary and then of the folder goes through this, so a
// test can see each one; nullptr puts fsync back.
void SetCommitSync(int (*sync)(int fd));

}  // namespace win32
