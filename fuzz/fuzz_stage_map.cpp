// A stage played on a map file from outside: the input is the file, its length mod 8 the
// stage, its input seed the lap that play starts in (so every lap's site points, kinds and
// territories are read). The opening and 600 frames of scripted input (painted every 8th
// frame and the last), then the last lap with the stage's boss issued and fighting for 400
// frames, then the map editor over it for a few hundred frames of input from the data, and
// a save. Headless, on the game's own libraries.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "platform/headless.h"
#include "stage/stage.h"
#include "stage/stage_draw.h"
#include "stage/hostiles.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage/stage_pools.h"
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
    char path[32];
    std::snprintf(path, sizeof path, "MapData/%02d.vxe", stage);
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

    // The last lap with its boss on this map, however it was reached: issued beside her
    // (unless the pool is full), fighting, with hit points from the data so that every
    // programme's tier and stage H's second form come up. Painted every 4th frame.
    if (StageRunning() && SceneFrame >= 180) {
        Lap = 7;
        if (BossRecord() == nullptr) SpawnFromSite(SiteSpawnBoss, &SiteTable[0]);
        if (ObjectRecord* boss = BossRecord()) {
            BossPhase = 2;
            boss->value = static_cast<int32_t>(300 + inputSeed % 2300);
        }
        constexpr int BossFrames = 400;
        for (int f = 0; f < BossFrames && StageRunning(); ++f) {
            StagePaintingOff = (f % 4 == 3 || f == BossFrames - 1) ? 0 : 1;
            StagePass(NextInputWord(g));
        }
    }

    // The map editor over it, as scene 50 runs it: mouse, wheel, keys and pad taken from
    // the data for a few hundred frames (never F1), then a save into this folder.
    StagePaintingOff = 0;
    EditorPlayTest = 0;
    SceneId = SceneMapEditor;
    SceneFrame = 1;
    constexpr int EditorKeys[] = {KEY_INPUT_SPACE, KEY_INPUT_V, KEY_INPUT_L, KEY_INPUT_LSHIFT, KEY_INPUT_K};
    for (int f = 0; f < 300 && SceneId == SceneMapEditor; ++f) {
        // Painted every 8th frame, as play is: a hostile map's territories fill the screen
        // many times over, and every frame painted would outlast the run's time limit.
        StagePaintingOff = (f % 8 == 7 || f == 299) ? 0 : 1;
        const auto at = [&](int k) { return size == 0 ? 0 : data[(static_cast<size_t>(f) * 5 + k) % size]; };
        const int x = (static_cast<int8_t>(at(0)) * 6) + 320, y = (static_cast<int8_t>(at(1)) * 5) + 240;
        headless::SetMouse(at(4) == 255 ? -1000000 : x, y, at(2) & 3);
        if (at(2) & 4) headless::AddMouseWheel(at(2) & 8 ? -1 : 1);
        for (int k = 0; k < 5; ++k) headless::SetKey(EditorKeys[k], (at(3) >> k) & 1);
        StagePass(static_cast<uint32_t>(at(4)) & 0x7f);
    }
    headless::ReleaseAllKeys();
    headless::SetMouse(0, 0, 0);
    // A play-test can end in the results; only the editor saves.
    if (SceneId != SceneMapEditor) return 0;
    SaveStageMap(stage);
    std::FILE* saved = std::fopen(path, "rb");
    if (saved) {
        // The save is the whole image or nothing.
        if (std::fseek(saved, 0, SEEK_END) != 0 || std::ftell(saved) != 30984) std::abort();
        std::fclose(saved);
    }
    return 0;
}
