// Flat-shape drawing and PNG output of the stand-in resource builder.
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

bool SameColour(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The key colour means "see-through"; a drawn pixel that would land on it is nudged off it.
Rgb OffKey(Rgb c) {
    // Only exact key green is changed, by lowering its green channel one step to 254.
    if (SameColour(c, KeyGreen)) return Rgb{0, 254, 0};
    return c;
}

// Intersects the half-open box [x0, x1) by [y0, y1) with the canvas and the clip cell if given; an
// empty result leaves x1 <= x0 or y1 <= y0, so callers' loops draw nothing.
void ClipBounds(const Canvas& canvas, const Cell* clip, int& x0, int& y0, int& x1, int& y1) {
    int cx0 = 0, cy0 = 0, cx1 = canvas.width, cy1 = canvas.height;
    if (clip) {
        cx0 = std::max(cx0, clip->x);
        cy0 = std::max(cy0, clip->y);
        cx1 = std::min(cx1, clip->x + clip->w);
        cy1 = std::min(cy1, clip->y + clip->h);
    }
    x0 = std::max(x0, cx0);
    y0 = std::max(y0, cy0);
    x1 = std::min(x1, cx1);
    y1 = std::min(y1, cy1);
}

// Rounds to the nearest byte and saturates: 127.5 gives 128, -3 gives 0, 300 gives 255.
uint8_t Clamp8(double v) {
    if (v <= 0.0) return 0;
    if (v >= 255.0) return 255;
    return static_cast<uint8_t>(v + 0.5);
}

}  // namespace

Canvas MakeCanvas(int width, int height, Rgb fill) {
    Canvas canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < canvas.pixels.size(); i += 3) {
        canvas.pixels[i] = fill.r;
        canvas.pixels[i + 1] = fill.g;
        canvas.pixels[i + 2] = fill.b;
    }
    return canvas;
}

Rgb PixelAt(const Canvas& canvas, int x, int y) {
    // Outside the canvas reads as key green, so off-canvas pixels count as see-through.
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return KeyGreen;
    const uint8_t* p = &canvas.pixels[(static_cast<size_t>(y) * canvas.width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
}

void PutPixel(Canvas& canvas, int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
    uint8_t* p = &canvas.pixels[(static_cast<size_t>(y) * canvas.width + x) * 3];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

// Coverage 255 or more stores the colour outright; in between it mixes over the current pixel, so
// coverage 128 of white over black gives 128.
void BlendPixel(Canvas& canvas, int x, int y, Rgb colour, int coverage) {
    if (coverage <= 0) return;
    if (coverage >= 255) {
        PutPixel(canvas, x, y, OffKey(colour));
        return;
    }
    Rgb under = PixelAt(canvas, x, y);
    PutPixel(canvas, x, y, OffKey(Mix(under, colour, coverage / 255.0)));
}

Rgb Mix(Rgb a, Rgb b, double t) {
    // Each channel moves linearly from a to b and is rounded by Clamp8; a t outside 0..1
    // overshoots and is saturated.
    return Rgb{Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t), Clamp8(a.b + (b.b - a.b) * t)};
}

Rgb Shade(Rgb c, double factor) {
    // Factors up to 1 scale each channel, 0.5 turning (200, 100, 50) into (100, 50, 25); above 1
    // the colour mixes towards white, reaching it at 2.
    if (factor <= 1.0) return Rgb{Clamp8(c.r * factor), Clamp8(c.g * factor), Clamp8(c.b * factor)};
    return Mix(c, White, std::min(1.0, factor - 1.0));
}

Rgb Hsv(double hue, double s, double v) {
    // Hue is wrapped into 0..360, so -30 acts as 330.
    hue = std::fmod(hue, 360.0);
    if (hue < 0) hue += 360.0;
    double c = v * s;
    double x = c * (1.0 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1.0));
    double m = v - c;
    double r = 0, g = 0, b = 0;
    // Each 60-degree sector puts chroma c and the intermediate x on two channels; m then lifts all
    // three to the value v.
    if (hue < 60) {
        r = c;
        g = x;
    } else if (hue < 120) {
        r = x;
        g = c;
    } else if (hue < 180) {
        g = c;
        b = x;
    } else if (hue < 240) {
        g = x;
        b = c;
    } else if (hue < 300) {
        r = x;
        b = c;
    } else {
        r = c;
        b = x;
    }
    // Pure green (hue 120, s = v = 1) comes out as (0, 255, 0) and leaves as (0, 254, 0).
    return OffKey(Rgb{Clamp8((r + m) * 255), Clamp8((g + m) * 255), Clamp8((b + m) * 255)});
}

void FillRect(Canvas& canvas, int x, int y, int w, int h, Rgb colour) {
    int x0 = x, y0 = y, x1 = x + w, y1 = y + h;
    ClipBounds(canvas, nullptr, x0, y0, x1, y1);
    colour = OffKey(colour);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) PutPixel(canvas, px, py, colour);
}

void FillEllipse(Canvas& canvas, double cx, double cy, double rx, double ry, Rgb colour, const Cell* clip) {
    if (rx <= 0 || ry <= 0) return;
    // The +1 makes the half-open upper bounds include the pixel at ceil(cx + rx).
    int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx)) + 1;
    int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry)) + 1;
    ClipBounds(canvas, clip, x0, y0, x1, y1);
    colour = OffKey(colour);
    for (int py = y0; py < y1; ++py) {
        // Pixel centres are tested against the normalised equation, so a pixel is filled when its
        // centre lies on or inside the ellipse.
        double dy = (py + 0.5 - cy) / ry;
        for (int px = x0; px < x1; ++px) {
            double dx = (px + 0.5 - cx) / rx;
            if (dx * dx + dy * dy <= 1.0) PutPixel(canvas, px, py, colour);
        }
    }
}

void FillRing(Canvas& canvas, double cx, double cy, double outer, double inner, Rgb colour, const Cell* clip) {
    if (outer <= 0) return;
    int x0 = static_cast<int>(std::floor(cx - outer)), x1 = static_cast<int>(std::ceil(cx + outer)) + 1;
    int y0 = static_cast<int>(std::floor(cy - outer)), y1 = static_cast<int>(std::ceil(cy + outer)) + 1;
    ClipBounds(canvas, clip, x0, y0, x1, y1);
    colour = OffKey(colour);
    for (int py = y0; py < y1; ++py) {
        double dy = py + 0.5 - cy;
        for (int px = x0; px < x1; ++px) {
            double dx = px + 0.5 - cx;
            double d2 = dx * dx + dy * dy;
            // Squared distances are compared with both radii inclusive; inner 0 gives a full disc,
            // and inner > outer draws nothing.
            if (d2 <= outer * outer && d2 >= inner * inner) PutPixel(canvas, px, py, colour);
        }
    }
}

void FillPolygon(Canvas& canvas, const Point* points, int count, Rgb colour, const Cell* clip) {
    if (count < 3) return;
    double minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    // Rows span the points' vertical range; columns start as the whole canvas and are narrowed
    // only by the clip.
    int x0 = 0, y0 = static_cast<int>(std::floor(minY)), x1 = canvas.width, y1 = static_cast<int>(std::ceil(maxY)) + 1;
    ClipBounds(canvas, clip, x0, y0, x1, y1);
    colour = OffKey(colour);
    std::vector<double> crossings;
    for (int py = y0; py < y1; ++py) {
        double sy = py + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % count];
            // The half-open test counts a vertex exactly on the scanline once and skips horizontal
            // edges, so the division never sees b.y == a.y.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        // Sorted crossings are filled pair by pair, which is the even-odd rule.
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Fills pixels whose centres lie in [left, right): crossings 2.3 and 5.7 give from 2
            // and to 6, so pixels 2 to 5.
            int from = std::max(x0, static_cast<int>(std::ceil(crossings[i] - 0.5)));
            int to = std::min(x1, static_cast<int>(std::ceil(crossings[i + 1] - 0.5)));
            for (int px = from; px < to; ++px) PutPixel(canvas, px, py, colour);
        }
    }
}

void DrawLine(Canvas& canvas, double xa, double ya, double xb, double yb, double thickness, Rgb colour,
              const Cell* clip) {
    double dx = xb - xa, dy = yb - ya;
    double len = std::sqrt(dx * dx + dy * dy);
    double half = thickness / 2.0;
    // A zero-length line becomes a dot as wide as the thickness.
    if (len < 1e-9) {
        FillEllipse(canvas, xa, ya, half, half, colour, clip);
        return;
    }
    // The unit normal (-dy, dx) scaled by half the thickness; a line from (0, 0) to (10, 0) of
    // thickness 4 gives a quad from y = -2 to y = 2.
    double nx = -dy / len * half, ny = dx / len * half;
    Point quad[4] = {{xa + nx, ya + ny}, {xb + nx, yb + ny}, {xb - nx, yb - ny}, {xa - nx, ya - ny}};
    FillPolygon(canvas, quad, 4, colour, clip);
    // Discs at both ends round the caps and join segments drawn end to end.
    FillEllipse(canvas, xa, ya, half, half, colour, clip);
    FillEllipse(canvas, xb, yb, half, half, colour, clip);
}

void OutlinedEllipse(Canvas& canvas, double cx, double cy, double rx, double ry, Rgb colour, double rim,
                     const Cell* clip) {
    // The ink disc goes first and is larger by the rim, so the fill covers all of it but a band
    // rim pixels wide.
    FillEllipse(canvas, cx, cy, rx + rim, ry + rim, Ink, clip);
    FillEllipse(canvas, cx, cy, rx, ry, colour, clip);
}

void OutlinedPolygon(Canvas& canvas, const Point* points, int count, Rgb colour, double rim, const Cell* clip) {
    for (int i = 0; i < count; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % count];
        // Each edge is stroked twice the rim wide, centred on the edge; the fill below hides the
        // inner half, leaving rim pixels outside.
        DrawLine(canvas, a.x, a.y, b.x, b.y, rim * 2.0, Ink, clip);
    }
    FillPolygon(canvas, points, count, colour, clip);
}

void FillStar(Canvas& canvas, double cx, double cy, double outer, double inner, int spikes, double turn, Rgb colour,
              const Cell* clip) {
    std::vector<Point> pts;
    for (int i = 0; i < spikes * 2; ++i) {
        double r = (i % 2 == 0) ? outer : inner;
        // Vertices alternate outer and inner radii, pi / spikes apart; the -pi/2 points the first
        // spike straight up on the downward y axis before turn is added.
        double a = turn + i * M_PI / spikes - M_PI / 2;
        pts.push_back(Point{cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    FillPolygon(canvas, pts.data(), static_cast<int>(pts.size()), colour, clip);
}

void FillGlow(Canvas& canvas, double cx, double cy, double r, Rgb centre, Rgb edge, const Cell* clip) {
    if (r <= 0) return;
    int x0 = static_cast<int>(std::floor(cx - r)), x1 = static_cast<int>(std::ceil(cx + r)) + 1;
    int y0 = static_cast<int>(std::floor(cy - r)), y1 = static_cast<int>(std::ceil(cy + r)) + 1;
    ClipBounds(canvas, clip, x0, y0, x1, y1);
    for (int py = y0; py < y1; ++py) {
        double dy = py + 0.5 - cy;
        for (int px = x0; px < x1; ++px) {
            double dx = px + 0.5 - cx;
            // d is 0 at the centre and 1 at the rim, and pixels further out are skipped; t is d
            // rounded down to sixteenths, so d = 0.40 gives t = 0.375.
            double d = std::sqrt(dx * dx + dy * dy) / r;
            if (d > 1.0) continue;
            // Steps of 1/16 keep the picture flat and small once compressed.
            double t = std::floor(d * 16.0) / 16.0;
            // Only the mixed result is nudged off the key colour, so a key-green centre or edge
            // still never lands.
            PutPixel(canvas, px, py, OffKey(Mix(centre, edge, t)));
        }
    }
}

// Each pass first marks, then paints, so pixels painted in one pass count as drawn only in the
// next; n passes grow an n-pixel rim.
void OutlineCell(Canvas& canvas, const Cell& cell, Rgb colour, int passes) {
    colour = OffKey(colour);
    std::vector<uint8_t> mark(static_cast<size_t>(cell.w) * cell.h);
    for (int pass = 0; pass < passes; ++pass) {
        std::fill(mark.begin(), mark.end(), 0);
        for (int y = 0; y < cell.h; ++y) {
            for (int x = 0; x < cell.w; ++x) {
                // Only see-through pixels can become rim.
                if (!SameColour(PixelAt(canvas, cell.x + x, cell.y + y), KeyGreen)) continue;
                static const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& d : dirs) {
                    int nx = x + d[0], ny = y + d[1];
                    // Neighbours outside the cell are ignored, so the rim never reaches into the
                    // next cell of the sheet.
                    if (nx < 0 || ny < 0 || nx >= cell.w || ny >= cell.h) continue;
                    if (!SameColour(PixelAt(canvas, cell.x + nx, cell.y + ny), KeyGreen)) {
                        mark[static_cast<size_t>(y) * cell.w + x] = 1;
                        break;
                    }
                }
            }
        }
        for (int y = 0; y < cell.h; ++y)
            for (int x = 0; x < cell.w; ++x)
                if (mark[static_cast<size_t>(y) * cell.w + x]) PutPixel(canvas, cell.x + x, cell.y + y, colour);
    }
}

void MirrorCell(Canvas& canvas, const Cell& cell) {
    for (int y = 0; y < cell.h; ++y)
        for (int x = 0; x < cell.w / 2; ++x) {
            Rgb a = PixelAt(canvas, cell.x + x, cell.y + y);
            Rgb b = PixelAt(canvas, cell.x + cell.w - 1 - x, cell.y + y);
            PutPixel(canvas, cell.x + x, cell.y + y, b);
            PutPixel(canvas, cell.x + cell.w - 1 - x, cell.y + y, a);
        }
}

bool WritePng(const std::string& path, const Canvas& canvas) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        if (png) png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    // libpng jumps back here on any later error; the structs are freed and the file closed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    // Fixed settings: the same picture always gives the same bytes.
    png_set_compression_level(png, 6);
    png_set_compression_mem_level(png, 8);
    png_set_compression_strategy(png, 0);
    png_set_compression_window_bits(png, 15);
    // Each row may use no filter, Sub or Up; libpng chooses among these three.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
    png_set_IHDR(png, info, canvas.width, canvas.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&canvas.pixels[static_cast<size_t>(y) * canvas.width * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}
