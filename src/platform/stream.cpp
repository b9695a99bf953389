// The file-stream entry points every loader reads through, the current
// StreamFunctions table, the platform's own plain-file set behind it, the path
// translation of game paths ("\" separators) and the file layer's start/end hooks.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/DxLib.h"
#include "platform/platform_internal.h"

namespace {

// ---------------------------------------------------------------- plain-file set

// One open file. Reads return whole blocks, like the C runtime; the end flag is
// set by a read at the end and cleared by a seek.
struct PlainStream {
    int fd = -1;
    int64_t position = 0;
    int64_t size = 0;
    bool atEnd = false;
};

// Handles are slot numbers with a tag, so a stale or foreign handle finds nothing.
constexpr StreamHandle kPlainHandleTag = 0x504C000000000000ull;
constexpr StreamHandle kPlainHandleTagMask = 0xFFFF000000000000ull;
std::vector<std::unique_ptr<PlainStream>> PlainStreams;

PlainStream* FindPlainStream(StreamHandle handle) {
    if ((handle & kPlainHandleTagMask) != kPlainHandleTag) return nullptr;
    const StreamHandle slot = handle & ~kPlainHandleTagMask;
    if (slot == 0 || slot > PlainStreams.size()) return nullptr;
    return PlainStreams[slot - 1].get();
}

StreamHandle OpenPlainStream(const char* path, int /*cacheFlag*/, int /*unused*/, int /*asyncFlag*/) {
    if (!path || !*path) return 0;
    char hostPath[4096];
    platform::ToHostPath(path, hostPath, sizeof hostPath);
    if (!hostPath[0]) return 0;
    // Not blocking: opening a FIFO would wait for a writer before the check below refuses it.
    const int fd = open(hostPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return 0;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto stream = std::make_unique<PlainStream>();
    stream->fd = fd;
    stream->size = st.st_size;
    std::size_t slot = 0;
    while (slot < PlainStreams.size() && PlainStreams[slot]) ++slot;
    if (slot == PlainStreams.size()) PlainStreams.emplace_back();
    PlainStreams[slot] = std::move(stream);
    return kPlainHandleTag | static_cast<StreamHandle>(slot + 1);
}

int ClosePlainStream(StreamHandle handle) {
    PlainStream* s = FindPlainStream(handle);
    if (!s) return -1;
    close(s->fd);
    PlainStreams[(handle & ~kPlainHandleTagMask) - 1].reset();
    return 0;
}

int64_t TellPlainStream(StreamHandle handle) {
    PlainStream* s = FindPlainStream(handle);
    return s ? s->position : -1;
}

int SeekPlainStream(StreamHandle handle, int64_t offset, int origin) {
    PlainStream* s = FindPlainStream(handle);
    if (!s) return -1;
    int64_t base;
    switch (origin) {
        case 0: base = 0; break;
        case 1: base = s->position; break;
        case 2: base = s->size; break;
        default: return -1;
    }
    int64_t target;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    s->position = target;  // past the end is allowed; the next read finds the end
    s->atEnd = false;
    return 0;
}

size_t ReadPlainStream(void* buffer, size_t blockSize, size_t count, StreamHandle handle) {
    PlainStream* s = FindPlainStream(handle);
    if (!s || blockSize == 0) return 0;
    if (s->position >= s->size) {
        s->atEnd = true;
        return 0;
    }
    const uint64_t rest = static_cast<uint64_t>(s->size - s->position);
    count = static_cast<size_t>(std::min<uint64_t>(count, rest / blockSize));  // whole blocks only
    if (count == 0) {
        s->atEnd = true;
        return 0;
    }
    char* out = static_cast<char*>(buffer);
    const size_t want = blockSize * count;
    size_t got = 0;
    while (got < want) {
        const ssize_t n = pread(s->fd, out + got, want - got, static_cast<off_t>(s->position + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    s->position += static_cast<int64_t>(got);
    return got / blockSize;
}

int EofPlainStream(StreamHandle handle) {
    PlainStream* s = FindPlainStream(handle);
    return (s && s->atEnd) ? -1 : 0;
}

int IdleCheckPlainStream(StreamHandle /*handle*/) { return 1; }

int ChangeDirectoryPlain(const char* path) {
    if (!path) return 0;
    char hostPath[4096];
    platform::ToHostPath(path, hostPath, sizeof hostPath);
    return (hostPath[0] && chdir(hostPath) == 0) ? 1 : 0;
}

int GetDirectoryPlain(char* buffer) {
    if (!buffer) return 0;
    if (!getcwd(buffer, 260)) {
        buffer[0] = 0;
        return 0;
    }
    return static_cast<int>(std::strlen(buffer));
}

// Nothing lists directories through the stream table; the plain set offers no listing.
int64_t FindFirstPlain(const char* /*pattern*/, FindInfo* /*info*/) { return -1; }
int FindNextPlain(int64_t /*findHandle*/, FindInfo* /*info*/) { return -1; }
int FindClosePlain(int64_t /*findHandle*/) { return -1; }

constexpr StreamFunctionTable kPlainStreamFunctions = {
    OpenPlainStream, ClosePlainStream, TellPlainStream,   SeekPlainStream,     ReadPlainStream, EofPlainStream,
    IdleCheckPlainStream, ChangeDirectoryPlain, GetDirectoryPlain, FindFirstPlain, FindNextPlain, FindClosePlain,
};

int (*FileLayerStart)() = nullptr;
int (*FileLayerEnd)() = nullptr;

}  // namespace

StreamFunctionTable StreamFunctions = kPlainStreamFunctions;

const StreamFunctionTable* PlatformPlainStreamFunctions() { return &kPlainStreamFunctions; }

StreamHandle StreamOpen(const char* path, int cacheFlag, int unused, int asyncFlag) {
    return StreamFunctions.Open ? StreamFunctions.Open(path, cacheFlag, unused, asyncFlag) : 0;
}

int StreamClose(StreamHandle handle) { return StreamFunctions.Close ? StreamFunctions.Close(handle) : -1; }

int64_t StreamTell(StreamHandle handle) { return StreamFunctions.Tell ? StreamFunctions.Tell(handle) : -1; }

int StreamSeek(StreamHandle handle, int64_t offset, int origin) {
    return StreamFunctions.Seek ? StreamFunctions.Seek(handle, offset, origin) : -1;
}

size_t StreamRead(void* buffer, size_t blockSize, size_t count, StreamHandle handle) {
    return StreamFunctions.Read ? StreamFunctions.Read(buffer, blockSize, count, handle) : 0;
}

int StreamEof(StreamHandle handle) { return StreamFunctions.Eof ? StreamFunctions.Eof(handle) : -1; }

int StreamIdleCheck(StreamHandle handle) { return StreamFunctions.IdleCheck ? StreamFunctions.IdleCheck(handle) : 1; }

void SetFileLayerHooks(int (*start)(), int (*end)()) {
    FileLayerStart = start;
    FileLayerEnd = end;
}

namespace platform {

int RunFileLayerStart() { return FileLayerStart ? FileLayerStart() : 0; }

int RunFileLayerEnd() { return FileLayerEnd ? FileLayerEnd() : 0; }

void ToHostPath(const char* gamePath, char* out, size_t outSize) {
    if (!out || outSize == 0) return;
    out[0] = 0;
    if (!gamePath) return;
    const std::string path = MatchPathCase(SlashGamePath(gamePath));
    if (path.size() >= outSize) return;  // a cut path would name another file: give none
    std::memcpy(out, path.c_str(), path.size() + 1);
}

}  // namespace platform
