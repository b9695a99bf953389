// A stage played on a map file from outside: the input is the file, its length mod 8 the
// stage, its input seed the lap that play starts in (so every lap's site points, kinds and
// territories are read). The opening and 600 frames of scripted input (painted every 8th
// frame and the last), then the last lap with the stage's boss issued and fighting for 400
// frames, then the map editor over it for a few hundred frames of input from the data, and
// a save whose bytes no editor action touched must be the ones loaded. Headless, on the
// game's own libraries.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "platform/headless.h"
#include "platform/workers.h"
#include "stage/hostiles.h"
#include "stage/map_editor.h"
#include "stage/stage.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage/stage_pools.h"
#include "stage_session.h"

namespace {

// What the editor's frames may have written: a byte left unmarked must be saved back as
// it was loaded. Marked from the state around each pass, independently of the edit code.
StageMapImage Loaded;
bool Touched[sizeof(StageMapImage)];

void Mark(size_t at, size_t n) {
    for (size_t i = at; i < at + n && i < sizeof Touched; ++i) Touched[i] = true;
}

size_t PointAt(int lap, int group, int place) {
    return offsetof(StageMapImage, SitePoints) + ((static_cast<size_t>(lap) * MapGroups + group) * MapPlaces + place) *
                                                     sizeof(MapSitePoint);
}

// One editor pass; `mode` was in force when its actions ran, (column, row) the cursor they
// used, `group` the current group before them.
void MarkActions(uint8_t mode, int column, int row, int group) {
    const int lap = Lap;
    if (mode == EditorModeStage) {
        // The stage pick (the one way out of mode 0) loads a map file: the new start.
        if (EditorMode == EditorModeSize) {
            Loaded = StageMap;
            std::memset(Touched, 0, sizeof Touched);
        }
        return;
    }
    if (mode == EditorModeSize) Mark(offsetof(StageMapImage, SizeX), 8);
    if (mode == EditorModePaint && column >= 0 && row >= 0 && column < MapMaxSize && row < MapMaxSize)
        Mark(offsetof(StageMapImage, Chips) + column + static_cast<size_t>(MapMaxSize) * row, 1);
    if (lap < 0 || lap >= MapLaps) return;
    if (mode == EditorModeSites) {
        // An add or a K-clear acts on the current group, a delete on the group it makes current.
        for (int g : {group, static_cast<int>(EditorGroup)}) {
            if (g < 0 || g >= MapGroups) continue;
            Mark(offsetof(StageMapImage, SitePointCounts) + lap * MapGroups + g, 1);
            Mark(PointAt(lap, g, 0), MapPlaces * sizeof(MapSitePoint));
        }
        Mark(offsetof(StageMapImage, LapGroupCounts) + lap * MapGroups, 1);
    }
    if (mode == EditorModeGroup && EditorSelection >= 0 && EditorSelection < MapGroups)
        Mark(offsetof(StageMapImage, GroupEnemyKinds) + lap * MapGroups + EditorSelection, 1);
    if (mode == EditorModeFields && EditorGroup >= 0 && EditorGroup < MapGroups && EditorPoint >= 0 &&
        EditorPoint < MapPlaces)
        Mark(PointAt(lap, EditorGroup, EditorPoint), sizeof(MapSitePoint));
}

// A pass of scene 50 with its actions marked; false once the scene has been left.
bool EditorPass(uint32_t word, bool first) {
    const uint8_t mode = first ? EditorModeStage : EditorMode;  // the first pass resets it
    const int column = EditorCursorColumn, row = EditorCursorRow, group = EditorGroup;
    StagePass(word);
    if (SceneId != SceneMapEditor) return false;
    MarkActions(mode, column, row, group);
    return true;
}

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
    // Painting on one thread: the coverage counters every thread bumps made the pool several
    // times slower here than one core (the threads are ThreadSanitizer's to check).
    platform::SetWorkerCount(1);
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
    std::memset(&Loaded, 0, sizeof Loaded);
    std::memcpy(&Loaded, data, std::min(size, sizeof Loaded));
    std::memset(Touched, 0, sizeof Touched);
    StagePaintingOff = 0;
    EditorPlayTest = 0;
    SceneId = SceneMapEditor;
    SceneFrame = 1;
    constexpr int EditorKeys[] = {KEY_INPUT_SPACE, KEY_INPUT_V, KEY_INPUT_L, KEY_INPUT_LSHIFT, KEY_INPUT_K};
    bool open = true;
    for (int f = 0; f < 300 && open; ++f) {
        // Painted every 8th frame, as play is: a hostile map's territories fill the screen
        // many times over, and every frame painted would outlast the run's time limit.
        StagePaintingOff = (f % 8 == 7 || f == 299) ? 0 : 1;
        const auto at = [&](int k) { return size == 0 ? 0 : data[(static_cast<size_t>(f) * 5 + k) % size]; };
        const int x = (static_cast<int8_t>(at(0)) * 6) + 320, y = (static_cast<int8_t>(at(1)) * 5) + 240;
        headless::SetMouse(at(4) == 255 ? -1000000 : x, y, at(2) & 3);
        if (at(2) & 4) headless::AddMouseWheel(at(2) & 8 ? -1 : 1);
        for (int k = 0; k < 5; ++k) headless::SetKey(EditorKeys[k], (at(3) >> k) & 1);
        open = EditorPass(static_cast<uint32_t>(at(4)) & 0x7f, f == 0);
    }
    headless::ReleaseAllKeys();
    headless::SetMouse(0, 0, 0);
    // A play-test can end in the results; only the editor saves.
    if (!open) return 0;
    // The editor saves only with the play-test off: Space ends it, as a map maker would.
    StagePaintingOff = 1;
    if (EditorPlayTest != 0) {
        if (!EditorPass(0, false)) return 0;
        headless::SetKey(KEY_INPUT_SPACE, true);
        open = EditorPass(0, false);
        headless::SetKey(KEY_INPUT_SPACE, false);
        if (!open) return 0;
        if (EditorPlayTest != 0) std::abort();
    }
    SaveStageMap(StageNumber);
    char savedPath[32];
    std::snprintf(savedPath, sizeof savedPath, "MapData/%02d.vxe", StageNumber);
    std::FILE* file = std::fopen(savedPath, "rb");
    if (!file) return 0;
    static uint8_t saved[sizeof(StageMapImage) + 1];
    const size_t length = std::fread(saved, 1, sizeof saved, file);
    std::fclose(file);
    // The save is the whole image, and a byte no action touched is the one loaded.
    if (length != sizeof(StageMapImage) || std::memcmp(saved, &StageMap, length) != 0) std::abort();
    const auto* loaded = reinterpret_cast<const uint8_t*>(&Loaded);
    for (size_t i = 0; i < length; ++i)
        if (!Touched[i] && saved[i] != loaded[i]) {
            std::fprintf(stderr, "byte %zu saved as %u, loaded as %u, untouched\n", i, saved[i], loaded[i]);
            std::abort();
        }
    return 0;
}
