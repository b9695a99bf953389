// Shared menu input, sounds, motions and the checked drawing of glyphs and sheet frames.
#include "screens/screen_common.h"

#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/resources.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "stage/stage_math.h"

bool ConfirmPressed() { return Pressed(HoldAttack[0]); }
bool CancelPressed() { return Pressed(HoldJump[0]); }
bool PreviousPressed() { return Pressed(HoldUp[0]) || Pressed(HoldLeft[0]); }
bool NextPressed() { return Pressed(HoldDown[0]) || Pressed(HoldRight[0]); }

// The repeat follows SceneFrame, not the hold count. With period 3 and hold 40, the test is true
// only on frames where SceneFrame is divisible by 3. A hold of 33 is the first count that can
// repeat.
bool PressedOrRepeated(int32_t hold, int period) {
    if (hold == 1) return true;
    return period > 0 && hold > 32 && SceneFrame % period == 0;
}

void PlayMenuSound(int id) {
    // An id outside the effect handles plays nothing, so a bad id never indexes past
    // SoundEffectHandles.
    if (id < 0 || id >= SoundEffectCount) return;
    PlaySoundMem(SoundEffectHandles[id], DX_PLAYTYPE_BACK, 1);
}

int32_t StepSlideTowardZero(int32_t slide) { return slide < 0 ? slide + 1 : (slide > 0 ? slide - 1 : 0); }

int32_t SlideOffset(int32_t slide) {
    // The slide is squared before the integer division, so the sign is put back afterwards.
    // Example: 12 gives 16, 6 gives 4, and -3 gives 144/144 = 1, returned as -1.
    const int32_t d = 16 * slide * slide / 144;
    return slide < 0 ? -d : d;
}

int32_t HeaderPulseBlue() {
    // The second modulo keeps the index in 0..255 even when SceneFrame is negative. The phase
    // advances three table entries a frame.
    const int index = ((3 * SceneFrame) % 256 + 256) % 256;
    return TruncToI32(static_cast<float>(223.0 - static_cast<double>(SinTable[index]) / 8.0));
}

void SetHeaderPulse() { SetDrawBright(255, 255, HeaderPulseBlue()); }

// Four steps per frame of n % 32 cover table entries 0..124, so the swing repeats every 32 frames
// of phase. A negative n would give a negative index, which is why both callers stop it first.
static float HopSwing(int32_t n) {
    return static_cast<float>(static_cast<double>(SinTable[4 * (n % 32)]) * 0.0234375);
}

int32_t Hop(int32_t y0, int32_t n) {
    // The remainder keeps the sign of n: a negative phase has no swing.
    if (n < 0) return y0;
    return TruncToI32(static_cast<float>(y0) + HopSwing(n));
}

// Truncation is toward zero, so the bob alone rounds to the smaller pixel offset.
int32_t CaptionBob(int32_t n) { return n < 0 ? 0 : TruncToI32(HopSwing(n)); }

int GlyphGraph(int cell) {
    // A cell past the frames the glyph sheet loaded gives -1, which every draw helper below treats
    // as nothing to draw.
    if (cell < 0 || cell >= GlyphSheet.frames) return -1;
    return GlyphHandles[cell];
}

// Draw helpers treat a -1 from SheetCell as no graph and skip the draw.
int SheetGraph(int slot, int frame) { return SheetCell(slot, frame); }

void DrawGlyph(int cell, int x, int y) {
    const int graph = GlyphGraph(cell);
    if (graph != -1) DrawGraph(x, y, graph, 1);
}

void DrawGlyphRota(int cell, int x, int y, double scale) {
    const int graph = GlyphGraph(cell);
    if (graph != -1) DrawRotaGraph(x, y, scale, 0.0, graph, 1, 0);
}

void DrawSheetGraph(int slot, int frame, int x, int y) {
    const int graph = SheetGraph(slot, frame);
    if (graph != -1) DrawGraph(x, y, graph, 1);
}

void DrawSheetRota(int slot, int frame, int x, int y, double scale, double angle) {
    const int graph = SheetGraph(slot, frame);
    if (graph != -1) DrawRotaGraph(x, y, scale, angle, graph, 1, 0);
}

void DrawSheetRota2(int slot, int frame, int x, int y, int cx, int cy, double scale, double angle) {
    const int graph = SheetGraph(slot, frame);
    if (graph != -1) DrawRotaGraph2(x, y, cx, cy, scale, angle, graph, 1, 0);
}

void BlendNone() { SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255); }
void BlendAlpha(int p) { SetDrawBlendMode(DX_BLENDMODE_ALPHA, p); }
void BlendAdd(int p) { SetDrawBlendMode(DX_BLENDMODE_ADD, p); }
