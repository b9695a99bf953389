// The logo the program opens on: a fade in and out on black, skippable by a press.
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "platform/DxLib.h"
#include "screens/screen_common.h"
#include "screens/screens.h"
#include "frame/sheet_slots.h"

void LogoScene() {
    BlendNone();
    if (SceneFrame == 450) {
        SceneId = SceneTitle;
        SceneFrame = 0;
        ScreenCaptureRequest = 1;
    } else if (SceneFrame >= 21 && SceneFrame <= 349 && Pressed(HoldAttack[0])) {
        SceneFrame = 350;  // straight into the fade-out
    }
    const int32_t t = SceneFrame;
    DrawBox(0, 0, 640, 480, ColourBlack, 1);
    BlendAlpha(t < 350 ? 4 * t - 20 : 1655 - 4 * t);
    DrawSheetRota(SheetCLogo2, 0, 320, 260, 1.0, 0.0);
    DrawSheetRota(SheetCLogo, 0, 320, 225, 1.0, 0.0);
}
