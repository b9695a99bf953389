// The message window's picture: the window sliding in and out, its two lines with their
// shadow, and the speaker's portrait.
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/resources.h"
#include "frame/sheet_slots.h"
#include "messages/message_tables.h"
#include "platform/DxLib.h"
#include "stage/message_window.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"

// Opening runs k from 1 to SlideSteps, and the offset shrinks as (SlideSteps - k)^2 / 16 down to
// 0. Closing grows as k^2 / 16; for example, at k = 8 the offset is 4 pixels.
int MessageWindowSlide() {
    if (MessageWindowOpening != 0) {
        const int k = MessageWindowOpening;
        return (SlideSteps - k) * (SlideSteps - k) / 16;
    }
    if (MessageWindowClosing != 0) return MessageWindowClosing * MessageWindowClosing / 16;
    return 0;
}

void DrawMessageWindow() {
    if (MessageState.MessageOpen != 1) return;
    // Hidden while messages are turned off, unless the window holds the game or the records screen
    // shows it.
    if (MessagesSetting() == 0 && MessageState.EventPause != 1 && SceneId != SceneRecords) return;
    const MessageRecord* rec = CurrentMessageRecord();
    if (rec == nullptr) return;
    const int s = MessageWindowSlide();
    const int window = SheetCell(SheetWin7, 0);

    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    // The window sinks by the slide offset while the portrait moves left by the same amount.
    DrawGraph(0, 426 + s, window, 1);
    if (MessageState.EventPause == 1) {
        // Red while the window holds the game.
        SetDrawBright(255, 128, 128);
        SetDrawBlendMode(DX_BLENDMODE_ALPHA, 96);
        DrawGraph(0, 426 + s, window, 1);
        SetDrawBright(255, 255, 255);
    }
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 128);
    // A half-transparent black copy one pixel down and right is the shadow under the pink text.
    DrawFormatStringToHandle(77, 436 + s, ColourBlack, MessageFont, "%s", rec->line1);
    DrawFormatStringToHandle(77, 456 + s, ColourBlack, MessageFont, "%s", rec->line2);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    DrawFormatStringToHandle(76, 435 + s, ColourPink, MessageFont, "%s", rec->line1);
    DrawFormatStringToHandle(76, 455 + s, ColourPink, MessageFont, "%s", rec->line2);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    DrawGraph(-s, 416, SheetCell(SheetFace, rec->portrait), 1);
}
