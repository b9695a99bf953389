// Plain-file paths and replacing saves.
#include "frame/plain_files.h"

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

}  // namespace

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
    if (!RegularOrMissing(temporary)) return false;
    std::FILE* file = std::fopen(temporary, "wb");
    if (file == nullptr) return false;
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
