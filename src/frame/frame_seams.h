// The frame's two plug points for the layers above it, so the frame never calls up:
// start-up steps (run once by WinMain after the fonts, before the window title) and
// GamePauseFlag, the byte that holds the game (IsInGame reads it).
#pragma once

#include <cstdint>

// Adds a step to the start-up list; the same step twice, or more than the list holds, is ignored.
void RegisterStartupStep(void (*step)());
// Runs the registered steps in the order they were registered.
void RunStartupSteps();

// Null: nothing holds the game. Else the game is held while the byte is not 0.
extern const uint8_t* GamePauseFlag;
