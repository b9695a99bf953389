// Plain-file paths and replacing saves.
#include "frame/game_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/win32.h"

namespace {

// Opening a FIFO would wait for a writer for ever, and a device or folder is no file of ours.
// Something missing counts as regular: the open that follows finds out.
bool RegularOrMissing(const char* path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return status.type() == std::filesystem::file_type::regular ||
           status.type() == std::filesystem::file_type::not_found;
}

// "<name>.png.tmpXXXXXX" as the picture writer's mkstemp names its temporaries.
bool IsUnfinishedPictureName(const std::string& name) {
    static constexpr char Middle[] = ".png.tmp";
    constexpr std::size_t MiddleSize = sizeof Middle - 1, Suffix = 6;
    if (name.size() <= MiddleSize + Suffix) return false;
    const std::size_t at = name.size() - MiddleSize - Suffix;
    if (name.compare(at, MiddleSize, Middle) != 0) return false;
    for (std::size_t i = at + MiddleSize; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

}  // namespace

void SweepUnfinishedPictures() {
    for (const char* folder : {"Wallpaper", "ScreenShot"}) {
        std::error_code error;
        std::filesystem::directory_iterator entries(folder, error);
        if (error) continue;
        for (const std::filesystem::directory_entry& entry : entries) {
            std::error_code statusError;
            if (!entry.is_regular_file(statusError) || entry.is_symlink(statusError)) continue;
            if (IsUnfinishedPictureName(entry.path().filename().string())) unlink(entry.path().c_str());
        }
    }
}

bool MakePlainPath(const char* gamePath, char* out, std::size_t outSize) {
    if (gamePath == nullptr || out == nullptr || outSize == 0) return false;
    std::size_t n = 0;
    for (std::size_t i = 0; gamePath[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(gamePath[i]);
        if (n + 1 >= outSize) {
            out[0] = '\0';
            return false;
        }
        if (c >= 0x81 && gamePath[i + 1] != '\0') {
            // A two-byte character: its second byte may look like "\" and is no separator.
            if (n + 2 >= outSize) {
                out[0] = '\0';
                return false;
            }
            out[n++] = gamePath[i];
            out[n++] = gamePath[++i];
            continue;
        }
        out[n++] = c == '\\' ? '/' : static_cast<char>(c);
    }
    out[n] = '\0';
    return n > 0;
}

std::FILE* OpenGameFile(const char* gamePath, const char* mode) {
    char path[512];
    if (!MakePlainPath(gamePath, path, sizeof path) || mode == nullptr) return nullptr;
    if (!RegularOrMissing(path)) return nullptr;
    return std::fopen(path, mode);
}

bool SavePlainFile(const char* gamePath, const PlainFilePiece* pieces, int pieceCount) {
    char path[512];
    char temporary[520];
    if (!MakePlainPath(gamePath, path, sizeof path)) return false;
    std::snprintf(temporary, sizeof temporary, "%s.tmp", path);
    // A temporary left by an earlier save, or a link planted at its name, goes, and the new
    // one is created exclusively, never through a link. A folder, FIFO or device at that
    // name is left alone and fails the save.
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::symlink_status(temporary, error).type();
    if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::symlink)
        unlink(temporary);
    else if (type != std::filesystem::file_type::not_found)
        return false;
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        unlink(temporary);
        return false;
    }
    bool whole = true;
    for (int i = 0; i < pieceCount && whole; ++i)
        if (pieces[i].size > 0 && std::fwrite(pieces[i].data, 1, pieces[i].size, file) != pieces[i].size)
            whole = false;
    return win32::CommitFileOver(file, temporary, path, whole);
}

int ListGameFiles(const char* gamePattern, bool (*visit)(const char* name, void* user), void* user) {
    char pattern[512];
    if (visit == nullptr || !MakePlainPath(gamePattern, pattern, sizeof pattern)) return 0;
    const char* slash = std::strrchr(pattern, '/');
    const std::string folder = slash != nullptr ? std::string(pattern, static_cast<std::size_t>(slash + 1 - pattern)) : std::string();
    win32::FindData entry;
    const win32::Handle find = win32::FindFirstFileA(pattern, &entry);
    if (find == 0) return 0;
    int visited = 0;
    do {
        if ((entry.attributes & win32::kFileAttributeDirectory) != 0) continue;
        // The search tells folders apart only; a pipe or a device would block a read.
        std::error_code error;
        if (!std::filesystem::is_regular_file(folder + entry.name, error)) continue;
        ++visited;
        if (!visit(entry.name, user)) break;
    } while (win32::FindNextFileA(find, &entry) != 0);
    win32::FindClose(find);
    return visited;
}
