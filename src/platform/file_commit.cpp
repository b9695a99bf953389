// Durable file replacement for every save (data files, replays, maps, screenshots,
// wallpapers): fsync the temporary, rename it over the target, fsync the folder.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/win32.h"

namespace {

// fsync, or a test's counting stand-in.
int (*CommitSync)(int fd) = fsync;

// The folder's entry for the rename. A folder that cannot be opened or synced (some
// file systems refuse fsync on folders) leaves the rename done but maybe not yet on
// the disk; there is nothing better to do then.
void SyncFolderOf(const char* path) {
    std::string folder(path);
    const std::string::size_type slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : folder.substr(0, slash));
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    CommitSync(fd);
    close(fd);
}

}  // namespace

namespace win32 {

bool CommitFileOver(std::FILE* temporary, const char* temporaryPath, const char* targetPath, bool written) {
    if (temporary == nullptr) return false;
    bool whole = written;
    if (std::fflush(temporary) != 0) whole = false;
    // Without this the rename can reach the disk before the data does.
    if (whole && CommitSync(fileno(temporary)) != 0) whole = false;
    if (std::fclose(temporary) != 0) whole = false;
    if (whole && std::rename(temporaryPath, targetPath) == 0) {
        SyncFolderOf(targetPath);
        return true;
    }
    std::remove(temporaryPath);
    return false;
}

void SetCommitSync(int (*sync)(int fd)) { CommitSync = sync != nullptr ? sync : fsync; }

}  // namespace win32
