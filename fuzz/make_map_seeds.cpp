// Writes the stage map fuzz target's seeds: the stand-in maps and the hostile map files.
//   make_map_seeds <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bad_maps.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_map_seeds <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const MapFileCase& c : MapFileCases()) {
        std::ofstream out(folder / c.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        if (!out) return 1;
    }
    return 0;
}
