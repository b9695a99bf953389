/*
 * Mimics a small set of Win32 handle calls on POSIX for files, events, threads and directory
 * searches. Each handle is the address of a heap object whose first field is a tag. ObjectOf
 * checks that tag before a call uses the object, and TagOf lets CloseHandle pick the kind to tear
 * down. Every file open is counted in shareTable under shareMutex, keyed by device and inode, so
 * share modes hold across different paths to one file. Game paths go through SlashGamePath, and
 * mostly MatchPathCase, before the file system sees them.
 */
#include "platform/win32.h"
#include "platform/platform_internal.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace win32 {
namespace {

enum ObjectTag : uint32_t { kTagFile = 0x46494C45, kTagEvent = 0x45564E54, kTagThread = 0x54485244, kTagFind = 0x46494E44 };

// A file opened through CreateFileA; id and exclusive let CloseHandle undo exactly what the open
// added to shareTable.
struct FileObject {
    uint32_t tag = kTagFile;
    int fd = -1;
    std::pair<dev_t, ino_t> id;
    bool exclusive = false;
};

// manualReset decides whether a successful wait leaves signalled set (true) or clears it (false);
// signalled is read and written only under mutex.
struct EventObject {
    uint32_t tag = kTagEvent;
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;
    bool manualReset = true;
};

// running turns false only after exitCode is stored, so a reader that sees false also sees the
// code.
struct ThreadObject {
    uint32_t tag = kTagThread;
    std::thread thread;
    std::atomic<bool> running{true};
    uint32_t exitCode = 0;
};

// The whole listing is gathered by FindFirstFileA; next is the index FindNextFileA hands out.
struct FindObject {
    uint32_t tag = kTagFind;
    std::vector<FindData> entries;
    size_t next = 0;
};

// Who holds which file, for the share modes: shared opens and whether one is unshared.
struct ShareState {
    // opens counts live handles to one file; exclusive is true only while the single open is a
    // kShareNone one.
    int opens = 0;
    bool exclusive = false;
};
std::mutex shareMutex;
std::map<std::pair<dev_t, ino_t>, ShareState> shareTable;

// Reads the tag at the handle's address and returns the object only when it is of the asked kind;
// 0 gives nullptr.
template <typename T>
T* ObjectOf(Handle handle, uint32_t tag) {
    if (handle == 0) return nullptr;
    T* object = reinterpret_cast<T*>(static_cast<uintptr_t>(handle));
    return object->tag == tag ? object : nullptr;
}

uint32_t TagOf(Handle handle) {
    if (handle == 0) return 0;
    return *reinterpret_cast<const uint32_t*>(static_cast<uintptr_t>(handle));
}

// Counts in 100 ns units from an epoch a fixed number of seconds before the Unix one. Example:
// tv_sec 0 and tv_nsec 250 give 11644473600 * 10^7 + 2.
uint64_t FileTimeOf(const struct timespec& t) {
    return (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull + static_cast<uint64_t>(t.tv_nsec) / 100;
}

}  // namespace

// Gives a short reason for the first check that fails, or nullptr when the path names a readable
// regular file.
const char* WhyFileCannotBeOpened(const char* path) {
    if (!path || !*path) return "no name was given";
    const std::string host = platform::MatchPathCase(platform::SlashGamePath(path));
    struct stat st;
    if (stat(host.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "there is no such file" : "it cannot be looked at (no permission)";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (access(host.c_str(), R_OK) != 0) return "it cannot be read (no permission)";
    return nullptr;
}

// Returns 0 on a missing path, a non-regular file or a share-mode clash. A kShareNone open
// succeeds only when nobody holds the file, and nothing opens a file held that way until it is
// closed.
Handle CreateFileA(const char* path, uint32_t shareMode) {
    if (!path || !*path) return 0;
    const std::string host = platform::MatchPathCase(platform::SlashGamePath(path));
    // Not blocking: opening a FIFO would wait for a writer before the check below refuses it.
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return 0;
    }
    // Once the file is known to be regular, blocking mode returns so that reads behave normally.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::pair<dev_t, ino_t> id(st.st_dev, st.st_ino);
    {
        std::lock_guard<std::mutex> lock(shareMutex);
        ShareState& state = shareTable[id];
        // Refused when an unshared open exists, or when this open wants no sharing and the file is
        // already open.
        if (state.exclusive || (shareMode == kShareNone && state.opens > 0)) {
            if (state.opens == 0) shareTable.erase(id);
            close(fd);
            return 0;
        }
        state.opens++;
        state.exclusive = shareMode == kShareNone;
    }
    FileObject* file = new FileObject;
    file->fd = fd;
    file->id = id;
    file->exclusive = shareMode == kShareNone;
    return reinterpret_cast<uintptr_t>(file);
}

int64_t GetFileSize(Handle handle) {
    FileObject* file = ObjectOf<FileObject>(handle, kTagFile);
    struct stat st;
    if (!file || fstat(file->fd, &st) != 0) return -1;
    return st.st_size;
}

// Loops until count bytes arrive or end of file, retrying reads cut short by signals. A read error
// still reports the bytes done but returns 0; a short read at end of file returns 1.
int ReadFile(Handle handle, void* buffer, uint32_t count, uint32_t* bytesRead) {
    FileObject* file = ObjectOf<FileObject>(handle, kTagFile);
    if (bytesRead) *bytesRead = 0;
    if (!file) return 0;
    uint32_t done = 0;
    while (done < count) {
        ssize_t got = read(file->fd, static_cast<char*>(buffer) + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            if (bytesRead) *bytesRead = done;
            return 0;
        }
        if (got == 0) break;
        done += static_cast<uint32_t>(got);
    }
    if (bytesRead) *bytesRead = done;
    return 1;
}

// Only absolute positions; success requires lseek to land exactly on the asked offset.
int SetFilePointer(Handle handle, int64_t position) {
    FileObject* file = ObjectOf<FileObject>(handle, kTagFile);
    if (!file || position < 0) return 0;
    return lseek(file->fd, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position) ? 1 : 0;
}

int CloseHandle(Handle handle) {
    // Files, events and threads are closed here; any other tag, search handles included, returns
    // 0.
    switch (TagOf(handle)) {
    case kTagFile: {
        FileObject* file = ObjectOf<FileObject>(handle, kTagFile);
        {
            std::lock_guard<std::mutex> lock(shareMutex);
            auto it = shareTable.find(file->id);
            if (it != shareTable.end()) {
                if (file->exclusive) it->second.exclusive = false;
                // Dropping the last open removes the entry, so the next open of the file starts
                // from an empty record.
                if (--it->second.opens <= 0) shareTable.erase(it);
            }
        }
        close(file->fd);
        file->tag = 0;
        delete file;
        return 1;
    }
    case kTagEvent: {
        EventObject* event = ObjectOf<EventObject>(handle, kTagEvent);
        event->tag = 0;
        delete event;
        return 1;
    }
    case kTagThread: {
        ThreadObject* thread = ObjectOf<ThreadObject>(handle, kTagThread);
        // Closing a thread handle waits for the thread to finish.
        if (thread->thread.joinable()) thread->thread.join();
        thread->tag = 0;
        delete thread;
        return 1;
    }
    default:
        return 0;
    }
}

Handle CreateEventA(int manualReset, int initialState) {
    EventObject* event = new EventObject;
    event->manualReset = manualReset != 0;
    event->signalled = initialState != 0;
    return reinterpret_cast<uintptr_t>(event);
}

int SetEvent(Handle handle) {
    EventObject* event = ObjectOf<EventObject>(handle, kTagEvent);
    if (!event) return 0;
    {
        std::lock_guard<std::mutex> lock(event->mutex);
        event->signalled = true;
    }
    event->changed.notify_all();
    return 1;
}

int ResetEvent(Handle handle) {
    EventObject* event = ObjectOf<EventObject>(handle, kTagEvent);
    if (!event) return 0;
    std::lock_guard<std::mutex> lock(event->mutex);
    event->signalled = false;
    return 1;
}

// A handle that is not an event reports a timeout. On success an auto-reset event is cleared while
// the lock is still held, so one signal releases at most one waiter.
uint32_t WaitForSingleObject(Handle handle, uint32_t ms) {
    EventObject* event = ObjectOf<EventObject>(handle, kTagEvent);
    if (!event) return kWaitTimeout;
    std::unique_lock<std::mutex> lock(event->mutex);
    if (ms == kInfinite) {
        event->changed.wait(lock, [event] { return event->signalled; });
    } else if (!event->changed.wait_for(lock, std::chrono::milliseconds(ms), [event] { return event->signalled; })) {
        return kWaitTimeout;
    }
    if (!event->manualReset) event->signalled = false;
    return kWaitObject0;
}

Handle CreateThread(uint32_t (*start)(void*), void* parameter) {
    ThreadObject* thread = new ThreadObject;
    try {
        // The lambda holds the raw ThreadObject pointer, which stays valid because CloseHandle
        // joins before deleting.
        thread->thread = std::thread([thread, start, parameter] {
            thread->exitCode = start(parameter);
            thread->running.store(false, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        delete thread;
        return 0;
    }
    return reinterpret_cast<uintptr_t>(thread);
}

int GetExitCodeThread(Handle handle, uint32_t* exitCode) {
    ThreadObject* thread = ObjectOf<ThreadObject>(handle, kTagThread);
    if (!thread) return 0;
    *exitCode = thread->running.load(std::memory_order_acquire) ? kStillActive : thread->exitCode;
    return 1;
}

void Sleep(uint32_t ms) {
    if (ms == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

uint32_t GetCurrentDirectoryA(uint32_t bufferSize, char* buffer) {
    std::vector<char> path(4096);
    // The buffer doubles on ERANGE, 4096 then 8192 and so on, and gives up past about 1 MiB.
    while (!getcwd(path.data(), path.size())) {
        if (errno != ERANGE || path.size() > (1u << 20)) return 0;
        path.resize(path.size() * 2);
    }
    size_t length = std::strlen(path.data());
    // If the buffer is too small or null, the size needed including the terminator is returned.
    // Otherwise the length without it is returned.
    if (length + 1 > bufferSize || !buffer) return static_cast<uint32_t>(length + 1);
    std::memcpy(buffer, path.data(), length + 1);
    return static_cast<uint32_t>(length);
}

int SetCurrentDirectoryA(const char* path) {
    if (!path || !*path) return 0;
    return chdir(platform::SlashGamePath(path).c_str()) == 0 ? 1 : 0;
}

// ASCII letters compare case-insensitively, '?' takes any one character and '*' any run. Example:
// "*.DAT" against "a.dat": the star first takes nothing, fails at 'a', backtracks to take "a",
// then ".dat" matches.
bool MatchWildcard(const char* pattern, const char* name) {
    // Iterative match with one backtrack point for the last "*".
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        unsigned char p = static_cast<unsigned char>(*pattern), n = static_cast<unsigned char>(*name);
        if (p >= 'a' && p <= 'z') p -= 32;
        if (n >= 'a' && n <= 'z') n -= 32;
        if (p == '*') {
            starPattern = pattern++;
            starName = name;
        } else if (p == '?' || (p != 0 && p == n)) {
            pattern++;
            name++;
        } else if (starPattern) {
            pattern = starPattern + 1;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') pattern++;
    return *pattern == 0;
}

Handle FindFirstFileA(const char* pattern, FindData* data) {
    if (!pattern) return 0;
    std::string host = platform::SlashGamePath(pattern);
    size_t slash = host.rfind('/');
    std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
    std::string namePattern = slash == std::string::npos ? host : host.substr(slash + 1);
    if (directory != ".") directory = platform::MatchPathCase(directory);
    DIR* dir = opendir(directory.c_str());
    if (!dir) return 0;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        if (MatchWildcard(namePattern.c_str(), entry->d_name)) names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // "." sorts first, ".." second, then the other names in byte order.
        int ra = a == "." ? 0 : a == ".." ? 1 : 2, rb = b == "." ? 0 : b == ".." ? 1 : 2;
        return ra != rb ? ra < rb : a < b;
    });
    FindObject* find = new FindObject;
    for (const std::string& name : names) {
        // Names that leave no room for the terminator in FindData::name are skipped, as are names
        // stat cannot read.
        if (name.size() >= sizeof(FindData::name)) continue;
        struct stat st;
        if (stat((directory + "/" + name).c_str(), &st) != 0) continue;
        FindData entry = {};
        entry.attributes = S_ISDIR(st.st_mode) ? kFileAttributeDirectory : kFileAttributeNormal;
        entry.creationTime = FileTimeOf(st.st_ctim);
        entry.lastWriteTime = FileTimeOf(st.st_mtim);
        entry.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
        std::memcpy(entry.name, name.c_str(), name.size() + 1);
        find->entries.push_back(entry);
    }
    // An empty listing returns 0 rather than a handle with nothing in it.
    if (find->entries.empty()) {
        delete find;
        return 0;
    }
    if (data) *data = find->entries[0];
    // The first entry is already handed out, so FindNextFileA starts at index 1.
    find->next = 1;
    return reinterpret_cast<uintptr_t>(find);
}

int FindNextFileA(Handle handle, FindData* data) {
    FindObject* find = ObjectOf<FindObject>(handle, kTagFind);
    if (!find || find->next >= find->entries.size()) return 0;
    if (data) *data = find->entries[find->next];
    find->next++;
    return 1;
}

int FindClose(Handle handle) {
    FindObject* find = ObjectOf<FindObject>(handle, kTagFind);
    if (!find) return 0;
    find->tag = 0;
    delete find;
    return 1;
}

}  // namespace win32
