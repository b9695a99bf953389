// The high-score table: one stage's top five at a time, with its title and, once the
// stage is cleared, the grade of the run that holds first place. It only reads the table.
#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "screens/list_screens.h"
#include "screens/screen_common.h"
#include "screens/screens.h"
#include "frame/sheet_slots.h"
#include "screens/title.h"
#include "stage/stage.h"
#include "stage/stage_math.h"

int32_t HighScoreStage;
int32_t PageSlide;

namespace {

constexpr int32_t GlyphPoint = 66;
constexpr int32_t GlyphPercent = 54;
constexpr int32_t RankWord[4] = {43, 26, 39, 36};
constexpr int32_t NameWord[4] = {39, 26, 38, 30};
// ST, ND, RD, TH, TH.
constexpr int32_t PlaceSuffix[5][2] = {{44, 45}, {39, 29}, {43, 29}, {45, 33}, {45, 33}};

// The arrows bob inward and back: SinTable over its second half is 0 or negative.
float ArrowSwing() {
    const float s = SinTable[(3 * SceneFrame % 128 + 128) % 128];
    return MulConst(MulConst(s, 0.00390625), 12.0);
}

void DrawNumberAt(int32_t x, int32_t y, uint32_t value, int32_t minTopDigit) {
    DrawNumber(static_cast<float>(x), static_cast<float>(y), value, minTopDigit, 0, 0);
}

// Tenths of a per cent as whole part, point, tenth and per-cent sign; the stored value is
// read unsigned, so a damaged negative one shows as a large number, capped by the drawing.
void DrawRate(int32_t x, int32_t y, int32_t rate) {
    const uint32_t v = static_cast<uint32_t>(rate);
    DrawNumberAt(x, y, v / 10, 0);
    DrawGlyph(GlyphPoint, x + 14, y - 2);
    DrawNumberAt(x + 22, y, v % 10, 0);
    DrawGlyph(GlyphPercent, x + 40, y - 1);
}

void DrawGrade(int32_t grade, int32_t o) {
    DrawSheetRota(SheetRank, grade, 280 + o, 116, 0.5, 0.0);
    DrawSheetRota(SheetRank2, grade, 280 + o, 153, 0.6, 0.0);
}

void DrawTable(int32_t o) {
    // The backdrop leaves no blend and bilinear drawing; the first number turns the latter off.
    SetHeaderPulse();
    for (int i = 0; i < 4; ++i) {
        DrawGlyph(RankWord[i], 58 + 14 * i, 156);
        DrawGlyph(NameWord[i], 123 + 14 * i, 156);
    }
    DrawSheetRota(SheetFont01, 2, 285, 170, 1.0, 0.0);
    DrawSheetRota(SheetFont01, 4, 403, 170, 1.0, 0.0);
    DrawSheetRota(SheetFont01, 3, 512, 170, 1.0, 0.0);
    SetDrawBright(255, 255, 255);

    const float swing = ArrowSwing();
    if (o > 0) BlendAlpha(64);
    DrawSheetRota(SheetCsl, 0, TruncToI32(Single(30.0 - swing)), 240, 1.0, 0.0);
    BlendNone();
    if (o < 0) BlendAlpha(64);
    DrawSheetRota(SheetCsl, 1, TruncToI32(Single(610.0 + swing)), 240, 1.0, 0.0);
    BlendNone();

    DrawSheetRota(SheetFont09, HighScoreStage, 160 + o, 116, 1.0, 0.0);
    const ScoreRecord& r = ScoreTable[HighScoreStage];
    if (r.cleared != 0) {
        // A grade past the sheets' 13 frames (a damaged score file) has no picture.
        DrawGrade(r.topGrade[0], o);
        if (SceneFrame % 64 > 60) {
            BlendAdd(48);
            DrawGrade(r.topGrade[0], o);
            BlendNone();
        }
    }
    for (int i = 0; i < 5; ++i) {
        const int32_t y = 199 + 40 * i;
        DrawGlyph(i + 1, 61 + o, y);
        DrawGlyph(PlaceSuffix[i][0], 76 + o, y);
        DrawGlyph(PlaceSuffix[i][1], 92 + o, y);
        // Names as stored; a glyph outside the sheet (a damaged file) leaves its place empty.
        for (int j = 0; j < 3; ++j) DrawGlyph(r.topName[i][j], 126 + 16 * j + o, y);
        DrawNumberAt(314 + o, y, static_cast<uint32_t>(r.top[i]), 7);
        DrawNumberAt(330 + o, y, 0, 0);  // scores show at ten times their stored value
        DrawRate(408 + o, y, r.topMaxFaith[i]);
        DrawRate(517 + o, y, r.topAvgFaith[i]);
    }
}

}  // namespace

void ClearListScreenState() {
    HighScoreStage = 0;
    PageSlide = 0;
    ReplayListCursor = 0;
    ReplayListPage = 0;
    ReplayStartCountdown = 0;
}

void HighScoreScene() {
    DrawTitleBackdrop();
    UpdateEffects();
    // Next before previous: both on one frame keep the stage and leave the slide of a step back.
    if (NextPressed()) {
        if (++HighScoreStage == StageCount) HighScoreStage = 0;
        PageSlide = SlideStart;
        PlayMenuSound(MenuSelect);
    }
    if (PreviousPressed()) {
        if (--HighScoreStage == -1) HighScoreStage = StageCount - 1;
        PageSlide = -SlideStart;
        PlayMenuSound(MenuSelect);
    }
    if (CancelPressed()) {
        SceneId = SceneTitle;  // SceneFrame runs on: the title keeps its menu item
        HighScoreStage = 0;
        PlayMenuSound(MenuCancel);
    }
    const int32_t o = SlideOffset(PageSlide);
    if (SceneId == SceneHighScores) DrawTable(o);
    PageSlide = StepSlideTowardZero(PageSlide);
    if (SceneId != SceneHighScores) PageSlide = 0;
}
