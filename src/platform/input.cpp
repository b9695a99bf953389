// Keyboard, first joypad and mouse. The keyboard is kept by scan-code numbers (the
// CheckHitKey codes); the joypad word merges the fixed keyboard map with the pad.
// The keyboard map's bit values are stored in replay and key files: never change them.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/DxLib.h"
#include "platform/platform_internal.h"
#include "platform/system_state.h"

namespace platform {
namespace {

// The single open pad. ControllerId is its joystick instance id, or -1 when none is open, and it
// is matched against removal events.
SDL_GameController* Controller = nullptr;
SDL_JoystickID ControllerId = -1;

struct ScanCodePair {
    SDL_Scancode sdl;
    uint8_t code;
};

// Built from the DX_KEY_CODE_LIST X-macro: each entry pairs an SDL scancode with its CheckHitKey
// code.
constexpr ScanCodePair kScanCodes[] = {
#define SCAN_CODE_PAIR(name, code, sdlName) {SDL_SCANCODE_##sdlName, code},
    DX_KEY_CODE_LIST(SCAN_CODE_PAIR)
#undef SCAN_CODE_PAIR
};

struct KeyBit {
    uint8_t code;
    uint32_t bit;
};

// The keyboard's part of the joypad word.
constexpr KeyBit kKeyboardMap[] = {
    {KEY_INPUT_DOWN, PAD_INPUT_DOWN},   {KEY_INPUT_NUMPAD2, PAD_INPUT_DOWN},
    {KEY_INPUT_LEFT, PAD_INPUT_LEFT},   {KEY_INPUT_NUMPAD4, PAD_INPUT_LEFT},
    {KEY_INPUT_RIGHT, PAD_INPUT_RIGHT}, {KEY_INPUT_NUMPAD6, PAD_INPUT_RIGHT},
    {KEY_INPUT_UP, PAD_INPUT_UP},       {KEY_INPUT_NUMPAD8, PAD_INPUT_UP},
    {KEY_INPUT_Z, PAD_INPUT_1},         {KEY_INPUT_X, PAD_INPUT_2},
    {KEY_INPUT_C, PAD_INPUT_3},         {KEY_INPUT_A, PAD_INPUT_4},
    {KEY_INPUT_S, PAD_INPUT_5},         {KEY_INPUT_D, PAD_INPUT_6},
    {KEY_INPUT_Q, PAD_INPUT_7},         {KEY_INPUT_W, PAD_INPUT_8},
    {KEY_INPUT_ESCAPE, PAD_INPUT_9},    {KEY_INPUT_SPACE, PAD_INPUT_10},
};

// The pad's buttons in bit order from 0x10 up; the d-pad gives directions instead.
constexpr SDL_GameControllerButton kPadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,    SDL_CONTROLLER_BUTTON_PADDLE2,
    SDL_CONTROLLER_BUTTON_PADDLE3,    SDL_CONTROLLER_BUTTON_PADDLE4,
    SDL_CONTROLLER_BUTTON_TOUCHPAD,
};

// A stick counts as a direction from half deflection on.
constexpr int kHalfDeflection = 16384;

// Maps SDL scancode to key code, where 0 means the scancode has no key code. It is filled lazily
// on first use.
uint8_t ScanCodeToKey[SDL_NUM_SCANCODES];
bool ScanCodeTableReady = false;

// Cleared first so that unlisted scancodes map to 0. If one scancode appeared twice in the list,
// the later pair would win.
void BuildScanCodeTable() {
    std::memset(ScanCodeToKey, 0, sizeof ScanCodeToKey);
    for (const ScanCodePair& p : kScanCodes) ScanCodeToKey[p.sdl] = p.code;
    ScanCodeTableReady = true;
}

// Does nothing while a pad is already open or when the device is not a game controller, so extra
// pads are ignored.
void OpenController(int deviceIndex) {
    if (Controller || !SDL_IsGameController(deviceIndex)) return;
    Controller = SDL_GameControllerOpen(deviceIndex);
    if (Controller) ControllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Controller));
}

// Rebuilds System.keys from SDL's current snapshot on every pump. Each entry ends as 0 or 1, and
// scancodes without a code are dropped.
void RefreshKeys() {
    if (!ScanCodeTableReady) BuildScanCodeTable();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    std::memset(System.keys, 0, sizeof System.keys);
    for (int sc = 0; sc < count && sc < SDL_NUM_SCANCODES; ++sc)
        if (state[sc] && ScanCodeToKey[sc]) System.keys[ScanCodeToKey[sc]] = 1;
}

// Returns 0 with no pad. Directions come from the d-pad or the left stick. For example, y = 20000
// sets DOWN, and y = -16384 already sets UP because the test includes half deflection.
uint32_t ReadController() {
    if (!Controller) return 0;
    uint32_t bits = 0;
    auto held = [](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(Controller, b) != 0; };
    const int x = SDL_GameControllerGetAxis(Controller, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(Controller, SDL_CONTROLLER_AXIS_LEFTY);
    if (held(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y >= kHalfDeflection) bits |= PAD_INPUT_DOWN;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x <= -kHalfDeflection) bits |= PAD_INPUT_LEFT;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x >= kHalfDeflection) bits |= PAD_INPUT_RIGHT;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_UP) || y <= -kHalfDeflection) bits |= PAD_INPUT_UP;
    int i = 0;
    for (SDL_GameControllerButton b : kPadButtons) {
        // Button i of the table sets PAD_INPUT_1 << i. For example, B (index 1) sets PAD_INPUT_1
        // << 1, and the seventeenth entry sets PAD_INPUT_1 << 16.
        if (held(b)) bits |= PAD_INPUT_1 << i;
        ++i;
    }
    return bits;
}

}  // namespace

// Out-of-range scancodes give 0, the same as unmapped ones.
int KeyCodeOfScanCode(int scanCode) {
    if (!ScanCodeTableReady) BuildScanCodeTable();
    if (scanCode < 0 || scanCode >= SDL_NUM_SCANCODES) return 0;
    return ScanCodeToKey[scanCode];
}

// Tries device indices in order until one opens.
void OpenFirstController() {
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count && !Controller; ++i) OpenController(i);
}

// With no pad open, this only resets the id.
void CloseController() {
    if (Controller) SDL_GameControllerClose(Controller);
    Controller = nullptr;
    ControllerId = -1;
}

// Sums in 64 bits and then clamps to int. For example, INT_MAX - 1 plus 5 notches stores INT_MAX
// instead of wrapping.
void AddWheelNotches(int64_t notches) {
    const int64_t total = std::clamp<int64_t>(static_cast<int64_t>(System.wheel) + notches, INT_MIN, INT_MAX);
    System.wheel = static_cast<int>(total);
}

// Zeroes keys, pad bits, buttons and wheel, but keeps the last mouse position.
void ClearInputState() {
    std::memset(System.keys, 0, sizeof System.keys);
    System.joypadBits = 0;
    System.mouseButtons = 0;
    System.wheel = 0;
}

// Drains SDL's event queue, then takes fresh key and pad snapshots. Mouse state is refreshed only
// when `withMouse` is set. Before initialisation, or without SDL, the stored state is left as it
// is.
void PumpEvents(bool withMouse) {
    if (!UsingSdl() || !System.initialized) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            System.windowClosed = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) System.windowClosed = true;
            break;
        case SDL_MOUSEWHEEL: {
            const int64_t notches = e.wheel.y;
            // Flipped reports are negated so that a given physical wheel direction always gives
            // the same sign.
            AddWheelNotches(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Only removal of the pad in use matters. The first remaining pad is then taken, if
            // there is one.
            if (Controller && e.cdevice.which == ControllerId) {
                CloseController();
                OpenFirstController();
            }
            break;
        default:
            break;
        }
    }
    RefreshKeys();
    System.joypadBits = ReadController();
    if (!withMouse) return;

    // The global position, so the point is known also outside the window.
    int gx = 0, gy = 0, ox = 0, oy = 0;
    const Uint32 buttons = SDL_GetGlobalMouseState(&gx, &gy);
    // When the window origin is unknown, the previous position stays.
    if (WindowOrigin(&ox, &oy)) WindowToLogical(gx - ox, gy - oy, &System.mouseX, &System.mouseY);
    System.mouseButtons = ((buttons & SDL_BUTTON_LMASK) ? MOUSE_INPUT_LEFT : 0) |
                          ((buttons & SDL_BUTTON_RMASK) ? MOUSE_INPUT_RIGHT : 0) |
                          ((buttons & SDL_BUTTON_MMASK) ? MOUSE_INPUT_MIDDLE : 0);
}

}  // namespace platform

using platform::System;

// Pumps events, then builds the word. Bit 0x1000 adds the keyboard map, and low 12 bits equal to
// exactly 1 add the pad. For example, 0x1001 merges both. Several keys for one direction simply OR
// together.
int GetJoypadInputState(int inputType) {
    platform::PumpEvents(false);
    uint32_t bits = 0;
    if (inputType & 0x1000)
        for (const platform::KeyBit& k : platform::kKeyboardMap)
            if (System.keys[k.code]) bits |= k.bit;
    // For example, 0x0002 or 0x1002 leaves the pad out.
    if ((inputType & 0xFFF) == 1) bits |= System.joypadBits;
    return static_cast<int>(bits);
}

// Codes outside 0..255 report 0 without indexing the key table.
int CheckHitKey(int keyCode) {
    platform::PumpEvents(false);
    if (keyCode < 0 || keyCode > 255) return 0;
    return System.keys[keyCode] ? 1 : 0;
}

// Does not pump. It reports the buttons seen by the last PumpEvents call that read the mouse.
int GetMouseInput() { return System.mouseButtons; }

int GetMousePoint(int* x, int* y) {
    if (x) *x = System.mouseX;
    if (y) *y = System.mouseY;
    return 0;
}

// Always stores the logical point. It moves the real pointer only under SDL with a known window
// origin.
int SetMousePoint(int x, int y) {
    System.mouseX = x;
    System.mouseY = y;
    int ox = 0, oy = 0;
    if (platform::UsingSdl() && platform::WindowOrigin(&ox, &oy)) {
        int wx = 0, wy = 0;
        platform::LogicalToWindow(x, y, &wx, &wy);
        platform::WarpMouseGlobal(ox + wx, oy + wy);
    }
    return 0;
}

// Returns the notches gathered since the last clear. A nonzero clearFlag starts the count again
// from 0.
int GetMouseWheelRotVol(int clearFlag) {
    const int notches = System.wheel;
    if (clearFlag) System.wheel = 0;
    return notches;
}
