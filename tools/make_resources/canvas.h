// The builder's picture: an RGB pixel grid with flat-shape drawing, and the PNG writer.
// Pure green is the game's transparent colour, so nothing drawn here ever lands on it
// except where a picture means "see-through".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb KeyGreen = {0, 255, 0};
constexpr Rgb Ink = {24, 20, 32};  // the dark outline of every sprite
constexpr Rgb White = {255, 255, 255};
constexpr Rgb Black = {0, 0, 0};

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGB, row by row
};

struct Point {
    double x, y;
};

// A rectangle of the canvas that one cell of a sheet occupies.
struct Cell {
    int x, y, w, h;
};

Canvas MakeCanvas(int width, int height, Rgb fill);
Rgb PixelAt(const Canvas& canvas, int x, int y);
void PutPixel(Canvas& canvas, int x, int y, Rgb colour);
// Mixes colour over the pixel by a coverage of 0..255 (the key colour is never produced).
void BlendPixel(Canvas& canvas, int x, int y, Rgb colour, int coverage);

Rgb Mix(Rgb a, Rgb b, double t);  // a at t = 0, b at t = 1
Rgb Shade(Rgb c, double factor);  // darker below 1, lighter towards white above 1
Rgb Hsv(double hueDegrees, double saturation, double value);

// Every shape is clipped to `clip` (a cell) when given, else to the canvas.
void FillRect(Canvas& canvas, int x, int y, int w, int h, Rgb colour);
void FillEllipse(Canvas& canvas, double cx, double cy, double rx, double ry, Rgb colour, const Cell* clip = nullptr);
void FillRing(Canvas& canvas, double cx, double cy, double outer, double inner, Rgb colour, const Cell* clip = nullptr);
void FillPolygon(Canvas& canvas, const Point* points, int count, Rgb colour, const Cell* clip = nullptr);
void DrawLine(Canvas& canvas, double x0, double y0, double x1, double y1, double thickness, Rgb colour,
              const Cell* clip = nullptr);
// A filled shape with a dark rim of `rim` pixels around it.
void OutlinedEllipse(Canvas& canvas, double cx, double cy, double rx, double ry, Rgb colour, double rim = 2.0,
                     const Cell* clip = nullptr);
void OutlinedPolygon(Canvas& canvas, const Point* points, int count, Rgb colour, double rim = 2.0,
                     const Cell* clip = nullptr);
// A star of `spikes` points between radii outer and inner, turned by `turn` radians.
void FillStar(Canvas& canvas, double cx, double cy, double outer, double inner, int spikes, double turn, Rgb colour,
              const Cell* clip = nullptr);
// A disc whose colour runs from `centre` at the middle to `edge` at radius r (radial glow).
void FillGlow(Canvas& canvas, double cx, double cy, double r, Rgb centre, Rgb edge, const Cell* clip = nullptr);

// Rims every see-through pixel of the cell that touches a drawn pixel with `colour`, `passes` times.
void OutlineCell(Canvas& canvas, const Cell& cell, Rgb colour, int passes = 1);
// Mirrors the cell left-right in place.
void MirrorCell(Canvas& canvas, const Cell& cell);

// Writes the canvas as an 8-bit RGB PNG with fixed settings and no time or text chunks.
bool WritePng(const std::string& path, const Canvas& canvas);
