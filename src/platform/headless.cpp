// The headless backend's controls: tests set the input, drive the clock and read
// the shown frame here. The audio mix on demand lives with the sound mixer.
#include "platform/headless.h"

#include "platform/DxLib.h"
#include "platform/platform_internal.h"
#include "platform/system_state.h"

using platform::System;

namespace headless {

// Calls are recorded only while this is on and CallRecordPaused is off; KitCallsRecorded checks
// both.
static bool CallRecordOn;
static bool CallRecordPaused;
static std::vector<KitCall> CallRecord;

// Switching either way empties the record but leaves the pause flag as it was.
void RecordKitCalls(bool on) {
    CallRecordOn = on;
    CallRecord.clear();
}
const std::vector<KitCall>& KitCalls() { return CallRecord; }
void ClearKitCalls() { CallRecord.clear(); }
bool KitCallsRecorded() { return CallRecordOn && !CallRecordPaused; }
void RecordKitCallsPaused(bool paused) { CallRecordPaused = paused; }
// Platform code calls this for every kit call; while recording is off or paused the call is
// dropped.
void AddKitCall(const KitCall& call) {
    if (KitCallsRecorded()) CallRecord.push_back(call);
}

void SetJoypadBits(uint32_t bits) { System.joypadBits = bits; }

// Codes outside 0..255 are ignored rather than written past the key array.
void SetKey(int keyCode, bool down) {
    if (keyCode >= 0 && keyCode < 256) System.keys[keyCode] = down ? 1 : 0;
}

// Mouse position and buttons are left as they are.
void ReleaseAllKeys() {
    for (uint8_t& k : System.keys) k = 0;
    System.joypadBits = 0;
}

void SetMouse(int x, int y, int buttons) {
    System.mouseX = x;
    System.mouseY = y;
    System.mouseButtons = buttons;
}

void AddMouseWheel(int notches) { platform::AddWheelNotches(notches); }

void RequestWindowClose() { System.windowClosed = true; }

void SetFlipHook(void (*hook)(int flipCount, void* user), void* user) {
    System.flipHook = hook;
    System.flipHookUser = user;
}

int FlipCount() { return System.flipCount; }

void SetMessageHook(void (*hook)(int messageCount, void* user), void* user) {
    System.messageHook = hook;
    System.messageHookUser = user;
}

void UseVirtualClock(int startMs) {
    System.virtualClock = true;
    // The clock keeps 31 bits, so startMs -1 becomes 0x7FFFFFFF.
    System.virtualNow = static_cast<uint32_t>(startMs) & 0x7FFFFFFF;
}

void AdvanceClock(int ms) {
    // Zero or negative steps do nothing; the sum wraps within 31 bits, so 0x7FFFFFFF + 1 gives 0.
    if (ms > 0) System.virtualNow = (System.virtualNow + static_cast<uint32_t>(ms)) & 0x7FFFFFFF;
}

const uint32_t* FrontScreen() {
    // Made black on first use, so the pointer is valid before any flip.
    if (System.front.empty()) System.front.assign(platform::kScreenWidth * platform::kScreenHeight, 0);
    return System.front.data();
}

void Reset() {
    // One test's draws never reach the next one's screen.
    platform::DropPending();
    platform::ClearInputState();
    System.mouseX = 0;
    System.mouseY = 0;
    System.windowClosed = false;
    System.flipHook = nullptr;
    System.flipHookUser = nullptr;
    System.flipCount = 0;
    System.messageHook = nullptr;
    System.messageHookUser = nullptr;
    System.messageCount = 0;
    System.virtualClock = false;
    System.virtualNow = 0;
    System.front.assign(platform::kScreenWidth * platform::kScreenHeight, 0);
    RecordKitCalls(false);
    // RecordKitCalls does not clear the pause, so it is cleared here.
    CallRecordPaused = false;
}

}  // namespace headless
