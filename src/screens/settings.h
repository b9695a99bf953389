// What the settings screen (scene 18) and the key configuration (scene 16) share: the
// cursor both use for their rows, and the wrapping up/down step of that cursor.
#pragma once

#include <cstdint>

// Settings rows 0..5, key rows 0..4. Left as it stands on entry: 0 after the title's
// settings item, 3 after the key configuration's exit.
extern int32_t SettingsCursor;

// Down, then up, on their presses only: one row each, wrapping within 0..rows-1, with the
// select sound.
void StepSettingsCursor(int32_t rows);
