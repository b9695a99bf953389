// Fixed stage pictures placed straight into the pools and globals, for the drawing tests,
// the painting benchmark and `stage_run --showcase`: every hostile kind, every effect kind,
// the order aura and the gathering, the special attack, the white-out, the flash, the four
// banners, the stage-H gauge and a frame with every pool full. Each state is a function of
// a frame number k, so the showcase can play it and a test can pick one frame of it.
#pragma once

#include <cstdint>

struct PlacedState {
    const char* name;
    int32_t frames;  // how long the showcase plays it
    void (*place)(int32_t k);
};

int PlacedStateCount();
const PlacedState& PlacedStateAt(int i);
// The state's index by name; -1 when there is none.
int FindPlacedState(const char* name);

// A quiet stage to place a picture in: every pool and stage global cleared, an empty
// 40 x 30 map with a floor, the camera at (320, 240), the heroine standing, the partner
// idle beside her, scene 4 past its opening, lap 2, no message.
void PlaceQuietStage();
// PlaceQuietStage, then state i at its frame k.
void PlaceState(int i, int32_t k);

// The stage's resources for `stage` (scene 4), as a stage start loads them.
void LoadPlacedStageResources(int32_t stage);

// PaintStage on the placed state, without shake, shown; the shown frame's FNV-1a hash.
uint64_t PaintPlacedFrame();
