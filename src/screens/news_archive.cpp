// The records screen's news archive (page 12): the 200 archived items, twenty to a page,
// read ones by headline and reopened in the message window, with the read counter.
#include <string>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "messages/message_tables.h"
#include "platform/DxLib.h"
#include "platform/gbk.h"
#include "screens/records.h"
#include "screens/screen_common.h"
#include "stage/hud_draw.h"
#include "stage/message_window.h"

namespace {

constexpr int RowsPerPage = 20;
constexpr int RepeatPeriod = 4;
constexpr int CounterSeparatorGlyph = 59;

const std::string& UnreadFormat() {
    static const std::string format = Utf8ToGbk("No.%03d ---- 未订阅新闻 ----");
    return format;
}

bool Read(int e) { return e >= 0 && e < NewsArchiveCount && ProgressBlock.NewsRead[e] != 0; }

}  // namespace

void NewsArchiveInput() {
    // An open article holds the page: it advances on confirm and closes after its last record.
    if (MessageState.MessageOpen != 0) {
        UpdateMessageWindow();
        return;
    }
    int32_t& e = RecordsPageCursor;
    if (PressedOrRepeated(HoldLeft[0], RepeatPeriod)) {
        e = e - RowsPerPage < 0 ? e + NewsArchiveCount - RowsPerPage : e - RowsPerPage;
        PlayMenuSound(MenuSelect);
    } else if (PressedOrRepeated(HoldRight[0], RepeatPeriod)) {
        e = (e + RowsPerPage) % NewsArchiveCount;
        PlayMenuSound(MenuSelect);
    }
    if (PressedOrRepeated(HoldDown[0], RepeatPeriod)) {
        e = e >= NewsArchiveCount - 1 ? 0 : e + 1;
        PlayMenuSound(MenuSelect);
    }
    if (PressedOrRepeated(HoldUp[0], RepeatPeriod)) {
        e = e <= 0 ? NewsArchiveCount - 1 : e - 1;
        PlayMenuSound(MenuSelect);
    }
    if (ConfirmPressed() && Read(e)) {
        // Refused with message windows off; the enter sound plays all the same.
        TriggerMessage(4, static_cast<uint8_t>(e));
        PlayMenuSound(MenuEnter);
    }
    if (CancelPressed()) {
        RecordsCursor = 0;
        PlayMenuSound(MenuCancel);
    }
}

void DrawNewsArchive() {
    int read = 0;
    for (int e = 0; e < NewsArchiveCount; ++e) read += Read(e);
    BlendNone();
    DrawNumber(220, 81, static_cast<uint32_t>(read), 2, 2, 0);
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    DrawGlyphRota(CounterSeparatorGlyph, 231, 81, 0.75);
    DrawNumber(264, 81, NewsArchiveCount, 2, 2, 0);

    const int selected = RecordsPageCursor;
    const int first = selected / RowsPerPage * RowsPerPage;
    char line[64];
    for (int k = 0; k < RowsPerPage; ++k) {
        const int e = first + k;
        if (e == selected)
            BlendNone();
        else
            BlendAlpha(64);
        const int y = 96 + 16 * k;
        if (Read(e)) {
            FormatNewsListLine(line, e);
            DrawFormatString(49, y, ColourWhite, "%s", line);
        } else {
            DrawFormatString(49, y, ColourWhite, UnreadFormat().c_str(), e + 1);
        }
    }
    DrawMessageWindow();
}
