// The settings screen (scene 18): bilinear drawing, the music and effect levels (heard at
// once), the way into the key configuration, message windows, and the exit that saves
// "Data\config.sav".
#include "screens/settings.h"

#include <cstdint>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/resources.h"
#include "platform/DxLib.h"
#include "screens/screen_common.h"
#include "screens/screens.h"
#include "frame/sheet_slots.h"
#include "screens/title.h"
#include "stage/effects.h"

// Holds a SettingsRow while on this screen. ConfigScreen steps it before row input, so left and
// right act on the row just moved to.
int32_t SettingsCursor;

namespace {

// The order here is the cursor's row order and the index into RowY. SettingsRowCount, which is 6,
// is the bound StepSettingsCursor wraps at.
enum SettingsRow { RowBilinear = 0, RowMusic, RowEffects, RowKeys, RowMessages, RowExit, SettingsRowCount };

constexpr int32_t LevelMax = 20;
// Through PressedOrRepeated, a level held past 32 frames steps on every third SceneFrame, so a
// full sweep from 0 to 20 takes about 60 frames more.
constexpr int LevelRepeatPeriod = 3;

// 0 becomes 1, anything else 0.
int32_t Toggled(int32_t value) { return value == 0 ? 1 : 0; }

// One step down: below 0 becomes 0. A foreign file's level far outside 0..20 moves by one
// without overflowing.
int32_t LevelLowered(int32_t level) { return level <= 0 ? 0 : level - 1; }
// A level above 20 drops to 20 on a raise, while a lower steps it by one. Example: 25 raised gives
// 20, and 25 lowered gives 24.
int32_t LevelRaised(int32_t level) { return level >= LevelMax ? LevelMax : level + 1; }

// The volume goes straight onto the playing BgmHandle, so the change is heard on the current
// track.
void SetMusicVolume() { ChangeVolumeSoundMem(VolumeOfLevel(SettingsBlock.BgmLevel), BgmHandle); }

// The three menu sounds take the new level first, so the step is heard at it.
void SetMenuSoundVolumes() {
    // Only ids 0 to 2 take the level here; MenuPurchase and the other effects are left as they
    // were.
    for (int id = MenuSelect; id <= MenuCancel; ++id)
        ChangeVolumeSoundMem(VolumeOfLevel(SettingsBlock.SeLevel), SoundEffectHandles[id]);
}

// The select sound plays before the music volume changes, and its volume follows the effect level
// only.
void StepMusic(int32_t level) {
    SettingsBlock.BgmLevel = level;
    PlayMenuSound(MenuSelect);
    SetMusicVolume();
}

void StepEffects(int32_t level) {
    SettingsBlock.SeLevel = level;
    SetMenuSoundVolumes();
    PlayMenuSound(MenuSelect);
}

void TakeRowInput() {
    // Only fresh presses toggle, so a held arrow flips a two-state row once rather than every
    // frame.
    const bool left = Pressed(HoldLeft[0]);
    const bool right = Pressed(HoldRight[0]);
    switch (SettingsCursor) {
        case RowBilinear:
        case RowMessages:
            if (left || right) {
                int32_t& field = SettingsCursor == RowBilinear ? SettingsBlock.Bilinear : SettingsBlock.MessagesOn;
                field = Toggled(field);
                PlayMenuSound(MenuSelect);
            }
            break;
        case RowMusic:
            // Both tests run in one frame. If left and right are pressed together, level 10 goes
            // to 9 and back to 10, with the select sound played twice.
            if (PressedOrRepeated(HoldLeft[0], LevelRepeatPeriod)) StepMusic(LevelLowered(SettingsBlock.BgmLevel));
            if (PressedOrRepeated(HoldRight[0], LevelRepeatPeriod)) StepMusic(LevelRaised(SettingsBlock.BgmLevel));
            break;
        case RowEffects:
            if (PressedOrRepeated(HoldLeft[0], LevelRepeatPeriod)) StepEffects(LevelLowered(SettingsBlock.SeLevel));
            if (PressedOrRepeated(HoldRight[0], LevelRepeatPeriod)) StepEffects(LevelRaised(SettingsBlock.SeLevel));
            break;
        default:
            break;
    }
}

void TakeConfirm() {
    if (!ConfirmPressed()) return;
    if (SettingsCursor == RowKeys) {
        // The cursor goes back to 0 so the key configuration opens on its first row.
        SceneId = SceneKeyConfig;
        SettingsCursor = 0;
        PlayMenuSound(MenuEnter);
    } else if (SettingsCursor == RowExit) {
        SceneId = SceneTitle;
        SettingsCursor = 0;
        PlayMenuSound(MenuEnter);
        // Only the exit row saves. Cancel just moves the cursor to exit, and leaving through the
        // keys row writes nothing here.
        SaveDataFile("Data\\config.sav", 0);
    }
}

void Lit(bool lit) {
    if (lit) {
        BlendNone();
    } else {
        BlendAlpha(96);
    }
}

void DrawLabel(int image, int x, int y, bool lit) {
    Lit(lit);
    DrawSheetRota(SheetFont12, image, x, y, 1.0, 0.0);
}

constexpr int RowY[SettingsRowCount] = {120, 170, 220, 270, 320, 370};

// The level's bar over its track; a foreign level outside 0..20 draws as its bound.
void DrawLevelBar(int32_t level, int y, unsigned int colour, bool selected) {
    // Each level is 7 pixels, so level 20 fills the 140-pixel track from 330 to 470. Example:
    // level 13 draws the bar from 330 to 421.
    const int32_t w = 7 * (level < 0 ? 0 : (level > LevelMax ? LevelMax : level));
    if (selected) {
        BlendNone();
        // When selected, black boxes offset by 2 pixels shadow the track and the bar, and the
        // white track line is drawn over them. The blend mode set here stays in force for the
        // coloured bar and for later draws.
        DrawBox(332, y + 1, 472, y + 3, ColourBlack, 1);
        DrawBox(332, y - 3, 332 + w, y + 7, ColourBlack, 1);
        DrawBox(330, y - 1, 470, y + 1, ColourWhite, 1);
    } else {
        BlendAlpha(96);
    }
    DrawBox(330, y - 5, 330 + w, y + 5, colour, 1);
}

void DrawRows() {
    const int32_t c = SettingsCursor;
    DrawLabel(0, 160, RowY[RowBilinear], c == RowBilinear);
    // Option words are lit by the stored value, not by the cursor, so the current choice shows in
    // full and the other is dimmed.
    DrawLabel(6, 360, RowY[RowBilinear], SettingsBlock.Bilinear == 0);
    DrawLabel(7, 440, RowY[RowBilinear], SettingsBlock.Bilinear == 1);
    DrawLabel(1, 160, RowY[RowMusic], c == RowMusic);
    DrawLevelBar(SettingsBlock.BgmLevel, RowY[RowMusic], ColourGreen, c == RowMusic);
    DrawLabel(2, 160, RowY[RowEffects], c == RowEffects);
    DrawLevelBar(SettingsBlock.SeLevel, RowY[RowEffects], ColourCyan, c == RowEffects);
    DrawLabel(3, 160, RowY[RowKeys], c == RowKeys);
    DrawLabel(8, 360, RowY[RowKeys], c == RowKeys);
    DrawLabel(4, 160, RowY[RowMessages], c == RowMessages);
    DrawLabel(9, 360, RowY[RowMessages], SettingsBlock.MessagesOn == 0);
    DrawLabel(10, 440, RowY[RowMessages], SettingsBlock.MessagesOn == 1);
    DrawLabel(5, 320, RowY[RowExit], c == RowExit);
}

}  // namespace

void StepSettingsCursor(int32_t rows) {
    if (Pressed(HoldDown[0])) {
        // Wrapping with 6 rows: down from 5 goes to 0, and up from 0 goes to 5. Down and up
        // pressed in the same frame leave the cursor where it was.
        SettingsCursor = SettingsCursor + 1 >= rows ? 0 : SettingsCursor + 1;
        PlayMenuSound(MenuSelect);
    }
    if (Pressed(HoldUp[0])) {
        SettingsCursor = SettingsCursor - 1 < 0 ? rows - 1 : SettingsCursor - 1;
        PlayMenuSound(MenuSelect);
    }
}

// Cancel is taken after the cursor step, so it overrides an up or down in the same frame and
// leaves the cursor on exit. Row input on exit does nothing, and a confirm in that same frame then
// saves and leaves.
void ConfigScreen() {
    DrawTitleBackdrop();
    UpdateEffects();
    StepSettingsCursor(SettingsRowCount);
    if (CancelPressed()) {
        SettingsCursor = RowExit;
        PlayMenuSound(MenuCancel);
    }
    TakeRowInput();
    TakeConfirm();
    // The frame that changes scene draws only the backdrop, not the rows.
    if (SceneId == SceneConfig) DrawRows();
}
