// What every sprite sheet of the stand-in set shows: flat shapes with a dark rim on the
// see-through green, facing left, and words rendered with the CJK font where the game shows words.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "paint.h"
#include "text_render.h"

namespace {

// This matches the whole name exactly, unlike the patterns SheetPainters uses.
bool Is(const SpriteSheetEntry& e, const char* name) { return std::strcmp(e.name, name) == 0; }

Cell CellOf(const SpriteSheetEntry& e, int frame) {
    // Frames run row by row: frame 7 of a 4-column sheet with 32 x 48 cells starts at (96, 48).
    return Cell{(frame % e.columns) * e.cellWidth, (frame / e.columns) * e.cellHeight, e.cellWidth, e.cellHeight};
}

// For odd sizes the centre falls on a half pixel: a 33-wide cell at x 0 has its centre at 16.5.
double Cx(const Cell& c) { return c.x + c.w / 2.0; }
double Cy(const Cell& c) { return c.y + c.h / 2.0; }

// ---------------------------------------------------------------- words

struct WordSheet {
    // The sprite sheet name this entry paints; PaintSheet compares it exactly.
    const char* name;
    // One word per frame, in frame order.
    std::vector<const char*> words;
    // The pixel size given to every word of the sheet.
    int size;
    Rgb fill;
    // The bold level, copied into TextStyle.bold; 0 is plain.
    int bold;
};

const std::vector<WordSheet>& WordSheets() {
    // The table is built once on first use. PaintSheet checks it before any pattern painter, so a
    // sheet named here never reaches SheetPainters.
    static const std::vector<WordSheet> sheets = {
        {"font01", {"修行等级", "信仰率", "得分", "平均信仰", "最高信仰", "周回"}, 22, {255, 240, 200}, 0},
        {"font04", {"任务开始", "任务完成", "信仰消散"}, 48, {255, 236, 130}, 2},
        {"font05",
         {"战绩结算", "排行榜", "保存录像?", "STAGE START", "STAGE CLEAR", "GAME OVER"},
         24,
         {255, 255, 255},
         0},
        {"font07", {"开始游戏", "最高记录", "录像回放", "游戏设置", "奇迹记录", "结束游戏"}, 42, {255, 250, 235}, 1},
        // The footer under the press-start prompt: the two buttons a new player needs, by the
        // buttons' names (the key configuration can put them on other keys).
        {"font08", {"ATTACK 决定 · JUMP 返回"}, 14, {230, 230, 255}, 0},
        {"font09",
         {"STAGE A", "STAGE B", "STAGE C", "STAGE D", "STAGE E", "STAGE F", "STAGE G", "STAGE H"},
         46,
         {255, 236, 150},
         1},
        {"font12",
         {"双线性过滤", "音乐音量", "音效音量", "按键设置", "对话窗口", "返回标题", "关闭", "开启", "进入 ▶", "关闭",
          "开启", "选择关卡", "是否保存本次录像?"},
         22,
         {255, 255, 255},
         0},
        {"font14", {"等级 2", "等级 3"}, 22, {255, 220, 120}, 0},
        {"font15", {"行动!", "准备好了"}, 16, {255, 255, 200}, 0},
        {"font16",
         {"灵 魂 收 集 中", "SPIRIT GATHERING", "神 威 降 临", "DIVINE MODE", "据 点 正 被 污 染",
          "ANTI-PURIFY WARNING"},
         26,
         {255, 240, 255},
         1},
        {"font17",
         {"进入关卡", "查看排名", "观看录像", "按键与音量", "奇迹与收藏", "离开游戏"},
         22,
         {200, 230, 255},
         0},
        {"font18",
         {"晨光草原", "黄昏森林", "镜之湖", "地底洞窟", "雪之高原", "沙之遗迹", "夜之都", "天空神殿"},
         20,
         {220, 240, 255},
         0},
        {"font19", {"BOSS"}, 16, {255, 120, 120}, 1},
        {"font20",
         {"消耗 1 点奇迹,", "确定购买吗?", "奇迹一览", "插图画廊", "新闻存档", "音乐室", "一击必杀", "二倍速",
          "新闻增量", "返回标题", "未购买", "开", "关", "是", "否", "奇迹点数", "游戏时间"},
         19,
         {255, 255, 255},
         0},
        {"font21", {"插图已解锁!"}, 28, {255, 240, 160}, 0},
        {"font22", {"神", "威", "降", "临"}, 120, {255, 230, 120}, 3},
        {"rank2",
         {"无评价", "见习生", "初心者", "修行者", "熟练者", "祈愿者", "守护者", "引导者", "贤者", "圣者", "奇迹之子",
          "神之使者", "传说"},
         24,
         {255, 250, 220},
         0},
        {"xx2", {"ZANTHIRA", "制作人员", "感谢游玩"}, 96, {255, 240, 200}, 3},
        {"xx3",
         {"程序 ── 替身工作组", "美术 ── 临时素材生成器", "音乐 ── 音色合成器", "关卡 ── 地图编辑器", "剧本 ── 留言板",
          "测试 ── 自动测试组", "字体 ── 文泉驿微米黑", "工具 ── 资源打包器", "监督 ── 帧循环", "特别感谢 ── 所有玩家",
          "出品 ── ZANTHIRA TEAM", "THANK YOU FOR PLAYING"},
         22,
         {255, 255, 255},
         0},
        {"c_logo", {"ZANTHIRA TEAM"}, 34, {255, 255, 255}, 1},
        {"c_logo2", {"STAND-IN RESOURCES"}, 10, {200, 200, 220}, 0},
    };
    return sheets;
}

// The play options' labels also stand at half size on the stage choice, their only place
// there: bold lettering the cell's full height, without a rim, fitted to 2 x 2 blocks (a
// block is ink when half its pixels are), so that halving gives back each stroke instead of
// a blur or a gap.
void PaintHalfSizeLabel(Canvas& c, const Cell& cell, const char* utf8, Rgb fill) {
    // The scratch canvas is two rows taller than the cell, and the text is rendered at that full
    // height so its strokes fill it.
    Canvas full = MakeCanvas(cell.w, cell.h + 2, KeyGreen);
    TextStyle style;
    style.pixelSize = cell.h + 2;
    style.fill = fill;
    style.bold = 1;
    style.rimWidth = 0;
    DrawText(full, Cell{0, 0, full.width, full.height}, utf8, style, AlignLeft);
    // Anything not exactly KeyGreen counts as ink, including anti-aliased edge pixels of the
    // lettering.
    auto ink = [&](int x, int y) {
        const Rgb p = PixelAt(full, x, y);
        return !(p.r == KeyGreen.r && p.g == KeyGreen.g && p.b == KeyGreen.b);
    };
    // The blocks go one row down in the cell, whose top and bottom rows stay clear.
    for (int by = 0; by + 1 < full.height && by + 3 < cell.h; by += 2)
        for (int bx = 0; bx + 1 < cell.w; bx += 2) {
            // A block is inked when at least two of its four pixels are. The bound by + 3 < cell.h
            // keeps the last written row at cell.h - 2: with a 20-row cell, by stops at 16, rows
            // 17 and 18 are written, and rows 0 and 19 stay clear.
            const int count = ink(bx, by) + ink(bx + 1, by) + ink(bx, by + 1) + ink(bx + 1, by + 1);
            if (count < 2) continue;
            // Each kept block is written as a solid 2 x 2 square in the fill colour, one row below
            // its place in the scratch canvas.
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) PutPixel(c, cell.x + bx + dx, cell.y + 1 + by + dy, fill);
        }
}

void PaintWords(Canvas& c, const SpriteSheetEntry& e, const WordSheet& w) {
    // Only frames that both the sheet and the list have are drawn: extra words are ignored and
    // extra frames stay see-through.
    for (int f = 0; f < e.frames && f < static_cast<int>(w.words.size()); ++f) {
        Cell cell = CellOf(e, f);
        TextStyle style;
        style.pixelSize = w.size;
        style.fill = w.fill;
        style.bold = w.bold;
        // The rim follows the cell height: a 48-row cell gets 3, a 20-row cell 2, and any cell
        // under 16 rows gets 1.
        style.rimWidth = cell.h >= 40 ? 3 : (cell.h >= 16 ? 2 : 1);
        TextAlign align = AlignCentre;
        // Labels drawn by their left corner read best from the left edge.
        if (Is(e, "font01") || Is(e, "font20") || Is(e, "font12")) align = AlignLeft;
        // For font12, frames 6 to 10 go back to centred, and frame 11 is also centred a few lines
        // below.
        if (Is(e, "font12") && f >= 6 && f <= 10) align = AlignCentre;
        // The records header's two labels stand left of their numbers.
        if (Is(e, "font20") && (f == 0 || (f >= 10 && f <= 14))) align = AlignCentre;
        // The stage choice's "选择关卡" stands centred over the picture, clear of its corner letter.
        if (Is(e, "font12") && f == 11) align = AlignCentre;
        // A menu caption and its sub-caption share 45 pixels with the next item, the caption
        // bobbing down a little when lit: both keep to the upper rows of their cells, so that
        // each clears the next by 2 pixels, and the sub-caption heading a screen (at y 65)
        // ends 2 pixels above the stage picture (from y 76).
        if (Is(e, "font07")) cell = Cell{cell.x, cell.y + 4, cell.w, 28};
        if (Is(e, "font17")) {
            // Sub-captions get a 17-row band 5 rows down and the thinnest rim.
            cell = Cell{cell.x, cell.y + 5, cell.w, 17};
            style.rimWidth = 1;
        }
        // The stage's place name keeps above the option labels (from y 195) while it slides.
        if (Is(e, "font18")) cell = Cell{cell.x, cell.y, cell.w, 22};
        if (Is(e, "font20") && (f == 6 || f == 7)) {
            // Frames 6 and 7 of font20 skip DrawText and the style set above. Each is drawn as
            // block lettering for half-size use, in its own colour.
            PaintHalfSizeLabel(c, cell, w.words[f], f == 6 ? Rgb{255, 84, 64} : Rgb{255, 170, 40});
            continue;
        }
        DrawText(c, cell, w.words[f], style, align);
    }
}

// ---------------------------------------------------------------- effects helpers

void Ring(Canvas& c, const Cell& cell, double r, double width, Rgb colour) {
    // The inner radius is r - width, so width is the stroke's thickness measured inward from r.
    FillRing(c, Cx(cell), Cy(cell), r, r - width, colour, &cell);
}

void Glow(Canvas& c, const Cell& cell, double r, Rgb centre, Rgb edge) {
    FillGlow(c, Cx(cell), Cy(cell), r, centre, edge, &cell);
}

void Burst(Canvas& c, const Cell& cell, double outer, double inner, int spikes, double turn, Rgb colour) {
    FillStar(c, Cx(cell), Cy(cell), outer, inner, spikes, turn, colour, &cell);
}

// Dots around a circle, turned by `phase` (0..1 of a step).
void DotRing(Canvas& c, const Cell& cell, double r, int dots, double dotR, double phase, Rgb colour) {
    for (int i = 0; i < dots; ++i) {
        // phase moves every dot by that fraction of one gap: 6 dots at phase 0.5 start at 30
        // degrees instead of 0.
        double a = 2 * M_PI * (i + phase) / dots;
        FillEllipse(c, Cx(cell) + r * std::cos(a), Cy(cell) + r * std::sin(a), dotR, dotR, colour, &cell);
    }
}

// A magic circle: rings, a star and ticks.
void Wheel(Canvas& c, const Cell& cell, double r, Rgb colour, Rgb inner) {
    // Everything scales with r. At r 40 the outer ring is 2.4 thick, the inner ring sits at 32.8,
    // and the ticks run from 33.6 to 37.6.
    Ring(c, cell, r, r * 0.06, colour);
    Ring(c, cell, r * 0.82, r * 0.03, colour);
    for (int i = 0; i < 24; ++i) {
        double a = 2 * M_PI * i / 24;
        DrawLine(c, Cx(cell) + r * 0.84 * std::cos(a), Cy(cell) + r * 0.84 * std::sin(a),
                 Cx(cell) + r * 0.94 * std::cos(a), Cy(cell) + r * 0.94 * std::sin(a), r * 0.02 + 1, colour, &cell);
    }
    for (int i = 0; i < 5; ++i) {
        // Each of five points, starting straight up, is joined to the one two steps on, which
        // draws a five-pointed star inside the inner ring.
        double a0 = -M_PI / 2 + 2 * M_PI * i / 5, a1 = -M_PI / 2 + 2 * M_PI * (i + 2) / 5;
        DrawLine(c, Cx(cell) + r * 0.78 * std::cos(a0), Cy(cell) + r * 0.78 * std::sin(a0),
                 Cx(cell) + r * 0.78 * std::cos(a1), Cy(cell) + r * 0.78 * std::sin(a1), r * 0.025 + 1, inner, &cell);
    }
    Ring(c, cell, r * 0.3, r * 0.04, inner);
}

// A puff that grows and fades as the frames run (t from 0 to 1).
void Puff(Canvas& c, const Cell& cell, double t, Rgb colour, int lobes, uint32_t seed) {
    // The radius grows from 0.35 to 0.9 of half the cell's smaller side: in a 64-pixel cell, 11.2
    // at t 0 and 28.8 at t 1. Meanwhile the colour fades to a quarter of its strength.
    double r = (0.35 + 0.55 * t) * std::min(cell.w, cell.h) / 2.0;
    Rgb col = Shade(colour, 1.0 - 0.75 * t);
    for (int i = 0; i < lobes; ++i) {
        // seed is a copy, so every call with the same seed gives the same lobes. The top byte
        // divided by 255 shifts each lobe's angle by up to one radian.
        seed = seed * 1664525u + 1013904223u;
        double a = 2 * M_PI * i / lobes + (seed >> 24) / 255.0;
        double d = r * 0.45;
        FillEllipse(c, Cx(cell) + d * std::cos(a), Cy(cell) + d * std::sin(a), r * 0.55, r * 0.55, col, &cell);
    }
    // The centre is drawn last, slightly brighter, over where the lobes overlap.
    FillEllipse(c, Cx(cell), Cy(cell), r * 0.6, r * 0.6, Shade(col, 1.15), &cell);
}

// A glowing bullet: dark rim, bright colour, white core.
void Orb(Canvas& c, const Cell& cell, double r, Rgb colour) {
    // A dark disc 1.5 pixels wider goes down first, so the glow drawn over it leaves a rim.
    FillEllipse(c, Cx(cell), Cy(cell), r + 1.5, r + 1.5, Shade(colour, 0.35), &cell);
    FillGlow(c, Cx(cell), Cy(cell), r, White, colour, &cell);
}

Rgb EffectColour(int n) {
    static const Rgb colours[8] = {{255, 240, 160}, {160, 220, 255}, {255, 170, 200}, {200, 170, 255},
                                   {255, 200, 120}, {170, 255, 220}, {255, 255, 255}, {255, 140, 120}};
    // Wrapping twice keeps a negative n in range: -1 gives index 7.
    return colours[((n % 8) + 8) % 8];
}

// ---------------------------------------------------------------- characters and things

void PaintHeroineRow(Canvas& c, const SpriteSheetEntry& e, int row) {
    // The row picks the animation: 0 standing, 1 walking, 2 jumping, 3 attacking and casting, 4
    // dashing, 5 knocked back, and any higher row lying defeated. Each frame of the row gets its
    // own pose.
    for (int f = 0; f < e.frames; ++f) {
        Cell cell = CellOf(e, f);
        HeroinePose p;
        switch (row) {
            case 0:
                p.bob = (f % 2) ? 1 : 0;
                p.armAngle = 1.2;
                break;  // standing
            case 1:
                // Walking repeats every six frames. The stride sin(f·60°) goes 0, 0.87, 0.87, 0,
                // -0.87, -0.87, and every third frame bobs one unit up.
                p.stride = std::sin(f * M_PI / 3);
                p.bob = (f % 3 == 0) ? -1 : 0;
                p.armAngle = 1.0;
                break;
            case 2:
                p.jumping = true;
                // The first jump frame raises the arm and lifts the body; later frames lower the
                // arm.
                p.armAngle = f == 0 ? -0.6 : 0.2;
                p.bob = f == 0 ? -2 : 0;
                break;
            case 3:
                // 0..5 attacks (up, down variants), 6..17 attacks on the move, 18..21 casting and the special pose.
                if (f < 6) {
                    // Frames 2 and 3 raise the arm, 4 points it down and the rest hold it level.
                    // Frames 1, 3 and 4 are airborne.
                    p.armAngle = (f == 2 || f == 3) ? -1.2 : (f == 4 ? 0.9 : 0.0);
                    p.jumping = f == 1 || f == 3 || f == 4;
                } else if (f < 18) {
                    // Moving attacks reuse the six-frame walking stride. The second six, frames 12
                    // to 17, raise the arm.
                    p.stride = std::sin((f % 6) * M_PI / 3);
                    p.armAngle = f >= 12 ? -1.1 : 0.0;
                } else if (f < 21) {
                    // Casting raises the arm a step per frame: -0.3, -0.6 and -0.9 for frames 18
                    // to 20.
                    p.armAngle = -0.3 - 0.3 * (f - 18);
                    p.glow = true;
                } else {
                    p.armAngle = -1.4;
                    p.glow = true;
                    p.lean = -0.15;
                }
                break;
            case 4:
                // The dash leans 0.05 further each frame, starting from 0.3.
                p.lean = 0.3 + 0.05 * f;
                p.armAngle = 0.1;
                p.stride = 0.6;
                break;  // dashing and acting
            case 5:
                p.hurt = true;
                p.lean = -0.35;
                p.armAngle = -0.8;
                break;                      // knocked back
            default: p.down = true; break;  // defeated
        }
        // Figures stand 6 pixels below the cell centre at unit scale, clipped to the cell.
        DrawHeroine(c, cell, Cx(cell), Cy(cell) + 6, 1.0, p);
        OutlineCell(c, cell, Ink);
    }
}

void PaintPartnerSheet(Canvas& c, const SpriteSheetEntry& e, int state) {
    // state comes from the sheet name. State 0, the plain idle pose, keeps only the bob.
    for (int f = 0; f < e.frames; ++f) {
        Cell cell = CellOf(e, f);
        PartnerPose p;
        // Every state bobs on a four-frame cycle: 0, 2, 0, -2 pixels.
        p.bob = std::sin(f * M_PI / 2) * 2;
        // State 1 breathes: squash swings between 0.94 and 1.06.
        if (state == 1) p.squash = 1.0 + 0.06 * std::sin(f * M_PI / 2);
        if (state == 2) p.squash = 0.9, p.eye = 2;
        if (state == 3) p.squash = 1.1, p.mouth = true;
        if (state == 4) {
            // Orders: 0..3 shot, 4..9 field, 10..14 carrying, 15..18 blast, 19..20 gathering, 21..24 launch.
            if (f < 4) {
                // The shot frames open the mouth from frame 2 and squeeze a little each frame,
                // down to 0.85 at frame 3.
                p.mouth = f >= 2;
                p.squash = 1.0 - 0.05 * f;
            } else if (f < 10) {
                p.glow = f >= 5;
                p.eye = 2;
            } else if (f < 15) {
                p.squash = 0.75;
                p.eye = 1;
            } else if (f < 19) {
                p.mouth = true;
                p.glow = (f % 2) == 0;
            } else if (f < 21) {
                // Frame 19 has shut eyes and a glow; frame 20 shows the dizzy ring.
                p.eye = f == 19 ? 1 : 3;
                p.glow = f == 19;
            } else {
                p.squash = 0.7;
                p.eye = 0;
                p.mouth = true;
            }
        }
        DrawPartner(c, cell, Cx(cell), Cy(cell), 1.0, p);
        OutlineCell(c, cell, Ink);
    }
}

// Nine enemy kinds, a pair of cells each: awake, then stunned.
void PaintEnemy(Canvas& c, const Cell& cell, int kind, bool stunned) {
    static const Rgb colours[9] = {{170, 90, 220}, {255, 150, 60}, {240, 220, 60},  {110, 150, 255}, {230, 70, 70},
                                   {160, 120, 80}, {60, 190, 190}, {255, 140, 210}, {230, 250, 255}};
    // kind indexes a nine-entry table, so only 0 to 8 are valid; the en01 painter passes frame /
    // 2.
    Rgb col = colours[kind];
    // Stunned colours are pulled 55% of the way towards a pale grey.
    if (stunned) col = Mix(col, Rgb{200, 200, 210}, 0.55);
    double x = Cx(cell), y = Cy(cell);
    switch (kind) {
        case 0: {  // slime
            Point dome[] = {{x - 12, y + 10}, {x - 12, y}, {x - 6, y - 9},
                            {x + 6, y - 9},   {x + 12, y}, {x + 12, y + 10}};
            OutlinedPolygon(c, dome, 6, col, 1.5, &cell);
            break;
        }
        case 1:  // bat
            OutlinedPolygon(c, std::vector<Point>{{x - 14, y - 6}, {x - 4, y - 2}, {x - 10, y + 6}}.data(), 3,
                            Shade(col, 0.8), 1.2, &cell);
            OutlinedPolygon(c, std::vector<Point>{{x + 14, y - 6}, {x + 4, y - 2}, {x + 10, y + 6}}.data(), 3,
                            Shade(col, 0.8), 1.2, &cell);
            OutlinedEllipse(c, x, y, 7, 7, col, 1.5, &cell);
            break;
        case 2:  // spiky ball
            FillStar(c, x, y, 14, 8, 8, 0.2, Ink, &cell);
            FillStar(c, x, y, 12, 7, 8, 0.2, col, &cell);
            break;
        case 3: {  // ghost
            Point g[] = {{x - 10, y + 12}, {x - 10, y - 4}, {x - 5, y - 11}, {x + 5, y - 11}, {x + 10, y - 4},
                         {x + 13, y + 12}, {x + 6, y + 8},  {x, y + 12},     {x - 5, y + 8}};
            OutlinedPolygon(c, g, 9, col, 1.5, &cell);
            break;
        }
        case 4:  // crab
            OutlinedEllipse(c, x - 12, y - 4, 4, 4, Shade(col, 0.8), 1.2, &cell);
            OutlinedEllipse(c, x + 12, y - 4, 4, 4, Shade(col, 0.8), 1.2, &cell);
            OutlinedEllipse(c, x, y + 2, 10, 7, col, 1.5, &cell);
            break;
        case 5:  // rock
            OutlinedPolygon(c,
                            std::vector<Point>{{x - 12, y + 11},
                                               {x - 13, y - 2},
                                               {x - 4, y - 12},
                                               {x + 9, y - 10},
                                               {x + 13, y + 2},
                                               {x + 10, y + 11}}
                                .data(),
                            6, col, 1.5, &cell);
            break;
        case 6:  // fish
            OutlinedPolygon(c, std::vector<Point>{{x + 8, y}, {x + 15, y - 7}, {x + 15, y + 7}}.data(), 3,
                            Shade(col, 0.8), 1.2, &cell);
            OutlinedEllipse(c, x - 2, y, 11, 7, col, 1.5, &cell);
            break;
        case 7:  // fairy
            OutlinedEllipse(c, x + 6, y - 6, 6, 4, Rgb{255, 240, 250}, 1.0, &cell);
            OutlinedEllipse(c, x, y + 2, 6, 9, col, 1.5, &cell);
            OutlinedEllipse(c, x - 1, y - 8, 5, 5, Rgb{255, 226, 200}, 1.2, &cell);
            break;
        default:  // spirit: a wisp with a tail to the right
            OutlinedPolygon(c, std::vector<Point>{{x, y - 7}, {x + 15, y - 2}, {x + 8, y + 2}, {x, y + 7}}.data(), 4,
                            Rgb{170, 230, 255}, 1.0, &cell);
            FillGlow(c, x - 2, y, 8, White, Rgb{150, 220, 255}, &cell);
            FillRing(c, x - 2, y, 9.5, 8, Ink, &cell);
            break;
    }
    // Eyes on the left side of the face.
    if (kind == 8) return;
    // The spirit has already returned without eyes. The fairy's eye sits on its raised head; every
    // other kind has it just above the centre.
    double ex = x - 5, ey = (kind == 7) ? y - 8 : y - 1;
    if (stunned) {
        DrawLine(c, ex - 2.5, ey - 2.5, ex + 2.5, ey + 2.5, 1.4, Ink, &cell);
        DrawLine(c, ex - 2.5, ey + 2.5, ex + 2.5, ey - 2.5, 1.4, Ink, &cell);
        // The stun star is clipped to the cell's top 10 rows and centred in them.
        Burst(c, Cell{cell.x, cell.y, cell.w, 10}, 4, 1.5, 4, 0.3, Rgb{255, 255, 150});
    } else {
        FillEllipse(c, ex, ey, 2.2, 2.8, White, &cell);
        FillEllipse(c, ex - 0.8, ey, 1.2, 1.6, Ink, &cell);
    }
}

// Each stage's boss has its own build; in every one the head is at (x - 2, y - 18) so the
// face, the charge and the stage letter land alike. `lift` raises the arms while attacking.
// Every build stays a few pixels inside its cell in all 20 poses (the bob, the lean, the raised
// arms and the charge included): a cut edge would show as a straight line in play.
void PaintBossBody(Canvas& c, const Cell& cell, int stage, double x, double y, double s, Rgb col, double lift) {
    // The three helpers map local coordinates around (x, y) at scale s. Outlines thicken with s
    // (1.5·s for shapes, 2·s for ovals), and limbs get a dark stroke 3 units wider underneath.
    auto shape = [&](std::initializer_list<Point> local, Rgb colour) {
        std::vector<Point> pts;
        for (const Point& p : local) pts.push_back(Point{x + p.x * s, y + p.y * s});
        OutlinedPolygon(c, pts.data(), static_cast<int>(pts.size()), colour, 1.5 * s, &cell);
    };
    auto oval = [&](double px, double py, double rx, double ry, Rgb colour) {
        OutlinedEllipse(c, x + px * s, y + py * s, rx * s, ry * s, colour, 2 * s, &cell);
    };
    auto limb = [&](double x0, double y0, double x1, double y1, double w, Rgb colour) {
        DrawLine(c, x + x0 * s, y + y0 * s, x + x1 * s, y + y1 * s, (w + 3) * s, Ink, &cell);
        DrawLine(c, x + x0 * s, y + y0 * s, x + x1 * s, y + y1 * s, w * s, colour, &cell);
    };
    // Shades derived from the stage colour: dark at 70%, light at 115%, plus a fixed gold.
    Rgb dark = Shade(col, 0.7), light = Shade(col, 1.15), gold = {255, 220, 90};
    // Stages 1 to 7 each have their own build. Stage 0, and any other value, gets the crowned
    // bird.
    switch (stage) {
        case 1:  // a puppet on strings
            // The strings hang from a control bar, not from beyond the cell.
            for (int i = -1; i <= 1; ++i)
                DrawLine(c, x + i * 16 * s, y - 42 * s, x + i * 16 * s, y - 8 * s, 1.2 * s, Rgb{235, 235, 245}, &cell);
            limb(-22, -42, 22, -42, 3, Rgb{150, 100, 60});
            // lift moves the hands' y. Attacking passes -14, so an arm ending at 8 rises to -6.
            limb(-6, -4, -30, 8 + lift, 5, dark);
            limb(6, -4, 30, 8 + lift, 5, dark);
            shape({{-8, -8}, {8, -8}, {28, 36}, {-28, 36}}, col);
            oval(-2, -18, 15, 15, Rgb{250, 226, 210});
            shape({{-18, -22}, {-10, -36}, {10, -36}, {16, -20}, {6, -28}, {-8, -28}}, gold);
            break;
        case 2:  // a serpent in coils
            // Coils are drawn from the smallest (i 4, at (-2, -3)) to the largest (i 0, at (22,
            // 25)), so each bigger coil covers the one before. Odd coils take the body colour,
            // even ones the dark shade.
            for (int i = 4; i >= 0; --i) oval(22 - i * 6.0, 25 - i * 7.0, 13 - i, 11 - i, (i % 2) ? col : dark);
            oval(-2, -18, 17, 14, light);
            shape({{-18, -20}, {-36, -12}, {-18, -12}}, Rgb{255, 120, 140});
            break;
        case 3:  // a slime mound with drips
            shape({{-38, 32}, {-36, 4}, {-22, -24}, {-2, -36}, {18, -26}, {34, 4}, {38, 32}}, col);
            for (int i = 0; i < 4; ++i) oval(-26 + i * 17.0, 32, 4, 4 + (i % 2) * 2, dark);
            oval(-2, -18, 13, 11, light);
            break;
        case 4:  // a winged eye that watches
            shape({{8, -4}, {38, -30 + lift}, {36, 0}, {24, 10}}, Rgb{240, 240, 250});
            shape({{-8, -4}, {-36, -26 + lift}, {-34, 4}, {-22, 12}}, Rgb{230, 230, 245});
            oval(0, 6, 30, 30, col);
            oval(-2, -18, 15, 13, light);
            oval(-4, 10, 12, 12, Rgb{250, 250, 255});
            oval(-8, 10, 6, 6, Rgb{60, 40, 120});
            break;
        case 5:  // a spider of threads
            for (int i = 0; i < 4; ++i) {
                // Four legs per side, 14 units apart from y -10. These legs move by half of lift,
                // where other builds move by all of it.
                limb(-6, 4, -34, -10 + i * 14 + lift / 2, 3, dark);
                limb(6, 4, 34, -10 + i * 14 + lift / 2, 3, dark);
            }
            oval(4, 16, 22, 20, col);
            oval(-2, -18, 15, 14, light);
            break;
        case 6:  // a robed figure with a wide hat
            limb(-8, -2, -30, 14 + lift, 7, dark);
            shape({{-10, -8}, {10, -8}, {30, 36}, {-30, 36}}, col);
            oval(-2, -18, 14, 14, Rgb{250, 226, 210});
            shape({{-30, -26}, {-2, -44}, {26, -26}}, Rgb{200, 160, 90});
            break;
        case 7:  // a haloed figure with six wings
            // The halo is drawn first, centred on the head position, so the head oval covers its
            // middle.
            FillRing(c, x - 2 * s, y - 18 * s, 26 * s, 22 * s, gold, &cell);
            for (int i = 0; i < 3; ++i) {
                // The three wing pairs step down the body, and their tips rise with lift.
                shape({{10, -6.0 + i * 10}, {38, -30.0 + i * 18 + lift}, {30, 0.0 + i * 12}}, Shade(light, 1.2));
                shape({{-10, -6.0 + i * 10}, {-36, -30.0 + i * 18 + lift}, {-28, 0.0 + i * 12}}, Shade(light, 1.2));
            }
            shape({{-10, -8}, {10, -8}, {22, 36}, {-22, 36}}, col);
            oval(-2, -18, 15, 15, Rgb{250, 230, 220});
            break;
        default:  // a crowned bird
            shape({{8, -6}, {38, -26 + lift}, {30, 6}}, dark);
            shape({{-8, -6}, {-36, -20 + lift}, {-26, 8}}, Shade(col, 0.75));
            oval(0, 8, 24, 26, col);
            oval(-2, -18, 16, 15, light);
            for (int i = 0; i < 3; ++i)
                shape({{-16 + i * 12.0, -30}, {-12 + i * 12.0, -44}, {-8 + i * 12.0, -30}}, gold);
            break;
    }
}

// The stage bosses: one creature per stage, 20 poses.
void PaintBoss(Canvas& c, const Cell& cell, int stage, int f) {
    // All boss proportions are designed for a 96-pixel-wide cell, and s scales them to the real
    // width.
    double s = cell.w / 96.0;
    double x = Cx(cell), y = Cy(cell) + 4 * s;
    // Each stage gets its own hue, 45 degrees apart.
    Rgb col = Hsv(stage * 45.0 + 10.0, 0.65, 0.9);
    // Poses by frame: 0 to 3 idle with a bob of 0, 2, 0, -2 (times s), 4 hurt and whitened, 5 to 8
    // leaning 4·s to the left, 9 onward attacking with raised arms.
    bool hurt = f == 4;
    double bob = (f < 4) ? std::sin(f * M_PI / 2) * 2 * s : 0;
    double lean = (f >= 5 && f <= 8) ? 4 * s : 0;
    bool attack = f >= 9;
    if (hurt) col = Mix(col, White, 0.5);
    y += bob;
    x -= lean;
    PaintBossBody(c, cell, stage, x, y, s, col, attack ? -14.0 : 0.0);
    // The eye sits left of the head centre, facing left like the other figures.
    double ex = x - 9 * s, ey = y - 20 * s;
    if (hurt) {
        DrawLine(c, ex - 4 * s, ey - 4 * s, ex + 4 * s, ey + 4 * s, 2 * s, Ink, &cell);
        DrawLine(c, ex - 4 * s, ey + 4 * s, ex + 4 * s, ey - 4 * s, 2 * s, Ink, &cell);
    } else {
        FillEllipse(c, ex, ey, 4 * s, 5 * s, Rgb{255, 250, 200}, &cell);
        FillEllipse(c, ex - 1.5 * s, ey, 2 * s, 3 * s, Rgb{180, 20, 40}, &cell);
    }
    // The open mouth's height cycles through 3, 4 and 5 with f % 3.
    if (attack || hurt) FillEllipse(c, x - 10 * s, y - 9 * s, 5 * s, (3 + (f % 3)) * s, Rgb{90, 20, 30}, &cell);
    if (attack) {
        // The charge in front of the face, grown and shrunk over the poses, always inside the cell.
        double r = (8 + (f - 9) % 4 * 2) * s;
        FillEllipse(c, x - 28 * s, y - 4 * s, r + 1.5 * s, r + 1.5 * s, Ink, &cell);
        FillGlow(c, x - 28 * s, y - 4 * s, r, White, Hsv(stage * 45.0 + 190, 0.7, 1.0), &cell);
    }
    // A letter on the belly tells the stages apart.
    char letter[2] = {static_cast<char>('A' + stage), 0};
    TextStyle style;
    // The belly letter is 'A' plus the stage, so stage 0 shows A. Its size scales with the cell:
    // 22 pixels at s 1.
    style.pixelSize = static_cast<int>(22 * s);
    style.rimWidth = 1;
    style.fill = Rgb{255, 255, 255};
    DrawText(c,
             Cell{static_cast<int>(x - 12 * s), static_cast<int>(y + 2 * s), static_cast<int>(24 * s),
                  static_cast<int>(24 * s)},
             letter, style);
    OutlineCell(c, cell, Ink);
}

void PaintItem(Canvas& c, const Cell& cell, int f) {
    // Frames 0 and 1 are a small and a large ball, 2 a star, 3 a heart, and any later frame a card
    // with two lines.
    double x = Cx(cell), y = Cy(cell);
    switch (f) {
        case 0:
            OutlinedEllipse(c, x, y, 7, 7, Rgb{255, 120, 150}, 1.5, &cell);
            FillEllipse(c, x - 2, y - 2, 2, 2, White, &cell);
            break;
        case 1:
            OutlinedEllipse(c, x, y, 11, 11, Rgb{255, 90, 120}, 1.5, &cell);
            FillEllipse(c, x - 3, y - 3, 3, 3, White, &cell);
            break;
        case 2:
            FillStar(c, x, y, 14, 6, 5, 0, Ink, &cell);
            FillStar(c, x, y, 12, 5, 5, 0, Rgb{255, 230, 80}, &cell);
            break;
        case 3: {
            Point heart[] = {{x, y + 11}, {x - 12, y - 1}, {x - 10, y - 9}, {x - 4, y - 10},
                             {x, y - 5},  {x + 4, y - 10}, {x + 10, y - 9}, {x + 12, y - 1}};
            OutlinedPolygon(c, heart, 8, Rgb{240, 60, 90}, 1.5, &cell);
            break;
        }
        default:
            OutlinedPolygon(
                c, std::vector<Point>{{x - 10, y - 8}, {x + 10, y - 8}, {x + 10, y + 8}, {x - 10, y + 8}}.data(), 4,
                Rgb{250, 240, 210}, 1.5, &cell);
            DrawLine(c, x - 6, y - 3, x + 6, y - 3, 1.5, Rgb{150, 110, 80}, &cell);
            DrawLine(c, x - 6, y + 2, x + 6, y + 2, 1.5, Rgb{150, 110, 80}, &cell);
            break;
    }
}

// The map chips, by what their numbers mean in play.
void PaintChip(Canvas& c, const Cell& cell, int n) {
    // Chips are always painted as 32 x 32 from the cell's top left, whatever the cell size; only
    // some of the shapes clip to the cell.
    int x = cell.x, y = cell.y;
    // A brick has a dark 1-pixel border, the base colour, a bright top strip and a mortar line at
    // row 15. Its upper joint moves 8 pixels right or left with the chip number's parity; the
    // lower joint stays centred.
    auto brick = [&](Rgb base) {
        FillRect(c, x, y, 32, 32, Shade(base, 0.45));
        FillRect(c, x + 1, y + 1, 30, 30, base);
        FillRect(c, x + 1, y + 1, 30, 3, Shade(base, 1.25));
        FillRect(c, x + 1, y + 15, 30, 2, Shade(base, 0.7));
        FillRect(c, x + 15 + ((n % 2) ? 8 : -8), y + 1, 2, 14, Shade(base, 0.7));
        FillRect(c, x + 15, y + 17, 2, 14, Shade(base, 0.7));
    };
    // Chip 0 stays see-through.
    if (n == 0) return;
    // The checks go from specific numbers to the broad 1 to 191 range. These special chips must be
    // tested first, or they would be painted as plain bricks.
    if (n == 16 || n == 34 || n == 35 || n == 57) {  // breakable: cracked and lighter
        brick(Rgb{200, 170, 130});
        DrawLine(c, x + 6, y + 4, x + 14, y + 14, 2, Ink, &cell);
        DrawLine(c, x + 14, y + 14, x + 10, y + 26, 2, Ink, &cell);
        DrawLine(c, x + 14, y + 14, x + 25, y + 20, 2, Ink, &cell);
        return;
    }
    if (n >= 64 && n <= 66) {  // closed gates
        FillRect(c, x, y, 32, 32, Rgb{70, 50, 40});
        for (int i = 0; i < 4; ++i) FillRect(c, x + 3 + i * 8, y + 1, 4, 30, Rgb{220, 180, 60});
        FillRect(c, x, y + 14, 32, 4, Rgb{150, 110, 40});
        return;
    }
    if (n >= 80 && n <= 95) {  // conveyors, four animation steps
        // Chips 80 to 83 and 88 to 91 run right, 84 to 87 and 92 to 95 left. The low two bits give
        // the animation step, 8 pixels each.
        bool right = n < 84 || (n >= 88 && n < 92);
        FillRect(c, x, y, 32, 32, Rgb{60, 64, 80});
        FillRect(c, x + 1, y + 2, 30, 28, Rgb{120, 126, 150});
        int phase = (n % 4) * 8;
        for (int i = -1; i < 4; ++i) {
            // The double modulo keeps a negative offset within 0 to 31: chip 85 (left, step 8)
            // puts arrow 0 at (0 - 8) mod 32 = 24.
            double ax = x + ((i * 8 + (right ? phase : -phase)) % 32 + 32) % 32;
            Point arrow[] = {{ax + (right ? 6.0 : -6.0), y + 16.0}, {ax, y + 9.0}, {ax, y + 23.0}};
            FillPolygon(c, arrow, 3, Rgb{255, 220, 80}, &cell);
        }
        return;
    }
    if (n >= 166 && n <= 169) {
        brick(Rgb{150, 60, 90});
        return;
    }  // arena walls
    if (n == 178) {
        brick(Rgb{90, 90, 110});
        return;
    }
    if (n >= 1 && n <= 191) {
        static const Rgb families[12] = {{140, 110, 80},  {120, 120, 130}, {90, 130, 160}, {160, 100, 80},
                                         {110, 140, 90},  {180, 160, 110}, {100, 90, 140}, {170, 120, 150},
                                         {130, 150, 150}, {150, 130, 100}, {120, 100, 90}, {140, 140, 170}};
        // Other solid chips take one of twelve colours by their block of 16: chip 100 gives 100 /
        // 16 = 6.
        brick(families[(n / 16) % 12]);
        return;
    }
    if (n >= 192 && n <= 207) {  // fixed hazards: spikes on see-through
        for (int i = 0; i < 4; ++i) {
            Point spike[] = {
                {x + i * 8.0, y + 31.0}, {x + i * 8.0 + 4, y + 6.0 + (n % 3) * 3}, {x + i * 8.0 + 8, y + 31.0}};
            OutlinedPolygon(c, spike, 3, Rgb{220, 220, 235}, 1.0, &cell);
        }
        return;
    }
    if (n >= 208 && n <= 210) {  // open gates: a faint frame
        FillRect(c, x, y, 4, 32, Rgb{220, 180, 60});
        FillRect(c, x + 28, y, 4, 32, Rgb{220, 180, 60});
        return;
    }
    if (n >= 211 && n <= 214) {  // arena barrier
        for (int i = 0; i < 32; i += 8) FillRect(c, x, y + i, 32, 3, Rgb{255, 120, 160});
        return;
    }
    if (n == 215) {  // boss door
        FillRect(c, x + 2, y, 28, 32, Rgb{120, 40, 160});
        FillStar(c, x + 16, y + 16, 11, 5, 5, 0, Rgb{255, 220, 100}, &cell);
        return;
    }
    if (n == 216) {
        FillRect(c, x + 2, y + 2, 28, 28, Rgb{110, 110, 140});
        return;
    }
    // 217..255: scenery without meaning: grass tufts, flowers, posts.
    Rgb tint = Hsv((n * 37) % 360, 0.5, 0.85);
    if (n % 3 == 0) {
        for (int i = 0; i < 4; ++i)
            DrawLine(c, x + 4 + i * 8, y + 31, x + 2 + i * 8, y + 20, 2, Rgb{80, 170, 90}, &cell);
    } else if (n % 3 == 1) {
        DrawLine(c, x + 16, y + 31, x + 16, y + 18, 2, Rgb{80, 160, 90}, &cell);
        OutlinedEllipse(c, x + 16, y + 15, 5, 5, tint, 1.0, &cell);
    } else {
        OutlinedPolygon(
            c,
            std::vector<Point>{{x + 12.0, y + 31.0}, {x + 12.0, y + 8.0}, {x + 20.0, y + 8.0}, {x + 20.0, y + 31.0}}
                .data(),
            4, tint, 1.0, &cell);
    }
}

void PaintPortrait(Canvas& c, const Cell& cell, int f) {
    // The speakers of the message window: the two gods, Teva, the archive's reporter,
    // Pirk, the cat, then the boss of each stage A to H.
    static const char* names[14] = {"Quibel", "Teva",   "Jemmit", "记者",  "Pirk",   "猫",       "Brooka",
                                    "Lorelle", "Castora", "Nimbra", "Quilla", "Tethra", "Lanterna", "Dess"};
    // Each portrait has a dark 2-pixel border with its own background hue inside, 27 degrees apart
    // per frame.
    FillRect(c, cell.x, cell.y, cell.w, cell.h, Ink);
    FillRect(c, cell.x + 2, cell.y + 2, cell.w - 4, cell.h - 4, Hsv(f * 27.0 + 200, 0.35, 0.45));
    // The figures clip to this inner area, so they never cover the border.
    Cell inner{cell.x + 2, cell.y + 2, cell.w - 4, cell.h - 4};
    double x = Cx(cell), y = Cy(cell) - 4;
    // Frame 1 is the heroine, 4 the partner, 5 a cat face, and every other frame a generic face
    // over a robe; frames 0 and 2 also get a halo.
    if (f == 1) {
        HeroinePose p;
        DrawHeroine(c, inner, x + 4, y + 40, 1.55, p);
    } else if (f == 4) {
        PartnerPose p;
        p.eye = 2;
        DrawPartner(c, inner, x, y + 4, 1.1, p);
    } else if (f == 5) {
        Rgb fur = {240, 170, 90};
        OutlinedPolygon(c, std::vector<Point>{{x - 16, y - 4}, {x - 12, y - 20}, {x - 4, y - 10}}.data(), 3, fur, 1.5,
                        &inner);
        OutlinedPolygon(c, std::vector<Point>{{x + 16, y - 4}, {x + 12, y - 20}, {x + 4, y - 10}}.data(), 3, fur, 1.5,
                        &inner);
        OutlinedEllipse(c, x, y + 2, 17, 13, fur, 1.5, &inner);
        FillEllipse(c, x - 7, y, 2, 3, Ink, &inner);
        FillEllipse(c, x + 7, y, 2, 3, Ink, &inner);
        FillEllipse(c, x, y + 5, 2, 1.5, Rgb{200, 80, 90}, &inner);
    } else {
        Rgb hair = Hsv(f * 53.0, 0.5, 0.6);
        if (f == 0 || f == 2) FillRing(c, x, y - 6, 24, 21, Rgb{255, 230, 120}, &inner);  // halo
        OutlinedEllipse(c, x, y + 24, 20, 12, Hsv(f * 53.0 + 180, 0.45, 0.75), 1.5, &inner);
        OutlinedEllipse(c, x + 2, y - 2, 15, 15, hair, 1.5, &inner);
        OutlinedEllipse(c, x - 1, y + 1, 11, 12, Rgb{250, 220, 195}, 1.0, &inner);
        FillEllipse(c, x - 6, y, 1.8, 2.6, Ink, &inner);
        FillEllipse(c, x + 3, y, 1.8, 2.6, Ink, &inner);
    }
    FillRect(c, cell.x + 2, cell.y + cell.h - 16, cell.w - 4, 14, Rgb{20, 20, 30});
    TextStyle style;
    style.pixelSize = 12;
    style.rimWidth = 0;
    // The name sits in a dark strip along the bottom 14 rows; f % 14 keeps the index inside the
    // name table.
    DrawText(c, Cell{cell.x + 2, cell.y + cell.h - 16, cell.w - 4, 14}, names[f % 14], style);
}

void PaintEmote(Canvas& c, const Cell& cell, int kind, int f) {
    // The first frames pop in; afterwards the icon bobs.
    double grow = std::min(1.0, 0.5 + 0.25 * f);
    double bob = (f >= 2) ? std::sin(f * 1.3) * 2 : 0;
    double x = Cx(cell), y = Cy(cell) + bob;
    double s = grow;
    OutlinedEllipse(c, x, y, 18 * s, 16 * s, White, 1.5, &cell);
    Point tail[] = {{x - 4 * s, y + 14 * s}, {x + 2 * s, y + 22 * s}, {x + 6 * s, y + 13 * s}};
    FillPolygon(c, tail, 3, White, &cell);
    static const char* signs[7] = {"!", "♪", "?", "…", "♥", "汗", "怒"};
    static const Rgb colours[7] = {{230, 60, 60},  {60, 120, 230}, {200, 140, 20}, {80, 80, 90},
                                   {240, 70, 120}, {60, 150, 220}, {220, 40, 40}};
    TextStyle style;
    style.pixelSize = static_cast<int>(26 * s);
    style.rimWidth = 0;
    // kind % 7 picks both the sign and its colour, so kinds wrap after seven when kind is not
    // negative.
    style.fill = colours[kind % 7];
    style.bold = 1;
    // The text box is 34·s pixels square, centred on the bubble.
    int size = static_cast<int>(34 * s);
    DrawText(c, Cell{static_cast<int>(x - size / 2.0), static_cast<int>(y - size / 2.0), size, size}, signs[kind % 7],
             style);
    OutlineCell(c, cell, Ink);
}

// ---------------------------------------------------------------- big pictures

void ScaleInto(Canvas& c, const Cell& cell, const Canvas& src) {
    // Nearest-neighbour fit that keeps the source's aspect, cropping the sides.
    double k = std::max(static_cast<double>(cell.w) / src.width, static_cast<double>(cell.h) / src.height);
    // k is the larger of the two ratios, so the source covers the whole cell and the overflow is
    // cut evenly from both ends of one axis. Fitting 800 x 600 into 320 x 180 gives k 0.4, a 320 x
    // 240 image, and 30 rows cut at the top and bottom.
    double ox = (src.width * k - cell.w) / 2, oy = (src.height * k - cell.h) / 2;
    for (int y = 0; y < cell.h; ++y)
        for (int x = 0; x < cell.w; ++x) {
            // The clamp keeps rounding at the far edge on the last source pixel.
            int sx = std::min(src.width - 1, static_cast<int>((x + ox) / k));
            int sy = std::min(src.height - 1, static_cast<int>((y + oy) / k));
            PutPixel(c, cell.x + x, cell.y + y, PixelAt(src, sx, sy));
        }
}

void Frame(Canvas& c, const Cell& cell, int width, Rgb colour) {
    // The border is drawn inward: the cell keeps its outer size, with width pixels taken on each
    // side.
    FillRect(c, cell.x, cell.y, cell.w, width, colour);
    FillRect(c, cell.x, cell.y + cell.h - width, cell.w, width, colour);
    FillRect(c, cell.x, cell.y, width, cell.h, colour);
    FillRect(c, cell.x + cell.w - width, cell.y, width, cell.h, colour);
}

void VerticalGradient(Canvas& c, const Cell& cell, Rgb top, Rgb bottom) {
    for (int y = 0; y < cell.h; ++y) {
        // The gradient is 16 flat bands. The last band gets t = 15/16, so the bottom colour itself
        // is never reached.
        double t = std::floor(y * 16.0 / cell.h) / 16.0;
        FillRect(c, cell.x, cell.y + y, cell.w, 1, Mix(top, bottom, t));
    }
}

void PaintHudPanel(Canvas& c, const Cell& cell, int tier) {
    static const Rgb tiers[6] = {{150, 40, 40},  {170, 110, 50}, {60, 110, 170},
                                 {60, 150, 130}, {200, 170, 60}, {170, 90, 220}};
    // tier must be 0 to 5; the win1 to win6 painters pass one less than their digit.
    Rgb accent = tiers[tier];
    VerticalGradient(c, cell, Rgb{20, 22, 36}, Shade(accent, 0.35));
    Frame(c, cell, 3, accent);
    // The rules at rows 110 and 420 and the six dots at row 462, 27 pixels apart, are measured
    // from the panel's top left.
    FillRect(c, cell.x + 3, cell.y + 110, cell.w - 6, 2, Shade(accent, 0.8));
    FillRect(c, cell.x + 3, cell.y + 420, cell.w - 6, 2, Shade(accent, 0.8));
    for (int i = 0; i < 6; ++i) FillEllipse(c, cell.x + 12 + i * 27, cell.y + 462, 4, 4, Shade(accent, 1.2), &cell);
}

void PaintGradeLetter(Canvas& c, const Cell& cell, int g) {
    static const char* grades[13] = {"—", "F", "E", "D", "C", "C+", "B", "B+", "A", "A+", "S", "SS", "SSS"};
    // Grade 0, the dash, is grey. Every other grade steps the hue 18 degrees down from 200.
    Rgb col = g == 0 ? Rgb{160, 160, 170} : Hsv(200.0 - g * 18.0, 0.6, 1.0);
    FillStar(c, Cx(cell), Cy(cell), 86, 70, 16, 0, Shade(col, 0.45), &cell);
    FillEllipse(c, Cx(cell), Cy(cell), 68, 68, Shade(col, 0.25), &cell);
    TextStyle style;
    // The two- and three-letter top grades, 11 and 12, use 80 pixels instead of 120 so they fit.
    style.pixelSize = g >= 11 ? 80 : 120;
    style.fill = col;
    style.rimWidth = 4;
    style.bold = 3;
    DrawText(c, cell, grades[g], style);
}

void PaintScene(Canvas& c, const Cell& cell, const char* kind) {
    // Scenes draw at fixed 640 x 480 coordinates from the canvas origin, so they rely on their
    // cell being frame 0 at (0, 0).
    if (std::strcmp(kind, "atom") == 0) {
        // The failed gathering: a white-hot burst over a scorched land.
        VerticalGradient(c, cell, Rgb{255, 250, 230}, Rgb{255, 140, 60});
        for (int i = 0; i < 24; ++i) {
            double a = 2 * M_PI * i / 24;
            // Each of the 24 rays runs 700 pixels from (320, 240), past every edge, and the cell
            // clip cuts it.
            DrawLine(c, 320, 240, 320 + 700 * std::cos(a), 240 + 700 * std::sin(a), 10, Rgb{255, 230, 160}, &cell);
        }
        FillGlow(c, 320, 240, 170, White, Rgb{255, 210, 120}, &cell);
        FillRect(c, 0, 400, 640, 80, Rgb{90, 40, 30});
        TextStyle style;
        style.pixelSize = 40;
        style.fill = Rgb{255, 80, 60};
        style.bold = 2;
        style.rimWidth = 3;
        DrawText(c, Cell{0, 400, 640, 80}, "灵 力 暴 走", style);
        return;
    }
    if (std::strcmp(kind, "cut") == 0) {
        // The special attack's cut-in: a slanted band with the heroine, see-through around it.
        Point band[] = {{0, 150}, {640, 90}, {640, 330}, {0, 390}};
        // The dark band goes down first and the light one 8 pixels inside it, leaving a dark edge
        // along the top and the bottom.
        FillPolygon(c, band, 4, Ink, &cell);
        Point inner[] = {{0, 158}, {640, 98}, {640, 322}, {0, 382}};
        FillPolygon(c, inner, 4, Rgb{250, 210, 120}, &cell);
        HeroinePose p;
        p.armAngle = -0.45;
        p.glow = true;
        DrawHeroine(c, cell, 300, 260, 3.2, p);
        TextStyle style;
        style.pixelSize = 44;
        style.fill = Rgb{200, 30, 50};
        style.bold = 2;
        style.rimWidth = 3;
        style.rim = White;
        DrawText(c, Cell{380, 250, 250, 70}, "神威!", style);
        return;
    }
    if (std::strcmp(kind, "ed") == 0) {
        VerticalGradient(c, cell, Rgb{40, 30, 70}, Rgb{200, 110, 90});
        FillGlow(c, 480, 330, 80, Rgb{255, 200, 140}, Rgb{220, 120, 90}, &cell);
        FillRect(c, 0, 360, 640, 120, Rgb{40, 30, 50});
        HeroinePose p;
        p.down = true;
        DrawHeroine(c, cell, 260, 330, 2.0, p);
        PartnerPose q;
        q.eye = 1;
        DrawPartner(c, cell, 330, 300, 1.2, q);
        TextStyle style;
        style.pixelSize = 30;
        DrawText(c, Cell{0, 390, 640, 80}, "信仰消散……  旅途暂告一段落", style);
        return;
    }
    if (std::strcmp(kind, "xx") == 0) {
        VerticalGradient(c, cell, Rgb{10, 12, 40}, Rgb{60, 40, 90});
        // A fixed seed gives the same 200 stars on every build.
        uint32_t s = 5;
        for (int i = 0; i < 200; ++i) {
            s = s * 1664525u + 1013904223u;
            int x = static_cast<int>((s >> 8) % 640);
            s = s * 1664525u + 1013904223u;
            int y = static_cast<int>((s >> 8) % 480);
            FillRect(c, x, y, 2, 2, Rgb{255, 255, 220});
        }
        return;
    }
    if (std::strcmp(kind, "back") == 0) {
        // The scene reuses stage 7's background, scaled to cover the cell.
        ScaleInto(c, cell, PaintBackground(7));
        return;
    }
}

// ---------------------------------------------------------------- effects

// One frame of an effect sheet and what its painter measures it by.
struct EffectFrame {
    Cell cell;
    double r;  // the cell's inner radius
    double t;  // from 0 at the sheet's first frame to 1 at its last
    // The frame's index in its sheet.
    int f;
    // The sheet's name, which several painters compare to vary colour or shape.
    std::string_view name;
};

// The shared warm and cool tints used by several effects.
const Rgb Warm = {255, 230, 150}, Cool = {150, 210, 255};

struct EffectPainter {
    // Every sheet name this painter serves, compared exactly.
    std::vector<std::string_view> names;
    // The captureless lambdas in the table below convert to this plain function pointer.
    void (*paint)(Canvas& c, const EffectFrame& e);
};

const std::vector<EffectPainter>& EffectPainters() {
    // The table is built once. PaintEffect takes the first entry that lists the sheet's name, so a
    // name listed twice would only reach its first painter.
    static const std::vector<EffectPainter> painters = {
        {{"ef01", "ef10"},
         [](Canvas& c, const EffectFrame& e) {
            Glow(c, e.cell, e.r, White, Rgb{90, 70, 30});
         }},
        {{"ef02"},
         [](Canvas& c, const EffectFrame& e) {
            // Frame 0 is a thick ring, a quarter of r wide; later frames are a glow.
            if (e.f == 0)
                Ring(c, e.cell, e.r, e.r * 0.25, Warm);
            else
                Glow(c, e.cell, e.r, White, Rgb{80, 60, 30});
         }},
        {{"ef03", "ef28", "ef29"},
         [](Canvas& c, const EffectFrame& e) {
            if (e.name == "ef03") {
                // The seed changes with the frame, so each frame's lobes sit differently as the
                // puff grows.
                Puff(c, e.cell, e.t, Rgb{230, 220, 250}, 6, 11u + e.f);
                return;
            }
            Rgb col = e.name == "ef28" ? Rgb{180, 240, 255} : Rgb{255, 240, 200};
            Ring(c, e.cell, e.r * 0.8, 2, Shade(col, 0.7));
            // The six dots turn by 1/16 of a gap per frame.
            DotRing(c, e.cell, e.r * 0.8, 6, 3.5, e.f / 16.0, col);
         }},
        {{"ef04"},
         [](Canvas& c, const EffectFrame& e) {
            Burst(c, e.cell, e.r, e.r * 0.18, 4, 0, Warm);
            Burst(c, e.cell, e.r * 0.6, e.r * 0.12, 4, M_PI / 4, White);
         }},
        {{"ef05", "ef34", "ef26"},
         [](Canvas& c, const EffectFrame& e) {
            Ring(c, e.cell, e.r, 4, e.name == "ef05" ? Cool : Warm);
            DotRing(c, e.cell, e.r - 2, 8, 2.5, 0, White);
         }},
        {{"ef06", "ef30", "ef31"},
         [](Canvas& c, const EffectFrame& e) {
            // The colour is offset by sheet: ef30 starts two colours on and ef31 five, so the
            // three sheets differ frame by frame.
            Rgb col = EffectColour(e.f + (e.name == "ef30" ? 2 : e.name == "ef31" ? 5 : 0));
            // The shape cycles every three frames: burst, glow, ring.
            if (e.f % 3 == 0)
                Burst(c, e.cell, e.r * 0.7, e.r * 0.25, 4, e.f * 0.2, col);
            else if (e.f % 3 == 1)
                Glow(c, e.cell, e.r * 0.5, White, col);
            else
                Ring(c, e.cell, e.r * 0.5, 3, col);
         }},
        {{"ef07"},
         [](Canvas& c, const EffectFrame& e) {
            VerticalGradient(c, e.cell, Rgb{80, 40, 40}, Rgb{150, 80, 60});
            // The glow's radius is a fixed 110 pixels, not e.r.
            Glow(c, e.cell, 110, Rgb{120, 70, 60}, Rgb{80, 40, 40});
         }},
        {{"ef08"},
         [](Canvas& c, const EffectFrame& e) {
            // The colour repeats every six frames. Frames 0 to 5 are a glow, and later frames add
            // a six-point burst over a darker glow.
            Rgb col = EffectColour(e.f % 6);
            if (e.f < 6)
                Glow(c, e.cell, e.r * 0.8, White, col);
            else {
                Glow(c, e.cell, e.r * 0.9, Shade(col, 0.9), Shade(col, 0.5));
                Burst(c, e.cell, e.r * 0.6, e.r * 0.25, 6, 0, col);
            }
         }},
        {{"ef09", "ef33", "ef19"},
         [](Canvas& c, const EffectFrame& e) {
            Burst(c, e.cell, e.r, e.r * 0.3, 4, 0, White);
            Burst(c, e.cell, e.r * 0.5, e.r * 0.2, 4, M_PI / 4, Warm);
         }},
        {{"ef11"},
         [](Canvas& c, const EffectFrame& e) {
            Rgb col = e.f == 0 ? Rgb{255, 220, 110} : Rgb{200, 50, 70};
            Wheel(c, e.cell, e.r, col, Shade(col, 0.8));
         }},
        {{"ef12"},
         [](Canvas& c, const EffectFrame& e) {
            if (e.f == 0)
                Ring(c, e.cell, e.r, e.r * 0.15, White);
            else
                Glow(c, e.cell, e.r, White, Rgb{60, 60, 80});
         }},
        {{"ef13"},
         [](Canvas& c, const EffectFrame& e) {
            // The spike count is 8 - 2f: frame 0 has 8 warm spikes, frame 1 six cool ones, each
            // frame turned a further 0.3 radians.
            Burst(c, e.cell, e.r, e.r * 0.2, 8 - e.f * 2, e.f * 0.3, e.f ? Cool : Warm);
         }},
        {{"ef14"},
         [](Canvas& c, const EffectFrame& e) {
            FillEllipse(c, Cx(e.cell), Cy(e.cell), e.r * 0.9, e.r * 0.9, Rgb{140, 230, 255}, &e.cell);
         }},
        {{"ef15"},
         [](Canvas& c, const EffectFrame& e) {
            Ring(c, e.cell, e.r * 0.95, e.r * 0.12, White);
         }},
        {{"ef16"},
         [](Canvas& c, const EffectFrame& e) {
            Ring(c, e.cell, e.r, 6, Rgb{255, 120, 120});
            Ring(c, e.cell, e.r * 0.9, 2, Rgb{255, 180, 180});
         }},
        {{"ef17"},
         [](Canvas& c, const EffectFrame& e) {
            Orb(c, e.cell, e.r * 0.55, Rgb{255, 80, 110});
         }},
        {{"ef18"},
         [](Canvas& c, const EffectFrame& e) {
            // Dust and dash streaks stretched sideways.
            double k = 0.3 + 0.7 * e.t;
            // k grows from 0.3 to 1 while the colour fades to 40%. The four puffs sit 20, 40, 60
            // and 80 pixels from the cell's left, alternately 3 above and 3 below the centre.
            Rgb col = Shade(Rgb{240, 230, 220}, 1.0 - 0.6 * e.t);
            for (int i = 0; i < 4; ++i)
                FillEllipse(c, e.cell.x + 20 + i * 20, Cy(e.cell) + ((i % 2) ? 3 : -3), 14 * k + 4, 9 * k + 3, col, &e.cell);
         }},
        {{"ef20"},
         [](Canvas& c, const EffectFrame& e) {
            Glow(c, e.cell, e.r, White, Rgb{120, 200, 255});
            Burst(c, e.cell, e.r, e.r * 0.15, 8, 0, Rgb{200, 240, 255});
         }},
        {{"ef20b"},
         [](Canvas& c, const EffectFrame& e) {
            FillGlow(c, Cx(e.cell), Cy(e.cell), e.r, Rgb{90, 60, 120}, Rgb{220, 210, 240}, &e.cell);
         }},
        {{"ef21"},
         [](Canvas& c, const EffectFrame& e) {
            Wheel(c, e.cell, e.r, Rgb{255, 230, 140}, White);
         }},
        {{"ef25"},
         [](Canvas& c, const EffectFrame& e) {
            Wheel(c, e.cell, e.r, Rgb{80, 60, 120}, Rgb{60, 40, 90});
         }},
        {{"ef22"},
         [](Canvas& c, const EffectFrame& e) {
            Rgb col = e.f == 0 ? Rgb{255, 230, 150} : Rgb{70, 50, 100};
            // A band over rows 26 to 37 runs under eight diamonds 32 apart, centred at 16 + 32i
            // and spanning rows 14 to 50. Frame 0 is warm; the other frames are dark.
            FillRect(c, e.cell.x, e.cell.y + 26, e.cell.w, 12, Shade(col, 0.7));
            for (int i = 0; i < 8; ++i) {
                Point d[] = {{e.cell.x + i * 32.0 + 16, e.cell.y + 14.0},
                             {e.cell.x + i * 32.0 + 28, e.cell.y + 32.0},
                             {e.cell.x + i * 32.0 + 16, e.cell.y + 50.0},
                             {e.cell.x + i * 32.0 + 4, e.cell.y + 32.0}};
                FillPolygon(c, d, 4, col, &e.cell);
            }
         }},
        {{"ef23"},
         [](Canvas& c, const EffectFrame& e) {
            Wheel(c, e.cell, e.r, Rgb{160, 220, 255}, Rgb{220, 240, 255});
         }},
        {{"ef24"},
         [](Canvas& c, const EffectFrame& e) {
            Ring(c, e.cell, e.r, 8, Rgb{120, 200, 255});
            DotRing(c, e.cell, e.r * 0.7, 6, 10, 0, Rgb{80, 150, 220});
         }},
        {{"ef27"},
         [](Canvas& c, const EffectFrame& e) {
            // Frames index this table directly, so only frames 0 to 3 are valid.
            static const char* orders[4] = {"射", "盾", "乘", "集"};
            FillEllipse(c, Cx(e.cell), Cy(e.cell), 19, 19, Ink, &e.cell);
            // A dark disc 2 pixels wider behind the coloured one gives the rim.
            FillEllipse(c, Cx(e.cell), Cy(e.cell), 17, 17, EffectColour(e.f + 1), &e.cell);
            TextStyle style;
            style.pixelSize = 24;
            style.fill = Ink;
            style.rimWidth = 0;
            style.bold = 1;
            DrawText(c, e.cell, orders[e.f], style);
         }},
        {{"ef32", "ef35", "ef41"},
         [](Canvas& c, const EffectFrame& e) {
            // ef41 gets 16 spikes and an orange tint; ef32 and ef35 get 8 warm ones.
            int spikes = e.name == "ef41" ? 16 : 8;
            Burst(c, e.cell, e.r, e.r * 0.35, spikes, 0, e.name == "ef41" ? Rgb{255, 200, 120} : Warm);
            Glow(c, e.cell, e.r * 0.4, White, Warm);
         }},
        {{"ef36"},
         [](Canvas& c, const EffectFrame& e) {
            FillRing(c, Cx(e.cell), Cy(e.cell), e.r, e.r - 5, Rgb{230, 40, 50}, &e.cell);
            DrawLine(c, Cx(e.cell) - e.r * 0.7, Cy(e.cell) - e.r * 0.7, Cx(e.cell) + e.r * 0.7, Cy(e.cell) + e.r * 0.7, 5, Rgb{230, 40, 50},
                     &e.cell);
            OutlineCell(c, e.cell, Ink);
         }},
        {{"ef37"},
         [](Canvas& c, const EffectFrame& e) {
            if (e.f == 0) {
                FillRect(c, e.cell.x, e.cell.y, e.cell.w, e.cell.h, Ink);
                FillRect(c, e.cell.x + 1, e.cell.y + 1, e.cell.w - 2, e.cell.h - 2, Rgb{60, 30, 40});
            } else {
                FillRect(c, e.cell.x, e.cell.y + 2, e.cell.w, e.cell.h - 4, Rgb{240, 60, 70});
                FillRect(c, e.cell.x, e.cell.y + 2, e.cell.w, 2, Rgb{255, 170, 170});
            }
         }},
        {{"ef38"},
         [](Canvas& c, const EffectFrame& e) {
            Burst(c, e.cell, e.r * (0.4 + 0.6 * e.t), e.r * 0.1, 6, e.t, Shade(Rgb{255, 240, 200}, 1.0 - 0.5 * e.t));
         }},
        {{"ef39"},
         [](Canvas& c, const EffectFrame& e) {
            // A flame flying head first: the shot turns by its own angle, and angle 0 is to the right.
            double w = e.cell.w / 2.0 - 2, h = e.cell.h / 2.0 - 4 - e.f;
            // Each frame shortens the flame by a pixel. The lighter layers sit 6 and 12 pixels to
            // the right, towards its head.
            FillEllipse(c, Cx(e.cell), Cy(e.cell), w, h + 2, Rgb{200, 60, 30}, &e.cell);
            FillEllipse(c, Cx(e.cell) + 6, Cy(e.cell), w * 0.65, h * 0.6, Rgb{255, 200, 80}, &e.cell);
            FillEllipse(c, Cx(e.cell) + 12, Cy(e.cell), w * 0.3, h * 0.3, White, &e.cell);
         }},
        {{"ef40"},
         [](Canvas& c, const EffectFrame& e) {
            if (e.f == 0)
                Burst(c, e.cell, e.r, e.r * 0.4, 6, 0, Rgb{255, 150, 80});
            else if (e.f == 1)
                FillEllipse(c, Cx(e.cell), Cy(e.cell), e.r, 4, Rgb{255, 240, 120}, &e.cell);
            else {
                Ring(c, e.cell, e.r * 0.8, 4, Rgb{255, 120, 220});
            }
         }},
        {{"ef42"},
         [](Canvas& c, const EffectFrame& e) {
            Rgb col = EffectColour(e.f + 3);
            if (e.f == 0) {
                // An arrowhead pointing the way it flies (angle 0, to the right), inside its rim.
                const double k = e.r - 1;
                // k keeps the tip 1 pixel inside the radius, and the back notch at -k/2 gives the
                // arrowhead its shape.
                Point a[] = {{Cx(e.cell) + k, Cy(e.cell)},
                             {Cx(e.cell) - k, Cy(e.cell) - k * 0.6},
                             {Cx(e.cell) - k * 0.5, Cy(e.cell)},
                             {Cx(e.cell) - k, Cy(e.cell) + k * 0.6}};
                FillPolygon(c, a, 4, col, &e.cell);
            } else if (e.f == 1) {
                // A piece of the horizontal laser: the pieces fly in a row, 48 pixels apart, as a dashed beam.
                FillEllipse(c, Cx(e.cell), Cy(e.cell), e.r - 1, 5, col, &e.cell);
                FillEllipse(c, Cx(e.cell), Cy(e.cell), e.r - 4, 2, White, &e.cell);
            } else if (e.f == 2) {
                Point d[] = {{Cx(e.cell), Cy(e.cell) - e.r},
                             {Cx(e.cell) + e.r * 0.6, Cy(e.cell)},
                             {Cx(e.cell), Cy(e.cell) + e.r},
                             {Cx(e.cell) - e.r * 0.6, Cy(e.cell)}};
                FillPolygon(c, d, 4, col, &e.cell);
            } else
                Burst(c, e.cell, e.r, e.r * 0.3, 4, 0.3, col);
            // Every frame gets a cell outline in a darkened shade of its own colour.
            OutlineCell(c, e.cell, Shade(col, 0.4));
         }},
        {{"ef43"},
         [](Canvas& c, const EffectFrame& e) {
            // The ball and the drifts are drawn at full size while they hurt: a little over their
            // 48-pixel box, not half again as large.
            if (e.f == 0)
                Orb(c, e.cell, e.r * 0.6, Rgb{200, 90, 255});
            else {
                // Frame 1 has three points and later frames five.
                Burst(c, e.cell, e.r * 0.62, e.r * 0.34, e.f == 1 ? 3 : 5, 0, EffectColour(e.f + 4));
                OutlineCell(c, e.cell, Ink);
            }
         }},
        {{"ef44"},
         [](Canvas& c, const EffectFrame& e) {
            // Frame 8 is the turret's star shot, drawn at half size: a star that still covers its
            // 16-pixel box. Frame 0 at double size is the sweeping shot over its 72-pixel box.
            if (e.f == 8) {
                Burst(c, e.cell, e.r * 0.75, e.r * 0.36, 5, 0, Rgb{255, 110, 140});
                FillGlow(c, Cx(e.cell), Cy(e.cell), e.r * 0.3, White, Rgb{255, 110, 140}, &e.cell);
                OutlineCell(c, e.cell, Shade(Rgb{255, 110, 140}, 0.35), 2);
                return;
            }
            // Each frame's size is a fraction of r, shrinking from 0.65 over frames 0 to 6. Entry
            // 8 is never read, because frame 8 returns above.
            static const double sizes[10] = {0.65, 0.58, 0.51, 0.45, 0.39, 0.33, 0.27, 0.35, 0, 0.85};
            // Frame 9 is red and the largest, frame 7 orange, and the others violet.
            Orb(c, e.cell, e.r * sizes[e.f], e.f == 9 ? Rgb{255, 60, 90} : (e.f == 7 ? Rgb{255, 150, 60} : Rgb{140, 120, 255}));
         }},
        {{"ef45"},
         [](Canvas& c, const EffectFrame& e) {
            // The cross beam's strike (frame 0) and its aim (frame 1) fill the strike's whole
            // 240 x 136 box, so what lights up is what hurts.
            Rgb col = e.f == 0 ? Rgb{140, 220, 255} : Rgb{255, 140, 190};
            // The box is 240 x 136, centred on the cell, with corners rounded at radius 10.
            const int bx = static_cast<int>(Cx(e.cell)) - 120, by = static_cast<int>(Cy(e.cell)) - 68, corner = 10;
            Rgb edge = Shade(col, 0.55);
            FillRect(c, bx + corner, by, 240 - 2 * corner, 136, edge);
            FillRect(c, bx, by + corner, 240, 136 - 2 * corner, edge);
            // The corner circles are centred 10 in from each corner, at (bx + 10, by + 10), (bx +
            // 230, by + 10), (bx + 10, by + 126) and (bx + 230, by + 126). They fill the corners
            // the two crossed rectangles leave open.
            for (int i = 0; i < 4; ++i)
                FillEllipse(c, bx + corner + (i % 2) * (240 - 2 * corner), by + corner + (i / 2) * (136 - 2 * corner),
                            corner, corner, edge, &e.cell);
            FillEllipse(c, Cx(e.cell), Cy(e.cell), 116, 52, col, &e.cell);
            FillEllipse(c, Cx(e.cell), Cy(e.cell), 110, 18, White, &e.cell);
         }},
        {{"ef46"},
         [](Canvas& c, const EffectFrame& e) {
            // The burst has 3 + f points: three at frame 0 and one more each frame.
            Burst(c, e.cell, e.r, e.r * 0.5, 3 + e.f, 0, EffectColour(e.f));
            Glow(c, e.cell, e.r * 0.35, White, EffectColour(e.f));
         }},
    };
    return painters;
}

void PaintEffect(Canvas& c, const SpriteSheetEntry& sheet, int f) {
    // name is a view over the table's name string, so it stays valid only as long as that entry
    // does.
    EffectFrame e{CellOf(sheet, f), 0, 0, f, sheet.name};
    // r is one pixel inside half the smaller side: a 32 x 48 cell gives 15.
    e.r = std::min(e.cell.w, e.cell.h) / 2.0 - 1;
    // t runs from 0 to 1 over the sheet: with 5 frames, frame 2 gives 0.5, and a one-frame sheet
    // gets 0.
    e.t = sheet.frames > 1 ? static_cast<double>(f) / (sheet.frames - 1) : 0.0;
    // The first painter that lists the exact name paints the frame and returns.
    for (const EffectPainter& painter : EffectPainters())
        for (std::string_view name : painter.names)
            if (name == e.name) {
                painter.paint(c, e);
                return;
            }
    // Anything else: a plain glow.
    Glow(c, e.cell, e.r, White, EffectColour(f));
}

// The logo's three lines. In the menu the logo stands at the top left, and the high scores,
// the replay list, the settings and the key configuration draw their headings and first rows
// over it: all its lettering is in the first line, in the upper left (menu rows 12 to 84,
// columns 4 to 218), clear of those screens' items; the second and third lines are a thin
// dark rule and a small dark diamond, which can lie under a row without lighting it.
void PaintLogoLine(Canvas& c, const Cell& cell, int line) {
    constexpr int Width = 214;  // the lettering's columns, from the cell's left edge
    const Rgb dusk = {40, 26, 78};
    // mid is the centre of the lettering columns, cell.x + 107.
    const double mid = cell.x + Width / 2.0;
    auto diamond = [&](double x, double y, double r) {
        Point d[] = {{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}};
        FillPolygon(c, d, 4, dusk, &cell);
    };
    if (line == 0) {
        TextStyle name;
        name.pixelSize = 64;
        name.fill = Rgb{255, 220, 110};
        name.bold = 3;
        name.rimWidth = 4;
        name.rim = Rgb{90, 30, 60};
        DrawText(c, Cell{cell.x, cell.y, Width, 44}, "ZANTHIRA", name);
        TextStyle sub;
        sub.pixelSize = 15;
        sub.fill = White;
        sub.rimWidth = 2;
        DrawText(c, Cell{cell.x, cell.y + 43, Width, 17}, "赞希拉 ~ 少女与精灵的巡礼 ~", sub);
        sub.fill = Rgb{255, 214, 236};
        DrawText(c, Cell{cell.x, cell.y + 58, Width, 17}, "~ 八座据点的祈愿 ~", sub);
        return;
    }
    const double y = cell.y + (line == 1 ? 7.0 : cell.h / 2.0);
    if (line == 1) {
        // The rule runs from 24 to 190 pixels in, with a small diamond at each end.
        DrawLine(c, cell.x + 24, y, cell.x + Width - 24, y, 2, dusk, &cell);
        diamond(cell.x + 24.0, y, 3.5);
        diamond(cell.x + Width - 24.0, y, 3.5);
    }
    diamond(mid, y, 5);
    if (line == 2) {
        FillEllipse(c, mid - 12, y, 2, 2, dusk, &cell);
        FillEllipse(c, mid + 12, y, 2, 2, dusk, &cell);
    }
}

// Painters by sheet name, the first that fits paints: in a name, '?' stands for any one
// letter and a closing '*' for any ending.
struct SheetPainter {
    std::vector<std::string_view> names;
    void (*paint)(Canvas& c, const SpriteSheetEntry& e);
};

bool Fits(std::string_view pattern, std::string_view name) {
    // Only a trailing '*' is special: the name is cut to the prefix length before the comparison.
    if (!pattern.empty() && pattern.back() == '*') {
        pattern.remove_suffix(1);
        name = name.substr(0, pattern.size());
    }
    // The lengths must then match, so a name shorter than the prefix fails. Without a star, a
    // pattern fits only names of its own length: "pl0?" fits "pl03" but not "pl02b".
    if (pattern.size() != name.size()) return false;
    // '?' matches any one character; every other character must match exactly.
    for (size_t i = 0; i < name.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

const std::vector<SheetPainter>& SheetPainters() {
    // The table is built once, and PaintSheet takes the first entry that fits, so where patterns
    // overlap the more specific entry must come before the broader one.
    static const std::vector<SheetPainter> painters = {
        {{"win*"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            const std::string_view name = e.name;
            // The fourth character is read as a digit: 1 to 6 give HUD panels for tiers 0 to 5, 7
            // the message window, and anything else the striped pattern.
            int n = name[3] - '0';
            Cell cell = CellOf(e, 0);
            if (n >= 1 && n <= 6)
                PaintHudPanel(c, cell, n - 1);
            else if (n == 7) {
                // The message window keeps off the HUD's lap label at its right (from x 480).
                const int w = 480;
                // The window is drawn from the canvas origin, where frame 0's cell lies: 480 wide,
                // a 2-pixel light border and a 3-row highlight along its top.
                FillRect(c, 0, 0, w, cell.h, Rgb{200, 190, 230});
                FillRect(c, 2, 2, w - 4, cell.h - 4, Rgb{24, 22, 48});
                FillRect(c, 2, 2, w - 4, 3, Rgb{70, 60, 120});
            } else {
                // A drifting pattern: diagonal stripes that repeat every 32 pixels.
                for (int y = 0; y < cell.h; ++y)
                    for (int x = 0; x < cell.w; ++x)
                        PutPixel(c, x, y, ((x + y) % 32) < 12 ? Rgb{255, 255, 255} : Rgb{120, 120, 170});
            }
         }},
        {{"font02", "font13"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            const std::string_view name = e.name;
            for (int f = 0; f < e.frames; ++f) {
                char digit[2] = {static_cast<char>('0' + f), 0};
                TextStyle style;
                // Each digit fills the cell height. font13 is bolder (6) with a 6-pixel rim;
                // font02 uses bold 2, a 3-pixel rim and a yellow fill.
                style.pixelSize = e.cellHeight;
                style.fill = name == "font02" ? Rgb{255, 230, 120} : Rgb{255, 255, 255};
                style.bold = name == "font13" ? 6 : 2;
                style.rimWidth = name == "font13" ? 6 : 3;
                DrawText(c, CellOf(e, f), digit, style);
            }
         }},
        {{"font03"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            TextStyle style;
            style.pixelSize = 46;
            style.fill = Rgb{255, 200, 120};
            style.bold = 2;
            style.rimWidth = 3;
            DrawText(c, CellOf(e, 0), "最终周回  FINAL", style);
            Cell lap = CellOf(e, 1);
            lap.w = 280;  // the lap number is drawn beside the word
            DrawText(c, lap, "周回  LAP", style, AlignLeft);
         }},
        {{"font10"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            // Frames 4 and 5 are icons drawn below, so their null entries never reach DrawText.
            static const char* words[9] = {"敌种", "难度", "规模", "评价", nullptr, nullptr, "普通", "困难", "极难"};
            for (int f = 0; f < e.frames; ++f) {
                Cell cell = CellOf(e, f);
                if (f == 4) {
                    FillStar(c, cell.x + 7, Cy(cell), 7, 3, 5, 0, Rgb{255, 220, 90}, &cell);
                    OutlineCell(c, cell, Ink);
                    continue;
                }
                if (f == 5) {
                    OutlinedEllipse(c, cell.x + 8, Cy(cell), 6, 6, White, 1.5, &cell);
                    continue;
                }
                TextStyle style;
                style.pixelSize = 20;
                style.rimWidth = 2;
                DrawText(c, cell, words[f], style, AlignLeft);
            }
         }},
        {{"tit1", "tit2", "tit3"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            const std::string_view name = e.name;
            PaintLogoLine(c, CellOf(e, 0), name[3] - '1');
         }},
        {{"csl"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            for (int f = 0; f < 2; ++f) {
                Cell cell = CellOf(e, f);
                // Frame 0's arrow points left (d = -1) and frame 1's points right.
                double d = f == 0 ? -1 : 1;
                Point a[] = {
                    {Cx(cell) + 9 * d, Cy(cell)}, {Cx(cell) - 6 * d, Cy(cell) - 9}, {Cx(cell) - 6 * d, Cy(cell) + 9}};
                OutlinedPolygon(c, a, 3, Rgb{255, 230, 120}, 1.5, &cell);
            }
         }},
        {{"rank"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            for (int f = 0; f < e.frames; ++f) PaintGradeLetter(c, CellOf(e, f), f);
         }},
        {{"block"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            for (int f = 0; f < e.frames; ++f) PaintChip(c, CellOf(e, f), f);
         }},
        {{"pl0?"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            const std::string_view name = e.name;
            PaintHeroineRow(c, e, name[3] - '0');
         }},
        {{"pl02b"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            Cell cell = CellOf(e, 0);
            // The streak is drawn in canvas coordinates, which match frame 0's cell at the origin.
            Point streak[] = {{12, 2}, {20, 2}, {18, 30}, {14, 30}};
            FillPolygon(c, streak, 4, Rgb{255, 200, 220}, &cell);
            FillRect(c, 15, 4, 2, 24, White);
         }},
        {{"pl5*"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            const std::string_view name = e.name;
            // The state is the fourth character's digit plus one: '0' gives state 1 and '3' gives
            // state 4, the orders.
            PaintPartnerSheet(c, e, name[3] - '0' + 1);
         }},
        {{"dl"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            for (int f = 0; f < 2; ++f) {
                Cell cell = CellOf(e, f);
                Rgb col = f == 0 ? Rgb{255, 150, 190} : Rgb{255, 220, 90};
                FillStar(c, Cx(cell), Cy(cell), 26, 11, 5, 0, Shade(col, 0.5), &cell);
                FillStar(c, Cx(cell), Cy(cell), 23, 9, 5, 0, col, &cell);
                FillGlow(c, Cx(cell), Cy(cell), 9, White, col, &cell);
            }
         }},
        {{"ky"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            // A site's shrine stone in three pieces that land on one another: base, body, cap.
            for (int f = 0; f < 3; ++f) {
                Cell cell = CellOf(e, f);
                // The pieces are placed at the heights where they stack: base at rows 48 to 62,
                // body 24 to 47, cap 8 to 23, each measured from its own cell's top.
                double x = Cx(cell), y = cell.y;
                Rgb stone = Rgb{220, 220, 200};
                if (f == 0)
                    OutlinedPolygon(
                        c,
                        std::vector<Point>{{x - 22, y + 62}, {x - 18, y + 48}, {x + 18, y + 48}, {x + 22, y + 62}}.data(),
                        4, stone, 1.5, &cell);
                if (f == 1)
                    OutlinedPolygon(
                        c,
                        std::vector<Point>{{x - 12, y + 47}, {x - 12, y + 24}, {x + 12, y + 24}, {x + 12, y + 47}}.data(),
                        4, Rgb{250, 240, 220}, 1.5, &cell);
                if (f == 2)
                    OutlinedPolygon(c, std::vector<Point>{{x - 20, y + 23}, {x, y + 8}, {x + 20, y + 23}}.data(), 3,
                                    Rgb{220, 60, 60}, 1.5, &cell);
            }
         }},
        {{"ky2"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            Cell cell = CellOf(e, 0);
            // The shape and glow use canvas coordinates, as frame 0's cell sits at the origin.
            OutlinedPolygon(c,
                            std::vector<Point>{{14, 46}, {20, 30}, {40, 22}, {48, 34}, {58, 20}, {76, 28}, {82, 46}}.data(),
                            7, Rgb{90, 60, 100}, 1.5, &cell);
            FillGlow(c, 48, 34, 8, Rgb{255, 80, 120}, Rgb{120, 30, 60}, &cell);
         }},
        {{"it"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            for (int f = 0; f < e.frames; ++f) PaintItem(c, CellOf(e, f), f);
         }},
        {{"en01"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            // Two frames per kind: frame 2k is awake and 2k + 1 stunned.
            for (int f = 0; f < e.frames; ++f) PaintEnemy(c, CellOf(e, f), f / 2, f % 2 == 1);
         }},
        {{"en1*"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            const std::string_view name = e.name;
            // The fourth character is the stage digit: "en10" gives stage 0 and "en17" stage 7.
            int stage = name[3] - '0';
            for (int f = 0; f < e.frames; ++f) PaintBoss(c, CellOf(e, f), stage, f);
         }},
        {{"emo*"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            const std::string_view name = e.name;
            // The kind is the fifth character minus '1', so '1' gives kind 0.
            int kind = name[4] - '1';
            for (int f = 0; f < e.frames; ++f) PaintEmote(c, CellOf(e, f), kind, f);
         }},
        {{"face"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            for (int f = 0; f < e.frames; ++f) PaintPortrait(c, CellOf(e, f), f);
         }},
        {{"life"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            for (int f = 0; f < e.frames; ++f) {
                Cell cell = CellOf(e, f);
                double x = Cx(cell), y = Cy(cell);
                Point heart[] = {{x, y + 12}, {x - 13, y - 1}, {x - 11, y - 10}, {x - 4, y - 11},
                                 {x, y - 5},  {x + 4, y - 11}, {x + 11, y - 10}, {x + 13, y - 1}};
                // The hearts go from grey at frame 0 to full red at frame 5, a fifth of the way
                // per frame.
                OutlinedPolygon(c, heart, 8, Mix(Rgb{90, 80, 90}, Rgb{240, 60, 90}, f / 5.0), 1.5, &cell);
            }
         }},
        {{"atom", "cut", "ed", "xx", "back"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            // These names are passed on as the scene kind, which PaintScene compares by string.
            PaintScene(c, CellOf(e, 0), e.name);
         }},
        {{"back2"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            // The two halves make one picture (and turn apart in the title's records transition):
            // one frame around the whole, no edge where they meet.
            const Rgb gold = {200, 170, 110};
            for (int f = 0; f < 2; ++f) {
                Cell cell = CellOf(e, f);
                VerticalGradient(c, cell, Rgb{40, 30, 70}, Rgb{20, 20, 40});
                // outer is the left half's left edge or the right half's right edge. The top and
                // bottom rules run from there to the seam, so the two frames join into one.
                const int outer = f == 0 ? cell.x + 8 : cell.x + cell.w - 10;
                FillRect(c, f == 0 ? cell.x + 8 : cell.x, cell.y + 8, cell.w - 8, 2, gold);
                FillRect(c, f == 0 ? cell.x + 8 : cell.x, cell.y + cell.h - 10, cell.w - 8, 2, gold);
                FillRect(c, outer, cell.y + 8, 2, cell.h - 16, gold);
                // Each half gets five small stars, 60 pixels apart from x 40, at row 450.
                for (int i = 0; i < 5; ++i)
                    FillStar(c, cell.x + 40 + i * 60, cell.y + 450, 6, 2.5, 4, 0, gold, &cell);
            }
         }},
        {{"tef01"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            Cell cell = CellOf(e, 0);
            for (int x = 0; x < cell.w; ++x) {
                // Bands of 40 columns cycle three heights: 176 rows from row 40, 136 from 60 and
                // 96 from 80, all centred on row 128.
                int band = (x / 40) % 3;
                FillRect(c, x, 40 + band * 20, 1, 176 - band * 40, Hsv(200 + band * 40, 0.4, 0.9));
            }
         }},
        {{"tef02"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            // The stage choice's labels stand under the picture from y 228 (the picture's cell
            // spans 76 to 243): its bottom rows stay see-through so that the frame ends above them.
            for (int f = 0; f < e.frames; ++f) {
                Cell cell = CellOf(e, f);
                // 17 rows are cut off the bottom before the picture is scaled and framed.
                cell.h -= 17;
                ScaleInto(c, cell, PaintBackground(f));
                Frame(c, cell, 3, Rgb{255, 240, 200});
                char letter[2] = {static_cast<char>('A' + f), 0};
                TextStyle style;
                style.pixelSize = 60;
                style.bold = 2;
                style.rimWidth = 3;
                // The stage letter, A plus the frame number, is drawn in the picture's top left.
                DrawText(c, Cell{cell.x + 8, cell.y + 8, 70, 70}, letter, style);
            }
         }},
        {{"w_list"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            for (int f = 0; f < e.frames; ++f) {
                Cell cell = CellOf(e, f);
                // Frames 0 to 9 are locked placeholders and frames 10 onward the pictures. i = f %
                // 10 numbers both sets from No.01.
                int i = f % 10;
                char label[16];
                std::snprintf(label, sizeof label, "No.%02d", i + 1);
                TextStyle style;
                style.pixelSize = 16;
                style.rimWidth = 2;
                if (f < 10) {
                    FillRect(c, cell.x, cell.y, cell.w, cell.h, Rgb{60, 60, 70});
                    FillRect(c, cell.x + 3, cell.y + 3, cell.w - 6, cell.h - 6, Rgb{100, 100, 115});
                    TextStyle big = style;
                    big.pixelSize = 56;
                    DrawText(c, Cell{cell.x, cell.y + 10, cell.w, 80}, "?", big);
                } else {
                    // The illustration is painted at 171 x 128, then fitted to cover the cell.
                    ScaleInto(c, cell, PaintIllustration(i, 171, 128));
                    Frame(c, cell, 3, Rgb{255, 240, 200});
                }
                // The label sits in the bottom 30 rows of every cell, locked or not.
                DrawText(c, Cell{cell.x, cell.y + cell.h - 30, cell.w, 26}, label, style);
            }
         }},
        {{"w_list2"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            Cell cell = CellOf(e, 0);
            Frame(c, cell, 6, Rgb{255, 240, 170});
         }},
        {{"ef*"},
         [](Canvas& c, const SpriteSheetEntry& e) {
            // Every frame of an effect sheet goes through PaintEffect, which picks a painter by
            // the sheet's name.
            for (int f = 0; f < e.frames; ++f) PaintEffect(c, e, f);
         }},
    };
    return painters;
}

}  // namespace

Canvas PaintSheet(const SpriteSheetEntry& e) {
    // The canvas starts as KeyGreen, so any pixel no painter touches stays see-through.
    Canvas c = MakeCanvas(e.columns * e.cellWidth, e.rows * e.cellHeight, KeyGreen);
    std::string name = e.name;

    // Word sheets are checked first, then the patterns, then the fallback, and the first match
    // returns at once.
    for (const WordSheet& w : WordSheets()) {
        if (name == w.name) {
            // xx2's plates go down before the words, so the text is drawn over them.
            if (name == "xx2") {
                // The cards stand on a soft plate of their own.
                for (int f = 0; f < e.frames; ++f) {
                    Cell cell = CellOf(e, f);
                    FillEllipse(c, Cx(cell), Cy(cell), cell.w / 2.0 - 4, cell.h / 2.0 - 10, Rgb{40, 30, 80}, &cell);
                }
            }
            PaintWords(c, e, w);
            return c;
        }
    }

    for (const SheetPainter& painter : SheetPainters())
        for (std::string_view pattern : painter.names)
            if (Fits(pattern, name)) {
                painter.paint(c, e);
                return c;
            }
    // A sheet this builder does not know yet: labelled cells so that it is visible in play.
    for (int f = 0; f < e.frames; ++f) {
        // Each unknown sheet's frame gets a 2-pixel magenta border and the sheet's name, in text
        // no taller than 24 pixels or the cell.
        Cell cell = CellOf(e, f);
        Frame(c, cell, 2, Rgb{255, 0, 255});
        TextStyle style;
        style.pixelSize = std::min(24, cell.h);
        DrawText(c, cell, e.name, style);
    }
    return c;
}
