// Whole pictures of the stand-in set: stage backgrounds, rule images, the glyph sheets,
// the gallery's illustrations, and the two figures (heroine and partner) they share with the sheets.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "paint.h"
#include "text_render.h"

namespace {

// A local frame: figure coordinates (unit scale, origin at the figure's centre) to canvas pixels.
struct Frame {
    // The frame turns a figure point by turn, then scales and offsets it. With turn -π/2 (the
    // lying pose), the head point (0, -30) gives c = 0 and s = -1, so it lands at (cx - 30·scale,
    // cy): the figure lies with its head to the left.
    double cx, cy, scale, turn;
    Point At(double x, double y) const {
        double c = std::cos(turn), s = std::sin(turn);
        return Point{cx + (x * c - y * s) * scale, cy + (x * s + y * c) * scale};
    }
};

// Returns n vertices evenly spaced by angle, each passed through the frame, so ellipses turn with
// a leaning or lying figure. The default is 28 vertices; small shapes such as the eye pass fewer.
std::vector<Point> EllipseShape(const Frame& f, double x, double y, double rx, double ry, int n = 28) {
    std::vector<Point> pts;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        pts.push_back(f.At(x + rx * std::cos(a), y + ry * std::sin(a)));
    }
    return pts;
}

std::vector<Point> Shape(const Frame& f, std::initializer_list<Point> local) {
    std::vector<Point> pts;
    for (const Point& p : local) pts.push_back(f.At(p.x, p.y));
    return pts;
}

// Every filled body part goes through here, so each is rimmed by OutlinedPolygon at width rim and
// clipped to the same cell.
void Part(Canvas& c, const Cell& clip, const std::vector<Point>& pts, Rgb colour, double rim) {
    OutlinedPolygon(c, pts.data(), static_cast<int>(pts.size()), colour, rim, &clip);
}

// A limb is two strokes: first a dark one 3 pixels wider, then the colour on top, leaving about
// 1.5 dark pixels on each side. The 3 is in canvas pixels, not figure units, so that border stays
// the same at any scale.
void Limb(Canvas& c, const Cell& clip, const Frame& f, double x0, double y0, double x1, double y1, double width,
          Rgb colour) {
    Point a = f.At(x0, y0), b = f.At(x1, y1);
    DrawLine(c, a.x, a.y, b.x, b.y, width * f.scale + 3.0, Ink, &clip);
    DrawLine(c, a.x, a.y, b.x, b.y, width * f.scale, colour, &clip);
}

}  // namespace

// Parts are painted back to front, each over the last: ponytail, legs, dress and apron, back arm,
// front arm, head, ribbon. Moving a step changes what covers what.
void DrawHeroine(Canvas& c, const Cell& clip, double cx, double cy, double scale, const HeroinePose& pose) {
    const Rgb hair = {110, 40, 52}, skin = {255, 222, 196}, dress = {214, 38, 56}, apron = {250, 244, 236},
              ribbon = {255, 120, 40}, shoe = {60, 40, 50};
    // The rim is never thinner than one pixel: scale 1 gives 1.5, and the gallery's 4.2·k gives
    // 6.3 at k = 1.
    double rim = std::max(1.0, 1.5 * scale);
    // bob is in figure units and is scaled with the rest. A positive lean becomes a negative turn,
    // which carries the head point towards the left, the way she faces.
    Frame f{cx, cy + pose.bob * scale, scale, pose.down ? -M_PI / 2 : -pose.lean};
    // Lying down, the whole body moves 18 units lower, nearer the row the feet reach when she
    // stands.
    if (pose.down) f.cy += 18 * scale;

    // Ponytail behind, streaming to the right (she faces left).
    Part(c, clip, Shape(f, {{4, -30}, {24, -26}, {30, -12}, {20, -16}, {8, -20}}), hair, rim);
    // Legs.
    if (pose.jumping) {
        Limb(c, clip, f, -4, 14, -8, 24, 6, skin);
        Limb(c, clip, f, 5, 14, 10, 22, 6, skin);
        Part(c, clip, EllipseShape(f, -9, 26, 5, 3), shoe, rim);
        Part(c, clip, EllipseShape(f, 11, 24, 5, 3), shoe, rim);
    } else {
        // The stride spreads the feet in opposite directions: stride 1 gives s = 8, the front foot
        // at x -12 and the back one at 13.
        double s = pose.stride * 8;
        Limb(c, clip, f, -4, 14, -4 - s, 30, 6, skin);
        Limb(c, clip, f, 5, 14, 5 + s, 30, 6, skin);
        Part(c, clip, EllipseShape(f, -6 - s, 32, 6, 3), shoe, rim);
        Part(c, clip, EllipseShape(f, 3 + s, 32, 6, 3), shoe, rim);
    }
    // Dress and apron.
    Part(c, clip, Shape(f, {{-9, -10}, {9, -10}, {17, 18}, {-17, 18}}), dress, rim);
    Part(c, clip, Shape(f, {{-5, -6}, {4, -6}, {8, 16}, {-9, 16}}), apron, rim * 0.6);
    // Back arm, then the front arm reaching left.
    Limb(c, clip, f, 5, -6, 12, 6, 5, dress);
    // The arm is 20 units long at armAngle below the horizontal, pointing left. An angle of 0.6
    // reaches about (-16.5, 11.3); a negative angle lifts the hand above the shoulder.
    double ax = -std::cos(pose.armAngle) * 20, ay = std::sin(pose.armAngle) * 20;
    // The sleeve covers the first 0.6 of the reach in the dress colour, and the forearm continues
    // in skin to the full reach.
    Limb(c, clip, f, -3, -6, -3 + ax * 0.6, -6 + ay * 0.6, 5, dress);
    Limb(c, clip, f, -3 + ax * 0.6, -6 + ay * 0.6, -3 + ax, -6 + ay, 4, skin);
    if (pose.glow) {
        // The light sits a fifth of the arm's length beyond the hand, so it does not hide the hand
        // itself.
        Point h = f.At(-3 + ax * 1.2, -6 + ay * 1.2);
        FillStar(c, h.x, h.y, 9 * scale, 3.5 * scale, 4, 0.0, Rgb{255, 250, 170}, &clip);
    }
    // Head: hair mass, face, fringe, eye on the left side, ribbon on top.
    Part(c, clip, EllipseShape(f, 2, -24, 14, 13), hair, rim);
    Part(c, clip, EllipseShape(f, -2, -22, 11, 11), skin, rim * 0.6);
    Part(c, clip, Shape(f, {{-14, -26}, {-8, -36}, {6, -38}, {14, -28}, {6, -30}, {-2, -27}, {-8, -30}}), hair, 0.5);
    // A hurt or lying figure gets a crossed eye and no mouth. Otherwise she gets an upright oval
    // eye and a small mouth below it.
    if (pose.hurt || pose.down) {
        Point e = f.At(-7, -22);
        DrawLine(c, e.x - 3 * scale, e.y - 3 * scale, e.x + 3 * scale, e.y + 3 * scale, 1.6 * scale, Ink, &clip);
        DrawLine(c, e.x - 3 * scale, e.y + 3 * scale, e.x + 3 * scale, e.y - 3 * scale, 1.6 * scale, Ink, &clip);
    } else {
        std::vector<Point> eye = EllipseShape(f, -7, -22, 2.2, 3.4, 12);
        FillPolygon(c, eye.data(), static_cast<int>(eye.size()), Ink, &clip);
        Point m = f.At(-9, -15);
        FillEllipse(c, m.x, m.y, 1.6 * scale, 1.0 * scale, Rgb{200, 60, 70}, &clip);
    }
    // The two ribbon triangles share the point (4, -38) on top of the head, one loop on each side.
    Part(c, clip, Shape(f, {{4, -38}, {14, -46}, {16, -36}}), ribbon, rim * 0.7);
    Part(c, clip, Shape(f, {{4, -38}, {-4, -48}, {12, -40}}), ribbon, rim * 0.7);
}

void DrawPartner(Canvas& c, const Cell& clip, double cx, double cy, double scale, const PartnerPose& pose) {
    // Body, belly, ears and blush are shaded by dim; the eyes, the mouth and the glow keep full
    // strength.
    Rgb body = Shade(Rgb{96, 176, 255}, pose.dim), belly = Shade(Rgb{220, 240, 255}, pose.dim),
        ear = Shade(Rgb{60, 120, 220}, pose.dim);
    double rim = std::max(1.0, 1.5 * scale);
    Frame f{cx, cy + pose.bob * scale, scale, 0.0};
    // The radii keep the body's area: rx·ry is always 400. Squash 0.75 gives rx ≈ 23.1 and ry ≈
    // 17.3, a wider, flatter body.
    double rx = 20 / std::sqrt(pose.squash), ry = 20 * std::sqrt(pose.squash);
    // The glow is painted first so the body covers its middle. It is centred at the bobbed height,
    // not at the cy passed in.
    if (pose.glow) FillGlow(c, cx, f.cy, 40 * scale, Rgb{255, 255, 200}, Rgb{120, 200, 255}, &clip);
    // Tail to the right, ears on top.
    Part(c, clip, Shape(f, {{rx - 4, 4}, {rx + 14, -6}, {rx + 10, 8}}), ear, rim);
    Part(c, clip, Shape(f, {{-12, -ry + 6}, {-8, -ry - 12}, {0, -ry + 2}}), ear, rim);
    Part(c, clip, Shape(f, {{4, -ry + 4}, {12, -ry - 10}, {16, -ry + 6}}), ear, rim);
    Part(c, clip, EllipseShape(f, 0, 0, rx, ry, 32), body, rim);
    // The rim width is near zero, so the belly patch shows almost no outline against the body.
    Part(c, clip, EllipseShape(f, -4, ry * 0.35, rx * 0.6, ry * 0.45, 24), belly, 0.01);
    // Face on the left.
    Point e = f.At(-9, -5);
    // Eye 0 is open with a highlight, 1 a flat line and 2 an arch. Any other value falls to the
    // default ring.
    switch (pose.eye) {
        case 0:
            FillEllipse(c, e.x, e.y, 3.2 * scale, 4.5 * scale, Ink, &clip);
            FillEllipse(c, e.x - 1 * scale, e.y - 1.6 * scale, 1.2 * scale, 1.4 * scale, White, &clip);
            break;
        case 1: DrawLine(c, e.x - 3 * scale, e.y, e.x + 3 * scale, e.y, 1.8 * scale, Ink, &clip); break;
        case 2:
            DrawLine(c, e.x - 3 * scale, e.y + 1 * scale, e.x, e.y - 2 * scale, 1.8 * scale, Ink, &clip);
            DrawLine(c, e.x, e.y - 2 * scale, e.x + 3 * scale, e.y + 1 * scale, 1.8 * scale, Ink, &clip);
            break;
        default: FillRing(c, e.x, e.y, 4 * scale, 2.4 * scale, Ink, &clip); break;
    }
    Point b = f.At(-14, 3);
    FillEllipse(c, b.x, b.y, 3 * scale, 1.6 * scale, Shade(Rgb{255, 150, 170}, pose.dim), &clip);
    if (pose.mouth) {
        Point m = f.At(-12, 6);
        FillEllipse(c, m.x, m.y, 2.6 * scale, 2.2 * scale, Rgb{150, 40, 60}, &clip);
    }
}

Canvas PaintBackground(int stage) {
    struct Look {
        Rgb skyTop, skyLow, far, near;
        bool stars;
        Rgb orb;
    };
    static const Look looks[8] = {
        {{96, 160, 236}, {196, 228, 255}, {128, 176, 200}, {92, 150, 96}, false, {255, 250, 220}},     // meadow
        {{70, 40, 110}, {250, 150, 90}, {120, 70, 110}, {60, 40, 70}, false, {255, 200, 120}},         // dusk wood
        {{40, 110, 140}, {150, 220, 220}, {70, 140, 150}, {30, 90, 110}, false, {240, 255, 255}},      // lake
        {{30, 22, 20}, {80, 60, 50}, {70, 52, 44}, {44, 32, 28}, false, {255, 170, 80}},               // cave
        {{150, 180, 220}, {236, 242, 255}, {200, 214, 236}, {246, 250, 255}, false, {255, 255, 255}},  // snow
        {{210, 150, 80}, {250, 220, 150}, {200, 140, 90}, {170, 110, 60}, false, {255, 240, 200}},     // ruins
        {{10, 14, 40}, {40, 50, 100}, {40, 44, 80}, {20, 22, 46}, true, {240, 240, 210}},              // night
        {{90, 50, 150}, {250, 210, 150}, {160, 110, 190}, {110, 70, 150}, true, {255, 230, 140}},      // sky temple
    };
    // Only the low three bits pick the look, so stage 9 uses look 1, while the stage number itself
    // still moves the orb, the stars and the hills.
    const Look& look = looks[stage & 7];
    Canvas c = MakeCanvas(BackgroundWidth, BackgroundHeight, look.skyTop);
    for (int y = 0; y < c.height; ++y) {
        // The sky is stepped into 24 flat bands rather than a smooth blend. The last row gets t =
        // 23/24, so skyLow itself is never reached.
        double t = std::floor(y * 24.0 / c.height) / 24.0;
        FillRect(c, 0, y, c.width, 1, Mix(look.skyTop, look.skyLow, t));
    }
    if (look.stars) {
        // A small linear congruential generator seeded by the stage gives the same 140 stars on
        // every build and different ones per stage. All of them fall in the upper half, with y
        // below 300.
        uint32_t s = 77u + stage;
        for (int i = 0; i < 140; ++i) {
            s = s * 1664525u + 1013904223u;
            // The low bits of a power-of-two-modulus generator repeat with short periods, so the
            // positions are taken from bit 8 upwards.
            int x = static_cast<int>((s >> 8) % c.width);
            s = s * 1664525u + 1013904223u;
            int y = static_cast<int>((s >> 8) % (c.height / 2));
            FillRect(c, x, y, 2, 2, Rgb{255, 255, 230});
        }
    }
    // The orb moves 40 pixels left per stage, from x 600 at stage 0 to x 320 at stage 7, always at
    // row 130.
    FillGlow(c, 600 - stage * 40, 130, 70, look.orb, Mix(look.orb, look.skyTop, 0.6));
    // Two ranges of hills, drawn as columns of a sum of waves.
    for (int layer = 0; layer < 2; ++layer) {
        Rgb colour = layer == 0 ? look.far : look.near;
        double base = layer == 0 ? 360 : 460;
        for (int x = 0; x < c.width; ++x) {
            // Each column's hill top is a base row plus two sine waves. Stages 3 and 5 add a
            // 30-pixel step every 60 columns, swapped between the layers, for blocky ground: on
            // the far layer, columns 60 to 119 sit 30 pixels lower.
            double h = base + 40 * std::sin(x * 0.011 + stage + layer * 2) + 22 * std::sin(x * 0.027 + stage * 3) +
                       (stage == 3 || stage == 5 ? 30 * ((x / 60 + layer) % 2) : 0);
            // Each column is filled from its hill top to the bottom edge. The far range is drawn
            // first, so the near range covers it.
            FillRect(c, x, static_cast<int>(h), 1, c.height - static_cast<int>(h), colour);
        }
    }
    return c;
}

Canvas PaintRuleImage(int index) {
    Canvas c = MakeCanvas(RuleImageWidth, RuleImageHeight, Black);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            double v;
            if (index == 0) {
                // Index 0 is radial: the distance from (320, 240), divided by 400. The centre is
                // black, and a corner such as (0, 0) gives dx -0.8 and dy -0.6, exactly 1, white.
                double dx = (x - 320) / 400.0, dy = (y - 240) / 400.0;
                v = std::min(1.0, std::sqrt(dx * dx + dy * dy));
            } else {
                // Left to right, with a gentle wave so the edge is not a ruler line.
                v = (x + 12.0 * std::sin(y * 0.05)) / 652.0;
                // Dividing by 652, the 640-pixel width plus the wave's 12-pixel swing, keeps the
                // last column at most (639 + 12) / 652 ≈ 0.998. The clamp catches the first
                // columns, where the wave can push v below 0.
                v = std::clamp(v, 0.0, 1.0);
            }
            // v is rounded to the nearest of 256 greys; black is 0, white 255.
            uint8_t g = static_cast<uint8_t>(std::lround(v * 255.0));
            PutPixel(c, x, y, Rgb{g, g, g});
        }
    return c;
}

// The glyphs of font00: digits, letters and the signs the screens use.
static const char* GlyphText(int cell) {
    // Cells 0 to 9 hold the digits, 26 to 51 the letters A to Z, and 52 to 72 the signs. Cells 10
    // to 25 and anything past 72 return null and stay the background colour.
    static const char* digits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* letters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                      "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* signs[21] = {"!", "?", "%", "&", "#", "@", "-", "/", "=", "+", "_",
                                    "*", "~", "♪", ".", ",", "(", ")", "<", ">", ":"};
    if (cell >= 0 && cell < 10) return digits[cell];
    if (cell >= 26 && cell < 52) return letters[cell - 26];
    if (cell >= 52 && cell < 73) return signs[cell - 52];
    return nullptr;
}

Canvas PaintGlyphSheet() {
    const GlyphSheetEntry& g = GlyphSheet;
    // The sheet's size comes from its table entry, and cells are laid out row by row from the cell
    // index.
    Canvas c = MakeCanvas(g.columns * g.cellWidth, g.rows * g.cellHeight, KeyGreen);
    TextStyle style;
    style.pixelSize = 30;
    style.widthScale = 0.8;
    style.fill = Rgb{255, 255, 255};
    style.rimWidth = 2;
    style.bold = 1;
    for (int cell = 0; cell < g.frames; ++cell) {
        Cell box{(cell % g.columns) * g.cellWidth, (cell / g.columns) * g.cellHeight, g.cellWidth, g.cellHeight};
        // Cell 62 would otherwise get the sign at index 10, '_'. Because it is checked first, it
        // becomes the cursor bar instead.
        if (cell == 62) {
            // The name cursor: a bar that sits under the glyph row it is drawn beneath.
            FillRect(c, box.x + 1, box.y + 14, box.w - 2, 6, Ink);
            FillRect(c, box.x + 3, box.y + 15, box.w - 6, 4, Rgb{255, 255, 160});
            continue;
        }
        // Cells 73 and 74 lie past the sign table, so they are drawn only here. Cell 74 is split
        // over two lines to fit.
        if (cell == 73 || cell == 74) {
            // END and BACK, squeezed into one cell.
            TextStyle small = style;
            small.pixelSize = cell == 73 ? 18 : 14;
            small.widthScale = cell == 73 ? 0.5 : 0.7;
            small.bold = 0;
            small.rimWidth = 1;
            small.fill = cell == 73 ? Rgb{255, 230, 120} : Rgb{160, 220, 255};
            DrawText(c, box, cell == 73 ? "END" : "BA\nCK", small);
            continue;
        }
        const char* text = GlyphText(cell);
        if (!text) continue;
        TextStyle s = style;
        // Cell 65 is the sign at index 13, the note symbol, and is drawn smaller than the rest.
        if (cell == 65) s.pixelSize = 22;
        // The widest letters and signs are narrowed further to keep the full height.
        if (cell == 38 || cell == 48 || (cell >= 54 && cell <= 57)) s.widthScale = 0.6;
        DrawText(c, box, text, s);
    }
    return c;
}

Canvas PaintSmallDigits() {
    const GlyphSheetEntry& g = SmallDigitSheet;
    Canvas c = MakeCanvas(g.columns * g.cellWidth, g.rows * g.cellHeight, KeyGreen);
    TextStyle style;
    style.pixelSize = 13;
    style.rimWidth = 1;
    for (int d = 0; d < g.frames; ++d) {
        // Digit d goes in cell d of one row. The characters follow '0' in ASCII, so a sheet with
        // more than ten frames would go on with ':' and beyond.
        char text[2] = {static_cast<char>('0' + d), 0};
        DrawText(c, Cell{d * g.cellWidth, 0, g.cellWidth, g.cellHeight}, text, style);
    }
    return c;
}

Canvas PaintIllustration(int index, int width, int height) {
    // All layout is designed for a 640-pixel width and scaled by k. A 171-wide picture gives k ≈
    // 0.267.
    double k = width / 640.0;
    // Each picture moves the hue 36 degrees on, starting from 200 for index 0.
    double hue = index * 36.0 + 200.0;
    Rgb top = Hsv(hue, 0.55, 0.55), low = Hsv(hue + 40, 0.35, 0.95);
    Canvas c = MakeCanvas(width, height, top);
    for (int y = 0; y < height; ++y) {
        double t = std::floor(y * 16.0 / height) / 16.0;
        FillRect(c, 0, y, width, 1, Mix(top, low, t));
    }
    Cell all{0, 0, width, height};
    // % binds before +, so the glow's x is 140 plus (index·37 mod 360): index 9 gives 140 + 333 =
    // 473, times k.
    FillGlow(c, (140 + index * 37 % 360) * k, 120 * k, 90 * k, Rgb{255, 252, 230}, Mix(low, White, 0.3), &all);
    for (int i = 0; i < 5; ++i) {
        // Five hills are spread 151 apart, shifted 53 per picture and wrapped to the 640-wide
        // design.
        double x = (i * 151 + index * 53) % 640;
        FillEllipse(c, x * k, (380 + (i % 2) * 30) * k, 170 * k, 90 * k, Hsv(hue + 120 + i * 8, 0.4, 0.5 - i * 0.04),
                    &all);
    }
    FillRect(c, 0, static_cast<int>(430 * k), width, height - static_cast<int>(430 * k), Hsv(hue + 140, 0.45, 0.35));
    // The pair of the game, large, in a pose that differs per picture.
    HeroinePose hp;
    // The pose varies with the index. The arm angle cycles -0.3, -0.05, 0.2, 0.45 every four
    // pictures, the stride cycles -0.4, 0, 0.4 every three, and odd pictures hold a light.
    hp.armAngle = -0.3 + 0.25 * (index % 4);
    hp.stride = (index % 3) * 0.4 - 0.4;
    hp.glow = index % 2 == 1;
    DrawHeroine(c, all, (250 + (index % 3) * 30) * k, 300 * k, 4.2 * k, hp);
    PartnerPose pp;
    pp.eye = index % 3 == 0 ? 2 : 0;
    pp.mouth = index % 2 == 0;
    DrawPartner(c, all, (470 - (index % 2) * 40) * k, 190 * k, 2.6 * k, pp);
    char caption[64];
    // The printed number counts from 1, so index 0 shows 01.
    std::snprintf(caption, sizeof caption, "插图 No.%02d", index + 1);
    TextStyle style;
    style.pixelSize = static_cast<int>(28 * k);
    // The rim scales with k but never drops below 1 pixel.
    style.rimWidth = std::max(1, static_cast<int>(2 * k));
    DrawText(
        c,
        Cell{static_cast<int>(380 * k), static_cast<int>(430 * k), static_cast<int>(250 * k), static_cast<int>(44 * k)},
        caption, style, AlignRight);
    return c;
}
