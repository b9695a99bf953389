// The builder's painters: what every sheet, background, rule image, glyph sheet and
// illustration shows (pictures.cpp, sheets.cpp), and every effect and tune (sounds.cpp).
#pragma once

#include "audio.h"
#include "canvas.h"
#include "frame/resource_table.h"

// A sprite sheet as its table entry lays it out: columns x rows cells of cellWidth x cellHeight.
Canvas PaintSheet(const SpriteSheetEntry& entry);

Canvas PaintBackground(int stage);                           // "bg%02d", 800 x 600
Canvas PaintRuleImage(int index);                            // "bld00", "bld01", 640 x 480
Canvas PaintGlyphSheet();                                    // "font00"
Canvas PaintSmallDigits();                                   // "font00s"
Canvas PaintIllustration(int index, int width, int height);  // illustration 0..9 at any size

constexpr int BackgroundWidth = 800;
constexpr int BackgroundHeight = 600;
constexpr int IllustrationCount = 10;

Sound MakeSoundEffect(int id);
enum MusicPart { MusicIntro, MusicLoop, MusicWhole };
Sound MakeMusic(int track, MusicPart part);

// Figures shared by the sheets and the illustrations. Both face left.
struct HeroinePose {
    double bob = 0;         // pixels up (negative) or down
    double stride = 0;      // -1..1: legs apart, one forward
    double armAngle = 0.6;  // radians below the horizontal, towards the left
    double lean = 0;        // radians, forward (left) positive
    bool jumping = false;   // legs drawn up
    bool hurt = false;
    bool down = false;  // lying on the ground
    bool glow = false;  // casting: a light in the hand
};
void DrawHeroine(Canvas& canvas, const Cell& clip, double cx, double cy, double scale, const HeroinePose& pose);

struct PartnerPose {
    double squash = 1.0;  // height over width
    double bob = 0;
    int eye = 0;  // 0 open, 1 shut, 2 happy, 3 dizzy
    bool mouth = false;
    bool glow = false;
    double dim = 1.0;  // colour strength
};
void DrawPartner(Canvas& canvas, const Cell& clip, double cx, double cy, double scale, const PartnerPose& pose);
