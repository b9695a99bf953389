// The name entry's glyph cycle and its input, one step for both screens that take a name.
#include "screens/name_entry.h"

#include "frame/input_replay.h"
#include "screens/screen_common.h"

// The position being edited, 0..3, where position 3 only ever holds END or BACK.
int32_t EntryCursor;

// At positions 0..2, Z (51) becomes 52 and returns 0, and 74 becomes GlyphBlank and returns A.
int32_t NextNameGlyph(int32_t glyph, int32_t position) {
    const int32_t g = glyph + 1;
    if (position == 3) return g > GlyphBack ? GlyphEnd : g;
    // One wrap only: chained, 9 would run on through 52 to 0.
    if (g == 10) return GlyphExtraFirst;
    if (g == GlyphExtraFirst) return 0;
    if (g == GlyphBlank) return GlyphA;
    return g;
}

// Stepping back, 0 goes to Z, 52 goes to 9 and A goes to GlyphBack; at position 3, anything below
// END goes to BACK.
int32_t PreviousNameGlyph(int32_t glyph, int32_t position) {
    const int32_t g = glyph - 1;
    if (position == 3) return g < GlyphEnd ? GlyphBack : g;
    if (g < 0) return GlyphZ;
    if (g == GlyphA - 1) return GlyphBack;
    if (g == GlyphZ) return 9;
    return g;
}

// BACK and JUMP: the position left becomes unset and the cursor steps back; nothing at 0.
static void StepBack() {
    if (EntryCursor > 0) {
        EntryName[EntryCursor] = static_cast<uint8_t>(GlyphUnset);
        --EntryCursor;
    }
}

NameEntryOutcome StepNameEntry(bool jumpLeavesAtStart) {
    const int32_t p = EntryCursor;
    // RIGHT and LEFT both apply when pressed on the same frame, RIGHT first.
    if (Pressed(HoldRight[0])) {
        EntryName[p] = static_cast<uint8_t>(NextNameGlyph(EntryName[p], p));
        PlayMenuSound(MenuSelect);
    }
    if (Pressed(HoldLeft[0])) {
        EntryName[p] = static_cast<uint8_t>(PreviousNameGlyph(EntryName[p], p));
        PlayMenuSound(MenuSelect);
    }
    // The glyph is read after the cycle, so a confirm acts on the glyph chosen this frame.
    const int32_t g = EntryName[p];
    if (ConfirmPressed()) {
        if (g == GlyphEnd) {
            PlayMenuSound(MenuEnter);
            return NameEntryEnded;
        }
        if (g == GlyphBack) {
            StepBack();
            PlayMenuSound(MenuCancel);
        } else {
            ++EntryCursor;
            // Position 3 always opens on END. A position 0..2 reached for the first time starts at
            // A, while one already set keeps its glyph.
            if (EntryCursor == 3)
                EntryName[3] = static_cast<uint8_t>(GlyphEnd);
            else if (EntryName[EntryCursor] == GlyphUnset)
                EntryName[EntryCursor] = static_cast<uint8_t>(GlyphA);
            PlayMenuSound(MenuEnter);
        }
    } else if (CancelPressed()) {
        PlayMenuSound(MenuCancel);
        if (p > 0) {
            StepBack();
        } else if (jumpLeavesAtStart) {
            EntryName[0] = static_cast<uint8_t>(GlyphUnset);
            return NameEntryLeft;
        }
    }
    return NameEntryGoesOn;
}
