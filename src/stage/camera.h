// The stage camera (CameraX/Y, its target and mode, owned in stage_globals) and the
// screen shake's vertical offset: the target by camera mode, clamped to the map, eased
// toward per axis; the stage's update moves the camera each pass, its drawing reads ShakeOffset.
#pragma once

#include <cstdint>

// Where the camera heads this frame and how fast: the step is a 1/divisor share of the
// distance. `jump` places the camera on the (clamped) target at once.
struct CameraAim {
    float x, y;
    int32_t divisor;
    bool jump;
};

// The target by CameraMode, the heroine, the partner or the taken site, before clamping.
CameraAim AimCamera();
// A negative target becomes 0, one past the last full screen of the map that screen's
// start (on a map smaller than the screen the upper bound wins, maybe negative).
float ClampCameraAxis(float target, int32_t mapChips, int32_t screenChips);
// One axis one frame: a step of (target - camera) / divisor, at least 0.25 either way,
// then on the target once within `snap`.
float EaseCameraAxis(float camera, float target, int32_t divisor, float snap);

// Vertical shake of this frame: alternating sign, fading with ShakeCounter; every second
// frame in the half-rate display.
int32_t ShakeOffset();
// Moves the camera one pass toward its target.
void UpdateCamera();
