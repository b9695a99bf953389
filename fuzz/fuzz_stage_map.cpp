// A stage played on a map file from outside: the input is the file, its length mod 8 the
// stage, its input seed the lap that play starts in (so every lap's site points, kinds and
// territories are read). The opening and 600 frames of scripted input (painted every 8th
// frame and the last), then four painted frames of the map editor's stage. Headless, on
// the game's own libraries.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/trig_random.h"
#include "stage/stage.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "stage_session.h"

namespace {

bool WriteMap(int stage, const uint8_t* data, size_t size) {
    char path[32];
    std::snprintf(path, sizeof path, "MapData/%02d.vxe", stage);
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A game folder of its own, with no resources: every sheet draws nothing, the code runs.
    char folder[] = "/tmp/fuzz_stage_map_XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) std::abort();
    if (std::system("mkdir -p Data Replay MapData") != 0) std::abort();
    if (!OpenStageSession(false)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int stage = static_cast<int>(size % 8);
    if (!WriteMap(stage, data, size)) return 0;
    uint64_t inputSeed = size;
    for (size_t i = 0; i < size && i < 64; ++i) inputSeed = inputSeed * 131 + data[i];

    SRand(12345);
    ReplayMode = ReplayNone;
    StageSessionFlag = 1;
    HitStop = 0;
    StageNumber = stage;
    SceneId = SceneStage;
    SceneFrame = 1;
    InputGenerator g = MakeInputGenerator(inputSeed);
    const auto lap = static_cast<uint8_t>(inputSeed % 8);
    constexpr int Frames = 180 + 600;
    for (int f = 0; f < Frames && StageRunning(); ++f) {
        if (SceneFrame == 180) Lap = lap;  // the first frame of play
        StagePaintingOff = (f % 8 == 7 || f == Frames - 1) ? 0 : 1;
        StagePass(NextInputWord(g));
    }

    // The editor's stage, frozen, painted with the lap's site points.
    StagePaintingOff = 0;
    EditorPlayTest = 0;
    SceneId = SceneMapEditor;
    SceneFrame = 1;
    for (int f = 0; f < 4; ++f) {
        UpdateStage();
        ++SceneFrame;
    }
    StagePass(0);  // the scene has no handler yet: the pass only draws nothing and flips
    return 0;
}
