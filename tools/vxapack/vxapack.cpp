// vxapack: packs a folder into a resource archive.
//   vxapack <folder> <archive file> [--version N] [--key K | --no-key]
// The key defaults to the build's archive key; the output depends only on the folder's
// names and bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive_writer.h"

#ifndef ZANTHIRA_ARCHIVE_KEY
#define ZANTHIRA_ARCHIVE_KEY ""
#endif

namespace {

int Usage() {
    std::fprintf(stderr, "usage: vxapack <folder> <archive file> [--version N] [--key K | --no-key]\n");
    return 2;
}

}  // namespace

// Options may come before, between or after the two positional paths; the last of --key and
// --no-key wins because each overwrites keyMode.
int main(int argc, char** argv) {
    std::vector<std::string> positional;
    PackOptions options;
    options.key = ZANTHIRA_ARCHIVE_KEY;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // A trailing --version or --key with no value fails this test and falls to the "--"
        // branch, which prints usage.
        if (arg == "--version" && i + 1 < argc) {
            char* end = nullptr;
            long version = std::strtol(argv[++i], &end, 10);
            // A value with trailing characters such as "3x" leaves end off the terminator and is
            // rejected, as is any number outside 0 to 3.
            if (*end != 0 || version < 0 || version > 3) return Usage();
            options.version = static_cast<int>(version);
        } else if (arg == "--key" && i + 1 < argc) {
            options.keyMode = kPackKeyString;
            options.key = argv[++i];
        } else if (arg == "--no-key") {
            options.keyMode = kPackNoKey;
        } else if (arg.rfind("--", 0) == 0) {
            return Usage();
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) return Usage();

    PackEntry root;
    std::vector<uint8_t> bytes;
    std::string error;
    // BuildArchive runs only after a successful read, and both report into the same error string.
    if (!ReadPackFolder(positional[0], &root, &error) || !BuildArchive(root, options, &bytes, &error)) {
        std::fprintf(stderr, "vxapack: %s\n", error.c_str());
        return 1;
    }
    // The archive is written beside the target and renamed over it, so an existing archive is
    // replaced only by a complete one.
    std::string temporary = positional[1] + ".part";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Buffered write errors can surface only at close, so its result counts too.
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok || std::rename(temporary.c_str(), positional[1].c_str()) != 0) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "vxapack: cannot write %s\n", positional[1].c_str());
        return 1;
    }
    return 0;
}
