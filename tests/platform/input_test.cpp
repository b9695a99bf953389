// The keyboard map into the joypad word (a file format: replays and key files store
// these bits), key codes, the scan-code table and the mouse.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/DxLib.h"
#include "platform/headless.h"
#include "platform/system_state.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetPlatformBackend(PLATFORM_BACKEND_HEADLESS);
        headless::Reset();
    }
    void TearDown() override { headless::Reset(); }
};

TEST_F(InputTest, EachMappedKeyGivesItsBit) {
    struct Case {
        int key;
        uint32_t bit;
    };
    const Case cases[] = {
        {0xD0, 0x1},    {0x50, 0x1},     // down arrow, keypad 2
        {0xCB, 0x2},    {0x4B, 0x2},     // left arrow, keypad 4
        {0xCD, 0x4},    {0x4D, 0x4},     // right arrow, keypad 6
        {0xC8, 0x8},    {0x48, 0x8},     // up arrow, keypad 8
        {0x2C, 0x10},   {0x2D, 0x20},    // Z X
        {0x2E, 0x40},   {0x1E, 0x80},    // C A
        {0x1F, 0x100},  {0x20, 0x200},   // S D
        {0x10, 0x400},  {0x11, 0x800},   // Q W
        {0x01, 0x1000}, {0x39, 0x2000},  // Esc Space
    };
    for (const Case& c : cases) {
        headless::ReleaseAllKeys();
        headless::SetKey(c.key, true);
        EXPECT_EQ(static_cast<uint32_t>(GetJoypadInputState(DX_INPUT_KEY_PAD1)), c.bit) << "key " << c.key;
    }
}

TEST_F(InputTest, UnmappedKeysGiveNoBits) {
    for (int key : {0x19, 0x3F, 0x42, 0x3B, 0x2A, 0x1C, 0x4C, 0x47, 0x2F}) {
        headless::SetKey(key, true);
    }
    EXPECT_EQ(GetJoypadInputState(DX_INPUT_KEY_PAD1), 0);
}

TEST_F(InputTest, KeyboardAndPadMerge) {
    headless::SetKey(KEY_INPUT_Z, true);
    headless::SetKey(KEY_INPUT_LEFT, true);
    headless::SetKey(KEY_INPUT_NUMPAD6, true);  // both opposite directions at once
    headless::SetJoypadBits(0x20 | 0x8 | 0x4000);
    EXPECT_EQ(GetJoypadInputState(DX_INPUT_KEY_PAD1), 0x10 | 0x2 | 0x4 | 0x20 | 0x8 | 0x4000);
    EXPECT_EQ(GetJoypadInputState(0x1000), 0x10 | 0x2 | 0x4);  // keyboard only
    EXPECT_EQ(GetJoypadInputState(1), 0x20 | 0x8 | 0x4000);     // first pad only

    headless::SetKey(KEY_INPUT_Z, false);
    EXPECT_EQ(GetJoypadInputState(DX_INPUT_KEY_PAD1), 0x2 | 0x4 | 0x20 | 0x8 | 0x4000);
    headless::ReleaseAllKeys();
    EXPECT_EQ(GetJoypadInputState(DX_INPUT_KEY_PAD1), 0);
}

TEST_F(InputTest, CheckHitKeyUsesScanCodeNumbers) {
    // Esc, P, K, L, left Shift, V, Space, F1, F5, F8 as the game tests them.
    const int codes[] = {1, 25, 37, 38, 42, 47, 57, 59, 63, 66};
    const int named[] = {KEY_INPUT_ESCAPE, KEY_INPUT_P,  KEY_INPUT_K,     KEY_INPUT_L,  KEY_INPUT_LSHIFT,
                         KEY_INPUT_V,      KEY_INPUT_SPACE, KEY_INPUT_F1, KEY_INPUT_F5, KEY_INPUT_F8};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(named[i], codes[i]);
        headless::ReleaseAllKeys();
        EXPECT_EQ(CheckHitKey(codes[i]), 0);
        headless::SetKey(codes[i], true);
        EXPECT_EQ(CheckHitKey(codes[i]), 1) << codes[i];
        for (int other : codes) {
            if (other == codes[i]) continue;
            EXPECT_EQ(CheckHitKey(other), 0) << codes[i] << " " << other;
        }
    }
    EXPECT_EQ(CheckHitKey(-1), 0);
    EXPECT_EQ(CheckHitKey(256), 0);
}

TEST(ScanCodes, PhysicalKeysGetTheKitNumbers) {
    // SDL scan codes are USB usage numbers.
    struct Case {
        int usb;
        int code;
    };
    const Case cases[] = {
        {41, 1},     {19, 25},    {14, 37},    {15, 38},    {225, 42},   {25, 47},   {44, 57},
        {58, 59},    {62, 63},    {65, 66},    {4, 0x1E},   {29, 0x2C},  {27, 0x2D}, {6, 0x2E},
        {22, 0x1F},  {7, 0x20},   {20, 0x10},  {26, 0x11},  {82, 0xC8},  {81, 0xD0}, {80, 0xCB},
        {79, 0xCD},  {90, 0x50},  {92, 0x4B},  {94, 0x4D},  {96, 0x48},  {40, 0x1C}, {229, 0x36},
        {224, 0x1D}, {228, 0x9D}, {226, 0x38}, {76, 0xD3},  {30, 0x02},  {39, 0x0B}, {68, 0x57},
        {69, 0x58},  {0, 0},      {-1, 0},     {100000, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::KeyCodeOfScanCode(c.usb), c.code) << c.usb;
}

TEST_F(InputTest, MouseButtonsPositionAndWheel) {
    headless::SetMouse(-30, 700, MOUSE_INPUT_LEFT | MOUSE_INPUT_RIGHT);
    int x = 0, y = 0;
    GetMousePoint(&x, &y);
    EXPECT_EQ(x, -30);
    EXPECT_EQ(y, 700);
    EXPECT_EQ(GetMouseInput(), MOUSE_INPUT_LEFT | MOUSE_INPUT_RIGHT);
    SetMousePoint(320, 240);
    GetMousePoint(&x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);

    EXPECT_EQ(GetMouseWheelRotVol(), 0);
    headless::AddMouseWheel(2);
    headless::AddMouseWheel(-3);
    EXPECT_EQ(GetMouseWheelRotVol(0), -1);  // kept
    EXPECT_EQ(GetMouseWheelRotVol(1), -1);  // and reset
    EXPECT_EQ(GetMouseWheelRotVol(1), 0);

    // Outside the editor nothing clears the total: it stops at the ends, sign kept.
    headless::AddMouseWheel(INT_MAX);
    headless::AddMouseWheel(INT_MAX);
    EXPECT_EQ(GetMouseWheelRotVol(0), INT_MAX);
    headless::AddMouseWheel(-1);
    EXPECT_EQ(GetMouseWheelRotVol(1), INT_MAX - 1);
    for (int i = 0; i < 3; ++i) headless::AddMouseWheel(INT_MIN);
    EXPECT_EQ(GetMouseWheelRotVol(1), INT_MIN);
}

TEST(WindowMapping, PointsMapIntoTheLetterboxedPicture) {
    struct Case {
        int w, h, wx, wy, x, y;
    };
    const Case cases[] = {
        {640, 480, 0, 0, 0, 0},          {640, 480, 639, 479, 639, 479},
        {640, 480, -5, 490, -5, 490},    // outside the window
        {1280, 960, 3, 5, 1, 2},         {1280, 960, 1280, 960, 640, 480},
        {1920, 1080, 240, 0, 0, 0},      // picture 1440 x 1080 from x = 240
        {1920, 1080, 239, 0, -1, 0},     // in the left bar: outside the picture
        {1920, 1080, 1680, 1080, 640, 480},
        {1920, 1080, 0, -27, -107, -12},
        {800, 1000, 0, 200, 0, 0},       // bars above and below
        {800, 1000, 799, 799, 639, 479},
        {800, 1000, 400, 100, 320, -80},
    };
    for (const Case& c : cases) {
        int x = 99999, y = 99999;
        platform::MapWindowPoint(c.w, c.h, c.wx, c.wy, &x, &y);
        EXPECT_EQ(x, c.x) << c.w << "x" << c.h << " at " << c.wx << "," << c.wy;
        EXPECT_EQ(y, c.y) << c.w << "x" << c.h << " at " << c.wx << "," << c.wy;
    }
}

// Full screen keeps 4:3 and fills the height (or the width, on a taller screen) with no bars
// beyond the aspect's own; each pixel is repeated by the largest whole factor that fits, and
// a linear step fills the rest only where that factor does not.
TEST(WindowMapping, FullScreenScaleRepeatsByTheLargestWholeFactor) {
    struct Case {
        int w, h;
        platform::ScreenScale scale;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480, 1, false}},
        {800, 600, {0, 0, 800, 600, 1, true}},
        {1280, 1024, {0, 32, 1280, 960, 2, false}},  // bars above and below
        {1920, 1080, {240, 0, 1440, 1080, 2, true}},
        {2560, 1440, {320, 0, 1920, 1440, 3, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const platform::ScreenScale s = platform::ChooseScreenScale(c.w, c.h);
        EXPECT_EQ(s.x, c.scale.x);
        EXPECT_EQ(s.y, c.scale.y);
        EXPECT_EQ(s.w, c.scale.w);
        EXPECT_EQ(s.h, c.scale.h);
        EXPECT_EQ(s.factor, c.scale.factor);
        EXPECT_EQ(s.linear, c.scale.linear);
    }
}

}  // namespace
