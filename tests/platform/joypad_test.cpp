// The first game controller under the real SDL backend, played by a virtual pad: its
// buttons, hat and stick reach the joypad word and the key masks, and pulling it out
// mid-run leaves no button held and the keyboard working.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "platform/DxLib.h"
#include "platform/platform_wiring.h"
#include "frame/temp_dir.h"

namespace {

// Eleven buttons in the controller's order, the d-pad on hat 0, the left stick on axes 0 and 1.
constexpr int PadButtonCount = 11;
constexpr const char* PadLayout =
    ",Test pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,"
    "leftshoulder:b9,rightshoulder:b10,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,leftx:a0,lefty:a1,";

class Joypad : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetFrameState();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // No window has the focus on the dummy driver; a real pad is read with the game in front.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SetPlatformBackend(PLATFORM_BACKEND_SDL);
        ASSERT_EQ(DxLib_Init(), 0) << SDL_GetError();
    }
    void TearDown() override {
        Unplug();
        ReleaseKeyboard();
        DxLib_End();
        SetPlatformBackend(PLATFORM_BACKEND_HEADLESS);
        TempDirTest::TearDown();
    }

    static int Attach() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = 2;
        desc.nbuttons = PadButtonCount;
        desc.nhats = 1;
        desc.name = "Test pad";
        return SDL_JoystickAttachVirtualEx(&desc);
    }

    // A plain virtual joystick is no game controller until SDL has a mapping for its GUID
    // (taken without the name checksum), so the pad is attached once to learn it.
    void Plug() {
        int device = Attach();
        ASSERT_GE(device, 0) << SDL_GetError();
        SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(device);
        ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
        guid.data[2] = guid.data[3] = 0;
        char text[33];
        SDL_JoystickGetGUIDString(guid, text, sizeof text);
        ASSERT_GE(SDL_GameControllerAddMapping((text + std::string(PadLayout)).c_str()), 0) << SDL_GetError();
        device_ = Attach();
        ASSERT_GE(device_, 0);
        ASSERT_TRUE(SDL_IsGameController(device_));
        pad_ = SDL_JoystickOpen(device_);
        ASSERT_NE(pad_, nullptr);
    }
    void Unplug() {
        if (pad_) SDL_JoystickClose(pad_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        pad_ = nullptr;
        device_ = -1;
    }
    // The dummy driver has no keyboard: the test writes SDL's key state itself.
    static void SetKeyboardKey(SDL_Scancode key, bool down) {
        const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[key] = down ? 1 : 0;
    }
    static void ReleaseKeyboard() { SetKeyboardKey(SDL_SCANCODE_Z, false); }

    void Press(int button, bool down) { SDL_JoystickSetVirtualButton(pad_, button, down ? 1 : 0); }
    void Hat(Uint8 value) { SDL_JoystickSetVirtualHat(pad_, 0, value); }
    void Stick(int x, int y) {
        SDL_JoystickSetVirtualAxis(pad_, 0, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(pad_, 1, static_cast<Sint16>(y));
    }
    static int Word() { return GetJoypadInputState(DX_INPUT_KEY_PAD1); }

    int device_ = -1;
    SDL_Joystick* pad_ = nullptr;
};

TEST_F(Joypad, ButtonsTakeTheBitsFromPadInput1Up) {
    Plug();
    EXPECT_EQ(Word(), 0);
    for (int b = 0; b < PadButtonCount; ++b) {
        Press(b, true);
        EXPECT_EQ(Word(), PAD_INPUT_1 << b) << "button " << b;
        Press(b, false);
    }
    Press(0, true);
    Press(3, true);
    EXPECT_EQ(Word(), PAD_INPUT_1 | PAD_INPUT_4);
    // The pad alone is not read for the keyboard-only input type.
    EXPECT_EQ(GetJoypadInputState(0x1000), 0);
}

TEST_F(Joypad, HatAndStickGiveTheDirections) {
    Plug();
    struct HatCase { Uint8 hat; int bits; };
    const HatCase hats[] = {
        {SDL_HAT_UP, PAD_INPUT_UP},       {SDL_HAT_DOWN, PAD_INPUT_DOWN},
        {SDL_HAT_LEFT, PAD_INPUT_LEFT},   {SDL_HAT_RIGHT, PAD_INPUT_RIGHT},
        {SDL_HAT_RIGHTUP, PAD_INPUT_RIGHT | PAD_INPUT_UP},
        {SDL_HAT_LEFTDOWN, PAD_INPUT_LEFT | PAD_INPUT_DOWN},
        {SDL_HAT_CENTERED, 0},
    };
    for (const HatCase& c : hats) {
        Hat(c.hat);
        EXPECT_EQ(Word(), c.bits) << "hat " << int(c.hat);
    }
    // Half deflection (16384) counts as a direction; just below it does not.
    struct StickCase { int x, y, bits; };
    const StickCase sticks[] = {
        {-32768, 0, PAD_INPUT_LEFT},  {32767, 0, PAD_INPUT_RIGHT},
        {0, -32768, PAD_INPUT_UP},    {0, 32767, PAD_INPUT_DOWN},
        {16383, -16383, 0},           {16384, -16384, PAD_INPUT_RIGHT | PAD_INPUT_UP},
        {-16383, 16384, PAD_INPUT_DOWN}, {0, 0, 0},
    };
    for (const StickCase& c : sticks) {
        Stick(c.x, c.y);
        EXPECT_EQ(Word(), c.bits) << c.x << "," << c.y;
    }
    // Hat and stick together: one direction each, no doubling.
    Hat(SDL_HAT_LEFT);
    Stick(-32768, 32767);
    EXPECT_EQ(Word(), PAD_INPUT_LEFT | PAD_INPUT_DOWN);
}

TEST_F(Joypad, KeyMasksPickThePadButtons) {
    Plug();
    int32_t* const holds[KeyButtonCount] = {HoldAttack, HoldJump, HoldOrder, HoldText, HoldFifth};
    // The default masks are buttons a, b, x, y and back.
    for (int k = 0; k < KeyButtonCount; ++k) {
        Press(k, true);
        PollInput(0);
        for (int other = 0; other < KeyButtonCount; ++other)
            EXPECT_EQ(holds[other][0], other == k ? 1 : 0) << "key " << k << ", counter " << other;
        Press(k, false);
    }
    // A configured mask may name any pad button: jump on the right shoulder.
    KeyMasks.Mask[KeyJump] = PAD_INPUT_1 << 10;
    Press(10, true);
    PollInput(0);
    PollInput(0);
    EXPECT_EQ(HoldJump[0], 2);
    Press(1, true);
    PollInput(0);
    EXPECT_EQ(HoldJump[0], 3);
    EXPECT_EQ(HoldAttack[0], 0);
}

TEST_F(Joypad, UnpluggingMidRunLeavesTheKeyboard) {
    Plug();
    Press(1, true);
    Hat(SDL_HAT_LEFT);
    SetKeyboardKey(SDL_SCANCODE_Z, true);
    EXPECT_EQ(Word(), PAD_INPUT_2 | PAD_INPUT_LEFT | PAD_INPUT_1);
    Unplug();
    // Nothing the pad held stays held; the keyboard still counts.
    EXPECT_EQ(Word(), PAD_INPUT_1);
    EXPECT_EQ(CheckHitKey(KEY_INPUT_Z), 1);
    SetKeyboardKey(SDL_SCANCODE_Z, false);
    EXPECT_EQ(Word(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    // A pad plugged in again is picked up.
    Plug();
    Press(2, true);
    EXPECT_EQ(Word(), PAD_INPUT_3);
}

}  // namespace
