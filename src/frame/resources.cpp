// Loading every per-scene resource in one pass.
#include "frame/resources.h"

#include <cstdio>
#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "platform/graph_loads.h"

// Row s holds the frame handles of sheet slot s, written by the picture batch when it runs; a slot
// that is skipped on a load keeps the values it already had.
int SheetHandles[SheetSlotCount][SheetFrameCount];
// -1 stands for no graph, both at start and after ClearResourceHandles.
int BackgroundGraph = -1;
// Only slots 0 and 1 are loaded, from RuleImagePaths[0] and [1], but all eight are released on
// every load.
int BlendHandles[8];
int BgmHandle = -1;
int SecondBgmHandle = -1;
// Indexed by the same id as SoundEffectTable; an id whose name is empty is never loaded and keeps
// its earlier value.
int SoundEffectHandles[SoundEffectCount];
int IllustrationGraph = -1;

void ClearResourceHandles() {
    std::memset(SheetHandles, 0, sizeof SheetHandles);
    BackgroundGraph = -1;
    std::memset(BlendHandles, 0, sizeof BlendHandles);
    BgmHandle = -1;
    SecondBgmHandle = -1;
    std::memset(SoundEffectHandles, 0, sizeof SoundEffectHandles);
    IllustrationGraph = -1;
}

void LoadGameResources(int /*flag*/) {
    // Pure green becomes the transparent colour before any picture is read, so every graph loaded
    // below uses it.
    SetTransColor(0, 255, 0);
    // The tables are rebuilt on each load; BuildTrigTables depends on no state, so it gives the
    // same values every time.
    BuildTrigTables();
    SetGraphDataShavedMode(0);

    for (auto& sheet : SheetHandles)
        for (int& handle : sheet) DeleteGraph(handle);
    for (int& handle : BlendHandles) DeleteGraph(handle);
    DeleteGraph(BackgroundGraph);
    DeleteGraph(IllustrationGraph);
    // This is the only sound release here: music and effect handles are not deleted one by one.
    InitSoundMem();

    char intro[48];
    char loop[48];
    // In play the track is the stage number plus one (stage 0 plays track 1); on any other screen
    // it is MusicTitle.
    const int track = IsInGame() ? StageNumber + 1 : MusicTitle;
    std::snprintf(intro, sizeof intro, RESOURCE_MUSIC_INTRO_PATH, track);
    std::snprintf(loop, sizeof loop, RESOURCE_MUSIC_LOOP_PATH, track);
    // The intro and loop files become a single handle.
    BgmHandle = LoadSoundMem2(intro, loop);
    ChangeVolumeSoundMem(VolumeOfLevel(SettingsBlock.BgmLevel), BgmHandle);

    // The pictures are read in this order, decoded on every core and made into graphs in
    // this order again, so the handles are those of loading them one by one.
    char sheetPaths[SheetSlotCount][64];
    char backgroundPath[64];
    platform::GraphLoadBatch pictures;
    // The scan ends at the first table entry with frames == -1 or after 128 slots; a stage whose
    // sheet has frames <= 0 leaves that slot out.
    for (int s = 0; s < SheetSlotCount && SpriteSheetTable[s].frames != -1; ++s) {
        const SpriteSheetEntry sheet = SpriteSheetForStage(s, StageNumber);
        if (sheet.frames <= 0) continue;
        // Each slot gets its own path buffer, which lives until Run below, instead of one buffer
        // reused for every slot.
        std::snprintf(sheetPaths[s], sizeof sheetPaths[s], RESOURCE_SHEET_PATH, sheet.name);
        pictures.AddDivGraph(sheetPaths[s], sheet.frames, sheet.columns, sheet.rows, sheet.cellWidth,
                             sheet.cellHeight, SheetHandles[s]);
    }
    // The background is numbered by StageNumber itself, not by StageNumber + 1 as the music is.
    std::snprintf(backgroundPath, sizeof backgroundPath, RESOURCE_BACKGROUND_PATH, StageNumber);
    pictures.AddGraph(backgroundPath, &BackgroundGraph);
    pictures.AddBlendGraph(RuleImagePaths[0], &BlendHandles[0]);
    pictures.AddBlendGraph(RuleImagePaths[1], &BlendHandles[1]);
    // Only here are the queued pictures loaded and their handles written through the pointers
    // given above.
    pictures.Run();

    char path[64];
    SetCreateSoundDataType(DX_SOUNDDATATYPE_MEMNOPRESS);
    const int effectVolume = VolumeOfLevel(SettingsBlock.SeLevel);
    for (int id = 0; id < SoundEffectCount; ++id) {
        if (SoundEffectTable[id][0] == '\0') continue;
        std::snprintf(path, sizeof path, RESOURCE_SOUND_EFFECT_PATH, SoundEffectTable[id]);
        // Each effect gets 3 buffers, so up to three copies of it can sound at once.
        SoundEffectHandles[id] = LoadSoundMem(path, 3, -1);
        ChangeVolumeSoundMem(effectVolume, SoundEffectHandles[id]);
    }
    SetCreateSoundDataType(DX_SOUNDDATATYPE_MEMPRESS);
}
