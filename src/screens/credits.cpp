// The credits after the last stage: background, three title cards, twelve lines sliding
// in one after another, white fades at both ends; ATTACK held runs them four times faster.
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/resources.h"
#include "platform/DxLib.h"
#include "screens/screen_common.h"
#include "screens/screens.h"
#include "frame/sheet_slots.h"

namespace {

constexpr int32_t CreditsLength = 4000;
constexpr int32_t FirstLineTime = 966;
constexpr int32_t LineSpacing = 240;
constexpr int LineCount = 12;

// Card k's window: fade in after `start`, fade out before `end` (none for the last card).
struct CardWindow {
    int32_t start;
    int32_t end;
};
constexpr CardWindow CardWindows[3] = {{150, 500}, {500, 950}, {950, -1}};

void DrawCard(int card, int32_t t) {
    const CardWindow w = CardWindows[card];
    if (t <= w.start) return;
    if (t < w.start + 16) {
        BlendAlpha((t - w.start) * 255 / 16);
    } else if (w.end < 0 || t < w.end - 16) {
        BlendNone();
    } else if (t < w.end) {
        BlendAlpha((w.end - t) * 255 / 16);
    } else {
        return;
    }
    DrawSheetRota(SheetXx2, card, 320, 200, 1.0, 0.0);
}

void DrawLine(int line, int32_t t) {
    const int32_t t0 = FirstLineTime + LineSpacing * line;
    if (t > t0 + 240) return;
    int32_t x = 220;
    if (t < t0) {
        // Far ahead of its time the alpha clamps to 0: drawn, but not visible.
        BlendAlpha((t - t0 + 16) * 255 / 16);
        x = 220 + (t0 - t) * (t0 - t);
    } else if (t < t0 + 224) {
        BlendNone();
    } else {
        BlendAlpha((t0 + 240 - t) * 255 / 16);
    }
    DrawSheetRota(SheetXx3, line, x, 450, 1.0, 0.0);
}

}  // namespace

void CreditsScene() {
    BlendNone();
    DrawBox(0, 0, 640, 480, ColourBlack, 1);
    if (SceneFrame == 1) PlaySoundMem(BgmHandle, DX_PLAYTYPE_BACK, 1);
    if (HoldAttack[0] >= 1) SceneFrame += 3;
    const int32_t t = SceneFrame;
    if (t >= CreditsLength) {
        SceneId = SceneTitle;
        SceneFrame = 0;
        ScreenCaptureRequest = 1;
        LoadGameResources(1);
        return;
    }
    BlendNone();
    DrawSheetGraph(SheetXx, 0, 0, 0);
    if (t < 60) {
        BlendAlpha((60 - t) * 255 / 60);
        DrawBox(0, 0, 640, 480, ColourWhite, 1);
    }
    for (int card = 0; card < 3; ++card) DrawCard(card, t);
    if (t >= 951)
        for (int line = 0; line < LineCount; ++line) DrawLine(line, t);
    if (t >= 3881) {
        BlendAlpha((t - 3880) * 255 / 120);
        DrawBox(0, 0, 640, 480, ColourWhite, 1);
    }
}
