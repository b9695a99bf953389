// Helpers of the archive tests: a scratch working directory, files and archives
// written into it, seeded bytes, and a clean file layer for each test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive_writer.h"

// The stages the load tests go through: every one in the plain build; the sanitizer
// build, many times slower, takes the title and two.
#ifdef __SANITIZE_ADDRESS__
constexpr int kStagesLoaded = 2;
#else
constexpr int kStagesLoaded = 8;
#endif

// Creates a scratch folder, makes it the working directory and installs the
// archive-aware set with the game's extension and key; undone by the destructor.
struct ScratchFolder {
    ScratchFolder();
    ~ScratchFolder();
    std::string path;  // absolute
    std::string previous;
};

std::vector<uint8_t> SeededBytes(uint32_t seed, size_t size, int kind);  // kind 0 noise, 1 runs, 2 text
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
void MakeFolders(const std::string& path);

// A tree of files: "SE/hit.wav" style names.
struct TreeFile {
    std::string name;
    std::vector<uint8_t> data;
};
PackEntry TreeOf(const std::vector<TreeFile>& files);
std::vector<uint8_t> PackTree(const std::vector<TreeFile>& files, int version, PackKeyMode mode,
                              const std::string& key);

// Forgets every open handle and archive and the path cache, and sets the settings.
void ResetFileLayer(const char* keyString, const char* extension);
std::string LogText();  // Log.txt of the working directory

// Threads of this process. A joined thread can stay listed for a moment after the join
// returns (the kernel reaps it just after it wakes the joiner), so a count expected to
// drop is read until it does, for up to two seconds.
int ThreadCount();
int ThreadCountOnceSettled(int expected);

// Builds the stand-in resources into <scratch>/loose and packs them into
// <scratch>/<gameFolder>/Resource.vxa.
bool StandInToolsBuilt();
bool PackStandInResources(const ScratchFolder& scratch, const std::string& gameFolder);
