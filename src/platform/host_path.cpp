// Game paths on the host: "\" separators made "/", and names matched ignoring case
// when they are not found as written (the game's files were named on a system that
// ignores case). Used by every plain open of the platform and of the file layer.
#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "platform/platform_internal.h"

namespace {

bool PathExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool SameIgnoringAsciiCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// The first name (in byte order, so the choice never depends on directory order)
// in `dir` equal to `name` when case is ignored; empty when there is none.
std::string FindNameIgnoringCase(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string best;
    while (dirent* e = readdir(d)) {
        if (SameIgnoringAsciiCase(e->d_name, name.c_str()) && (best.empty() || best > e->d_name)) best = e->d_name;
    }
    closedir(d);
    return best;
}

// Game files were named on a system that ignores case: when a path is not found
// as written, each missing component is matched against its directory ignoring case.
}  // namespace

namespace platform {

std::string MatchPathCase(const std::string& path) {
    if (path.empty() || PathExists(path)) return path;
    std::string result;
    std::size_t start = 0;
    if (path[0] == '/') {
        result = "/";
        start = 1;
    }
    bool matching = true;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(start, end - start);
        const std::string dir = result;
        if (!result.empty() && result.back() != '/') result += '/';
        if (matching && !component.empty() && component != "." && component != ".." && !PathExists(result + component)) {
            std::string found = FindNameIgnoringCase(dir, component);
            if (!found.empty()) component = found;
            else matching = false;  // nothing below a missing folder can match
        }
        result += component;
        start = end + 1;
    }
    return result;
}


std::string SlashGamePath(const char* gamePath) {
    std::string path(gamePath ? gamePath : "");
    // GBK: a trail byte may be 0x5C, so two-byte characters are stepped over whole.
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (static_cast<unsigned char>(path[i]) >= 0x81 && i + 1 < path.size()) ++i;
        else if (path[i] == '\\') path[i] = '/';
    }
    return path;
}

}  // namespace platform
