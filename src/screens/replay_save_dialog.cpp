// The replay save dialog: ten slots with what each holds, a slot picked, the run named
// with the results' own name entry, and the replay written into the slot.
#include "screens/replay_save_dialog.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "platform/DxLib.h"
#include "screens/name_entry.h"
#include "screens/results.h"
#include "screens/screen_common.h"
#include "frame/sheet_slots.h"
#include "stage/run_record.h"
#include "stage/stage.h"

// One entry per slot, refilled from the files each time ReadReplaySlotSummaries runs.
ReplaySlotSummary ReplaySlotSummaries[ReplaySlotCount];
int32_t ReplayDialogStep;
int32_t ReplayDialogSlot;

// Slot k reads "kvo_%02d.rep" with k + 1, so slot 0 is kvo_01.rep and slot 9 is kvo_10.rep.
void ReadReplaySlotSummaries() {
    for (int k = 0; k < ReplaySlotCount; ++k) {
        ReplaySlotSummary& slot = ReplaySlotSummaries[k];
        // Each slot is zeroed first, so a failed read leaves score and stage at 0 with only the
        // empty mark set.
        slot = ReplaySlotSummary{};
        char name[32];
        std::snprintf(name, sizeof name, "kvo_%02d.rep", k + 1);
        ReplayHeader header{};
        if (!ReadPlayableReplayHeader(name, &header)) {
            slot.nameGlyphs[0] = GlyphUnset;
            continue;
        }
        for (int i = 0; i < 3; ++i) slot.nameGlyphs[i] = header.name[i];
        slot.score = header.score;
        slot.stage = header.stage;
    }
}

namespace {

// Up and down wrap over the ten slots, so up from 0 goes to 9.
void ChooseSlot() {
    if (Pressed(HoldUp[0])) {
        if (--ReplayDialogSlot < 0) ReplayDialogSlot = ReplaySlotCount - 1;
        PlayMenuSound(MenuSelect);
    }
    if (Pressed(HoldDown[0])) {
        if (++ReplayDialogSlot >= ReplaySlotCount) ReplayDialogSlot = 0;
        PlayMenuSound(MenuSelect);
    }
    if (CancelPressed()) {
        // Cancel closes the dialog back to the results question, with its cursor at NO and the
        // slot cursor at the first slot.
        ReplayDialogOpen = 0;
        EntryCursor = 0;
        ReplayDialogSlot = 0;
        PlayMenuSound(MenuCancel);
    } else if (ConfirmPressed()) {
        // Confirm starts naming with the first cell at GlyphA, the other two unset and the cursor
        // on the first.
        ReplayDialogStep = 1;
        EntryCursor = 0;
        EntryName[0] = static_cast<uint8_t>(GlyphA);
        EntryName[1] = static_cast<uint8_t>(GlyphUnset);
        EntryName[2] = static_cast<uint8_t>(GlyphUnset);
        PlayMenuSound(MenuEnter);
    }
}

// True on the frame the replay is written.
bool NameReplay() {
    // An ended entry writes the replay; leaving the entry goes back to choosing a slot; any other
    // result keeps naming.
    switch (StepNameEntry(true)) {
        case NameEntryEnded:
            // The name goes into the file as it stands, END and unset glyphs included.
            ReplaySlot = ReplayDialogSlot + 1;
            EndReplay(&ReplayMode);
            // Starts the results' exit fade, which ExitStep carries on in later frames.
            ExitFrame = 1;
            return true;
        case NameEntryLeft:
            ReplayDialogStep = 0;
            return false;
        default:
            return false;
    }
}

void DrawPanel() {
    BlendAlpha(128);
    SetDrawArea(0, 70, 640, 410);
    // The tile is offset by SceneFrame % 32 on both axes, so the pattern scrolls diagonally and
    // repeats every 32 frames, clipped to the band between y 70 and 410.
    const int32_t t = SceneFrame % 32;
    DrawSheetGraph(SheetWin8, 0, t - 32, t - 32);
    SetDrawArea(0, 0, 640, 480);
    DrawBox(0, 66, 640, 70, ColourWhite, 1);
    DrawBox(0, 410, 640, 414, ColourWhite, 1);
    BlendNone();
    DrawSheetRota(SheetFont05, 2, 320, 98, 1.0, 0.0);
    SetHeaderPulse();
    const char* heads[2] = {"NAME", "MAP"};
    // MAP has three letters, so its fourth x is not read.
    const int32_t headX[2][4] = {{164, 178, 192, 206}, {403, 417, 431, 0}};
    for (int h = 0; h < 2; ++h)
        for (int i = 0; heads[h][i] != '\0'; ++i) DrawGlyph(LetterGlyph(heads[h][i]), headX[h][i], 116);
    DrawSheetRota(SheetFont01, 2, 308, 130, 1.0, 0.0);
    SetDrawBright(255, 255, 255);
}

void DrawScoreAndStage(uint32_t score, int32_t stage, int32_t y) {
    DrawNumber(344.0f, static_cast<float>(y), score, 6, 0, 0);
    DrawNumber(360.0f, static_cast<float>(y), 0, 0, 0, 0);
    DrawNumber(417.0f, static_cast<float>(y), static_cast<uint32_t>(stage), 0, 4, 0);
}

// On the frame the replay is written, END glyphs are hidden; the fourth cell only shows while the
// cursor is on it.
void DrawNamedRow(int32_t y, bool written) {
    for (int p = 0; p < 3; ++p) {
        const int32_t g = EntryName[p];
        if (g == GlyphUnset || (written && g == GlyphEnd)) continue;
        DrawGlyph(g, 168 + 16 * p, y);
    }
    if (EntryCursor == 3 && !(written && EntryName[3] == GlyphEnd)) DrawGlyph(EntryName[3], 216, y);
    DrawScoreAndStage(FinalScore, StageNumber, y);
    // The cursor blinks over 30 frames: alpha 255 when SceneFrame % 30 is 0, down to 0 at 29.
    BlendAlpha((29 - SceneFrame % 30) * 255 / 29);
    DrawGlyph(GlyphCursor, 168 + 16 * EntryCursor, y + 14);
    BlendNone();
}

// An empty slot shows a row of cursor marks and the letters NO ENTRY.
void DrawEmptyRow(int32_t y) {
    static const int32_t marks[] = {192, 204, 216, 228, 240, 372, 384, 396, 408, 422};
    for (int32_t x : marks) DrawGlyph(GlyphCursor, x, y);
    static const struct { char letter; int32_t x; } words[] = {
        {'N', 264}, {'O', 276}, {'E', 300}, {'N', 312}, {'T', 324}, {'R', 336}, {'Y', 348},
    };
    for (const auto& w : words) DrawGlyph(LetterGlyph(w.letter), w.x, y);
}

void DrawRows(bool written) {
    for (int k = 0; k < ReplaySlotCount; ++k) {
        // Rows are 26 apart from y 145, so slot 9 is at y 379.
        const int32_t y = 145 + 26 * k;
        const bool current = k == ReplayDialogSlot;
        const ReplaySlotSummary& slot = ReplaySlotSummaries[k];
        const bool empty = slot.nameGlyphs[0] == static_cast<uint32_t>(GlyphUnset);
        // The slot cursor's row is at full alpha; other rows are dimmed, empty ones more.
        if (current) BlendNone(); else BlendAlpha(empty ? 64 : 96);
        // While naming, the chosen slot shows the name being entered with this run's score and
        // stage in place of what its file holds.
        if (current && ReplayDialogStep == 1) {
            DrawNamedRow(y, written);
        } else if (empty) {
            DrawEmptyRow(y);
        } else {
            for (int p = 0; p < 3; ++p)
                if (slot.nameGlyphs[p] < static_cast<uint32_t>(GlyphEnd))
                    DrawGlyph(static_cast<int>(slot.nameGlyphs[p]), 168 + 16 * p, y);
            DrawScoreAndStage(static_cast<uint32_t>(slot.score), slot.stage, y);
        }
    }
    BlendNone();
}

}  // namespace

// Input runs before drawing, so the rows show this frame's changes.
void ReplaySaveDialog() {
    bool written = false;
    if (ReplayDialogStep == 0)
        ChooseSlot();
    else
        written = NameReplay();
    DrawPanel();
    DrawRows(written);
    // ResultsScene returns early on frames the dialog runs, so the frame counter is raised here.
    ++ResultsFrame;
}
