// Keyboard, first joypad and mouse. The keyboard is kept by scan-code numbers (the
// CheckHitKey codes); the joypad word merges the fixed keyboard map with the pad.
// The keyboard map's bit values are stored in replay and key files: never change them.
#include <SDL.h>

#include <cstring>

#include "platform/DxLib.h"
#include "platform/platform_internal.h"
#include "platform/system_state.h"

namespace platform {
namespace {

SDL_GameController* Controller = nullptr;
SDL_JoystickID ControllerId = -1;

struct ScanCodePair {
    SDL_Scancode sdl;
    uint8_t code;
};

// SDL scan codes to the kit's key codes (PC scan-code numbering, 0xE0-prefixed keys + 0x80).
constexpr ScanCodePair kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},       {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},            {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},            {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},            {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},            {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},            {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},       {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},          {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},            {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},            {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},            {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},            {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},            {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},        {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},            {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},            {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},            {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},            {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},        {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},            {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},            {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},            {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},        {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},        {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},  {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},        {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},           {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},           {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},           {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},           {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},           {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},         {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},         {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},         {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},         {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},         {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},         {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},          {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64},          {SDL_SCANCODE_F14, 0x65},
    {SDL_SCANCODE_F15, 0x66},          {SDL_SCANCODE_INTERNATIONAL2, 0x70},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73}, {SDL_SCANCODE_INTERNATIONAL4, 0x79},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B}, {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
    {SDL_SCANCODE_KP_EQUALS, 0x8D},    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},        {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},         {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7},         {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},       {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},        {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0},         {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},       {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB},         {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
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

uint8_t ScanCodeToKey[SDL_NUM_SCANCODES];
bool ScanCodeTableReady = false;

void BuildScanCodeTable() {
    std::memset(ScanCodeToKey, 0, sizeof ScanCodeToKey);
    for (const ScanCodePair& p : kScanCodes) ScanCodeToKey[p.sdl] = p.code;
    ScanCodeTableReady = true;
}

void OpenController(int deviceIndex) {
    if (Controller || !SDL_IsGameController(deviceIndex)) return;
    Controller = SDL_GameControllerOpen(deviceIndex);
    if (Controller) ControllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Controller));
}

void RefreshKeys() {
    if (!ScanCodeTableReady) BuildScanCodeTable();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    std::memset(System.keys, 0, sizeof System.keys);
    for (int sc = 0; sc < count && sc < SDL_NUM_SCANCODES; ++sc)
        if (state[sc] && ScanCodeToKey[sc]) System.keys[ScanCodeToKey[sc]] = 1;
}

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
        if (held(b)) bits |= PAD_INPUT_1 << i;
        ++i;
    }
    return bits;
}

}  // namespace

int KeyCodeOfScanCode(int scanCode) {
    if (!ScanCodeTableReady) BuildScanCodeTable();
    if (scanCode < 0 || scanCode >= SDL_NUM_SCANCODES) return 0;
    return ScanCodeToKey[scanCode];
}

void OpenFirstController() {
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count && !Controller; ++i) OpenController(i);
}

void CloseController() {
    if (Controller) SDL_GameControllerClose(Controller);
    Controller = nullptr;
    ControllerId = -1;
}

void ClearInputState() {
    std::memset(System.keys, 0, sizeof System.keys);
    System.joypadBits = 0;
    System.mouseButtons = 0;
    System.wheel = 0;
}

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
            const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            System.wheel += notches;
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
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
    if (WindowOrigin(&ox, &oy)) WindowToLogical(gx - ox, gy - oy, &System.mouseX, &System.mouseY);
    System.mouseButtons = ((buttons & SDL_BUTTON_LMASK) ? MOUSE_INPUT_LEFT : 0) |
                          ((buttons & SDL_BUTTON_RMASK) ? MOUSE_INPUT_RIGHT : 0) |
                          ((buttons & SDL_BUTTON_MMASK) ? MOUSE_INPUT_MIDDLE : 0);
}

}  // namespace platform

using platform::System;

int GetJoypadInputState(int inputType) {
    platform::PumpEvents(false);
    uint32_t bits = 0;
    if (inputType & 0x1000)
        for (const platform::KeyBit& k : platform::kKeyboardMap)
            if (System.keys[k.code]) bits |= k.bit;
    if ((inputType & 0xFFF) == 1) bits |= System.joypadBits;
    return static_cast<int>(bits);
}

int CheckHitKey(int keyCode) {
    platform::PumpEvents(false);
    if (keyCode < 0 || keyCode > 255) return 0;
    return System.keys[keyCode] ? 1 : 0;
}

int GetMouseInput() { return System.mouseButtons; }

int GetMousePoint(int* x, int* y) {
    if (x) *x = System.mouseX;
    if (y) *y = System.mouseY;
    return 0;
}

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

int GetMouseWheelRotVol(int clearFlag) {
    const int notches = System.wheel;
    if (clearFlag) System.wheel = 0;
    return notches;
}
