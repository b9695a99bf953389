// The stage's picture, back to front: DrawStage, the frame it leaves on, and
// StagePaintingOff, the switch that leaves the picture out of headless runs. Painting only
// reads the state: the camera and the shake's count-down are the update's.
#pragma once

#include <cstdint>

// Set only by the headless harness, the fuzz target and the benchmark: nothing is painted,
// and the game's state is the same either way.
extern uint8_t StagePaintingOff;

// One frame of the stage: PaintStage shifted by this frame's shake.
void DrawStage();
// Every layer of the picture, the map and the sprites shifted down by sh.
void PaintStage(int32_t sh);
// The frame of the pass that left for the title: black, for the capture.
void DrawLeavingFrame();
