// The frame loop and its small services: one pass per displayed frame (input, scene
// handler, pause, counters, screenshot, capture and flip, pacing, replay step), the
// sound-effect cooldowns, the frame-rate display, the pause key and the quit scene.
#pragma once

#include <cstdint>

#include "frame/resource_table.h"

extern int8_t SoundCooldowns[SoundEffectCount];  // one per sound effect
extern int32_t FpsCycleFrame;
extern int32_t FpsCycleStart;
extern double FpsValue;
extern int32_t PauseKeyHeld;
extern int32_t PausePresses;
// The cooldowns, the frame-rate counter and the pause key back to their start values.
void ClearFrameLoopState();

// Runs passes until QuitFlag is set, the window is closed or Esc is held.
void RunFrameLoop();
// One pass; false when the loop must end (window closed or Esc held).
bool RunFramePass();
// Sets the handler a pass calls while SceneId is sceneId (null: none). The quit
// scene stays the frame's own; ids outside the scene numbers are ignored.
void RegisterSceneHandler(int sceneId, void (*handler)());

// 1 when the effect started, 0 while its cooldown of 4 passes runs.
int PlaySoundEffect(int id, int playType);
void TickSoundCooldowns();
// The stage or the editor, and no event dialogue holding the game.
bool IsInGame();
void UpdateFpsCounter();
// F5 presses since start; odd means paused.
int CountPauseKey();
void QuitScene();
// "ScreenShot\<local date and time>.png" of the whole back screen.
void SaveScreenshot();
// Milliseconds from `start` to now on the 31-bit clock, correct across its wrap.
int32_t ClockSince(int32_t start);
