// What every menu screen shares: the press and repeat tests of actor row 0, the menu
// sounds, the slide offset and the header pulse, and drawing of glyph cells and sheet
// frames that skips a cell or frame the sheet does not have.
#pragma once

#include <cstdint>

// A held-frame counter at 1: pressed on this frame.
inline bool Pressed(int32_t hold) { return hold == 1; }
bool ConfirmPressed();   // ATTACK
bool CancelPressed();    // JUMP
bool PreviousPressed();  // up or left
bool NextPressed();      // down or right
// A press, or a hold past 32 frames on every frame whose SceneFrame divides by `period`.
bool PressedOrRepeated(int32_t hold, int period);

// Menu effects straight from the start, without the stage's cooldown.
enum MenuSound { MenuSelect = 0, MenuEnter = 1, MenuCancel = 2, MenuPurchase = 16 };
void PlayMenuSound(int id);

// A move sets the slide to -12 (previous) or +12 (next); it eases back one step a frame.
constexpr int32_t SlideStart = 12;
int32_t StepSlideTowardZero(int32_t slide);
// The drawn offset of a slide s: 16 s^2 / 144 with the sign of s.
int32_t SlideOffset(int32_t slide);

// Column headers pulse in blue between 191 and 255 with SceneFrame.
int32_t HeaderPulseBlue();
void SetHeaderPulse();

// y0 bobbing up by up to 6 pixels over every 32 frames of phase n; y0 itself for n < 0.
int32_t Hop(int32_t y0, int32_t n);
// The bob alone, 0 to -6 (n >= 0).
int32_t CaptionBob(int32_t n);

// Graph of a glyph cell (0..77 of the glyph sheet) or of a sheet frame; -1 when there is none.
int GlyphGraph(int cell);
int SheetGraph(int slot, int frame);
// Each draws nothing when the cell or frame has no graph. Transparent, never turned.
void DrawGlyph(int cell, int x, int y);
void DrawGlyphRota(int cell, int x, int y, double scale);
void DrawSheetGraph(int slot, int frame, int x, int y);
void DrawSheetRota(int slot, int frame, int x, int y, double scale, double angle);
void DrawSheetRota2(int slot, int frame, int x, int y, int cx, int cy, double scale, double angle);

// Blend mode shorthands: none (0, 255), alpha p, add p.
void BlendNone();
void BlendAlpha(int p);
void BlendAdd(int p);
