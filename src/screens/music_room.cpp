// The records screen's music room (page 13): the fifteen tracks, each played in place of
// the menu music; leaving brings the menu music back from its intro. A handle the room
// replaces is released at once, so chosen rows never pile up.
#include <cstdio>
#include <string>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/resource_table.h"
#include "frame/resources.h"
#include "platform/DxLib.h"
#include "platform/gbk.h"
#include "screens/records.h"
#include "screens/screen_common.h"

namespace {

constexpr int RepeatPeriod = 4;

// Label padded to seven characters, and the stand-in tune each track was made as.
struct MusicRow {
    const char* label;
    const char* tune;
};
constexpr MusicRow MusicRows[MusicRowCount] = {
    {"OPENING", "stand-in: D major, triangle"}, {"STAGE A", "stand-in: C major, triangle"},
    {"STAGE B", "stand-in: D minor, square"},   {"STAGE C", "stand-in: F major, sine"},
    {"STAGE D", "stand-in: A minor, triangle"}, {"STAGE E", "stand-in: E-flat major, square"},
    {"STAGE F", "stand-in: B minor, saw"},      {"STAGE G", "stand-in: C-sharp major, triangle"},
    {"STAGE H", "stand-in: A-flat minor, square"}, {"BOSS 01", "stand-in: A minor, square, drums"},
    {"BOSS 02", "stand-in: G minor, saw, drums"}, {"ENDING ", "stand-in: C major, sine"},
    {"WINNER ", "stand-in: C major fanfare"},   {"LOSER  ", "stand-in: A minor lament"},
    {"BRANTO ", "stand-in: E major, square, drums"}};

void StartMusic(int handle) {
    ChangeVolumeSoundMem(VolumeOfLevel(SettingsBlock.BgmLevel), handle);
    PlaySoundMem(handle, DX_PLAYTYPE_BACK, 1);
}

// The pair of track n into BgmHandle, releasing the handle it replaces.
void LoadMusicPair(int n) {
    char intro[48];
    char loop[48];
    std::snprintf(intro, sizeof intro, RESOURCE_MUSIC_INTRO_PATH, n);
    std::snprintf(loop, sizeof loop, RESOURCE_MUSIC_LOOP_PATH, n);
    const int replaced = BgmHandle;
    BgmHandle = LoadSoundMem2(intro, loop);
    DeleteSoundMem(replaced);
}

void LoadMusicSingle(int n) {
    char path[48];
    std::snprintf(path, sizeof path, RESOURCE_MUSIC_SINGLE_PATH, n);
    const int replaced = SecondBgmHandle;
    SecondBgmHandle = LoadSoundMem(path, 3, -1);
    DeleteSoundMem(replaced);
}

}  // namespace

void MusicRoomInput() {
    int32_t& r = RecordsPageCursor;
    if (PressedOrRepeated(HoldDown[0], RepeatPeriod)) {
        r = r >= MusicRowCount - 1 ? 0 : r + 1;
        PlayMenuSound(MenuSelect);
    }
    if (PressedOrRepeated(HoldUp[0], RepeatPeriod)) {
        r = r <= 0 ? MusicRowCount - 1 : r - 1;
        PlayMenuSound(MenuSelect);
    }
    if (CancelPressed()) {
        RecordsCursor = 0;
        PlayMenuSound(MenuCancel);
        StopSoundMem(BgmHandle);
        StopSoundMem(SecondBgmHandle);
        LoadMusicPair(MusicTitle);
        StartMusic(BgmHandle);
        return;  // the page is closed: a confirm on this frame plays nothing over the menu
    }
    if (!ConfirmPressed() || r < 0 || r >= MusicRowCount) return;
    StopSoundMem(SecondBgmHandle);
    StopSoundMem(BgmHandle);
    if (r <= MusicPairLast) {
        LoadMusicPair(r);
        StartMusic(BgmHandle);
    } else {
        LoadMusicSingle(r);
        StartMusic(SecondBgmHandle);
    }
}

void DrawMusicRoom() {
    for (int r = 0; r < MusicRowCount; ++r) {
        if (r == RecordsPageCursor)
            BlendNone();
        else
            BlendAlpha(192);
        DrawFormatString(49, 108 + 20 * r, ColourWhite, "%s", MusicRowText(r));
    }
}

const char* MusicRowText(int r) {
    static std::string rows[MusicRowCount];
    static bool made = false;
    if (!made) {
        for (int k = 0; k < MusicRowCount; ++k) {
            char utf8[96];
            std::snprintf(utf8, sizeof utf8, "%02d　%-7s (%s)", k + 1, MusicRows[k].label, MusicRows[k].tune);
            rows[k] = Utf8ToGbk(utf8);
        }
        made = true;
    }
    return r >= 0 && r < MusicRowCount ? rows[r].c_str() : "";
}
