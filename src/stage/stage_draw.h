// The stage's picture, back to front: DrawStage with its prologue (shake count-down,
// camera, the return to the title) and the painting, and StagePaintingOff, the switch
// that leaves the picture out of headless runs.
#pragma once

#include <cstdint>

// Set only by the headless harness, the fuzz target and the benchmark: the prologue still
// runs, nothing is painted, and the game's state is the same either way.
extern uint8_t StagePaintingOff;

// One frame of the stage: DrawStagePrologue, then, unless it left the stage, PaintStage.
void DrawStage();
// Counts the shake down, takes this frame's shake offset into *sh and moves the camera;
// on F1 or a cleared StageSessionFlag goes back to the title and returns true.
bool DrawStagePrologue(int32_t* sh);
// Every layer of the picture, the map and the sprites shifted down by sh.
void PaintStage(int32_t sh);

// The stage's back-to-title step: scene 0, music stopped, the title's resources loaded,
// the message window closed, a capture requested, a playback ended.
void ReturnToTitle();
