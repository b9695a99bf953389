// The packer's archive builder: a folder tree read into memory, each file compressed
// where that makes it smaller, the name, file and directory tables laid out, and the
// whole file scrambled with the archive key. Output depends on the input bytes only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum PackKeyMode { kPackKeyString = 0, kPackNoKey = 1, kPackFallbackKey = 2 };

struct PackOptions {
    int version = 3;
    PackKeyMode keyMode = kPackKeyString;
    std::string key;  // for kPackKeyString; empty counts as no key
};

struct PackEntry {
    std::string name;
    bool directory = false;
    std::vector<uint8_t> data;
    std::vector<PackEntry> children;  // kept in name order
};

// Reads a folder tree; children come sorted by the bytes of their names.
bool ReadPackFolder(const std::string& folder, PackEntry* root, std::string* error);
// Lays out the archive of root's children.
bool BuildArchive(const PackEntry& root, const PackOptions& options, std::vector<uint8_t>* out, std::string* error);
// One compressed block with its head (decoded size, block size, escape byte).
std::vector<uint8_t> CompressArchiveBlock(const uint8_t* data, size_t size);
