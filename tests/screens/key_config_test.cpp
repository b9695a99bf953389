// The key configuration: buttons captured by a swap while held, the exit that saves
// "Data\key.inf" and returns to the settings, the masks acting from the next frame, the
// rows as drawn, and key files from elsewhere.
#include <gtest/gtest.h>

#include <cstring>

#include "screen_fixture.h"
#include "screens/screens.h"
#include "screens/settings.h"
#include "frame/sheet_slots.h"

namespace {

constexpr uint32_t Button(int n) { return 0x10u << (n - 1); }
constexpr int RowY[5] = {160, 200, 240, 280, 340};

class KeyConfig : public ScreenTest {
public:
    void SetUp() override {
        ScreenTest::SetUp();
        // The glyph sheet is the start-up's own, not a scene's.
        LoadDivGraph(GlyphSheet.path, GlyphSheet.frames, GlyphSheet.columns, GlyphSheet.rows, GlyphSheet.cellWidth,
                     GlyphSheet.cellHeight, GlyphHandles);
        ASSERT_NE(GlyphHandles[9], GlyphHandles[1]);
        SceneId = SceneKeyConfig;
        SceneFrame = 600;
        SettingsCursor = 0;
        headless::RecordKitCalls(true);
    }
    static void SetMasks(uint32_t a, uint32_t j, uint32_t o, uint32_t t) {
        KeyMasks = KeyMaskData{{a, j, o, t, 0x100}};
    }
    // The digit cell drawn at the end of an action row.
    static int ShownDigit(int row) {
        int shown = -1;
        for (const headless::KitCall& c : headless::KitCalls())
            if (c.op == headless::CallDrawGraph && c.x == 375 && c.y == RowY[row])
                for (int d = 0; d < 10; ++d)
                    if (c.handle == GlyphHandles[d]) shown = d;
        return shown;
    }
};

struct CaptureCase {
    const char* name;
    int32_t row;
    uint32_t held;
    uint32_t masks[5];
};
// Over the default masks 0x10 0x20 0x40 0x80 0x100.
const CaptureCase CaptureCases[] = {
    {"button 2 on ATTACK swaps with JUMP", 0, Button(2), {0x20, 0x10, 0x40, 0x80, 0x100}},
    {"buttons 2 and 3 together: ascending, the highest stays", 0, Button(2) | Button(3), {0x40, 0x10, 0x20, 0x80, 0x100}},
    {"button 5 on TEXT: the fifth is no part of it", 3, Button(5), {0x10, 0x20, 0x40, 0x100, 0x100}},
    {"button 8 on ORDER", 2, Button(8), {0x10, 0x20, 0x800, 0x80, 0x100}},
    {"the row's own button", 1, Button(2), {0x10, 0x20, 0x40, 0x80, 0x100}},
    {"button 9 is never taken", 0, Button(9), {0x10, 0x20, 0x40, 0x80, 0x100}},
    {"nor a direction", 0, PadLeft | PadRight, {0x10, 0x20, 0x40, 0x80, 0x100}},
    {"confirm on JUMP swaps it with ATTACK", 1, PadAttack, {0x20, 0x10, 0x40, 0x80, 0x100}},
    {"confirm on ATTACK changes nothing", 0, PadAttack, {0x10, 0x20, 0x40, 0x80, 0x100}},
    {"nothing on the EXIT row", 4, Button(3) | PadJump, {0x10, 0x20, 0x40, 0x80, 0x100}},
};

TEST_F(KeyConfig, HeldButtonsAreTakenBySwaps) {
    for (const CaptureCase& c : CaptureCases) {
        SCOPED_TRACE(c.name);
        SetMasks(0x10, 0x20, 0x40, 0x80);
        SettingsCursor = c.row;
        headless::ClearKitCalls();
        Hold(c.held, 3);  // held frames repeat the capture, which changes nothing more
        for (int i = 0; i < 5; ++i) EXPECT_EQ(KeyMasks.Mask[i], c.masks[i]) << i;
        EXPECT_EQ(SceneId, SceneKeyConfig);
        EXPECT_EQ(SettingsCursor, c.row);
        EXPECT_EQ(EffectPlays(MenuSelect) + EffectPlays(MenuEnter) + EffectPlays(MenuCancel), 0);
    }
    // After button 2 on ATTACK the rows show 2 and 1.
    SetMasks(0x10, 0x20, 0x40, 0x80);
    SettingsCursor = 0;
    Hold(Button(2), 1);
    EXPECT_EQ(ShownDigit(0), 2);
    EXPECT_EQ(ShownDigit(1), 1);
}

TEST_F(KeyConfig, AButtonHeldWhileTheCursorMovesGoesToTheNewRowAsWell) {
    headless::SetJoypadBits(Button(3));
    RunFramePass();
    EXPECT_EQ(KeyMasks.Mask[KeyAttack], Button(3));
    EXPECT_EQ(KeyMasks.Mask[KeyOrder], Button(1));
    headless::SetJoypadBits(Button(3) | PadDown);
    RunFramePass();
    EXPECT_EQ(SettingsCursor, 1);
    EXPECT_EQ(KeyMasks.Mask[KeyJump], Button(3));
    EXPECT_EQ(KeyMasks.Mask[KeyAttack], Button(2));
    EXPECT_EQ(KeyMasks.Mask[KeyOrder], Button(1));
    EXPECT_EQ(EffectPlays(MenuSelect), 1);
}

TEST_F(KeyConfig, UpAndDownWrapAndMoveOncePerPress) {
    Press(PadUp);
    EXPECT_EQ(SettingsCursor, 4);
    Press(PadDown);
    EXPECT_EQ(SettingsCursor, 0);
    Hold(PadDown, 50);
    EXPECT_EQ(SettingsCursor, 1);
    EXPECT_EQ(EffectPlays(MenuSelect), 3);
}

TEST_F(KeyConfig, TheExitSavesAllFiveMasksAndReturnsToTheSettingsKeysRow) {
    SetMasks(0x40, 0x10, 0x20, 0x80);
    KeyMasks.Mask[KeyFifth] = 0x1234;
    SettingsCursor = 4;
    const int32_t frame = SceneFrame;
    // The new ATTACK button confirms from the next frame on; the old one is JUMP's now and
    // does nothing on EXIT.
    Press(Button(1));
    EXPECT_EQ(SceneId, SceneKeyConfig);
    headless::ClearKitCalls();
    PassWith(Button(3));
    EXPECT_EQ(SceneId, SceneConfig);
    EXPECT_EQ(SettingsCursor, 3);
    EXPECT_EQ(SceneFrame, frame + 3);
    EXPECT_EQ(EffectPlays(MenuCancel), 1);
    const std::vector<unsigned char> expected = {0x40, 0, 0, 0, 0x10, 0, 0, 0, 0x20, 0, 0, 0,
                                                 0x80, 0, 0, 0, 0x34, 0x12, 0, 0};
    EXPECT_EQ(ReadBytes("Data/key.inf"), expected);
    // The rows are drawn on the exit frame too, lit by the cursor as it now stands.
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        const int x0 = row == 4 ? 285 : 240;
        const int firstLetters[5] = {26, 35, 40, 45, 30};  // A J O T E
        const int firstLetter = firstLetters[row];
        const headless::KitCall* letter = nullptr;
        for (const headless::KitCall& c : headless::KitCalls())
            if (c.op == headless::CallDrawGraph && c.handle == GlyphHandles[firstLetter] && c.y == RowY[row] && c.x == x0) letter = &c;
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(letter->blendMode, row == 3 ? 0 : 1);
        EXPECT_EQ(letter->blendParam, row == 3 ? 255 : 96);
    }
    const headless::KitCall* heading = FindDraw(SheetFont12, 3);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->x, 240);
    EXPECT_EQ(heading->y, 120);
    EXPECT_EQ(heading->blendMode, 0);
}

TEST_F(KeyConfig, AKeyFileThatCannotBeWrittenStillLeaves) {
    std::filesystem::remove_all("Data");
    SettingsCursor = 4;
    PassWith(PadAttack);
    EXPECT_EQ(SceneId, SceneConfig);
    EXPECT_EQ(FileCount(), 0);
}

// Masks a foreign "Data\key.inf" may hold: the numbers shown and the same swap rule.
struct ForeignMasks {
    const char* name;
    uint32_t file[5];
    int shown[4];
    int32_t row;
    uint32_t held;
    uint32_t after[4];
};
const ForeignMasks ForeignCases[] = {
    {"equal masks all swap with the row", {0x10, 0x10, 0x10, 0x80, 0x100}, {1, 1, 1, 4}, 3, Button(1), {0x80, 0x80, 0x80, 0x10}},
    {"button 9 shown, kept until swapped", {0x1000, 0x20, 0x40, 0x80, 0x100}, {9, 2, 3, 4}, 1, Button(1), {0x1000, 0x10, 0x40, 0x80}},
    {"no button: ATTACK shows 1, the others the row above", {0x3, 0, 0x40, 0xFFFFFFFF, 0}, {1, 1, 3, 3}, 2, Button(2), {0x3, 0, 0x20, 0xFFFFFFFF}},
    {"after button 9 the row above's 9", {0x1000, 0x3, 0, 0x80, 0x100}, {9, 9, 9, 4}, 0, Button(4), {0x80, 0x3, 0, 0x1000}},
};

TEST_F(KeyConfig, ForeignMasksShowTheirFallbackAndSwapByTheSameRule) {
    for (const ForeignMasks& f : ForeignCases) {
        SCOPED_TRACE(f.name);
        std::vector<unsigned char> file(20);
        std::memcpy(file.data(), f.file, 20);
        WriteBytes("Data/key.inf", file);
        LoadDataFile("Data\\key.inf", 1);
        SettingsCursor = f.row;
        headless::ClearKitCalls();
        RunFramePass();
        for (int row = 0; row < 4; ++row) EXPECT_EQ(ShownDigit(row), f.shown[row]) << row;
        Hold(f.held, 2);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(KeyMasks.Mask[i], f.after[i]) << i;
        EXPECT_EQ(KeyMasks.Mask[KeyFifth], f.file[4]);
    }
}

}  // namespace
