// The headless backend's controls, for tests and scripted runs: injected input,
// a virtual clock, the shown frame kept in memory, sound mixed on demand.
#pragma once

#include <cstdint>

#include "platform/platform_wiring.h"

namespace headless {

// Input as the next ProcessMessage/GetJoypadInputState sees it.
void SetJoypadBits(uint32_t bits);           // joypad part of GetJoypadInputState
void SetKey(int keyCode, bool down);         // CheckHitKey codes; also feeds the keyboard map
void ReleaseAllKeys();
void SetMouse(int x, int y, int buttons);
void AddMouseWheel(int notches);
void RequestWindowClose();                   // ProcessMessage returns -1 from then on

// Called once per ScreenFlip (after the frame is shown), so a test can script input frame by frame.
void SetFlipHook(void (*hook)(int flipCount, void* user), void* user);
int FlipCount();

// Called on every ProcessMessage, so a test can play keys inside loops that never flip (the pause).
void SetMessageHook(void (*hook)(int messageCount, void* user), void* user);

// The virtual clock: starts at `startMs`; WaitTimer advances it instead of sleeping.
void UseVirtualClock(int startMs);
void AdvanceClock(int ms);

// The last frame shown by ScreenFlip: 640 x 480, 0x00RRGGBB.
const uint32_t* FrontScreen();

// Mixes `frames` stereo frames at 44,100 Hz of every playing voice into out (interleaved L, R).
void MixAudio(int16_t* out, int frames);

// Back to a fresh state (between tests): inputs released, hooks cleared, window open.
void Reset();

}  // namespace headless
