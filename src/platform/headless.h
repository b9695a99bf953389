// The headless backend's controls, for tests and scripted runs: injected input,
// a virtual clock, the shown frame kept in memory, sound mixed on demand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// A record of the kit's draw and sound calls, off unless a test switches it on, so a test
// can say "caption 2 lit at (112, 285)" or "effect 0 played twice". Each entry holds the
// call's own arguments and the draw state it ran under.
enum KitCallOp {
    CallDrawGraph, CallDrawRotaGraph, CallDrawRotaGraph2, CallDrawRectGraph, CallDrawBox, CallDrawCircle,
    CallPlaySoundMem, CallStopSoundMem, CallChangeVolumeSoundMem,
    CallDrawGraphF,     // fx, fy hold the exact position; x, y its truncation
    CallDrawBlendGraph, // ruleGraph, ruleParam, ruleRange: the rule image it drew through
    CallDrawString      // DrawString and both DrawFormatString forms: text, font
};
struct KitCall {
    KitCallOp op = CallDrawGraph;
    int handle = -1;      // graph or sound handle; -1 for boxes, circles and text
    int x = 0, y = 0;     // position: top-left, centre, box corner, circle centre
    int x2 = 0, y2 = 0;   // box: far corner; circle: radius in x2; DrawRotaGraph2: the pivot
    double scale = 1.0, angle = 0.0;
    unsigned int colour = 0;  // boxes, circles and text
    int fill = 0;
    int value = 0;            // PlaySoundMem: play type; ChangeVolumeSoundMem: volume
    int blendMode = 0, blendParam = 0;
    int brightR = 0, brightG = 0, brightB = 0;
    int drawMode = 0;
    int clipX1 = 0, clipY1 = 0, clipX2 = 640, clipY2 = 480;  // the draw area
    float fx = 0, fy = 0;     // DrawGraphF: the exact position (x, y hold its truncation)
    int ruleGraph = -1, ruleParam = 0, ruleRange = 0;  // DrawBlendGraph: the rule image
    std::string text;         // text calls: the GBK bytes drawn, after formatting
    int font = -1;            // text calls: the font handle, -1 for the default font
};
// Switching on or off empties the record.
void RecordKitCalls(bool on);
const std::vector<KitCall>& KitCalls();
void ClearKitCalls();
// The platform's own files add to the record while it is on.
bool KitCallsRecorded();
void AddKitCall(const KitCall& call);
// A kit call made of other kit calls pauses the record around them.
void RecordKitCallsPaused(bool paused);

// Back to a fresh state (between tests): inputs released, hooks cleared, window open,
// the call record off and empty.
void Reset();

}  // namespace headless
