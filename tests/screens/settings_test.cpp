// The settings screen over the title backdrop: the cursor, the toggles, the level steps
// with their repeat and volumes, the two ways out, the rows as drawn, and settings files
// from elsewhere holding values the screen never writes.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "screen_fixture.h"
#include "screens/screens.h"
#include "screens/settings.h"
#include "frame/sheet_slots.h"

namespace {

// Fixture for the settings screen: each test starts on SceneConfig at frame 600 with the cursor on
// row 0, and records every kit call so the helpers below can count and order what a pass did.
class Settings : public ScreenTest {
public:
    void SetUp() override {
        ScreenTest::SetUp();
        SceneId = SceneConfig;
        SceneFrame = 600;
        SettingsCursor = 0;
        // Recording is switched on after the base SetUp, so EffectPlays, VolumeCalls and FirstCall
        // see every call from the first pass of the test.
        headless::RecordKitCalls(true);
    }
    // Counts volume changes on one handle to one exact value, so a step that sets the wrong
    // volume, or sets it twice, gives a count other than 1.
    static int VolumeCalls(int handle, int volume) {
        int n = 0;
        for (const headless::KitCall& c : headless::KitCalls())
            n += c.op == headless::CallChangeVolumeSoundMem && c.handle == handle && c.value == volume;
        return n;
    }
    // Returns the index of the first recorded call of op on handle, or -1 when there is none;
    // comparing two indices checks the order within a pass, and -1 also means the call never
    // happened.
    static int FirstCall(headless::KitCallOp op, int handle) {
        const auto& calls = headless::KitCalls();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].op == op && calls[i].handle == handle) return static_cast<int>(i);
        return -1;
    }
    // Copies the live SettingsBlock byte for byte, which is the exact form the exit is expected to
    // write to Data/config.sav.
    static std::vector<unsigned char> BlockBytes() {
        std::vector<unsigned char> bytes(sizeof SettingsBlock);
        std::memcpy(bytes.data(), &SettingsBlock, sizeof SettingsBlock);
        return bytes;
    }
};

// One press: the row before it, the pad bits of that single frame, the row after it, and how many
// select and cancel sounds it should play.
struct CursorCase {
    const char* name;
    int32_t from;
    uint32_t bits;
    int32_t to;
    int selects, cancels;
};
// Rows run 0 to 5, and 5 is the exit. For example, up and down together on row 3 play two selects
// and end on 3. Cancel jumps to 5 even when the cursor is already there, and it still sounds.
const CursorCase CursorCases[] = {
    {"up from the top wraps", 0, PadUp, 5, 1, 0},
    {"down from the exit wraps", 5, PadDown, 0, 1, 0},
    {"cancel goes to the exit", 2, PadJump, 5, 0, 1},
    {"cancel on the exit only sounds", 5, PadJump, 5, 0, 1},
    {"up and down on one frame", 3, PadUp | PadDown, 3, 2, 0},
    {"confirm on a value row does nothing", 1, PadAttack, 1, 0, 0},
    {"left and right on the keys row do nothing", 3, PadLeft | PadRight, 3, 0, 0},
    {"left and right on the exit do nothing", 5, PadLeft | PadRight, 5, 0, 0},
};

// Each case also checks that the scene stays, no enter sound plays and the settings block is
// unchanged, so cursor movement never edits a value.
TEST_F(Settings, CursorMovesWrapsAndCancels) {
    for (const CursorCase& c : CursorCases) {
        SCOPED_TRACE(c.name);
        SettingsCursor = c.from;
        const SettingsData before = SettingsBlock;
        headless::ClearKitCalls();
        Press(c.bits);
        EXPECT_EQ(SettingsCursor, c.to);
        EXPECT_EQ(SceneId, SceneConfig);
        EXPECT_EQ(EffectPlays(MenuSelect), c.selects);
        EXPECT_EQ(EffectPlays(MenuCancel), c.cancels);
        EXPECT_EQ(EffectPlays(MenuEnter), 0);
        EXPECT_EQ(std::memcmp(&before, &SettingsBlock, sizeof before), 0);
    }
    // A held direction moves once.
    SettingsCursor = 0;
    // Sixty frames of PadDown move the cursor only once, from 0 to 1, because cursor rows do not
    // repeat.
    Hold(PadDown, 60);
    EXPECT_EQ(SettingsCursor, 1);
}

// A toggle row (0 is Bilinear, 4 is MessagesOn), the value stored before, the bits held, and the
// expected value after.
struct ToggleCase {
    int32_t row;
    int32_t before;
    uint32_t bits;
    int32_t after;
};
// 0 becomes 1 and any nonzero value, such as 7 or -1, becomes 0. Left and right on the same frame
// still flip only once: row 0 from 0 gives 1.
const ToggleCase ToggleCases[] = {
    {0, 0, PadLeft, 1}, {0, 1, PadRight, 0}, {0, 0, PadLeft | PadRight, 1}, {0, 7, PadRight, 0},
    {4, 1, PadLeft, 0}, {4, 0, PadRight, 1}, {4, -1, PadLeft | PadRight, 0},
};

TEST_F(Settings, LeftOrRightTogglesOnceAndOtherValuesBecomeZero) {
    for (const ToggleCase& c : ToggleCases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " from " << c.before << " bits " << c.bits);
        int32_t& field = c.row == 0 ? SettingsBlock.Bilinear : SettingsBlock.MessagesOn;
        field = c.before;
        SettingsCursor = c.row;
        headless::ClearKitCalls();
        Hold(c.bits, 40);  // no repeat on a toggle
        EXPECT_EQ(field, c.after);
        // A single select over 40 held frames shows the toggle acted once.
        EXPECT_EQ(EffectPlays(MenuSelect), 1);
    }
}

TEST_F(Settings, AHeldLevelStepsOnThePressThenEveryThirdFramePastThirtyTwo) {
    SettingsCursor = 1;
    SettingsBlock.BgmLevel = 0;
    SceneFrame = 601;  // the press on 601; frames 633 (hold 33) and on repeat when divisible by 3
    headless::SetJoypadBits(PadRight);
    std::vector<int32_t> stepFrames;
    int32_t level = 0;
    // The frame is read before each pass, so each step is credited to the frame on which it
    // happened, giving 601 and then 633 through 660 in steps of 3.
    for (int i = 0; i < 60; ++i) {
        const int32_t frame = SceneFrame;
        RunFramePass();
        if (SettingsBlock.BgmLevel != level) stepFrames.push_back(frame);
        level = SettingsBlock.BgmLevel;
    }
    // Releasing the pad and running one more pass ends the hold before the second part sets the
    // level to 19.
    headless::SetJoypadBits(0);
    RunFramePass();
    const std::vector<int32_t> expected = {601, 633, 636, 639, 642, 645, 648, 651, 654, 657, 660};
    EXPECT_EQ(stepFrames, expected);
    EXPECT_EQ(EffectPlays(MenuSelect), 11);
    // Up to 20, and a step at the bound still sounds and sets the volume.
    SettingsBlock.BgmLevel = 19;
    headless::ClearKitCalls();
    // From 19, the press steps to 20, and every later repeat frame steps again. Each step sounds
    // and sets volume 255 even though the level stays at 20, so the volume call count equals the
    // select count.
    Hold(PadRight, 40);
    EXPECT_EQ(SettingsBlock.BgmLevel, 20);
    const int steps = EffectPlays(MenuSelect);
    EXPECT_GT(steps, 1);
    EXPECT_EQ(VolumeCalls(BgmHandle, 255), steps);
}

// A level before and after one frame with both left and right held.
struct BothCase {
    int32_t before, after;
};

TEST_F(Settings, LeftAndRightOnOneFrameStepDownThenUp) {
    for (int32_t row : {1, 2}) {
        // Down runs before up. From 0 the down has nothing below, so the up ends on 1. From 20 it
        // goes to 19 and back, and from 7 to 6 and back. Both steps sound each time, giving two
        // selects.
        for (const BothCase c : {BothCase{0, 1}, BothCase{20, 20}, BothCase{7, 7}}) {
            SCOPED_TRACE(::testing::Message() << "row " << row << " from " << c.before);
            int32_t& level = row == 1 ? SettingsBlock.BgmLevel : SettingsBlock.SeLevel;
            level = c.before;
            SettingsCursor = row;
            headless::ClearKitCalls();
            Press(PadLeft | PadRight);
            EXPECT_EQ(level, c.after);
            EXPECT_EQ(EffectPlays(MenuSelect), 2);
        }
    }
}

// Points on the music curve: level 10 gives 63, 1 gives 1, 0 gives 0 and 20 gives 255. For
// example, 9 with right steps to 10 and makes one volume call of 63 on BgmHandle.
TEST_F(Settings, TheMusicStepSetsTheMusicVolumeByTheCurve) {
    struct Step { int32_t from; uint32_t bits; int volume; };
    for (const Step s : {Step{9, PadRight, 63}, Step{2, PadLeft, 1}, Step{1, PadLeft, 0}, Step{19, PadRight, 255}}) {
        SCOPED_TRACE(s.from);
        SettingsCursor = 1;
        SettingsBlock.BgmLevel = s.from;
        headless::ClearKitCalls();
        Press(s.bits);
        EXPECT_EQ(VolumeCalls(BgmHandle, s.volume), 1);
        // The sound first, then the volume.
        EXPECT_LT(FirstCall(headless::CallPlaySoundMem, SoundEffectHandles[MenuSelect]),
                  FirstCall(headless::CallChangeVolumeSoundMem, BgmHandle));
    }
}

// Level 10 sets 63 on the select, enter and cancel handles, all before the select plays, so the
// sound that confirms the step already uses the new volume.
TEST_F(Settings, TheEffectStepReachesTheThreeMenuSoundsBeforeTheSelectPlays) {
    SettingsCursor = 2;
    SettingsBlock.SeLevel = 9;
    Press(PadRight);
    EXPECT_EQ(SettingsBlock.SeLevel, 10);
    const int played = FirstCall(headless::CallPlaySoundMem, SoundEffectHandles[MenuSelect]);
    for (int id : {MenuSelect, MenuEnter, MenuCancel}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(VolumeCalls(SoundEffectHandles[id], 63), 1);
        EXPECT_LT(FirstCall(headless::CallChangeVolumeSoundMem, SoundEffectHandles[id]), played);
    }
    // The purchase sound and the music keep theirs until the next load.
    EXPECT_EQ(FirstCall(headless::CallChangeVolumeSoundMem, SoundEffectHandles[MenuPurchase]), -1);
    EXPECT_EQ(FirstCall(headless::CallChangeVolumeSoundMem, BgmHandle), -1);
}

TEST_F(Settings, TheKeysRowOpensTheKeyConfigurationWithoutSaving) {
    SettingsCursor = 2;
    const int32_t frame = SceneFrame;
    // From row 2, the move lands on row 3, the keys row, and the confirm in the same pass acts
    // there, so moves are handled before the confirm.
    PassWith(PadDown | PadAttack);  // a move and a confirm: the row the move reached
    EXPECT_EQ(SceneId, SceneKeyConfig);
    EXPECT_EQ(SettingsCursor, 0);
    // The scene switch happens within this one pass, and no settings file is written on the way
    // out.
    EXPECT_EQ(SceneFrame, frame + 1);
    EXPECT_EQ(EffectPlays(MenuEnter), 1);
    EXPECT_FALSE(Exists("Data/config.sav"));
    EXPECT_EQ(FindDraw(SheetFont12, 0), nullptr);  // the rows are not drawn on the frame it leaves
}

TEST_F(Settings, TheExitSavesTheBlockAndReturnsToTheTitle) {
    // All four fields are set to distinct values so the saved bytes cannot pass for a zeroed
    // block.
    SettingsBlock = SettingsData{1, 3, 17, 0};
    SettingsCursor = 5;
    const int32_t frame = SceneFrame;
    PassWith(PadAttack);
    EXPECT_EQ(SceneId, SceneTitle);
    EXPECT_EQ(SettingsCursor, 0);
    EXPECT_EQ(SceneFrame, frame + 1);
    EXPECT_EQ(ReadBytes("Data/config.sav"), BlockBytes());
    EXPECT_EQ(FindDraw(SheetFont12, 5), nullptr);
    // Cancel and confirm together from any row: to the exit, and out with the file.
    std::filesystem::remove("Data/config.sav");
    SceneId = SceneConfig;
    SettingsCursor = 1;
    RunFramePass();  // confirm released
    headless::ClearKitCalls();
    // Cancel is handled first and moves the cursor to the exit, then confirm leaves from there,
    // which is why the cancel sound comes before the enter sound.
    PassWith(PadJump | PadAttack);
    EXPECT_EQ(SceneId, SceneTitle);
    EXPECT_EQ(ReadBytes("Data/config.sav"), BlockBytes());
    EXPECT_LT(FirstCall(headless::CallPlaySoundMem, SoundEffectHandles[MenuCancel]),
              FirstCall(headless::CallPlaySoundMem, SoundEffectHandles[MenuEnter]));
}

TEST_F(Settings, AFileThatCannotBeWrittenStillLeavesAndEscLeavesTheFileAsItWas) {
    // With Data gone the write cannot succeed, yet the exit still reaches the title, and FileCount
    // shows nothing was created.
    std::filesystem::remove_all("Data");
    SettingsCursor = 5;
    PassWith(PadAttack);
    EXPECT_EQ(SceneId, SceneTitle);
    EXPECT_EQ(FileCount(), 0);
    MakeDir("Data");
    // Sixteen bytes, four little int32 fields. The press below changes the level only in memory.
    const std::vector<unsigned char> old = {0, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0};
    WriteBytes("Data/config.sav", old);
    SceneId = SceneConfig;
    SettingsCursor = 1;
    Press(PadRight);
    headless::SetKey(KEY_INPUT_ESCAPE, true);
    // ESC makes the pass return false without going through the exit row, so the file keeps its
    // old bytes.
    EXPECT_FALSE(RunFramePass());
    headless::SetKey(KEY_INPUT_ESCAPE, false);
    EXPECT_EQ(ReadBytes("Data/config.sav"), old);
}

TEST_F(Settings, RowsAreLitByTheCursorAndValueImagesByTheirValues) {
    // Bilinear 1, music 20, effects 0 and MessagesOn 7, with the cursor on row 1.
    SettingsBlock = SettingsData{1, 20, 0, 7};
    SettingsCursor = 1;
    headless::ClearKitCalls();
    RunFramePass();
    struct Image { int frame, x, y; bool lit; };
    // Labels 0 to 5 sit 50 apart from y 120, and the exit is centred at x 320. Row 1 is lit as the
    // cursor row. Of row 0's value pair, only image 7 is lit for Bilinear 1. MessagesOn 7 lights
    // neither 9 nor 10. Lit images draw with blend mode 0 at 255; the rest use mode 1 at 96.
    const Image images[] = {
        {0, 160, 120, false}, {6, 360, 120, false}, {7, 440, 120, true},  {1, 160, 170, true},
        {2, 160, 220, false}, {3, 160, 270, false}, {8, 360, 270, false}, {4, 160, 320, false},
        {9, 360, 320, false}, {10, 440, 320, false}, {5, 320, 370, false},
    };
    for (const Image& m : images) {
        SCOPED_TRACE(m.frame);
        const headless::KitCall* c = FindDraw(SheetFont12, m.frame);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->op, headless::CallDrawRotaGraph);
        EXPECT_EQ(c->x, m.x);
        EXPECT_EQ(c->y, m.y);
        EXPECT_EQ(c->blendMode, m.lit ? 0 : 1);
        EXPECT_EQ(c->blendParam, m.lit ? 255 : 96);
    }
    // The selected music row: shadows, track and a full bar; the effect row only its empty bar, dim.
    std::vector<headless::KitCall> boxes;
    // Only the level bars lie at x 330 or more and y 160 or more.
    for (const headless::KitCall& c : headless::KitCalls())
        if (c.op == headless::CallDrawBox && c.x >= 330 && c.y >= 160) boxes.push_back(c);
    ASSERT_EQ(boxes.size(), 5u);
    struct Box { int x1, y1, x2, y2; unsigned int colour; int blend; };
    // Music at 20 fills 140 pixels, from 330 to 470, with black shadows offset by 2. Effects at 0
    // leave a zero-width box at x 330.
    const Box expected[] = {
        {332, 171, 472, 173, ColourBlack, 0}, {332, 167, 472, 177, ColourBlack, 0},
        {330, 169, 470, 171, ColourWhite, 0}, {330, 165, 470, 175, ColourGreen, 0},
        {330, 215, 330, 225, ColourCyan, 1},
    };
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i].x, expected[i].x1);
        EXPECT_EQ(boxes[i].y, expected[i].y1);
        EXPECT_EQ(boxes[i].x2, expected[i].x2);
        EXPECT_EQ(boxes[i].y2, expected[i].y2);
        EXPECT_EQ(boxes[i].colour, expected[i].colour);
        EXPECT_EQ(boxes[i].blendMode, expected[i].blend);
    }
}

// Levels a foreign "Data\config.sav" may hold: kept until stepped, a step moving them by one
// (to the bound only past it), the bar drawn at its bound, the volume at the curve's end.
struct ForeignLevel {
    int32_t level;
    int32_t afterLeft, afterRight;
    int barWidth;
};
// Traced: INT_MIN steps left to 0 and right to INT_MIN+1. -1 goes to 0 either way, and 21 goes to
// 20. INT_MAX steps left to INT_MAX-1 and right to 20. Bars are 0 wide below the range and 140
// wide above it.
const ForeignLevel ForeignLevels[] = {
    {INT_MIN, 0, INT_MIN + 1, 0},
    {-1, 0, 0, 0},
    {21, 20, 20, 140},
    {INT_MAX, INT_MAX - 1, 20, 140},
};

TEST_F(Settings, ForeignLevelsAndTogglesAreKeptUntilChanged) {
    for (const ForeignLevel& f : ForeignLevels) {
        for (int32_t row : {1, 2}) {
            for (uint32_t bits : {PadLeft, PadRight}) {
                SCOPED_TRACE(::testing::Message() << f.level << " row " << row << " bits " << bits);
                // The toggles hold 7 and both level fields hold the foreign value, so either row
                // can be stepped and the untouched fields are checked too.
                const int32_t values[4] = {7, f.level, f.level, 7};
                std::vector<unsigned char> file(16);
                std::memcpy(file.data(), values, 16);
                WriteBytes("Data/config.sav", file);
                LoadDataFile("Data\\config.sav", 3);
                SettingsCursor = row;
                headless::ClearKitCalls();
                // Three passes without input must leave all 16 loaded bytes as they were.
                Passes(3);
                EXPECT_EQ(std::memcmp(values, &SettingsBlock, 16), 0);
                const headless::KitCall* bar = nullptr;
                for (const headless::KitCall& c : headless::KitCalls())
                    if (c.op == headless::CallDrawBox && c.y == 170 + 50 * (row - 1) - 5) bar = &c;
                ASSERT_NE(bar, nullptr);
                EXPECT_EQ(bar->x2 - bar->x, f.barWidth);
                headless::ClearKitCalls();
                Press(bits);
                const int32_t level = row == 1 ? SettingsBlock.BgmLevel : SettingsBlock.SeLevel;
                EXPECT_EQ(level, bits == PadLeft ? f.afterLeft : f.afterRight);
                EXPECT_EQ(SettingsBlock.Bilinear, 7);
                EXPECT_EQ(SettingsBlock.MessagesOn, 7);
                const int handle = row == 1 ? BgmHandle : SoundEffectHandles[MenuSelect];
                // Row 2's volume is checked on the select handle, one of the three menu sounds it
                // sets.
                EXPECT_EQ(VolumeCalls(handle, VolumeOfLevel(level)), 1);
            }
        }
    }
    // A toggle of 7 turns it off; both value images stay dim until then.
    SettingsCursor = 4;
    headless::ClearKitCalls();
    RunFramePass();
    EXPECT_EQ(FindDraw(SheetFont12, 9)->blendMode, 1);
    EXPECT_EQ(FindDraw(SheetFont12, 10)->blendMode, 1);
    Press(PadRight);
    EXPECT_EQ(SettingsBlock.MessagesOn, 0);
}

// The whole way through the game's own scenes: title, settings, keys and back.
TEST_F(Settings, FromTheTitleToTheKeysAndBack) {
    // Only scenes and files matter here, so call recording is off.
    headless::RecordKitCalls(false);
    EnterTitleMenu();
    // Three downs reach the settings item, and the 11 passes after the confirm let the title hand
    // over to SceneConfig.
    for (int i = 0; i < 3; ++i) Press(PadDown);
    PassWith(PadAttack);
    Passes(11);
    ASSERT_EQ(SceneId, SceneConfig);
    EXPECT_EQ(SettingsCursor, 0);
    for (int i = 0; i < 3; ++i) Press(PadDown);
    PassWith(PadAttack);
    ASSERT_EQ(SceneId, SceneKeyConfig);
    for (int i = 0; i < 4; ++i) Press(PadDown);
    Hold(PadAttack, 5);  // confirm still held on the settings' keys row does not reopen them
    EXPECT_EQ(SceneId, SceneConfig);
    EXPECT_EQ(SettingsCursor, 3);
    // Cancel moves the cursor to the exit row, and the confirm leaves, saving on the way.
    Press(PadJump);
    PassWith(PadAttack);
    EXPECT_EQ(SceneId, SceneTitle);
    // The title returns on the item it was left from.
    EXPECT_EQ(TitleMenuItem, TitleSettings);
    EXPECT_TRUE(Exists("Data/key.inf"));
    EXPECT_TRUE(Exists("Data/config.sav"));
    const int32_t frame = SceneFrame;
    Passes(1);
    EXPECT_EQ(SceneFrame, frame + 1);  // no fresh introduction
}

}  // namespace
