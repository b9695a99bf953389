/*
 * Test helpers that run each archive test in a fresh temporary working directory. They write and
 * read files there, make repeatable input bytes, build archives from in-memory file lists and run
 * the resource tools. They also count this process's threads. A live ScratchFolder is needed
 * before the path-taking helpers are used, since those paths are relative to the directory it
 * sets.
 */
#include "archive_support.h"

#include <stdlib.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "archive/archive_table.h"
#include "archive/file_layer.h"

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    previous = fs::current_path().string();
    char pattern[] = "/tmp/zanthira_archive_XXXXXX";
    // mkdtemp fills in the X's of pattern in place and creates the folder, so each test gets a new
    // one.
    path = mkdtemp(pattern);
    fs::current_path(path);
    ResetFileLayer("Zanthira", "vxa");
    SetStreamFunctions(nullptr);
}

ScratchFolder::~ScratchFolder() {
    ResetFileLayer(nullptr, nullptr);
    SetStreamFunctions(PlatformPlainStreamFunctions());
    // The old directory is restored before the scratch one is removed; with the error_code form, a
    // failed removal does not throw out of the destructor.
    fs::current_path(previous);
    std::error_code ec;
    fs::remove_all(path, ec);
}

std::vector<uint8_t> SeededBytes(uint32_t seed, size_t size, int kind) {
    std::mt19937 random(seed);
    std::vector<uint8_t> out(size);
    static const char words[] = "the quick brown fox jumps over the lazy dog ";
    for (size_t i = 0; i < size; i++) {
        switch (kind) {
        case 0: out[i] = static_cast<uint8_t>(random()); break;
        // Every fifth 37-byte block is noise and the rest hold (i / 300) * 7, so bytes 0 to 36 are
        // random and 37 to 184 are all 0, giving long repeats to compress.
        case 1: out[i] = static_cast<uint8_t>((i / 37) % 5 == 0 ? random() : (i / 300) * 7); break;
        // Uses no random numbers: steps through the phrase 7 characters at a time, one further
        // every 50 bytes; the minus 1 leaves out the terminating null.
        default: out[i] = static_cast<uint8_t>(words[(i * 7 + i / 50) % (sizeof(words) - 1)]); break;
        }
    }
    return out;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void MakeFolders(const std::string& path) { fs::create_directories(path); }

namespace {
void SortTree(PackEntry* entry) {
    std::sort(entry->children.begin(), entry->children.end(),
              [](const PackEntry& a, const PackEntry& b) { return a.name < b.name; });
    // std::string's operator< compares characters as unsigned char, which gives the byte order.
    for (PackEntry& child : entry->children) SortTree(&child);
}
}  // namespace

// Children in byte order of their names, as the packer reads a folder.
PackEntry TreeOf(const std::vector<TreeFile>& files) {
    PackEntry root;
    root.directory = true;
    for (const TreeFile& file : files) {
        PackEntry* at = &root;
        std::string rest = file.name;
        size_t slash;
        // Each component before a slash is a folder: "SE/hit.wav" walks into "SE" and leaves
        // "hit.wav" as the leaf's name.
        while ((slash = rest.find('/')) != std::string::npos) {
            std::string folder = rest.substr(0, slash);
            rest = rest.substr(slash + 1);
            PackEntry* next = nullptr;
            for (PackEntry& child : at->children) {
                if (child.name == folder) next = &child;
            }
            if (!next) {
                PackEntry created;
                created.name = folder;
                created.directory = true;
                at->children.push_back(created);
                next = &at->children.back();
            }
            at = next;
        }
        PackEntry leaf;
        leaf.name = rest;
        leaf.data = file.data;
        // A name repeated in one folder adds a second leaf, not a replacement.
        at->children.push_back(leaf);
    }
    SortTree(&root);
    return root;
}

std::vector<uint8_t> PackTree(const std::vector<TreeFile>& files, int version, PackKeyMode mode,
                              const std::string& key) {
    PackOptions options;
    options.version = version;
    options.keyMode = mode;
    options.key = key;
    std::vector<uint8_t> bytes;
    std::string error;
    // On failure the error text is dropped; a test sees only an empty result.
    if (!BuildArchive(TreeOf(files), options, &bytes, &error)) bytes.clear();
    return bytes;
}

void ResetFileLayer(const char* keyString, const char* extension) {
    EndArchiveLayer();
    std::memset(&ArchivePathCache, 0, sizeof(ArchivePathCache));
    SetDXArchiveKeyString(keyString);
    SetDXArchiveExtension(extension);
}

std::string LogText() {
    std::ifstream in("Log.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

static const std::string builder = std::string(ZANTHIRA_BINARY_DIR) + "/tools/make_resources/make_resources";
static const std::string packer = std::string(ZANTHIRA_BINARY_DIR) + "/tools/vxapack/vxapack";

bool StandInToolsBuilt() { return std::filesystem::exists(builder) && std::filesystem::exists(packer); }

bool PackStandInResources(const ScratchFolder& scratch, const std::string& gameFolder) {
    if (std::system((builder + " " + scratch.path + "/loose >/dev/null").c_str()) != 0) return false;
    // While the ScratchFolder lives, the working directory is scratch.path, so this relative
    // gameFolder is the packer's absolute output folder.
    MakeFolders(gameFolder);
    return std::system((packer + " " + scratch.path + "/loose/Resource " + scratch.path + "/" + gameFolder +
                        "/Resource.vxa").c_str()) == 0;
}

int ThreadCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

int ThreadCountOnceSettled(int expected) {
    int count = ThreadCount();
    // Stops early on a match; otherwise the last count is returned for the caller to compare.
    for (int i = 0; i < 2000 && count != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = ThreadCount();
    }
    return count;
}
