// The replay list: paging and the cursor over 0, 10, 11 and 25 listed replays, a row as
// drawn, a confirm that starts the playback 31 frames later, and JUMP with ATTACK.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "glyph_row.h"
#include "screen_fixture.h"
#include "screens/list_screens.h"
#include "frame/sheet_slots.h"

namespace {

// Replay-list cases: SetUp loads the glyph sheets that every row and the header are drawn from,
// and clears the list screen's state.
class ReplayList : public ScreenTest {
public:
    void SetUp() override {
        ScreenTest::SetUp();
        LoadGlyphSheets();
        ClearListScreenState();
    }
    // n replays listed (row k: score 1000 (k + 1), stage k mod 8), the screen as the title opens it.
    static void OpenWith(int n) {
        // The folder is emptied first, so files from an earlier case in the same loop do not add
        // to the count that ScanReplayList finds.
        std::filesystem::remove_all("Replay");
        MakeDir("Replay");
        const uint8_t name[3] = {26, 27, 28};
        for (int k = 0; k < n; ++k) WriteReplay(k + 1, name, 1000 * (k + 1), k % 8);
        ScanReplayList();
        ClearListScreenState();
        SceneId = SceneReplayList;
        SceneFrame = 600;
        TitleMenuItem = TitleReplays;
    }
    // The rows drawn at slide offset o, by the constant 0 after their scores.
    static std::vector<const headless::KitCall*> DrawnRows(int o = 0) {
        // The y >= 125 filter leaves out the header line at y 86; o follows the slide, so rows
        // shown 16 px off are still found.
        std::vector<const headless::KitCall*> rows;
        for (const headless::KitCall& c : headless::KitCalls())
            if (c.op == headless::CallDrawGraphF && c.x == 380 + o && c.handle == GlyphHandles[0] && c.y >= 125)
                rows.push_back(&c);
        return rows;
    }
    // Counts ChangeVolumeSoundMem calls on sound effect handle 0; the confirm test expects at
    // least one once playback begins.
    static int Reloads() { return CountCalls(headless::CallChangeVolumeSoundMem, SoundEffectHandles[0]); }
};

// One paging case: files listed, starting page and cursor, the pad bits of one pass, then the
// expected page, cursor, select-sound count and PageSlide.
struct Paging {
    const char* name;
    int files, page, cursor;
    uint32_t bits;
    int pageAfter, cursorAfter, selects, slideAfter;
};

TEST_F(ReplayList, PagesAndTheCursorStayWithinTheListShown) {
    const Paging cases[] = {
        {"none: down", 0, 0, 0, PadDown, 0, 0, 1, 0},
        {"none: right", 0, 0, 0, PadRight, 0, 0, 0, 0},
        {"ten: right", 10, 0, 4, PadRight, 0, 4, 0, 0},
        {"ten: left", 10, 0, 4, PadLeft, 0, 4, 0, 0},
        {"ten: down on the last row", 10, 0, 9, PadDown, 0, 0, 1, 0},
        {"ten: up on the first row", 10, 0, 0, PadUp, 0, 9, 1, 0},
        {"eleven: right", 11, 0, 3, PadRight, 1, 10, 1, 11},
        {"eleven: down on the single row", 11, 1, 10, PadDown, 1, 10, 1, 0},
        {"eleven: up on the single row", 11, 1, 10, PadUp, 1, 10, 1, 0},
        {"25: right on the last page", 25, 2, 22, PadRight, 0, 0, 1, 11},
        {"25: left on the first page", 25, 0, 5, PadLeft, 2, 20, 1, -11},
        {"25: down on a full page's last row", 25, 1, 19, PadDown, 1, 10, 1, 0},
        {"25: up on the last page's first row", 25, 2, 20, PadUp, 2, 24, 1, 0},
        {"25: right and left", 25, 1, 15, PadRight | PadLeft, 1, 10, 2, -11},
        {"25: right and down", 25, 0, 3, PadRight | PadDown, 1, 11, 2, 11},
    };
    for (const Paging& c : cases) {
        OpenWith(c.files);
        ReplayListPage = c.page;
        ReplayListCursor = c.cursor;
        headless::RecordKitCalls(true);
        PassWith(c.bits);
        EXPECT_EQ(ReplayListPage, c.pageAfter) << c.name;
        // With no files there is no cursor to check.
        if (c.files > 0) {
            EXPECT_EQ(ReplayListCursor, c.cursorAfter) << c.name;
        }
        EXPECT_EQ(EffectPlays(MenuSelect), c.selects) << c.name;
        EXPECT_EQ(PageSlide, c.slideAfter) << c.name;
        EXPECT_EQ(SceneId, SceneReplayList) << c.name;
        // Arrows only with more than one page; the header slides with a page change.
        EXPECT_EQ(FindDraw(SheetCsl, 0) != nullptr, c.files > 10) << c.name;
        EXPECT_EQ(FindDraw(SheetCsl, 1) != nullptr, c.files > 10) << c.name;
        // On the pass a slide starts, the header and the rows are shifted 16 px its way, so header
        // glyph 39 is drawn at 191 or 159 instead of 175.
        const int o = c.slideAfter > 0 ? 16 : (c.slideAfter < 0 ? -16 : 0);
        EXPECT_EQ(GlyphX(39, 86, 86), 175 + o) << c.name;
        // The page's rows, the chosen one opaque and the others faint.
        const int first = 10 * c.pageAfter;
        // Rows on the shown page, e.g. 25 files on page 2 give 5 rows; with 0 files min gives 0
        // and none are expected.
        const int rows = std::min(10, c.files - first);
        const auto drawn = DrawnRows(o);
        ASSERT_EQ(static_cast<int>(drawn.size()), std::max(rows, 0)) << c.name;
        for (int r = 0; r < rows; ++r) {
            EXPECT_EQ(drawn[r]->y, 125 + 26 * r) << c.name;
            const bool chosen = first + r == c.cursorAfter;
            // The chosen row is drawn with blend mode 0 at 255 and the others with mode 1 at 96.
            EXPECT_EQ(drawn[r]->blendMode, chosen ? 0 : 1) << c.name << " row " << r;
            EXPECT_EQ(drawn[r]->blendParam, chosen ? 255 : 96) << c.name << " row " << r;
        }
        headless::RecordKitCalls(false);
        RunFramePass();
    }
}

TEST_F(ReplayList, ARowShowsItsNameScoreAndStageLetter) {
    // No OpenWith here: three files are written, one with glyph 73 in the middle place, one with
    // 99 in the first place, and one with 99 in the last two.
    const uint8_t end[3] = {26, 73, 28}, blank[3] = {99, 27, 28}, unset[3] = {30, 99, 99};
    WriteReplay(1, end, 1234, 7);
    WriteReplay(2, blank, 5, 5);
    WriteReplay(3, unset, 2147483647, 2);
    ScanReplayList();
    SceneId = SceneReplayList;
    SceneFrame = 600;
    headless::RecordKitCalls(true);
    RunFramePass();
    EXPECT_EQ(GlyphLine(86, 86), "NAMEMAP");
    // Row 1 reads name, score, the constant 0 and stage letter: stage 7 gives H; row 3's score
    // 2147483647 is capped at 999999999 and stage 2 gives C.
    EXPECT_EQ(GlyphLine(125, 125), "AC00012340H");
    EXPECT_EQ(GlyphX(28, 125, 125), 212);  // the END place stays empty
    EXPECT_EQ(GlyphLine(151, 151), "");    // a first glyph left unset: a blank row
    EXPECT_EQ(GlyphLine(177, 177), "E9999999990C");
    // The blank row can still be chosen and played.
    Press(PadDown);
    PassWith(PadAttack);
    Passes(30);
    EXPECT_EQ(SceneId, SceneReplayList);
    RunFramePass();
    EXPECT_EQ(SceneId, SceneStage);
    EXPECT_EQ(StageNumber, 5);
}

TEST_F(ReplayList, AConfirmStartsThePlayback31FramesLaterBehindAWhiteFade) {
    OpenWith(25);
    // Right moves to page 1, row 10, and twelve passes let the slide settle before down moves to
    // row 11.
    Press(PadRight);
    Passes(12);  // the slide settles
    Press(PadDown);
    headless::RecordKitCalls(true);
    PassWith(PadDown | PadAttack);  // the move first: row 12 is the one played
    EXPECT_EQ(ReplayListCursor, 12);
    EXPECT_EQ(ReplayStartCountdown, 31);
    EXPECT_EQ(EffectPlays(MenuEnter), 1);
    const uint32_t presses[] = {PadJump, PadUp, PadLeft, PadAttack, PadDown};
    // The presses on passes 1 to 5 must change neither cursor nor page while the countdown runs,
    // and play no menu sound.
    for (int i = 1; i <= 31; ++i) {
        headless::ClearKitCalls();
        PassWith(i < 6 ? presses[i - 1] : 0);  // ignored while the countdown runs
        // c is the countdown left after pass i; on pass 31 it reaches 0 and the stage has started.
        const int c = 31 - i;
        if (c == 0) break;
        ASSERT_EQ(SceneId, SceneReplayList) << i;
        ASSERT_EQ(ReplayListCursor, 12) << i;
        ASSERT_EQ(ReplayListPage, 1) << i;
        const headless::KitCall* fade = nullptr;
        for (const headless::KitCall& k : headless::KitCalls())
            if (k.op == headless::CallDrawBox && k.x2 == 640 && k.y2 == 480 && k.blendMode == 2) fade = &k;
        ASSERT_NE(fade, nullptr) << i;
        // The white fade box (brightB 225, blend mode 2) grows as (30 - c) * 255 / 30, 0 at c 30
        // and 127 at c 15, and is full at 255 for c below 3.
        EXPECT_EQ(fade->blendParam, c < 3 ? 255 : std::max(0, (30 - c) * 255 / 30)) << i;
        EXPECT_EQ(fade->brightB, 225) << i;
        EXPECT_EQ(DrawnRows().size(), 10u) << i;
        EXPECT_EQ(EffectPlays(MenuSelect) + EffectPlays(MenuCancel) + EffectPlays(MenuEnter), 0) << i;
    }
    EXPECT_EQ(SceneId, SceneStage);
    EXPECT_EQ(SceneFrame, 1);
    EXPECT_EQ(ReplayMode, ReplayPlayback);
    // File k = 12 was written with stage 12 % 8 = 4, so the stage comes from the played file.
    EXPECT_EQ(StageNumber, 12 % 8);
    EXPECT_EQ(ReplayFrameCount, 1);
    // The start clears the list's cursor, page and slide, so a later visit opens on page 0, row 0.
    EXPECT_EQ(ReplayListCursor, 0);
    EXPECT_EQ(ReplayListPage, 0);
    EXPECT_EQ(PageSlide, 0);
    EXPECT_GT(Reloads(), 0);
    EXPECT_EQ(ScreenCaptureRequest, 0);
    EXPECT_EQ(ZoomFadeTimer, 0);
    EXPECT_EQ(ReadBytes("Data/key.inf").size(), 20u);  // the player's own masks, kept first
    // The last frame: backdrop, header and arrows under the full fade, no rows.
    EXPECT_TRUE(DrawnRows().empty());
    // On the pass that hands over, the header is back at its unshifted 175 and the arrows still
    // show, under the full fade.
    EXPECT_EQ(GlyphX(39, 86, 86), 175);
    EXPECT_NE(FindDraw(SheetCsl, 0), nullptr);
    bool full = false;
    for (const headless::KitCall& k : headless::KitCalls())
        full |= k.op == headless::CallDrawBox && k.x2 == 640 && k.blendMode == 2 && k.blendParam == 255;
    EXPECT_TRUE(full);
}

TEST_F(ReplayList, AnEmptyListRefusesAConfirmAndJumpWithAttackLeavesNothingPending) {
    OpenWith(0);
    headless::RecordKitCalls(true);
    // A confirm with nothing listed plays the cancel sound and starts no countdown; the header
    // still draws.
    PassWith(PadAttack);
    EXPECT_EQ(ReplayStartCountdown, 0);
    EXPECT_EQ(EffectPlays(MenuCancel), 1);
    EXPECT_EQ(EffectPlays(MenuEnter), 0);
    EXPECT_TRUE(DrawnRows().empty());
    EXPECT_EQ(GlyphLine(86, 86), "NAMEMAP");
    headless::RecordKitCalls(false);

    // Through the title's replays item, out again with JUMP and ATTACK on one frame.
    OpenWith(3);
    // From the title's menu two downs reach the replays item, and eleven passes after the confirm
    // bring the list up.
    EnterTitleMenu();
    Press(PadDown);
    Press(PadDown);
    PassWith(PadAttack);
    Passes(11);
    ASSERT_EQ(SceneId, SceneReplayList);
    ASSERT_EQ(ReplayListCount, 3);
    Press(PadDown);
    const int32_t frame = SceneFrame;
    headless::RecordKitCalls(true);
    // Cancel and confirm on one pass: cancel wins, the title returns in the same pass with
    // SceneFrame + 1, and no countdown is left.
    PassWith(PadJump | PadAttack);
    EXPECT_EQ(SceneId, SceneTitle);
    EXPECT_EQ(SceneFrame, frame + 1);
    EXPECT_EQ(ReplayStartCountdown, 0);
    EXPECT_EQ(ReplayListCursor, 0);
    EXPECT_EQ(EffectPlays(MenuCancel), 1);
    EXPECT_EQ(EffectPlays(MenuEnter), 0);
    EXPECT_TRUE(DrawnRows().empty());
    headless::RecordKitCalls(false);
    RunFramePass();
    // The title keeps its replays item; reentering and waiting 40 passes shows that no playback
    // starts from the earlier confirm.
    EXPECT_EQ(TitleMenuItem, TitleReplays);
    PassWith(PadAttack);
    Passes(11);
    ASSERT_EQ(SceneId, SceneReplayList);
    Passes(40);
    EXPECT_EQ(SceneId, SceneReplayList);
    EXPECT_EQ(ReplayMode, ReplayNone);
}

}  // namespace
