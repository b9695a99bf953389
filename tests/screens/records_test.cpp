// The records screen: the menu's paths (moves and repeats, the purchase question, the
// options, leaving and its save), the miracle list and the header, a foreign data.sav,
// and the gallery captions and music rows whole in GBK and inside the screen.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <functional>

#include "frame/miracles.h"
#include "records_fixture.h"

namespace {

// Adds nothing to RecordsTest; the TEST_F cases below and the parameterized RecordsMenuPaths both
// build on it, so every case shares one fixture setup.
class RecordsMenu : public RecordsTest {};

// One menu scenario: its name becomes the test name through the generator given to
// INSTANTIATE_TEST_SUITE_P, and run receives the live fixture so it can drive passes and read the
// screen's globals.
struct MenuPath {
    const char* name;
    std::function<void(RecordsMenu&)> run;
};

// Each entry runs as its own test on a fresh fixture object, so cursor, points and options set
// inside one lambda never reach the next.
const MenuPath Paths[] = {
    {"down from the exit wraps to 0, up from 0 to the exit",
     [](RecordsMenu& f) {
         RecordsCursor = RecordsItemExit;
         f.RecordedPass(PadDown);
         EXPECT_EQ(RecordsCursor, 0);
         EXPECT_EQ(f.EffectsPlayed(), std::vector<int>{MenuSelect});
         // A released pass between presses makes the next one a fresh press; the held-down case
         // shows that a held button only repeats after 32 frames.
         f.Passes(1);
         f.PassWith(PadUp);
         EXPECT_EQ(RecordsCursor, RecordsItemExit);
     }},
    {"a held down steps on the press, then on every fourth frame past 32",
     [](RecordsMenu& f) {
         std::vector<int32_t> steppedOn;
         headless::SetJoypadBits(PadDown);
         // Forty-four passes cover frames 1000 to 1043, so the next repeat, at hold 45 (frame
         // 1044), falls just outside and exactly three repeats are caught.
         for (int pass = 0; pass < 44; ++pass) {
             const int32_t before = RecordsCursor;
             // The frame is read before the pass because each pass advances SceneFrame; the
             // leaving case below checks that step of one.
             const int32_t frame = SceneFrame;
             f.Passes(1);
             if (RecordsCursor != before) steppedOn.push_back(frame);
         }
         headless::SetJoypadBits(0);
         // Hold 1 at frame 1000; holds 33, 37 and 41 fall on 1032, 1036, 1040.
         EXPECT_EQ(steppedOn, (std::vector<int32_t>{1000, 1032, 1036, 1040}));
     }},
    {"the question opens at No; confirming No spends nothing",
     [](RecordsMenu& f) {
         // Three points are set so that answering No can be seen to leave them untouched.
         ProgressBlock.MiraclePoints = 3;
         RecordsCursor = RecordsItemNews;
         f.RecordedPass(PadAttack);
         EXPECT_EQ(RecordsDialog, DialogNo);
         EXPECT_EQ(f.EffectsPlayed(), std::vector<int>{MenuEnter});
         f.Passes(1);
         // After a released pass, the second confirm answers the question that opened on No: the
         // cancel sound plays, nothing is bought and no data.sav is written.
         f.RecordedPass(PadAttack);
         EXPECT_EQ(RecordsDialog, DialogNone);
         EXPECT_EQ(f.EffectsPlayed(), std::vector<int>{MenuCancel});
         EXPECT_EQ(ProgressBlock.MiraclePoints, 3);
         EXPECT_EQ(ProgressBlock.NewsArchiveBought, 0);
         EXPECT_FALSE(f.Exists("Data/data.sav"));
     }},
    {"left switches to Yes; Yes without points is silent and stays; with one point it buys",
     [](RecordsMenu& f) {
         RecordsCursor = RecordsItemNews;
         // No points are set before the question opens, which is why the first Yes below stays
         // silent and keeps the question open.
         f.Press(PadAttack);
         f.RecordedPass(PadLeft);
         EXPECT_EQ(RecordsDialog, DialogYes);
         EXPECT_EQ(f.EffectsPlayed(), std::vector<int>{MenuSelect});
         f.Passes(1);
         f.RecordedPass(PadAttack);
         EXPECT_EQ(RecordsDialog, DialogYes);
         EXPECT_TRUE(f.EffectsPlayed().empty());
         f.Passes(1);
         // The point is added while the question is already open, so the purchase checks the
         // points at confirm time, not when the question opened.
         ProgressBlock.MiraclePoints = 1;
         // One confirm pass plays both the enter and the purchase sound, closes the question,
         // spends the point and writes the 248-byte data.sav in that same pass.
         f.RecordedPass(PadAttack);
         EXPECT_EQ(ProgressBlock.MiraclePoints, 0);
         EXPECT_EQ(ProgressBlock.NewsArchiveBought, 1);
         EXPECT_EQ(RecordsDialog, DialogNone);
         EXPECT_EQ(RecordsCursor, RecordsItemNews);  // the page opens on the next confirm
         EXPECT_EQ(f.EffectsPlayed(), (std::vector<int>{MenuEnter, MenuPurchase}));
         const std::vector<unsigned char> saved = f.ReadBytes("Data/data.sav");
         ASSERT_EQ(saved.size(), 248u);
         EXPECT_EQ(saved[39], 0);
         EXPECT_TRUE(f.SavedThisPass());
         f.Passes(1);
         // A confirm on the now bought item opens its page directly, with no question, and
         // RecordsCursor takes the page's value RecordsNews.
         f.PassWith(PadAttack);
         EXPECT_EQ(RecordsCursor, RecordsNews);
     }},
    {"a bought option starts off and switches with left and right",
     [](RecordsMenu& f) {
         // One point buys the option: confirm, right to Yes, confirm; the case name has the bought
         // option start off, which is OptionA 2.
         ProgressBlock.MiraclePoints = 1;
         RecordsCursor = RecordsItemOptionA;
         f.Press(PadAttack);
         f.Press(PadRight);
         f.RecordedPass(PadAttack);
         EXPECT_EQ(ProgressBlock.OptionA, 2);
         // A pass with no input, recorded, so the draws reflect the new state: image 12 drawn
         // opaque at y 250 and image 11 faint at blend 64.
         f.RecordedPass(0);
         const headless::KitCall* on = f.FindDraw(SheetFont20, 11);
         const headless::KitCall* off = f.FindDraw(SheetFont20, 12);
         ASSERT_NE(on, nullptr);
         ASSERT_NE(off, nullptr);
         EXPECT_EQ(on->blendParam, 64);
         EXPECT_EQ(off->blendMode, DX_BLENDMODE_NOBLEND);
         EXPECT_EQ(off->y, 250);
         // Left turns 2 into 1 with the select sound; after a released pass, right turns it back
         // into 2.
         f.RecordedPass(PadLeft);
         EXPECT_EQ(ProgressBlock.OptionA, 1);
         EXPECT_EQ(f.EffectsPlayed(), std::vector<int>{MenuSelect});
         f.Passes(1);
         f.PassWith(PadRight);
         EXPECT_EQ(ProgressBlock.OptionA, 2);
         f.Passes(1);
         f.PassWith(PadAttack);  // confirm on a bought option does nothing
         EXPECT_EQ(ProgressBlock.OptionA, 2);
         EXPECT_EQ(RecordsDialog, DialogNone);
     }},
    {"cancel with the question open only closes it",
     [](RecordsMenu& f) {
         // The question is opened on the music item; PadJump is the cancel here and leaves the
         // screen in SceneRecords.
         RecordsCursor = RecordsItemMusic;
         f.Press(PadAttack);
         f.RecordedPass(PadJump);
         EXPECT_EQ(RecordsDialog, DialogNone);
         EXPECT_EQ(SceneId, SceneRecords);
         EXPECT_EQ(f.EffectsPlayed(), std::vector<int>{MenuCancel});
     }},
    {"up and down do not move the menu under the question",
     [](RecordsMenu& f) {
         // Down and up, each pressed on its own pass, leave both the menu cursor and the
         // question's No choice unchanged.
         RecordsCursor = RecordsItemOptionC;
         f.Press(PadAttack);
         f.Press(PadDown);
         f.Press(PadUp);
         EXPECT_EQ(RecordsCursor, RecordsItemOptionC);
         EXPECT_EQ(RecordsDialog, DialogNo);
     }},
    {"cancel on the menu leaves with the switched option saved, the clock running",
     [](RecordsMenu& f) {
         // OptionB starts at 1; the saved value of 2 at the end shows that the left press on item
         // 5 switched it before leaving.
         ProgressBlock.OptionB = 1;
         RecordsCursor = 5;
         f.Press(PadLeft);
         EXPECT_FALSE(f.Exists("Data/data.sav"));  // switches are saved on leaving only
         const int32_t frame = SceneFrame;
         f.RecordedPass(PadJump);
         // Leaving happens within the pass: the scene becomes the title, SceneFrame still advances
         // by one, and the cursor goes back to 0.
         EXPECT_EQ(SceneId, SceneTitle);
         EXPECT_EQ(SceneFrame, frame + 1);
         EXPECT_EQ(RecordsCursor, 0);
         EXPECT_EQ(f.EffectsPlayed(), std::vector<int>{MenuCancel});
         EXPECT_EQ(f.SavedProgress().OptionB, 2);
         // The rest of that frame draws the menu with item 0 lit.
         const headless::KitCall* first = f.FindDraw(SheetFont20, 2);
         ASSERT_NE(first, nullptr);
         EXPECT_EQ(first->blendMode, DX_BLENDMODE_NOBLEND);
     }},
    {"the exit item leaves with the enter sound",
     [](RecordsMenu& f) {
         // Leaving by the exit item plays the enter sound rather than cancel, and it writes
         // data.sav just as the cancel does.
         RecordsCursor = RecordsItemExit;
         f.RecordedPass(PadAttack);
         EXPECT_EQ(SceneId, SceneTitle);
         EXPECT_EQ(f.EffectsPlayed(), std::vector<int>{MenuEnter});
         EXPECT_TRUE(f.Exists("Data/data.sav"));
     }},
    {"cancel and confirm on one frame leave, and the next visit opens on the menu",
     [](RecordsMenu& f) {
         // With cancel and confirm on one pass only the cancel sound plays, so cancel is handled
         // and confirm is not.
         f.RecordedPass(PadJump | PadAttack);
         EXPECT_EQ(SceneId, SceneTitle);
         EXPECT_EQ(RecordsCursor, 0);
         EXPECT_EQ(f.EffectsPlayed(), std::vector<int>{MenuCancel});
         // The scene is set back by hand to return to the screen; the next pass draws the menu,
         // shown by its exit label image 9, and not any page.
         SceneId = SceneRecords;
         f.RecordedPass(0);
         EXPECT_EQ(RecordsCursor, 0);
         EXPECT_NE(f.FindDraw(SheetFont20, 9), nullptr);  // the menu's exit label
     }},
};

// Joins the fixture with gtest's parameter interface; the TEST_P below runs each Paths entry's
// lambda against this object.
class RecordsMenuPaths : public RecordsMenu, public ::testing::WithParamInterface<MenuPath> {};

TEST_P(RecordsMenuPaths, Run) { GetParam().run(*this); }

// Test names may hold only letters, digits and underscores, so every other character becomes '_',
// e.g. "up and down" gives "up_and_down".
INSTANTIATE_TEST_SUITE_P(Menu, RecordsMenuPaths, ::testing::ValuesIn(Paths),
                         [](const ::testing::TestParamInfo<MenuPath>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Expected texts are written as UTF-8 literals and turned into GBK, because the screen's text is
// compared in GBK.
std::string Gbk(const char* utf8) { return Utf8ToGbk(utf8); }
// Both helpers fill a fixed field with the same functions the screen uses and return it as a
// string, so expectations follow the miracle table.
std::string NameOf(int id) {
    char text[MiracleNameField];
    MiracleName(text, id);
    return text;
}
std::string ConditionOf(int id) {
    char text[MiracleConditionField];
    MiracleCondition(text, id);
    return text;
}

// While miracle 7 is locked the later conditions hide; names show once unlocked.
TEST_F(RecordsMenu, MiracleListDetailLines) {
    const std::string locked = Gbk("---- 仍未显现的奇迹 ----");
    // Only miracle 12 is unlocked; miracle 7 stays locked, which hides the conditions of the later
    // entries.
    ProgressBlock.MiracleFlags[12] = 1;
    struct Case {
        int selected;
        std::string name, condition;
    } cases[] = {
        {8, locked, locked},
        {3, locked, ConditionOf(3)},
        {12, NameOf(12), ConditionOf(12)},
    };
    for (const Case& c : cases) {
        OpenPage(RecordsMiracles, c.selected);
        RecordedPass(0);
        EXPECT_EQ(TextAt(37, 390), Gbk("「") + c.name + Gbk("」")) << c.selected;
        EXPECT_EQ(TextAt(75, 410), c.condition) << c.selected;
        // Ten rows per column, columns 300 px apart from x 49 and rows 24 px apart from y 118:
        // entry 12 sits in column 1, row 2, at (349, 166).
        const headless::KitCall* row = TextCallAt(49 + 300 * (c.selected / 10), 118 + 24 * (c.selected % 10));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text, c.name);
        EXPECT_EQ(row->blendMode, DX_BLENDMODE_NOBLEND);
    }
    // Unlocking 7 reveals the condition of entry 8, which was hidden before.
    ProgressBlock.MiracleFlags[7] = 1;
    OpenPage(RecordsMiracles, 8);
    RecordedPass(0);
    EXPECT_EQ(TextAt(75, 410), ConditionOf(8));
}

TEST_F(RecordsMenu, MiracleListMoves) {
    struct Case {
        int from;
        uint32_t bits;
        int to;
    } cases[] = {{3, PadRight, 13}, {13, PadLeft, 3}, {9, PadDown, 0}, {10, PadUp, 19}, {19, PadDown, 10}, {0, PadUp, 9}};
    for (const Case& c : cases) {
        OpenPage(RecordsMiracles, c.from);
        Press(c.bits);
        EXPECT_EQ(RecordsPageCursor, c.to) << c.from;
    }
    // Cancel on the page returns to the menu: the cursor is 0 again, the scene is still the
    // records screen, and the cancel sound plays.
    RecordedPass(PadJump);
    EXPECT_EQ(RecordsCursor, 0);
    EXPECT_EQ(SceneId, SceneRecords);
    EXPECT_EQ(EffectsPlayed(), std::vector<int>{MenuCancel});
}

TEST_F(RecordsMenu, HeaderShowsPlayTimeAndPoints) {
    struct Case {
        uint32_t frames;
        int32_t points;
        const char* hours;
        const char* minutes;
        const char* seconds;
        const char* shownPoints;
    } cases[] = {
        {59, 0, "00", "00", "00", "00"},
        {216000u * 100 + 61 * 60, 7, "100", "01", "01", "07"},
        {0xFFFFFFFFu, INT32_MAX, "19884", "06", "28", "999999999"},
        {0, -1, "00", "00", "00", "999999999"},
    };
    for (const Case& c : cases) {
        ProgressBlock.PlayFrames = c.frames;
        ProgressBlock.MiraclePoints = c.points;
        RecordedPass(0);
        // Hours, minutes and seconds are read from their own spans of row 41 and the points from
        // row 65, so a wide hour count must fit within 440 to 530.
        EXPECT_EQ(DigitsOnRow(41, 440, 530), c.hours) << c.frames;
        EXPECT_EQ(DigitsOnRow(41, 545, 565), c.minutes) << c.frames;
        EXPECT_EQ(DigitsOnRow(41, 580, 600), c.seconds) << c.frames;
        EXPECT_EQ(DigitsOnRow(65, 400, 600), c.shownPoints) << c.points;
    }
}

// A data.sav from elsewhere: points at either end, option bytes past 2, flags past 1.
TEST_F(RecordsMenu, ForeignProgressValues) {
    // With negative points, Yes is refused and the question stays on Yes.
    ProgressBlock.MiraclePoints = -5;
    RecordsCursor = RecordsItemMusic;
    Press(PadAttack);
    Press(PadLeft);
    Press(PadAttack);
    EXPECT_EQ(ProgressBlock.MusicRoomBought, 0);  // nothing to spend
    EXPECT_EQ(RecordsDialog, DialogYes);
    // At INT32_MAX the purchase takes one point away without overflowing.
    ProgressBlock.MiraclePoints = INT32_MAX;
    Press(PadAttack);
    EXPECT_EQ(ProgressBlock.MusicRoomBought, 1);
    EXPECT_EQ(ProgressBlock.MiraclePoints, INT32_MAX - 1);

    // An option byte of 200 is neither state; with the cursor on OptionC, none of the label images
    // 10 to 12 is drawn on its row at y 320.
    ProgressBlock.OptionC = 200;
    RecordsCursor = RecordsItemOptionC;
    RecordedPass(0);
    int stateLabels = 0;  // a foreign value shows no state label
    for (const headless::KitCall& c : headless::KitCalls())
        for (int image = 10; image <= 12; ++image)
            stateLabels += c.handle == SheetHandles[SheetFont20][image] && c.y == 320;
    EXPECT_EQ(stateLabels, 0);
    // Right moves the unknown value to 1.
    Press(PadRight);
    EXPECT_EQ(ProgressBlock.OptionC, 1);

    ProgressBlock.NewsArchiveBought = 9;  // non-zero counts as bought
    RecordsCursor = RecordsItemNews;
    Press(PadAttack);
    EXPECT_EQ(RecordsCursor, RecordsNews);
}

// Every caption and music row is whole in GBK and stays on the screen in its font.
TEST_F(RecordsMenu, PageTextsFitTheScreen) {
    // Gallery captions are drawn at x 57 in MessageFont, music rows at x 49 in the default font,
    // marked by -1 and drawn with DrawFormatString.
    struct Text {
        std::string gbk;
        int x;
        int font;
    };
    std::vector<Text> texts;
    for (int i = 0; i < IllustrationCount; ++i) texts.push_back({GalleryCaption(i), 57, MessageFont});
    texts.push_back({GalleryLockedCaption(), 57, MessageFont});
    for (int r = 0; r < MusicRowCount; ++r) texts.push_back({MusicRowText(r), 49, -1});
    for (const Text& t : texts) {
        // A '?' or U+FFFD (bytes EF BF BD) after the round trip to UTF-8 would mark a character
        // GBK could not hold or a cut multibyte sequence; 76 bytes is the size cap.
        const std::string utf8 = GbkToUtf8(t.gbk);
        EXPECT_EQ(utf8.find('?'), std::string::npos) << utf8;
        EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos) << utf8;
        EXPECT_LE(t.gbk.size(), 76u) << utf8;
        // Each text is drawn alone on a cleared screen at y 200 and flipped; the rightmost pixel
        // with any RGB bits set, alpha ignored, must lie past x + 100 and stay under 636.
        ClearDrawScreen();
        if (t.font == -1)
            DrawFormatString(t.x, 200, GetColor(255, 255, 255), "%s", t.gbk.c_str());
        else
            DrawFormatStringToHandle(t.x, 200, GetColor(255, 255, 255), t.font, "%s", t.gbk.c_str());
        ScreenFlip();
        const uint32_t* screen = headless::FrontScreen();
        int right = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (screen[y * 640 + x] & 0xFFFFFF) right = std::max(right, x);
        EXPECT_GT(right, t.x + 100) << utf8;  // drawn at all
        EXPECT_LT(right, 636) << utf8;        // with room to spare at the edge
    }
    // Spot checks that two known rows keep their full wording after the conversion.
    EXPECT_NE(GbkToUtf8(GalleryCaption(9)).find("No.10　替身插图 (from『Zanthira』)"), std::string::npos);
    EXPECT_EQ(GbkToUtf8(MusicRowText(13)).rfind("14　LOSER   (", 0), 0u);
}

}  // namespace
