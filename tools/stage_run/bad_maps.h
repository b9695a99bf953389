// Map files from outside, as the fuzz target's seeds and the bad-input tests use them: the
// eight stand-in maps and the hostile cases (cut short, too long, sizes, counts, kinds,
// area kinds, huge radii, extreme points, all hazards, all solid).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MapFileCase {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<MapFileCase> MapFileCases();
