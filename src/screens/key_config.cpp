// The key configuration (scene 16): a held button goes to the selected action, the action
// that had it taking the old one; the exit row saves "Data\key.inf" and goes back to the
// settings screen.
#include <cstdint>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "platform/DxLib.h"
#include "screens/screen_common.h"
#include "screens/screens.h"
#include "screens/settings.h"
#include "frame/sheet_slots.h"
#include "screens/title.h"
#include "stage/effects.h"

namespace {

constexpr int32_t KeyRowCount = 5;
constexpr int32_t ExitRow = 4;
constexpr int32_t SettingsKeysRow = 3;

// Buttons 1..8 can be taken; directions and button 9 up never are.
constexpr uint32_t FirstButton = 0x10;
constexpr uint32_t LastCapturedButton = 0x800;
constexpr int ShownButtons = 9;  // 0x1000 is shown when a file holds it

struct KeyRow {
    int y;
    int letterCount;
    int letters[6];  // glyph cells
};
constexpr KeyRow KeyRows[KeyRowCount] = {
    {160, 6, {26, 45, 45, 26, 28, 36}},  // ATTACK
    {200, 4, {35, 46, 38, 41}},          // JUMP
    {240, 5, {40, 43, 29, 30, 43}},      // ORDER
    {280, 4, {45, 30, 49, 45}},          // TEXT
    {340, 4, {30, 49, 34, 45}},          // EXIT
};

// Each held button in ascending order goes to action `a`; an action that had it takes a's
// old mask. The fifth mask is no part of the exchange.
void CaptureHeldButtons(int a, uint32_t held) {
    for (uint32_t b = FirstButton; b <= LastCapturedButton; b <<= 1) {
        if ((held & b) == 0) continue;
        for (int i = KeyAttack; i <= KeyText; ++i)
            if (i != a && KeyMasks.Mask[i] == b) KeyMasks.Mask[i] = KeyMasks.Mask[a];
        KeyMasks.Mask[a] = b;
    }
}

// The number shown for a mask: 1..9, or `fallback` for anything else.
int ButtonNumber(uint32_t mask, int fallback) {
    for (int n = 1; n <= ShownButtons; ++n)
        if (mask == FirstButton << (n - 1)) return n;
    return fallback;
}

void DrawRows() {
    BlendNone();
    DrawSheetRota(SheetFont12, 3, 240, 120, 1.0, 0.0);
    int shown = 1;  // a mask of no button repeats the row above; ATTACK's shows 1
    for (int row = 0; row < KeyRowCount; ++row) {
        if (row == SettingsCursor) {
            BlendNone();
        } else {
            BlendAlpha(96);
        }
        const KeyRow& r = KeyRows[row];
        const int x0 = row == ExitRow ? 285 : 240;
        for (int i = 0; i < r.letterCount; ++i) DrawGlyph(r.letters[i], x0 + 14 * i, r.y);
        if (row == ExitRow) continue;
        shown = ButtonNumber(KeyMasks.Mask[row], shown);
        DrawGlyph(shown, 375, r.y);
    }
}

}  // namespace

void KeyConfigScreen() {
    DrawTitleBackdrop();
    UpdateEffects();
    StepSettingsCursor(KeyRowCount);
    const uint32_t held = static_cast<uint32_t>(GetJoypadInputState(DX_INPUT_KEY_PAD1));
    if (SettingsCursor >= KeyAttack && SettingsCursor <= KeyText) CaptureHeldButtons(SettingsCursor, held);
    if (SettingsCursor == ExitRow && ConfirmPressed()) {
        SceneId = SceneConfig;
        SettingsCursor = SettingsKeysRow;
        PlayMenuSound(MenuCancel);
        SaveDataFile("Data\\key.inf", 1);
    }
    DrawRows();
}
