// Writes the stand-in stage maps MapData/00.vxe..07.vxe into a game folder, after proving
// each one playable; a map that breaks a rule is not written and the run fails.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "stand_in_maps.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_maps <game folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/MapData";
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    int failed = 0;
    for (int stage = 0; stage < StandInStages; ++stage) {
        static StageMapImage map;
        BuildStandInMap(stage, &map);
        const std::vector<std::string> problems = CheckStandInMap(stage, map);
        for (const std::string& p : problems) std::fprintf(stderr, "map %02d: %s\n", stage, p.c_str());
        if (!problems.empty()) {
            ++failed;
            continue;
        }
        char name[32];
        std::snprintf(name, sizeof name, "/%02d.vxe", stage);
        const std::string path = folder + name, part = path + ".part";
        std::FILE* file = std::fopen(part.c_str(), "wb");
        const bool written = file && std::fwrite(&map, sizeof map, 1, file) == 1;
        if (file && std::fclose(file) != 0) ++failed;
        if (!written || std::rename(part.c_str(), path.c_str()) != 0) {
            std::fprintf(stderr, "map %02d: cannot write %s\n", stage, path.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
