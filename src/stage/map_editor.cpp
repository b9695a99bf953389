// The map editor: one pass of scene 50 after the stage's own (input, the switches, the
// mode's actions, the cursor, the drawing), and the edit operations on StageMap.
#include "stage/map_editor.h"

#include <algorithm>
#include <cstring>

#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/resources.h"
#include "platform/DxLib.h"
#include "platform/gbk.h"
#include "stage/message_window.h"
#include "frame/sheet_slots.h"
#include "stage/stage.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage/stage_pools.h"
#include "stage/world_draw.h"

// One of the EditorModeId values. RunModeActions dispatches on it, and DrawModeTexts uses it as an
// index into its prompt list, drawing nothing for values above EditorModeFields.
uint8_t EditorMode;
int8_t EditorStage;
int8_t EditorGroup;
int8_t EditorPoint;
uint8_t EditorChip;
int32_t EditorSelection;
// Set near the end of each frame from the camera and the mouse, so the mode actions of the next
// frame work on the cell from the frame before.
int32_t EditorCursorColumn, EditorCursorRow;
uint8_t EditorOverview;
int32_t EditorMouseX, EditorMouseY;
// Hold counts from CountHeld: 0 while up, 1 on the frame of the press, then one more each frame
// held.
int32_t EditorLeftHeld, EditorRightHeld;
int32_t EditorSpaceHeld, EditorVHeld;
// True in a frame when the wheel moved by any amount in either direction. Paint mode and sites
// mode use it to switch to each other.
uint8_t EditorWheelTurned;

namespace {

// The chips as they were when the play-test began.
uint8_t PlayTestChips[MapMaxSize * MapMaxSize];

constexpr int32_t FirstEditorFrame = 180;  // the stage start puts scene 50 there
// With a hold count of 1 the value steps once; counts 2..16 do nothing; from 17 on it steps every
// frame.
constexpr int32_t RepeatAfter = 16;        // a held size or radius steps every frame after this
constexpr int KeySpace = 57, KeyV = 47, KeyL = 38, KeyLeftShift = 42, KeyK = 37;
constexpr int32_t NewAreaRadius = 128;
// The centre's X is the middle of the chip (x + ChipPixels / 2). Its Y is this many pixels above
// the chip's top edge.
constexpr int32_t NewAreaRise = 144;        // a new territory's centre sits this far above the chip

bool LapOk(int lap) { return lap >= 0 && lap < MapLaps; }
bool GroupOk(int group) { return group >= 0 && group < MapGroups; }

// Checks against the map's current size, not MapMaxSize, which is only the stride of the chip
// storage.
bool InsideMap(int column, int row) {
    return column >= 0 && row >= 0 && column < MapSizeX() && row < MapSizeY();
}

// Compares pixel positions. A point whose stored x or y is not a multiple of ChipPixels matches no
// cell, and an unused point never matches.
bool AtCell(const MapSitePoint& p, int column, int row) {
    return p.used != 0 && p.x == column * ChipPixels && p.y == row * ChipPixels;
}

// Lowers the lap's group count by one and stops at zero, whatever group was emptied.
void LowerLapGroupCount(int lap) {
    uint8_t& count = StageMap.LapGroupCounts[lap][0];
    if (count > 0) --count;
}

}  // namespace

// Chips are stored row by row with a stride of MapMaxSize, not the current width, so cell (2, 3)
// is Chips[2 + 3 * MapMaxSize] and a change of map size moves no chip. During a play-test the
// write also goes into the snapshot, so StopPlayTest's copy back keeps the edit.
void PaintMapChip(int column, int row, int chip) {
    if (!InsideMap(column, row)) return;
    StageMap.Chips[column + MapMaxSize * row] = static_cast<uint8_t>(chip);
    if (EditorPlayTest != 0) PlayTestChips[column + MapMaxSize * row] = static_cast<uint8_t>(chip);
}

// A linear scan over places 0..count-1 that returns the first match. It returns -1 for a bad lap
// or group, or when no point is on the cell.
int FindSitePoint(int lap, int group, int column, int row) {
    if (!LapOk(lap) || !GroupOk(group)) return -1;
    const int count = MapSitePointCount(lap, group);
    for (int i = 0; i < count; ++i)
        if (AtCell(StageMap.SitePoints[lap][group][i], column, row)) return i;
    return -1;
}

// Appends at place n (the current count) and does not check whether a point already sits on the
// cell; SitesModeActions calls FindSitePoint first.
int AddSitePoint(int lap, int group, int column, int row) {
    if (!LapOk(lap) || !GroupOk(group)) return -1;
    const int n = MapSitePointCount(lap, group);
    if (n >= MapPlaces) return -1;
    StageMap.SitePointCounts[lap][group] = static_cast<uint8_t>(n + 1);
    MapSitePoint& p = StageMap.SitePoints[lap][group][n];
    p.used = 1;
    p.x = column * ChipPixels;
    p.y = row * ChipPixels;
    p.areaX = WrapAdd(p.x, ChipPixels / 2);
    p.areaY = WrapSub(p.y, NewAreaRise);
    // The group's first point gets kind 0 and a 128 by 128 area. Any later point copies the
    // previous place's kind and radii, so a run of points shares one shape until it is edited.
    if (n == 0) {
        p.areaKind = 0;
        p.areaRx = p.areaRy = NewAreaRadius;
    } else {
        const MapSitePoint& previous = StageMap.SitePoints[lap][group][n - 1];
        p.areaKind = previous.areaKind;
        p.areaRx = previous.areaRx;
        p.areaRy = previous.areaRy;
    }
    // The lap's group count becomes at least group + 1. For example, adding to group 5 with a
    // count of 2 raises it to 6, and a later add to group 1 leaves it at 6.
    uint8_t& groups = StageMap.LapGroupCounts[lap][0];
    if (groups < group + 1) groups = static_cast<uint8_t>(group + 1);
    return n;
}

// Place i is the outer loop and is bounded by searchGroup's count, so another group's point is
// found only at a place below that count. For example, if the search group holds 2 points, a point
// at place 4 of group 3 is never found. It returns the group so that the caller can switch to it.
int DeleteSitePointAt(int lap, int searchGroup, int column, int row) {
    if (!LapOk(lap) || !GroupOk(searchGroup)) return -1;
    const int bound = MapSitePointCount(lap, searchGroup);
    for (int i = 0; i < bound; ++i) {
        for (int g = 0; g < MapGroups; ++g) {
            // A point at or past its own group's count is not the group's: it stays.
            const int count = MapSitePointCount(lap, g);
            if (i >= count || !AtCell(StageMap.SitePoints[lap][g][i], column, row)) continue;
            MapSitePoint* places = StageMap.SitePoints[lap][g];
            // Moves every slot after i up by one, including the unused ones past the count. For i
            // = 0 slots 1..MapPlaces-1 land in 0..MapPlaces-2, and the last slot is then marked
            // unused.
            std::memmove(&places[i], &places[i + 1], sizeof(MapSitePoint) * (MapPlaces - 1 - i));
            places[MapPlaces - 1].used = 0;
            StageMap.SitePointCounts[lap][g] = static_cast<uint8_t>(count - 1);
            // The lap's group count drops only when the group's last point goes.
            if (count - 1 == 0) LowerLapGroupCount(lap);
            return g;
        }
    }
    return -1;
}

// Marks every slot of the array unused, not just the ones below the count. The lap's group count
// drops by one even if the group was already empty.
void ClearSiteGroup(int lap, int group) {
    if (!LapOk(lap) || !GroupOk(group)) return;
    for (MapSitePoint& p : StageMap.SitePoints[lap][group]) p.used = 0;
    StageMap.SitePointCounts[lap][group] = 0;
    LowerLapGroupCount(lap);
}

void StartPlayTest() {
    // The snapshot is taken over the full MapMaxSize by MapMaxSize storage, not just the current
    // size.
    std::memcpy(PlayTestChips, StageMap.Chips, sizeof PlayTestChips);
    EditorPlayTest = 1;
}

void StopPlayTest() {
    // Undoes every chip change the stage made during play. Edits made with PaintMapChip during
    // play survive, because they were also written into the snapshot.
    std::memcpy(StageMap.Chips, PlayTestChips, sizeof PlayTestChips);
    EditorPlayTest = 0;
}

namespace {

// ---------------------------------------------------------------- texts

enum EditorTextId {
    TextMouse, TextCell, TextLap, TextGroup, TextPoint, TextGroupCount,
    TextPromptStage, TextPromptSize, TextPromptPaint, TextPromptPalette, TextPromptSites,
    TextPromptGroup, TextPromptFields,
    TextStage, TextStar, TextSizeX, TextSizeY, TextChipNum,
    TextFieldPoint, TextFieldKind, TextFieldX, TextFieldY, TextFieldRx, TextFieldRy,
    EditorTextCount
};

// Indexed by EditorTextId, so the order here must match the enum.
const char* const EditorTextsUtf8[EditorTextCount] = {
    "X:%03d Y:%03d",
    "座標(%03d,%03d)",
    "LAP:%d",
    "グル—プ:%d",
    "拠点番号:%d/%d",
    "拠点種類数:%d",
    "ステ—ジを選択して下さい。",
    "マップ座標上限を設定して下さい。",
    "マップを配置して下さい。",
    "マップチップを選択して下さい。",
    "拠点情報を配置して下さい。",
    "拠点情報を選択して下さい。",
    "拠点情報を編集して下さい。",
    "STAGE: %d",
    "★",
    "SizeX: %d",
    "SizeY: %d",
    "ChipNum: %d",
    "拠点番号：%d - %d",
    "拠点種別：%d",
    "中心座標X：%d",
    "中心座標Y：%d",
    "範囲X：%d",
    "範囲Y：%d",
};

// GBK forms, made once from the readable sources above.
char EditorTexts[EditorTextCount][64];
bool EditorTextsMade;

// Converts every text on the first call into a 64-byte field and returns a pointer into that
// static array after that.
const char* EditorText(EditorTextId id) {
    if (!EditorTextsMade) {
        for (int i = 0; i < EditorTextCount; ++i)
            CopyUtf8ToGbkField(EditorTexts[i], sizeof EditorTexts[i], EditorTextsUtf8[i]);
        EditorTextsMade = true;
    }
    return EditorTexts[id];
}

// ---------------------------------------------------------------- input

bool Pressed(int32_t hold) { return hold == 1; }
// Pressed, or held past the repeat delay: once per frame then.
bool Stepping(int32_t hold) { return hold == 1 || hold > RepeatAfter; }
// ATTACK, JUMP and ORDER belong to the heroine during a play-test.
bool EditorButton(int32_t hold) { return EditorPlayTest == 0 && hold == 1; }

// Frames held count 1, 2, 3 and so on; release sets 0. The count stops at INT32_MAX instead of
// overflowing.
void CountHeld(int32_t& held, bool down) {
    if (!down) held = 0;
    else if (held < INT32_MAX) ++held;
}

// Onto the heroine when she is in the window; the camera is not placed on entry, and a point
// outside would scroll the view away until the player found the pointer again.
void PutMouseOnHeroine() {
    // Her screen position is her world position minus the camera, truncated. The 640 by 480 window
    // is the test, and the centre is the fallback.
    const int32_t x = TruncToI32(Heroine.x - CameraX), y = TruncToI32(Heroine.y - CameraY);
    if (x >= 0 && x < 640 && y >= 0 && y < 480) SetMousePoint(x, y);
    else SetMousePoint(320, 240);
}

// ---------------------------------------------------------------- modes

// Below `low` it becomes `under`, above `high` it becomes `over`.
int32_t WrapRange(int32_t v, int32_t low, int32_t high, int32_t under, int32_t over) {
    if (v < low) return under;
    if (v > high) return over;
    return v;
}

void StageModeActions() {
    int32_t stage = EditorStage;
    if (Pressed(HoldRight[0])) ++stage;
    if (Pressed(HoldLeft[0])) --stage;
    EditorStage = static_cast<int8_t>(WrapRange(stage, 0, 7, 7, 0));
    // StageNumber is set before the loads because LoadStageMap reads it, and the stage's message
    // tables are rebuilt after the map.
    if (EditorButton(HoldAttack[0])) {
        StageNumber = EditorStage;
        EditorMode = EditorModeSize;
        LoadGameResources(1);
        LoadStageMap(StageNumber);
        BuildStageMessages();
    }
}

void SizeModeActions() {
    int32_t s = EditorSelection;
    if (Pressed(HoldDown[0])) ++s;
    if (Pressed(HoldUp[0])) --s;
    EditorSelection = WrapRange(s, 0, 1, 1, 0);
    // The stored size steps (and only then wraps), whatever the file held.
    int32_t& size = EditorSelection == 0 ? StageMap.SizeX : StageMap.SizeY;
    // Stepping gives one step on the press and then one step per frame after RepeatAfter.
    const bool right = Stepping(HoldRight[0]), left = Stepping(HoldLeft[0]);
    int32_t v = size;
    if (right) v = WrapAdd(v, 1);
    if (left) v = WrapSub(v, 1);
    // The size runs 0..MapMaxSize inclusive. At MapMaxSize a step right gives 0, and at 0 a step
    // left gives MapMaxSize.
    if (right || left) size = WrapRange(v, 0, MapMaxSize, MapMaxSize, 0);
    // These checks run in order and each overwrites EditorMode, so Jump wins over Attack in the
    // same frame.
    if (EditorButton(HoldAttack[0])) EditorMode = EditorModePaint;
    if (EditorButton(HoldJump[0])) EditorMode = EditorModeStage;
    if (EditorButton(HoldOrder[0])) SaveStageMap(StageNumber);
}

void PaintModeActions() {
    const int c = EditorCursorColumn, r = EditorCursorRow;
    // Paints on every frame the left button is held, not only on the press, so dragging paints
    // each cell the cursor passes per frame.
    if (EditorLeftHeld > 0) PaintMapChip(c, r, EditorChip);
    // The right-click pick checks against the storage bounds, not the map size, so it can pick a
    // chip from a cell past the current size.
    if (Pressed(EditorRightHeld) && c >= 0 && r >= 0 && c < MapMaxSize && r < MapMaxSize)
        EditorChip = StageMap.Chips[c + MapMaxSize * r];
    if (EditorWheelTurned) {
        EditorMode = EditorModeSites;
        // EditorPoint is set to the group's count, one past its last point.
        EditorPoint = static_cast<int8_t>(MapSitePointCount(Lap, EditorGroup));
    }
    if (EditorButton(HoldJump[0])) EditorMode = EditorModeSize;
    // Tested every frame the key is held, and after Jump, so Shift wins.
    if (CheckHitKey(KeyLeftShift) != 0) EditorMode = EditorModePalette;
    if (EditorButton(HoldOrder[0])) SaveStageMap(StageNumber);
}

void PaletteModeActions() {
    int32_t s = EditorSelection;
    if (Pressed(HoldRight[0])) s += 1;
    if (Pressed(HoldLeft[0])) s -= 1;
    if (Pressed(HoldDown[0])) s += 16;
    if (Pressed(HoldUp[0])) s -= 16;
    // The lowest value reachable from 0 is -17 (Left and Up together), which gives 239. From 250,
    // Down gives 266, and the next check turns it into 10.
    if (s < 0) s = (s + 256) % 256;
    if (s > 255) s %= 256;
    EditorSelection = s;
    if (EditorButton(HoldJump[0])) EditorMode = EditorModePaint;
    if (EditorButton(HoldAttack[0])) {
        EditorMode = EditorModePaint;
        EditorChip = static_cast<uint8_t>(EditorSelection);
    }
}

void SitesModeActions() {
    const int c = EditorCursorColumn, r = EditorCursorRow;
    // A left press on a point selects it, on an empty cell adds one, and both open fields mode. A
    // full group leaves the mode unchanged.
    if (Pressed(EditorLeftHeld) && InsideMap(c, r)) {
        const int found = FindSitePoint(Lap, EditorGroup, c, r);
        const int place = found >= 0 ? found : AddSitePoint(Lap, EditorGroup, c, r);
        if (place >= 0) {
            EditorPoint = static_cast<int8_t>(place);
            EditorMode = EditorModeFields;
        }
    }
    if (Pressed(EditorRightHeld)) {
        // Right-click with K held clears the whole current group. Otherwise it deletes the point
        // under the cursor and makes that point's group current.
        if (CheckHitKey(KeyK) != 0) {
            ClearSiteGroup(Lap, EditorGroup);
            EditorPoint = 0;
        } else if (InsideMap(c, r)) {
            const int group = DeleteSitePointAt(Lap, EditorGroup, c, r);
            if (group >= 0) EditorGroup = static_cast<int8_t>(group);
        }
    }
    if (EditorWheelTurned) EditorMode = EditorModePaint;
    if (EditorButton(HoldJump[0])) EditorMode = EditorModeSize;
    // Checked after the wheel and Jump, so Shift held wins over both.
    if (CheckHitKey(KeyLeftShift) != 0) EditorMode = EditorModeGroup;
    if (EditorButton(HoldOrder[0])) SaveStageMap(StageNumber);
}

void GroupModeActions() {
    int32_t s = EditorSelection;
    if (Pressed(HoldRight[0])) ++s;
    if (Pressed(HoldLeft[0])) --s;
    EditorSelection = WrapRange(s, 0, 7, 7, 0);
    if (LapOk(Lap)) {
        uint8_t& kind = StageMap.GroupEnemyKinds[Lap][EditorSelection];
        // The uint8_t kind promotes to int, so from 0 a step up gives 7; from 7, or any stored
        // value above, a step down gives 0.
        if (Pressed(HoldDown[0])) kind = static_cast<uint8_t>(kind + 1 > 7 ? 0 : kind + 1);
        if (Pressed(HoldUp[0])) kind = static_cast<uint8_t>(kind - 1 < 0 ? 7 : kind - 1);
    }
    if (EditorButton(HoldJump[0])) EditorMode = EditorModeSites;
    if (EditorButton(HoldAttack[0])) {
        EditorMode = EditorModeSites;
        // Attack makes the selected group current. Jump returns to sites mode without changing it.
        EditorGroup = static_cast<int8_t>(EditorSelection);
    }
}

MapSitePoint* SelectedPoint() {
    // Only bounds are checked. The slot may be unused or past the group's count, as it is right
    // after paint mode sets EditorPoint to the count.
    if (!LapOk(Lap) || !GroupOk(EditorGroup) || EditorPoint < 0 || EditorPoint >= MapPlaces) return nullptr;
    return &StageMap.SitePoints[Lap][EditorGroup][EditorPoint];
}

void FieldsModeActions() {
    int32_t s = EditorSelection;
    if (Pressed(HoldDown[0])) ++s;
    if (Pressed(HoldUp[0])) --s;
    // Rows: 0 kind, 1 centre X, 2 centre Y, 3 radius X, 4 radius Y; default covers 3 and 4.
    EditorSelection = WrapRange(s, 0, 4, 4, 0);
    if (MapSitePoint* p = SelectedPoint()) {
        const bool right = Pressed(HoldRight[0]), left = Pressed(HoldLeft[0]);
        switch (EditorSelection) {
        case 0:
            // The kind cycles through 0..2 in either direction.
            if (right) p->areaKind = static_cast<uint8_t>(p->areaKind + 1 > 2 ? 0 : p->areaKind + 1);
            if (left) p->areaKind = static_cast<uint8_t>(p->areaKind - 1 < 0 ? 2 : p->areaKind - 1);
            break;
        case 1:
        case 2: {
            int32_t& centre = EditorSelection == 1 ? p->areaX : p->areaY;
            // Centres move one whole chip per press; radii move by 1 and repeat when held.
            if (right) centre = WrapAdd(centre, ChipPixels);
            if (left) centre = WrapSub(centre, ChipPixels);
            break;
        }
        default: {
            int32_t& radius = EditorSelection == 3 ? p->areaRx : p->areaRy;
            if (Stepping(HoldRight[0])) radius = WrapAdd(radius, 1);
            if (Stepping(HoldLeft[0])) radius = WrapSub(radius, 1);
            break;
        }
        }
    }
    if (EditorButton(HoldJump[0])) EditorMode = EditorModeSites;
}

void RunModeActions() {
    switch (EditorMode) {
    case EditorModeStage: StageModeActions(); break;
    case EditorModeSize: SizeModeActions(); break;
    case EditorModePaint: PaintModeActions(); break;
    case EditorModePalette: PaletteModeActions(); break;
    case EditorModeSites: SitesModeActions(); break;
    case EditorModeGroup: GroupModeActions(); break;
    case EditorModeFields: FieldsModeActions(); break;
    default: break;
    }
}

// The cell under the mouse, from 64-bit sums, kept where 32 x (cell + 1) is still a
// 32-bit pixel position.
int32_t CursorCell(float camera, int32_t mouse) {
    // Clamping the cell to plus or minus (INT32_MAX / ChipPixels - 1) keeps (cell + 1) *
    // ChipPixels within 32 bits. Division truncates toward zero, so a world position a few pixels
    // left of 0 still gives cell 0.
    constexpr int64_t limit = INT32_MAX / ChipPixels - 1;
    const int64_t cell = (static_cast<int64_t>(TruncToI32(camera)) + mouse) / ChipPixels;
    return static_cast<int32_t>(std::clamp<int64_t>(cell, -limit, limit));
}

// ---------------------------------------------------------------- drawing

void DrawText(int x, int y, EditorTextId id) { DrawFormatString(x, y, ColourWhite, "%s", EditorText(id)); }

int GroupIconFrame(int kind) {
    // Kinds 0..4 map to frames 0, 2, 4, 6 and 8; kinds 5..7 share frame 10; any other kind shows
    // frame 0.
    if (kind >= 0 && kind <= 4) return kind * 2;
    if (kind >= 5 && kind <= 7) return 10;
    return 0;
}

void DrawHeader() {
    // An out-of-range lap or group shows counts of 0 instead of reading outside the arrays. The
    // lap is shown counting from 1.
    const bool lapOk = LapOk(Lap) && GroupOk(EditorGroup);
    const int points = lapOk ? StageMap.SitePointCounts[Lap][EditorGroup] : 0;
    const int groups = LapOk(Lap) ? StageMap.LapGroupCounts[Lap][0] : 0;
    DrawFormatString(1, 1, ColourWhite, EditorText(TextMouse), EditorMouseX, EditorMouseY);
    DrawFormatString(120, 1, ColourWhite, EditorText(TextCell), EditorCursorColumn, EditorCursorRow);
    DrawFormatString(1, 16, ColourWhite, EditorText(TextLap), Lap + 1);
    DrawFormatString(70, 16, ColourWhite, EditorText(TextGroup), EditorGroup);
    DrawFormatString(165, 16, ColourWhite, EditorText(TextPoint), EditorPoint, points);
    DrawFormatString(265, 16, ColourWhite, EditorText(TextGroupCount), groups);
}

void DrawPalette() {
    // A 16 by 16 grid of 32-pixel cells from (30, 50), one per chip number, so selection s sits at
    // column s % 16 and row s / 16.
    for (int i = 0; i < 256; ++i)
        DrawGraph(30 + 32 * (i % 16), 50 + 32 * (i / 16), SheetCell(SheetBlock, i), 1);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    const int s = EditorSelection;
    const int x = 30 + 32 * (s % 16), y = 50 + 32 * (s / 16);
    DrawBox(x, y, x + 32, y + 32, ColourWhite, 0);
}

void DrawGroupIcons() {
    for (int g = 0; g < MapGroups; ++g) {
        const int kind = LapOk(Lap) ? StageMap.GroupEnemyKinds[Lap][g] : 0;
        DrawGraph(120 + 48 * g, 130, SheetCell(SheetEn01, GroupIconFrame(kind)), 1);
    }
    // The additive highlight is 128 in frames 4..7 of each 8 and 0 in frames 0..3, so it blinks
    // every four frames.
    SetDrawBlendMode(DX_BLENDMODE_ADD, (GlobalFrame / 4) % 2 == 1 ? 128 : 0);
    DrawGraph(120 + 48 * EditorSelection, 130, SheetCell(SheetBlock, EditorSelection + 1), 1);
}

void DrawModeTexts() {
    static const EditorTextId prompts[] = {TextPromptStage, TextPromptSize, TextPromptPaint, TextPromptPalette,
                                           TextPromptSites, TextPromptGroup, TextPromptFields};
    if (EditorMode > EditorModeFields) return;
    DrawText(260, 1, prompts[EditorMode]);
    // Paint and sites modes draw only their prompt.
    switch (EditorMode) {
    case EditorModeStage:
        DrawFormatString(160, 120, ColourWhite, EditorText(TextStage), EditorStage);
        DrawText(130, 120, TextStar);
        break;
    case EditorModeSize:
        DrawFormatString(160, 120, ColourWhite, EditorText(TextSizeX), StageMap.SizeX);
        DrawFormatString(160, 140, ColourWhite, EditorText(TextSizeY), StageMap.SizeY);
        DrawText(130, 120 + 20 * EditorSelection, TextStar);
        break;
    case EditorModePalette:
        DrawFormatString(160, 30, ColourWhite, EditorText(TextChipNum), EditorSelection);
        DrawPalette();
        break;
    case EditorModeGroup:
        DrawFormatString(160, 110, ColourWhite, EditorText(TextChipNum), EditorSelection);
        DrawGroupIcons();
        break;
    case EditorModeFields: {
        // A zeroed record shown when EditorPoint selects no slot.
        static const MapSitePoint none{};
        const MapSitePoint* selected = SelectedPoint();
        const MapSitePoint& p = selected ? *selected : none;
        DrawFormatString(160, 120, ColourWhite, EditorText(TextFieldPoint), EditorGroup, EditorPoint);
        DrawFormatString(160, 140, ColourWhite, EditorText(TextFieldKind), p.areaKind);
        DrawFormatString(160, 160, ColourWhite, EditorText(TextFieldX), p.areaX);
        DrawFormatString(160, 180, ColourWhite, EditorText(TextFieldY), p.areaY);
        DrawFormatString(160, 200, ColourWhite, EditorText(TextFieldRx), p.areaRx);
        DrawFormatString(160, 220, ColourWhite, EditorText(TextFieldRy), p.areaRy);
        // The star row 140 + 20 * selection lines up with the five field rows at 140..220.
        DrawText(130, 140 + 20 * EditorSelection, TextStar);
        break;
    }
    default:
        break;
    }
}

void DrawCursor() {
    const int32_t x = EditorCursorColumn * ChipPixels, y = EditorCursorRow * ChipPixels;
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 128);
    // The chip that would be painted, at half opacity on the cursor cell, with a white outline
    // drawn after it.
    DrawGraphWorld(static_cast<float>(x), static_cast<float>(y), SheetCell(SheetBlock, EditorChip), 1, 1);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    DrawBoxWorld(x, y, x + ChipPixels, y + ChipPixels, ColourWhite, 0, 1);
}

// The whole map at one eighth, four pixels per chip, over a darkened screen.
void DrawOverview() {
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 128);
    DrawBox(0, 0, 640, 480, ColourBlack, 1);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    const int sizeX = MapSizeX(), sizeY = MapSizeY();
    for (int c = 0; c < sizeX; ++c) {
        for (int r = 0; r < sizeY; ++r) {
            const int chip = StageMap.Chips[c + MapMaxSize * r];
            // Cell (c, r) is drawn centred at (5 + 4c, 10 + 4r); chip 0 is skipped.
            if (chip != 0) DrawRotaGraph(5 + 4 * c, 10 + 4 * r, 0.125, 0, SheetCell(SheetBlock, chip), 1);
        }
    }
}

void DrawEditor() {
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    DrawHeader();
    DrawModeTexts();
    DrawCursor();
    // Drawn last, so the overview also covers the header and the cursor.
    if (EditorOverview == 1) DrawOverview();
}

}  // namespace

void MapEditorScene() {
    // The editor's state is reset only on this frame, so EditorStage and EditorChip carry over
    // from the last visit.
    if (SceneFrame == FirstEditorFrame) {
        SetMouseDispFlag(1);
        EditorMode = EditorModeStage;
        EditorMouseX = EditorMouseY = 0;
        EditorSelection = 0;
        EditorGroup = 0;
        EditorPoint = 0;
        EditorPlayTest = 0;
        EditorOverview = 0;
        PutMouseOnHeroine();
    }

    // Input.
    GetMousePoint(&EditorMouseX, &EditorMouseY);
    // Positions 640 and 480 still count as inside.
    EditorMouseOutside = EditorMouseX < 0 || EditorMouseX > 640 || EditorMouseY < 0 || EditorMouseY > 480;
    const int buttons = GetMouseInput();
    CountHeld(EditorLeftHeld, (buttons & MOUSE_INPUT_LEFT) != 0);
    CountHeld(EditorRightHeld, (buttons & MOUSE_INPUT_RIGHT) != 0);
    EditorWheelTurned = GetMouseWheelRotVol(1) != 0;
    CountHeld(EditorSpaceHeld, CheckHitKey(KeySpace) != 0);
    CountHeld(EditorVHeld, CheckHitKey(KeyV) != 0);

    // The switches and the lap.
    if (Pressed(EditorSpaceHeld)) {
        if (EditorPlayTest != 0) {
            // The heroine moved during play, so the pointer is put back on her before the next
            // frame's cursor places her.
            StopPlayTest();
            PutMouseOnHeroine();
        } else {
            StartPlayTest();
        }
    }
    if (Pressed(EditorVHeld)) EditorOverview = EditorOverview == 0 ? 1 : 0;
    // The same Left or Right press also reaches the mode actions below, so, for example, L with
    // Right in stage mode changes both the lap and the stage.
    if (CheckHitKey(KeyL) != 0) {
        int lap = Lap;
        if (Pressed(HoldRight[0]) && ++lap > 7) lap = 0;
        if (Pressed(HoldLeft[0]) && --lap < 0) lap = 7;
        Lap = static_cast<uint8_t>(lap);
    }

    // The mode in force acts, on the cell the cursor stood on last frame.
    RunModeActions();

    // The cursor, and while the stage stands still the heroine on it (the camera follows her).
    EditorCursorColumn = CursorCell(CameraX, EditorMouseX);
    EditorCursorRow = CursorCell(CameraY, EditorMouseY);
    // Outside a play-test the heroine stands on the cursor cell, and the camera following her
    // scrolls the view as the mouse moves.
    if (EditorPlayTest == 0) {
        Heroine.x = static_cast<float>(EditorCursorColumn * ChipPixels);
        Heroine.y = static_cast<float>(EditorCursorRow * ChipPixels);
    }

    DrawEditor();
}
