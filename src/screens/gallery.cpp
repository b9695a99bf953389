// The records screen's gallery (page 11): ten thumbnails in two rows, the purchase that
// also writes the illustration's three wallpapers, and the full-screen view with its
// white flash in and out (IllustrationFadeTimer).
#include <cstdio>
#include <string>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/resources.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "platform/gbk.h"
#include "screens/records.h"
#include "screens/screen_common.h"
#include "frame/sheet_slots.h"
#include "stage/stage_math.h"

namespace {

// The white flash lasts 30 frames, counted down by FlashStep once per input step, and
// DrawGalleryOverlay maps the count to the white's alpha.
constexpr int FlashFrames = 30;
constexpr int SwapFrame = 15;  // the graph is released, and loaded when opening, at this count
constexpr int RepeatPeriod = 4;
// Index / 5 gives a thumbnail's row and index % 5 its column, both for cursor movement and for
// drawing.
constexpr int RowLength = 5;

struct WallpaperSize {
    int width, height;
};
// ExportWallpapers writes one file per entry, in this order.
constexpr WallpaperSize WallpaperSizes[3] = {{1600, 1200}, {1280, 960}, {1024, 768}};

// The bounds check lets callers pass any cursor value; an index out of range counts as locked.
bool Unlocked(int i) { return i >= 0 && i < IllustrationCount && ProgressBlock.IllustrationUnlocked[i] != 0; }

// True while a flash is heading into the view, from the grid or the bought notice; during a
// closing flash the dialog is DialogView, so this is false.
bool Opening() { return RecordsDialog == DialogNone || RecordsDialog == DialogBought; }

void OpenFlash(int sound) {
    IllustrationFadeTimer = FlashFrames;
    PlayMenuSound(sound);
}

// The caller checks MiraclePoints > 0 first, and i is the cursor already clamped into range.
void BuyIllustration(int i) {
    ProgressBlock.IllustrationUnlocked[i] = 1;
    ProgressBlock.MiraclePoints -= 1;
    RecordsDialog = DialogBought;
    PlayMenuSound(MenuEnter);
    PlayMenuSound(MenuPurchase);
    // The purchase is kept before the long export starts.
    SaveProgress();
    ExportWallpapers(i);
}

// Runs once per step while the timer counts 30 down to 0. At 15, under full white, the old graph
// is released, and the selected picture is loaded only when opening, so a closing flash leaves
// IllustrationGraph at -1. At 0 the dialog flips: DialogView becomes DialogNone, and DialogNone or
// DialogBought becomes DialogView.
void FlashStep() {
    IllustrationFadeTimer -= 1;
    if (IllustrationFadeTimer == SwapFrame) {
        DeleteGraph(IllustrationGraph, 0);
        IllustrationGraph = -1;
        if (Opening()) {
            char path[32];
            std::snprintf(path, sizeof path, "Resource\\w%02d.dat", RecordsPageCursor);
            IllustrationGraph = LoadGraph(path, 0);
        }
    }
    if (IllustrationFadeTimer == 0) RecordsDialog = RecordsDialog == DialogView ? DialogNone : DialogView;
}

// The table index grows by 4 per frame and wraps at 256, so the additive highlight pulses once
// every 64 frames around 162.
int32_t HighlightAlpha() {
    const float cosine = CosTable[(4u * static_cast<uint32_t>(SceneFrame)) & 255u];
    const float swing = static_cast<float>(cosine * 0.00390625f) * -63.0f;
    return 162 - TruncToI32(swing);
}

void DrawWhite(int alpha) {
    BlendAlpha(alpha);
    DrawBox(0, 0, 640, 480, ColourWhite, 1);
}

}  // namespace

// Files are numbered from 1, so illustration 0 reads and writes w01 names. A source that fails to
// load (-1) is skipped, and the other sizes are still written. InitSoftImage afterwards releases
// every soft image the loop loaded.
void ExportWallpapers(int i) {
    const int n = i + 1;
    for (const WallpaperSize& size : WallpaperSizes) {
        char source[64];
        char target[64];
        std::snprintf(source, sizeof source, "Resource\\Wall\\w%02d_%d_%d.dat", n, size.width, size.height);
        std::snprintf(target, sizeof target, "Wallpaper\\w%02d_%d_%d.png", n, size.width, size.height);
        const int image = LoadSoftImage(source);
        if (image != -1) SaveSoftImageToPng(target, image, 0);
    }
    InitSoftImage();
}

// One input step of the gallery. A running flash takes the whole step. Otherwise the cursor moves
// only while no dialog is open, and then confirm and cancel act on the dialog.
void GalleryInput() {
    if (IllustrationFadeTimer > 0) {
        FlashStep();
        return;
    }
    int32_t& i = RecordsPageCursor;
    if (RecordsDialog == DialogNone) {
        if (Pressed(HoldUp[0]) || Pressed(HoldDown[0])) {
            // UP and DOWN both switch rows in the same column: 2 becomes 7 and 7 becomes 2.
            i = i < RowLength ? i + RowLength : i - RowLength;
            PlayMenuSound(MenuSelect);
        }
        if (PressedOrRepeated(HoldRight[0], RepeatPeriod)) {
            // RIGHT wraps within its row: 4 goes to 0 and 9 goes to 5.
            i = i % RowLength == RowLength - 1 ? i - (RowLength - 1) : i + 1;
            PlayMenuSound(MenuSelect);
        }
        if (PressedOrRepeated(HoldLeft[0], RepeatPeriod)) {
            // LEFT wraps the other way: 0 goes to 4 and 5 goes to 9.
            i = i % RowLength == 0 ? i + (RowLength - 1) : i - 1;
            PlayMenuSound(MenuSelect);
        }
    }
    // Any cursor outside 0..IllustrationCount-1 falls back to 0 before it indexes the progress
    // block or names a file.
    if (i < 0 || i >= IllustrationCount) i = 0;

    // One row acts, on the dialog as the step finds it: the question never opens and closes
    // at once, and a purchase shows its notice before any view.
    if (ConfirmPressed()) {
        switch (RecordsDialog) {
            case DialogNone:
                // An unlocked picture opens through the flash; a locked one opens the DialogNo
                // notice instead.
                if (Unlocked(i)) {
                    OpenFlash(MenuEnter);
                } else {
                    RecordsDialog = DialogNo;
                    PlayMenuSound(MenuEnter);
                }
                break;
            case DialogYes:
                // With no points left, the confirm does nothing and the question stays open.
                if (ProgressBlock.MiraclePoints > 0) BuyIllustration(i);
                break;
            case DialogNo:
                RecordsDialog = DialogNone;
                PlayMenuSound(MenuCancel);
                break;
            case DialogBought:
            case DialogView:
                // From the bought notice, the flash opens the new picture; from the view, it
                // closes it.
                OpenFlash(MenuEnter);
                break;
            default:
                break;
        }
    }
    // A flash started by this frame's confirm takes no more input, as every flash frame.
    if (!CancelPressed() || IllustrationFadeTimer > 0) return;
    switch (RecordsDialog) {
        case DialogView:
            OpenFlash(MenuCancel);
            break;
        case DialogYes:
        case DialogNo:
        case DialogBought:
            RecordsDialog = DialogNone;
            PlayMenuSound(MenuCancel);
            break;
        case DialogNone:
            // With no dialog open, cancel leaves the page and hands the cursor back to the records
            // menu's gallery item.
            RecordsCursor = RecordsItemGallery;
            PlayMenuSound(MenuCancel);
            break;
        default:
            break;
    }
}

void DrawGallery() {
    const int selected = RecordsPageCursor;
    // For example, j = 7 sits in column 2, row 1, at (320, 310). Unlocked thumbnails use sheet
    // cell 10 + j and locked ones use cell j.
    for (int j = 0; j < IllustrationCount; ++j) {
        if (j == selected)
            BlendNone();
        else
            BlendAlpha(192);
        DrawSheetRota(SheetWList, Unlocked(j) ? 10 + j : j, 90 + 115 * (j % RowLength), 170 + 140 * (j / RowLength),
                      1.0, 0.0);
    }
    if (selected < 0 || selected >= IllustrationCount) return;
    BlendAdd(HighlightAlpha());
    DrawSheetRota(SheetWList2, 0, 90 + 115 * (selected % RowLength), 170 + 140 * (selected / RowLength), 1.0,
                  0.0);
    BlendNone();
    const char* caption = Unlocked(selected) ? GalleryCaption(selected) : GalleryLockedCaption();
    DrawFormatStringToHandle(57, 390, ColourWhite, MessageFont, "%s", caption);
}

// Timer 30..17 brings the white up at (30 - t) * 255 / 14, so 17 gives 236. Frames 16 and 15 are
// solid white around the swap. Frames 14..1 fade the white out at t * 255 / 15, so 14 gives 238,
// over the picture when opening and over the grid when closing.
void DrawGalleryOverlay() {
    const int32_t t = IllustrationFadeTimer;
    // The open picture shows at rest and during the first frames of a closing flash, before the
    // white covers it.
    if (RecordsDialog == DialogView && (t == 0 || t > 16)) {
        BlendNone();
        DrawGraph(0, 0, IllustrationGraph, 1);
    }
    if (t > 14) {
        DrawWhite(t <= 16 ? 255 : (FlashFrames - t) * 255 / 14);
        return;
    }
    if (t < 1) return;
    if (Opening()) {
        BlendNone();
        DrawGraph(0, 0, IllustrationGraph, 1);
    }
    DrawWhite(t * 255 / 15);
}

// Captions are built and converted to GBK on the first call and never changed afterwards, so the
// returned pointers stay valid. An out-of-range index gets an empty string.
const char* GalleryCaption(int i) {
    static std::string captions[IllustrationCount];
    static bool made = false;
    if (!made) {
        for (int k = 0; k < IllustrationCount; ++k) {
            char utf8[96];
            std::snprintf(utf8, sizeof utf8, "No.%02d　替身插图 (from『Zanthira』)", k + 1);
            captions[k] = Utf8ToGbk(utf8);
        }
        made = true;
    }
    return i >= 0 && i < IllustrationCount ? captions[i].c_str() : "";
}

// The text is converted once, on the first call, and the same pointer is returned every time.
const char* GalleryLockedCaption() {
    static const std::string text = Utf8ToGbk("-- 这张插图未开放 --");
    return text.c_str();
}
