// The replay list: the replays the title's scan found, ten to a page, and the start of a
// chosen one's playback after a 31-frame fade to white.
#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/resources.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "screens/list_screens.h"
#include "screens/screen_common.h"
#include "screens/screens.h"
#include "frame/sheet_slots.h"
#include "screens/title.h"
#include "stage/stage.h"
#include "stage/stage_math.h"

int32_t ReplayListCursor;
int32_t ReplayListPage;
int32_t ReplayStartCountdown;

namespace {

constexpr int32_t StartCountdown = 32;
constexpr uint32_t GlyphEnd = 73;
constexpr uint32_t GlyphUnset = 99;
constexpr int32_t NameWord[4] = {39, 26, 38, 30};
constexpr int32_t MapWord[3] = {38, 26, 41};

int32_t LastPage() { return (ReplayListCount - 1) / ReplayListPageRows; }

// One past the last row of the page shown.
int32_t PageEnd(int32_t lastPage) {
    const int32_t first = ReplayListPageRows * ReplayListPage;
    return ReplayListPage == lastPage ? ReplayListCount : first + ReplayListPageRows;
}

void TurnPage(int32_t page, int32_t slide) {
    ReplayListPage = page;
    ReplayListCursor = ReplayListPageRows * page;
    PageSlide = slide;
    PlayMenuSound(MenuSelect);
}

void TakeInput(int32_t lastPage) {
    if (lastPage > 0 && Pressed(HoldRight[0]))
        TurnPage(ReplayListPage + 1 > lastPage ? 0 : ReplayListPage + 1, SlideStart);
    if (lastPage > 0 && Pressed(HoldLeft[0]))
        TurnPage(ReplayListPage - 1 < 0 ? lastPage : ReplayListPage - 1, -SlideStart);
    // The cursor wraps within the page shown, never onto the next one.
    const int32_t first = ReplayListPageRows * ReplayListPage;
    if (Pressed(HoldDown[0])) {
        if (++ReplayListCursor >= PageEnd(lastPage)) ReplayListCursor = first;
        PlayMenuSound(MenuSelect);
    }
    if (Pressed(HoldUp[0])) {
        if (--ReplayListCursor < first) ReplayListCursor = PageEnd(lastPage) - 1;
        PlayMenuSound(MenuSelect);
    }
    if (CancelPressed()) {
        // A confirm on the same frame goes with the screen: nothing is left to start by
        // itself on the next visit.
        SceneId = SceneTitle;  // SceneFrame runs on: the title keeps its menu item
        ReplayListCursor = 0;
        ReplayListPage = 0;
        PlayMenuSound(MenuCancel);
    } else if (ConfirmPressed()) {
        if (ReplayListCount > 0) {
            ReplayStartCountdown = StartCountdown;
            PlayMenuSound(MenuEnter);
        } else {
            PlayMenuSound(MenuCancel);
        }
    }
}

void StartPlayback() {
    SceneId = SceneStage;
    SceneFrame = 0;
    ReplayListPage = 0;
    ReplayMode = ReplayPlayback;
    BeginReplay(&ReplayMode, ReplayListFileName[ReplayListCursor]);
    LoadGameResources(1);  // after BeginReplay, so the recording's own stage is loaded
    ReplayListCursor = 0;
}

void DrawHeader(int32_t o) {
    BlendNone();
    SetHeaderPulse();
    for (int i = 0; i < 4; ++i) DrawGlyph(NameWord[i], 175 + 14 * i + o, 86);
    DrawSheetRota(SheetFont01, 2, 335 + o, 100, 1.0, 0.0);
    for (int i = 0; i < 3; ++i) DrawGlyph(MapWord[i], 423 + 14 * i + o, 86);
}

void DrawArrows(int32_t o) {
    const float s = SinTable[(3 * SceneFrame % 128 + 128) % 128];
    const float swing = MulConst(MulConst(s, 0.00390625), 12.0);
    if (o > 0) BlendAlpha(64);
    DrawSheetRota(SheetCsl, 0, TruncToI32(Single(140.0 - swing)), 240, 1.0, 0.0);
    BlendNone();
    if (o < 0) BlendAlpha(64);
    DrawSheetRota(SheetCsl, 1, TruncToI32(Single(500.0 + swing)), 240, 1.0, 0.0);
    BlendNone();
}

void DrawRows(int32_t o) {
    for (int32_t r = 0; r < ReplayListPageRows; ++r) {
        const int32_t k = ReplayListPageRows * ReplayListPage + r;
        if (k >= ReplayListCount) break;
        const int32_t y = 125 + 26 * r;
        if (k == ReplayListCursor)
            BlendNone();
        else
            BlendAlpha(96);
        // A first glyph left unset keeps the row blank, though it can still be played.
        const uint32_t* name = ReplayListNameGlyphs[k];
        if (name[0] == GlyphUnset) continue;
        for (int j = 0; j < 3; ++j)
            if (name[j] < GlyphEnd) DrawGlyph(static_cast<int>(name[j]), 180 + o + 16 * j, y);
        DrawNumber(static_cast<float>(364 + o), static_cast<float>(y), static_cast<uint32_t>(ReplayListScore[k]), 6, 0, 0);
        DrawNumber(static_cast<float>(380 + o), static_cast<float>(y), 0, 0, 0, 0);
        DrawNumber(static_cast<float>(437 + o), static_cast<float>(y), static_cast<uint32_t>(ReplayListStage[k]), 0, 4, 0);
    }
    BlendNone();
}

void DrawWhiteFade() {
    const int32_t c = ReplayStartCountdown;
    SetDrawBlendMode(DX_BLENDMODE_ADD, c < 3 ? 255 : (30 - c) * 255 / 30);
    DrawBox(0, 0, 640, 480, ColourWhite, 1);
}

}  // namespace

void ReplayListScene() {
    DrawTitleBackdrop();
    UpdateEffects();
    const int32_t lastPage = LastPage();
    if (ReplayStartCountdown == 0) TakeInput(lastPage);
    if (ReplayStartCountdown > 0 && --ReplayStartCountdown == 0) StartPlayback();
    const int32_t o = lastPage > 0 ? SlideOffset(PageSlide) : 0;

    DrawHeader(o);
    SetDrawBright(255, 255, 225);  // the arrows, rows and fade are slightly yellow
    if (lastPage > 0) DrawArrows(o);
    if (SceneId == SceneReplayList) DrawRows(o);
    if (ReplayStartCountdown > 0 || IsInGame()) DrawWhiteFade();
    SetDrawBright(255, 255, 255);

    PageSlide = StepSlideTowardZero(PageSlide);
    if (SceneId != SceneReplayList) PageSlide = 0;
}
