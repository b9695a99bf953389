// The records screen (scene 20): the menu of eight items, the purchase question, the three
// play options, the miracle list and the header with the play time and the points. The
// gallery, the news archive and the music room live in their own files.
#include "screens/records.h"

#include <string>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/miracles.h"
#include "platform/DxLib.h"
#include "platform/gbk.h"
#include "screens/screen_common.h"
#include "screens/screens.h"
#include "frame/sheet_slots.h"
#include "stage/effects.h"
#include "stage/hud_draw.h"

// Holds a menu item 0..7 while the menu shows, or a page number 10..13 once OpenPage has run;
// RecordsScreen tells the two apart by comparing it with RecordsMiracles.
int32_t RecordsCursor;
// Row on the open page; the miracle list reads it as 0..19, left column 0..9 and right column
// 10..19, and OpenPage puts it back to 0.
int32_t RecordsPageCursor;
// Takes the RecordsDialogState values; menu movement and leaving by cancel only run while it is
// DialogNone.
int32_t RecordsDialog;
int32_t IllustrationFadeTimer;

// Starts the screen from a known state, with no question left open.
void ClearRecordsState() {
    RecordsCursor = 0;
    RecordsPageCursor = 0;
    RecordsDialog = DialogNone;
    IllustrationFadeTimer = 0;
}

void SaveProgress() { SaveDataFile("Data\\data.sav", 4); }

namespace {

constexpr int MenuItemCount = 8;
constexpr int RepeatPeriod = 4;
constexpr int DimAlpha = 64;
constexpr int MenuLabelX = 140;
// Centres of items 0..7, 35 apart, with the last item set 50 below the one before it.
constexpr int MenuCentreY[MenuItemCount] = {110, 145, 180, 215, 250, 285, 320, 370};

// "font20" images.
enum Label { QuestionLeft = 0, QuestionRight = 1, FirstItemLabel = 2, NotBought = 10, On = 11, Off = 12, Yes = 13,
             // Item labels follow on from FirstItemLabel, so item n uses image 2 + n; the open
             // pages reuse the labels of items 0..3 as their titles.
             No = 14, PointsLabel = 15, PlayTimeLabel = 16 };
constexpr int TimeSeparatorGlyph = 72;

// Converted to GBK on the first call only and kept in a function static, so the c_str pointers
// taken each frame stay valid.
const std::string& LockedMiracleText() {
    static const std::string text = Utf8ToGbk("---- 仍未显现的奇迹 ----");
    return text;
}

// Used as the printf-style format, so the miracle name is passed through its %s.
const std::string& MiracleNameFormat() {
    static const std::string format = Utf8ToGbk("「%s」");
    return format;
}

// Maps menu items 4, 5 and 6 to their option bytes: 0 not bought, 1 on, 2 off. Any other item has
// no byte and gets nullptr.
uint8_t* OptionOf(int item) {
    switch (item) {
        case 4: return &ProgressBlock.OptionA;
        case 5: return &ProgressBlock.OptionB;
        case 6: return &ProgressBlock.OptionC;
        default: return nullptr;
    }
}

// Items 2 and 3 use their own bought flags, and items 4..6 count as bought once their byte is
// nonzero; items 0, 1 and 7 come out false.
bool ItemBought(int item) {
    if (item == RecordsItemNews) return ProgressBlock.NewsArchiveBought != 0;
    if (item == RecordsItemMusic) return ProgressBlock.MusicRoomBought != 0;
    const uint8_t* option = OptionOf(item);
    return option != nullptr && *option != 0;
}

// Saving here also keeps the on/off toggles, which are not saved at the moment they change.
void LeaveRecords(int sound) {
    SceneId = SceneTitle;
    RecordsCursor = 0;
    PlayMenuSound(sound);
    SaveProgress();
}

// Setting the cursor to a page number (10..13) makes the next frame run that page's input and
// drawing in place of the menu's.
void OpenPage(int page) {
    PlayMenuSound(MenuEnter);
    RecordsCursor = page;
    RecordsPageCursor = 0;
}

// The question of items 2..6: one row acts, chosen on the dialog as the step finds it, so
// a frame never opens and answers the question, nor buys and opens the page at once.
void PurchaseQuestion(int item) {
    // Read once so every branch below sees the same press.
    const bool confirm = ConfirmPressed();
    // A confirm with no question open only opens it, at No, and returns; an answer needs a later
    // frame.
    if (RecordsDialog == DialogNone) {
        if (confirm) {
            RecordsDialog = DialogNo;
            PlayMenuSound(MenuEnter);
        }
        return;
    }
    // The bought notice and the gallery's view are not this question's states and are left alone.
    if (RecordsDialog != DialogYes && RecordsDialog != DialogNo) return;
    if (confirm && RecordsDialog == DialogYes) {
        // Yes with nothing to spend stays open and silent.
        if (ProgressBlock.MiraclePoints <= 0) return;
        // One point per purchase: with 3 points the count goes to 2 and the item becomes bought.
        ProgressBlock.MiraclePoints -= 1;
        if (item == RecordsItemNews) ProgressBlock.NewsArchiveBought = 1;
        if (item == RecordsItemMusic) ProgressBlock.MusicRoomBought = 1;
        // Options start off after a purchase, shown as OFF lit beside a dimmed ON.
        if (uint8_t* option = OptionOf(item)) *option = 2;  // bought, off
        RecordsDialog = DialogNone;
        PlayMenuSound(MenuEnter);
        PlayMenuSound(MenuPurchase);
        SaveProgress();
        return;
    }
    // Cancel leaves the question from either answer without spending.
    if ((confirm && RecordsDialog == DialogNo) || CancelPressed()) {
        RecordsDialog = DialogNone;
        PlayMenuSound(MenuCancel);
    }
}

// Items 0 and 1 open their pages at once; 2 and 3 ask first and open once bought; 4..6 ask first
// and then flip with left or right. Item 7 is handled by RecordsScreen, and any other value does
// nothing.
void MenuDispatch(int item) {
    switch (item) {
        case RecordsItemMiracles:
            if (ConfirmPressed()) OpenPage(RecordsMiracles);
            return;
        case RecordsItemGallery:
            if (ConfirmPressed()) OpenPage(RecordsGallery);
            return;
        case RecordsItemNews:
        case RecordsItemMusic:
            if (!ItemBought(item)) {
                PurchaseQuestion(item);
            } else if (ConfirmPressed()) {
                OpenPage(item == RecordsItemNews ? RecordsNews : RecordsMusic);
            }
            return;
        case 4:
        case 5:
        case 6:
            if (!ItemBought(item)) {
                PurchaseQuestion(item);
            } else if (Pressed(HoldLeft[0]) || Pressed(HoldRight[0])) {
                uint8_t* option = OptionOf(item);
                *option = *option == 1 ? 2 : 1;
                PlayMenuSound(MenuSelect);
            }
            return;
        default:
            return;
    }
}

// Two columns of ten: left and right cross over, up and down wrap inside the column.
void MiracleListInput() {
    int32_t& s = RecordsPageCursor;
    if (Pressed(HoldLeft[0]) || Pressed(HoldRight[0])) {
        // Moves to the same row of the other column, e.g. 3 becomes 13 and 13 becomes 3.
        s = s < 10 ? s + 10 : s - 10;
        PlayMenuSound(MenuSelect);
    }
    if (PressedOrRepeated(HoldDown[0], RepeatPeriod)) {
        // Row 9 wraps to 0 and 19 to 10, so the cursor stays in its column.
        s = s % 10 == 9 ? s - 9 : s + 1;
        PlayMenuSound(MenuSelect);
    }
    if (PressedOrRepeated(HoldUp[0], RepeatPeriod)) {
        // Row 0 wraps to 9 and 10 to 19.
        s = s % 10 == 0 ? s + 9 : s - 1;
        PlayMenuSound(MenuSelect);
    }
    if (CancelPressed()) {
        // Returns to the menu with item 0 selected; the page cursor is left as it is until the
        // next OpenPage.
        RecordsCursor = 0;
        PlayMenuSound(MenuCancel);
    }
}

// Out-of-range ids count as locked, so the flags are only read for 0..MiracleCount-1.
bool MiracleUnlocked(int id) { return id >= 0 && id < MiracleCount && ProgressBlock.MiracleFlags[id] != 0; }

// Lays the list out in two columns, entry i at x = 49 + 300 * (i / 10), y = 118 + 24 * (i % 10):
// entry 13 lands at (349, 190). Only the selected entry is at full alpha.
void DrawMiracleList() {
    const int selected = RecordsPageCursor;
    char text[MiracleNameField];
    for (int i = 0; i < MiracleCount; ++i) {
        if (i == selected)
            BlendNone();
        else
            BlendAlpha(DimAlpha);
        const char* shown = LockedMiracleText().c_str();
        if (MiracleUnlocked(i)) {
            MiracleName(text, i);
            shown = text;
        }
        DrawFormatString(49 + 300 * (i / 10), 118 + 24 * (i % 10), ColourWhite, "%s", shown);
    }
    // With the cursor outside the list, only the list is drawn.
    if (selected < 0 || selected >= MiracleCount) return;
    BlendNone();
    const char* name = LockedMiracleText().c_str();
    if (MiracleUnlocked(selected)) {
        MiracleName(text, selected);
        name = text;
    }
    // The selected entry's name, or the locked text, inside the format's brackets at y 390, with
    // its condition below at y 410.
    DrawFormatStringToHandle(37, 390, ColourPink, MessageFont, MiracleNameFormat().c_str(), name);
    // The later conditions stay hidden until miracle 7 is found.
    char condition[MiracleConditionField];
    const char* shown = LockedMiracleText().c_str();
    // An entry's own unlock also reveals its condition, even one past MiracleLastStageClear.
    if (selected <= MiracleLastStageClear || MiracleUnlocked(MiracleLastStageClear) || MiracleUnlocked(selected)) {
        MiracleCondition(condition, selected);
        shown = condition;
    }
    DrawFormatStringToHandle(75, 410, ColourWhite, MessageFont, "%s", shown);
}

// Each label sits at x 140; the state column is at x 320, with OFF at 370 for the options. Items
// 0, 1 and 7 draw only their label.
void DrawMenu() {
    for (int item = 0; item < MenuItemCount; ++item) {
        const int y = MenuCentreY[item];
        if (item == RecordsCursor)
            BlendNone();
        else
            BlendAlpha(DimAlpha);
        DrawSheetRota(SheetFont20, FirstItemLabel + item, MenuLabelX, y, 1.0, 0.0);
        if (item == RecordsItemNews || item == RecordsItemMusic) {
            if (!ItemBought(item)) {
                // The not-bought mark stays dimmed even on the selected row.
                BlendAlpha(DimAlpha);
                DrawSheetRota(SheetFont20, NotBought, 320, y, 1.0, 0.0);
            }
            // A bought news archive or music room shows no state beside its label.
            continue;
        }
        const uint8_t* option = OptionOf(item);
        if (option == nullptr) continue;
        switch (*option) {
            case 0:
                BlendAlpha(DimAlpha);
                DrawSheetRota(SheetFont20, NotBought, 320, y, 1.0, 0.0);
                break;
            case 1:
                BlendNone();
                DrawSheetRota(SheetFont20, On, 320, y, 1.0, 0.0);
                BlendAlpha(DimAlpha);
                DrawSheetRota(SheetFont20, Off, 370, y, 1.0, 0.0);
                break;
            case 2:
                BlendAlpha(DimAlpha);
                DrawSheetRota(SheetFont20, On, 320, y, 1.0, 0.0);
                BlendNone();
                DrawSheetRota(SheetFont20, Off, 370, y, 1.0, 0.0);
                break;
            default:
                break;  // a foreign value shows no state
        }
    }
}

// A dark band from y 185 to 295 with white edges above and below it; DialogBought shows one notice
// image in place of the question.
void DrawQuestionBand() {
    BlendAlpha(96);
    DrawBox(0, 185, 640, 295, ColourBlack, 1);
    DrawBox(0, 180, 640, 185, ColourWhite, 1);
    DrawBox(0, 295, 640, 300, ColourWhite, 1);
    BlendNone();
    if (RecordsDialog == DialogBought) {
        DrawSheetRota(SheetFont21, 0, 320, 240, 1.0, 0.0);
        return;
    }
    DrawSheetRota(SheetFont20, QuestionLeft, 267, 220, 1.0, 0.0);
    DrawSheetRota(SheetFont20, QuestionRight, 421, 220, 1.0, 0.0);
    // The chosen answer is at full alpha, the other dimmed.
    if (RecordsDialog == DialogYes)
        BlendNone();
    else
        BlendAlpha(DimAlpha);
    DrawSheetRota(SheetFont20, Yes, 334, 260, 1.0, 0.0);
    if (RecordsDialog == DialogNo)
        BlendNone();
    else
        BlendAlpha(DimAlpha);
    DrawSheetRota(SheetFont20, No, 414, 260, 1.0, 0.0);
}

void DrawHeader() {
    BlendNone();
    // At 60 frames a second, 225000 frames give 225000 / 216000 = 1 hour, (225000 / 3600) % 60 = 2
    // minutes and (225000 / 60) % 60 = 30 seconds, shown as 1:02:30.
    const uint32_t frames = ProgressBlock.PlayFrames;
    DrawSheetRota(SheetFont20, PlayTimeLabel, 482, 42, 1.0, 0.0);
    DrawNumber(595, 41, (frames / 60) % 60, 1, 2, 0);
    DrawNumber(559, 41, (frames / 3600) % 60, 1, 2, 0);
    DrawNumber(523, 41, frames / 216000, 1, 2, 0);
    // The 0.75-scaled separators are drawn with nearest-neighbour sampling.
    SetDrawMode(DX_DRAWMODE_NEAREST);
    DrawGlyphRota(TimeSeparatorGlyph, 536, 40, 0.75);
    DrawGlyphRota(TimeSeparatorGlyph, 571, 40, 0.75);
    DrawSheetRota(SheetFont20, PointsLabel, 575, 66, 1.0, 0.0);
    // A negative count shows as a large one, capped by the digits.
    DrawNumber(595, 65, static_cast<uint32_t>(ProgressBlock.MiraclePoints), 1, 2, 0);
}

}  // namespace

// One frame of the screen: background and effects, menu movement, the answer toggle, the input of
// the page or menu item, the exit check, then the drawing with the question band, the header and
// the gallery overlay on top.
void RecordsScreen() {
    BlendNone();
    DrawSheetGraph(SheetBack2, 0, 0, 0);
    DrawSheetGraph(SheetBack2, 1, 320, 0);
    UpdateEffects();

    bool left = false;
    // Menu movement needs the menu on screen and no question open, so the cursor cannot leave an
    // item while its question waits.
    if (RecordsCursor < RecordsMiracles) {
        if (RecordsDialog == DialogNone) {
            if (PressedOrRepeated(HoldDown[0], RepeatPeriod)) {
                // Down from 7 wraps to 0, up from 0 wraps to 7.
                RecordsCursor = RecordsCursor >= MenuItemCount - 1 ? 0 : RecordsCursor + 1;
                PlayMenuSound(MenuSelect);
            }
            if (PressedOrRepeated(HoldUp[0], RepeatPeriod)) {
                RecordsCursor = RecordsCursor <= 0 ? MenuItemCount - 1 : RecordsCursor - 1;
                PlayMenuSound(MenuSelect);
            }
            if (CancelPressed()) {
                LeaveRecords(MenuCancel);
                left = true;
            }
        }
    }
    // Left or right swaps Yes and No while the question is open, whatever the cursor.
    if ((RecordsDialog == DialogYes || RecordsDialog == DialogNo) && (Pressed(HoldLeft[0]) || Pressed(HoldRight[0]))) {
        RecordsDialog = RecordsDialog == DialogYes ? DialogNo : DialogYes;
        PlayMenuSound(MenuSelect);
    }

    // A frame that left the screen only draws: a confirm on it must not open a page.
    if (!left) {
        // Taken before the step runs so the exit test below can require item 7 both before and
        // after it.
        const int32_t cursor = RecordsCursor;
        switch (cursor) {
            case RecordsMiracles: MiracleListInput(); break;
            case RecordsGallery: GalleryInput(); break;
            case RecordsNews: NewsArchiveInput(); break;
            case RecordsMusic: MusicRoomInput(); break;
            default: MenuDispatch(cursor); break;
        }
        // Leaves only when item 7 was selected and the dispatch left it there.
        if (cursor == RecordsItemExit && RecordsCursor == RecordsItemExit && ConfirmPressed())
            LeaveRecords(MenuEnter);
    }

    if (RecordsCursor < RecordsMiracles) {
        DrawMenu();
    } else {
        BlendNone();
        // Page titles reuse the menu labels: page 11 draws image 2 + 11 - 10 = 3, the label of
        // item 1.
        DrawSheetGraph(SheetFont20, FirstItemLabel + RecordsCursor - RecordsMiracles, 36, 70);
        switch (RecordsCursor) {
            case RecordsMiracles: DrawMiracleList(); break;
            case RecordsGallery: DrawGallery(); break;
            case RecordsNews: DrawNewsArchive(); break;
            case RecordsMusic: DrawMusicRoom(); break;
            default: break;
        }
    }
    // The band covers the menu or page and sits under the header and the gallery overlay.
    if (RecordsDialog == DialogYes || RecordsDialog == DialogNo || RecordsDialog == DialogBought) DrawQuestionBand();
    DrawHeader();
    if (RecordsCursor == RecordsGallery) DrawGalleryOverlay();
}
