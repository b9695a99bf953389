// The picture after a failed run: it waits for a fresh press, fades out, then the title.
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/resources.h"
#include "platform/DxLib.h"
#include "screens/screen_common.h"
#include "screens/screens.h"
#include "frame/sheet_slots.h"

void EndingPictureScene() {
    BlendNone();
    DrawBox(0, 0, 640, 480, ColourBlack, 1);
    const int32_t t = SceneFrame;
    if (t <= 1) {
        // Waiting: the loop's step brings the clock back to 1. A button still held from the
        // results is no press.
        SceneFrame = 0;
        if (Pressed(HoldAttack[0])) {
            SceneFrame = 10;
            BlendAlpha((70 - 10) * 255 / 60);
        }
        DrawSheetGraph(SheetEd, 0, 0, 0);
    } else if (t == 100) {
        SceneId = SceneTitle;
        SceneFrame = 0;
        ScreenCaptureRequest = 1;
        LoadGameResources(1);
    } else if (t < 70) {
        BlendAlpha((70 - t) * 255 / 60);
        DrawSheetGraph(SheetEd, 0, 0, 0);
    }
}
