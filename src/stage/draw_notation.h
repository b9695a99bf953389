// The small vocabulary the hostile, effect and overlay layers draw with: blend shortcuts,
// the 256-step spins, the blink bit, scales in single precision, and a world sprite
// centred with the camera subtracted.
#pragma once

#include <cstdint>

#include "frame/frame_state.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "stage/stage_math.h"
#include "stage/world_draw.h"

// A 256-step angle k handed to the kit: the tables' way round, or back.
inline double SpinOf(int32_t k) { return (256 - static_cast<double>(k)) * AngleStep; }
inline double BackSpinOf(int32_t k) { return static_cast<double>(k) * AngleStep; }

inline void BlendOpaque() { SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255); }
inline void BlendAlpha(int32_t p) { SetDrawBlendMode(DX_BLENDMODE_ALPHA, p); }
inline void BlendAdd(int32_t p) { SetDrawBlendMode(DX_BLENDMODE_ADD, p); }
inline void BlendSub(int32_t p) { SetDrawBlendMode(DX_BLENDMODE_SUB, p); }
inline void BlendMul(int32_t p) { SetDrawBlendMode(DX_BLENDMODE_MUL, p); }
inline void BrightWhite() { SetDrawBright(255, 255, 255); }

// (SceneFrame / 2) mod 2: sprites that blink every other pair of frames.
inline int32_t BlinkBit() { return SceneFrame / 2 % 2; }

// n * c + base, each step rounded to single precision as the game's floats are.
inline float Lin(int32_t n, double c, double base) {
    return Single(static_cast<double>(MulConst(static_cast<float>(n), c)) + base);
}
// t cubed, wrapping as the 32-bit original did.
inline int32_t Cube(int32_t t) { return WrapMul(WrapMul(t, t), t); }

// A world sprite centred at (x, y), camera subtracted, transparent, turned by `turn`.
inline void Sprite(float x, float y, double scale, double angle, int graph, int turn = 0) {
    DrawRotaGraphWorld(x, y, scale, angle, graph, 1, turn, 1);
}
// A screen sprite centred at (x, y).
inline void ScreenSprite(int32_t x, int32_t y, double scale, double angle, int graph) {
    DrawRotaGraph(x, y, scale, angle, graph, 1);
}
