// Fuzzes a whole archive: the bytes become "Resource.vxa" in a scratch folder, and
// every file the archive lists is opened through the archive-aware set and read
// with seeks, synchronously and asynchronously.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "archive/archive_table.h"
#include "archive/file_layer.h"

namespace {

// Writes each input's bytes to "Resource.vxa" in a scratch folder made once at start-up, then
// walks the archive's folder listing and reads files through the stream functions, with
// random-length reads and occasional seeks. FilesLeft caps the files read per input at 48 and also
// picks each read's async flag and seed. Every input ends the archive layer before and after its
// walk.
int FilesLeft;

void ReadThrough(const std::string& path, int asyncFlag, uint32_t seed) {
    StreamHandle handle = StreamOpen(path.c_str(), 0, 1, asyncFlag);
    if (handle == 0) return;
    static uint8_t buffer[70000];
    size_t total = 0;
    // At most 40 steps, and it stops early once 1 MiB has been read.
    for (int step = 0; step < 40 && total < (1 << 20); step++) {
        // A linear congruential step, so each file's reads and seeks repeat for the same seed.
        seed = seed * 1103515245u + 12345u;
        size_t chunk = 1 + (seed >> 8) % sizeof(buffer);
        // One step in five seeks, sometimes to a negative offset because of the minus 100000.
        if ((seed >> 4) % 5 == 0) StreamSeek(handle, static_cast<int64_t>(seed >> 12) - 100000, (seed >> 2) % 3);
        size_t got = StreamRead(buffer, 1, chunk, handle);
        // Busy-waits until the handle reports idle, so an asynchronous read has finished before
        // its count is checked.
        while (StreamIdleCheck(handle) == 0) {
        }
        // A read must never report more bytes than were asked for.
        if (got > chunk) __builtin_trap();
        total += got;
        StreamEof(handle);
        StreamTell(handle);
    }
    StreamClose(handle);
}

void Walk(const std::string& folder, int depth) {
    FindInfo info;
    int64_t find = StreamFunctions.FindFirst((folder + "\\*").c_str(), &info);
    if (find == -1) return;
    do {
        std::string name = info.name;
        if (name == "." || name == "..") continue;
        if (info.directory) {
            if (depth < 4) Walk(folder + "\\" + name, depth + 1);
        } else if (FilesLeft-- > 0) {
            // The post-decrement leaves 47 for the first file, so it reads asynchronously with
            // seed 47, and the next gets 46, synchronous.
            ReadThrough(folder + "\\" + name, FilesLeft % 2, static_cast<uint32_t>(FilesLeft));
        }
    } while (StreamFunctions.FindNext(find, &info) == 0);
    StreamFunctions.FindClose(find);
}

}  // namespace

namespace {
char Scratch[] = "/tmp/zanthira_fuzz_XXXXXX";

void RemoveScratch() {
    EndArchiveLayer();
    unlink("Resource.vxa");
    unlink("Log.txt");
    rmdir(Scratch);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!mkdtemp(Scratch) || chdir(Scratch) != 0) abort();
    atexit(RemoveScratch);
    // Most inputs log a missing file; the lines go nowhere instead of filling the disk.
    if (symlink("/dev/null", "Log.txt") != 0) abort();
    SetStreamFunctions(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen("Resource.vxa", "wb");
    if (!file) abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    EndArchiveLayer();
    // Cleared so paths cached from the previous input's archive are not reused.
    std::memset(&ArchivePathCache, 0, sizeof(ArchivePathCache));
    SetDXArchiveKeyString(ZANTHIRA_ARCHIVE_KEY);
    SetDXArchiveExtension("vxa");
    FilesLeft = 48;
    Walk("Resource", 0);
    // Fixed paths read even when the listing is empty, the second mixing case, slashes and "..".
    ReadThrough("Resource\\bg01.dat", 0, 1);
    ReadThrough("resource/se\\..\\SE\\hit.wav", 1, 2);
    EndArchiveLayer();
    return 0;
}
