// The system area's shared state: the chosen backend, the window settings stored
// before and after DxLib_Init, the input as of the last event pump, the clock and
// the headless front buffer. Owned by system.cpp; window, input, timing and headless read it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct SystemState {
    int backend = 0;  // PLATFORM_BACKEND_SDL
    bool initialized = false;
    bool windowClosed = false;

    // Window settings: stored at any time, applied when the window exists.
    int iconId = 0;
    int graphWidth = 640;
    int graphHeight = 480;
    int colorDepth = 32;
    int refreshRate = 60;
    int windowed = 0;  // the kit starts full screen unless told otherwise
    int showCursor = 1;
    int waitVSync = 1;
    std::string title;  // GBK

    // Input as of the last event pump. keys[] is indexed by CheckHitKey codes.
    uint8_t keys[256] = {};
    uint32_t joypadBits = 0;
    int mouseX = 0;
    int mouseY = 0;
    int mouseButtons = 0;
    int wheel = 0;

    // Clock: the virtual one advances only through WaitTimer and AdvanceClock.
    bool virtualClock = false;
    uint32_t virtualNow = 0;

    // Headless presentation.
    std::vector<uint32_t> front;
    int flipCount = 0;
    void (*flipHook)(int flipCount, void* user) = nullptr;
    void* flipHookUser = nullptr;
    int messageCount = 0;
    void (*messageHook)(int messageCount, void* user) = nullptr;
    void* messageHookUser = nullptr;
};

extern SystemState System;

bool UsingSdl();

// ---- window.cpp (SDL backend)
bool OpenWindow();  // false when no window can be made
void CloseWindow();
void PresentFrame(const uint32_t* pixels);
// How a w x h screen shows the picture: in the largest centred 4:3 rectangle, each pixel
// repeated by the largest whole factor that fits there (nearest), then one linear step
// for the rest when the factor alone does not fill it.
struct ScreenScale {
    int x, y, w, h;  // the picture's rectangle on the screen
    int factor;      // the whole factor; 0 when the picture is smaller than 640 x 480
    bool linear;     // a linear step after the whole factor
};
ScreenScale ChooseScreenScale(int w, int h);
void ApplyWindowTitle();
void ApplyWindowMode();
void ApplyVSync();
void ApplyCursor();
// The picture fills the largest centred 4:3 part of the window. These map a point in
// window coordinates to the logical 640 x 480 picture (also outside it) and back.
void MapWindowPoint(int windowWidth, int windowHeight, int wx, int wy, int* x, int* y);
void WindowToLogical(int wx, int wy, int* x, int* y);
void LogicalToWindow(int x, int y, int* wx, int* wy);
bool WindowOrigin(int* x, int* y);
void WarpMouseGlobal(int x, int y);

// ---- input.cpp
// The CheckHitKey code of an SDL (USB usage) scan code; 0 for keys the kit does not number.
int KeyCodeOfScanCode(int scanCode);
// SDL: serves the event queue and refreshes keys and pad (and the mouse when asked:
// its position costs a round trip to the display server).
void PumpEvents(bool withMouse);
void OpenFirstController();
void CloseController();
void ClearInputState();
// Adds wheel notches to the total that GetMouseWheelRotVol(1) clears. Only the map editor
// clears it, so in the rest of a long session it saturates instead of overflowing.
void AddWheelNotches(int64_t notches);

}  // namespace platform
