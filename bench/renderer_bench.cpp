// A stage-like frame on the 640x480 back screen, drawn by our renderer and by
// SDL2's software renderer with the same load, then the ratio of their times.
// The load: a full-screen background, 300 map chips 32x32 at fractional
// positions, 500 rotated and scaled 32x32 alpha sprites, 1,000 additive 16x16
// effects and 20 lines of text.
// Our cases run painted by one worker (.../workers:1) and by every CPU this process may use
// (.../workers:0), timed by the wall clock, each frame ending by fetching the back screen,
// which paints whatever drawing is still pending.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/resource_table.h"
#include "frame/resources.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "platform/platform_internal.h"
#include "platform/workers.h"
#include "screens/title.h"
#include "stage/stage_pools.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kChips = 300, kSprites = 500, kEffects = 1000, kLines = 20;

uint32_t Seed = 12345;
double Random01() {
    Seed = Seed * 1664525u + 1013904223u;
    return (Seed >> 8) / 16777216.0;
}

// ---- the images, straight (not premultiplied) ARGB
std::vector<uint32_t> BackgroundImage() {
    std::vector<uint32_t> px(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) px[y * kW + x] = 0xFF000000u | ((x * 255 / kW) << 16) | ((y * 255 / kH) << 8) | 96;
    return px;
}
// A map chip: a quarter of it is the transparent green.
std::vector<uint32_t> ChipImage() {
    std::vector<uint32_t> px(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) px[y * 32 + x] = (x < 16 && y < 16) ? 0xFF00FF00u : 0xFF000000u | ((x * 8) << 16) | 0x4020;
    return px;
}
// A sprite: a disc with a soft edge, clear corners.
std::vector<uint32_t> SpriteImage(int size) {
    std::vector<uint32_t> px(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double r = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / (size / 2.0);
            const int a = r >= 1 ? 0 : r < 0.8 ? 255 : static_cast<int>((1 - r) / 0.2 * 255);
            px[y * size + x] = (static_cast<uint32_t>(a) << 24) | ((200 - x * 3) << 16) | ((50 + y * 4) << 8) | 180;
        }
    return px;
}

struct Chip { float x, y; };
struct Sprite { int x, y, p, turn; double scale, angle; };
struct Effect { int x, y; };
Chip Chips[kChips];
Sprite Sprites[kSprites];
Effect Effects[kEffects];
const char* const kLineText = "SCORE 00123456  TIME 01:23.45  LAP 3/8  HP 100";

void MakeScene() {
    // The camera sits at a fractional offset, as while it eases.
    for (int i = 0; i < kChips; ++i) Chips[i] = {(i % 20) * 32 - 7.25f, (i / 20) * 32 + 0.75f};
    for (auto& s : Sprites) {
        s.x = static_cast<int>(Random01() * kW);
        s.y = static_cast<int>(Random01() * kH);
        s.scale = 0.5 + 1.5 * Random01();
        s.angle = Random01() * 6.283185307179586;
        s.p = Random01() < 0.7 ? 255 : 128 + static_cast<int>(Random01() * 127);
        s.turn = Random01() < 0.5;
    }
    for (auto& e : Effects) e = {static_cast<int>(Random01() * kW), static_cast<int>(Random01() * kH)};
}

// ---- ours
// The case's worker count (its argument `index`; 0: every CPU), said in its counters.
void UseWorkers(benchmark::State& state, int index) {
    platform::SetWorkerCount(static_cast<int>(state.range(index)));
    state.counters["workers"] = platform::WorkerCount();
}

// The end of a timed frame: the back screen fetched, so the pending drawing is painted.
void Flush() {
    benchmark::DoNotOptimize(platform::BackScreen()[kW * kH / 2]);
}

int Background, ChipGraph, SpriteGraph, EffectGraph;

int GraphOf(int w, int h, const std::vector<uint32_t>& px) {
    BaseImage image;
    image.width = w;
    image.height = h;
    image.pixels = px;
    return platform::CreateGraphFromImage(image, true);
}

void OurSetUp() {
    Background = GraphOf(kW, kH, BackgroundImage());
    ChipGraph = GraphOf(32, 32, ChipImage());
    SpriteGraph = GraphOf(32, 32, SpriteImage(32));
    EffectGraph = GraphOf(16, 16, SpriteImage(16));
}

void OurFrame(int drawMode) {
    ClsDrawScreen();
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    SetDrawMode(drawMode);
    DrawGraph(0, 0, Background, 0);
    for (const Chip& c : Chips) DrawGraphF(c.x, c.y, ChipGraph, 1);
    for (const Sprite& s : Sprites) {
        SetDrawBlendMode(DX_BLENDMODE_ALPHA, s.p);
        DrawRotaGraph(s.x, s.y, s.scale, s.angle, SpriteGraph, 1, s.turn);
    }
    SetDrawBlendMode(DX_BLENDMODE_ADD, 200);
    for (const Effect& e : Effects) DrawRotaGraph(e.x, e.y, 1.0, 0.0, EffectGraph, 1);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    SetDrawMode(DX_DRAWMODE_NEAREST);
    for (int i = 0; i < kLines; ++i) DrawString(8, 8 + i * 22, kLineText, GetColor(255, 255, 255));
}

// ---- SDL2's software renderer
SDL_Surface* Surface;
SDL_Renderer* Renderer;
SDL_Texture *SdlBackground, *SdlChip, *SdlSprite, *SdlEffect, *SdlLine;
int LineW, LineH;

SDL_Texture* TextureOf(int w, int h, const std::vector<uint32_t>& px, SDL_BlendMode mode) {
    SDL_Texture* t = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, mode);
    return t;
}

// The text lines as SDL draws them: one white texture whose alpha is the
// coverage our text drawing leaves on a black screen.
std::vector<uint32_t> LineImage(int* w, int* h) {
    std::memset(platform::BackScreen(), 0, kW * kH * sizeof(uint32_t));
    DrawString(0, 0, kLineText, GetColor(255, 255, 255));
    int right = 1, bottom = 1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < kW; ++x)
            if (platform::BackScreen()[y * kW + x]) right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    std::vector<uint32_t> px(right * bottom);
    for (int y = 0; y < bottom; ++y)
        for (int x = 0; x < right; ++x) px[y * right + x] = ((platform::BackScreen()[y * kW + x] & 255) << 24) | 0xFFFFFF;
    *w = right;
    *h = bottom;
    return px;
}

// The chips' green quarter as clear pixels, since SDL keys nothing by itself here.
std::vector<uint32_t> Keyed(std::vector<uint32_t> px) {
    for (auto& p : px)
        if ((p & 0xFFFFFF) == 0x00FF00) p &= 0x00FFFFFF;
    return px;
}

void SdlSetUp() {
    Surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    Renderer = SDL_CreateSoftwareRenderer(Surface);
    SdlBackground = TextureOf(kW, kH, BackgroundImage(), SDL_BLENDMODE_NONE);
    SdlChip = TextureOf(32, 32, Keyed(ChipImage()), SDL_BLENDMODE_BLEND);
    SdlSprite = TextureOf(32, 32, SpriteImage(32), SDL_BLENDMODE_BLEND);
    SdlEffect = TextureOf(16, 16, SpriteImage(16), SDL_BLENDMODE_ADD);
    SDL_SetTextureAlphaMod(SdlEffect, 200);
    std::vector<uint32_t> line = LineImage(&LineW, &LineH);
    SdlLine = TextureOf(LineW, LineH, line, SDL_BLENDMODE_BLEND);
}

void SdlFrame(SDL_ScaleMode scaleMode) {
    for (SDL_Texture* t : {SdlChip, SdlSprite, SdlEffect}) SDL_SetTextureScaleMode(t, scaleMode);
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, SdlBackground, nullptr, nullptr);
    for (const Chip& c : Chips) {
        const SDL_FRect d = {c.x, c.y, 32, 32};
        SDL_RenderCopyF(Renderer, SdlChip, nullptr, &d);
    }
    for (const Sprite& s : Sprites) {
        SDL_SetTextureAlphaMod(SdlSprite, static_cast<Uint8>(s.p));
        const float size = static_cast<float>(32 * s.scale);
        const SDL_FRect d = {s.x - size / 2, s.y - size / 2, size, size};
        SDL_RenderCopyExF(Renderer, SdlSprite, nullptr, &d, s.angle * 180 / M_PI, nullptr,
                          s.turn ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    for (const Effect& e : Effects) {
        const SDL_Rect d = {e.x - 8, e.y - 8, 16, 16};
        SDL_RenderCopy(Renderer, SdlEffect, nullptr, &d);
    }
    for (int i = 0; i < kLines; ++i) {
        const SDL_Rect d = {8, 8 + i * 22, LineW, LineH};
        SDL_RenderCopy(Renderer, SdlLine, nullptr, &d);
    }
    SDL_RenderFlush(Renderer);
}

void BM_OurFrame(benchmark::State& state) {
    UseWorkers(state, 0);
    for (auto _ : state) {
        OurFrame(DX_DRAWMODE_NEAREST);
        Flush();
    }
}
void BM_SdlFrame(benchmark::State& state) {
    for (auto _ : state) {
        SdlFrame(SDL_ScaleModeNearest);
        benchmark::DoNotOptimize(static_cast<uint32_t*>(Surface->pixels)[kW * kH / 2]);
    }
}
void BM_OurFrameBilinear(benchmark::State& state) {
    UseWorkers(state, 0);
    for (auto _ : state) {
        OurFrame(DX_DRAWMODE_BILINEAR);
        Flush();
    }
}
void BM_SdlFrameBilinear(benchmark::State& state) {
    for (auto _ : state) {
        SdlFrame(SDL_ScaleModeLinear);
        benchmark::DoNotOptimize(static_cast<uint32_t*>(Surface->pixels)[kW * kH / 2]);
    }
}
// Our frame layer by layer, to see where the time goes.
void BM_OurLayer(benchmark::State& state) {
    const int layer = static_cast<int>(state.range(0));
    UseWorkers(state, 2);
    SetDrawMode(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        switch (layer) {
            case 0: DrawGraph(0, 0, Background, 0); break;
            case 1:
                for (const Chip& c : Chips) DrawGraphF(c.x, c.y, ChipGraph, 1);
                break;
            case 2:
                for (const Sprite& s : Sprites) {
                    SetDrawBlendMode(DX_BLENDMODE_ALPHA, s.p);
                    DrawRotaGraph(s.x, s.y, s.scale, s.angle, SpriteGraph, 1, s.turn);
                }
                break;
            case 3:
                SetDrawBlendMode(DX_BLENDMODE_ADD, 200);
                for (const Effect& e : Effects) DrawRotaGraph(e.x, e.y, 1.0, 0.0, EffectGraph, 1);
                break;
            default:
                for (int i = 0; i < kLines; ++i) DrawString(8, 8 + i * 22, kLineText, GetColor(255, 255, 255));
        }
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
        Flush();
    }
    SetDrawMode(DX_DRAWMODE_NEAREST);
}
BENCHMARK(BM_OurLayer)->ArgNames({"layer", "bilinear", "workers"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}, {1, 0}})
    ->UseRealTime()->Unit(benchmark::kMicrosecond);

// The title's busiest frames through the game's own backdrop, on sheets of the table's cell
// sizes: the prompt confirmed (four 1280x256 additive bands, 64 particles, the logo, the
// captions) and the stage choice under the white-out.
void TitleSetUp() {
    BuildTrigTables();
    MakeFrameColours();
    const int slots[] = {14, 15, 16, 17, 18, 23, 24, 26, 32, 33, 34, 35, 36, 37, 38, 39, 113, 114};
    for (int slot : slots) {
        const SpriteSheetEntry& e = SpriteSheetTable[slot];
        const int graph = GraphOf(e.cellWidth, e.cellHeight, std::vector<uint32_t>(e.cellWidth * e.cellHeight, 0xFF8060C0u));
        for (int f = 0; f < e.frames; ++f) SheetHandles[slot][f] = graph;
    }
    for (int i = 0; i < AmbientPoolSize; ++i) {
        ObjectRecord& r = AmbientPool[i];
        r.kind = 1;
        r.state = 1;
        r.x = static_cast<float>(Random01() * kW);
        r.y = static_cast<float>(Random01() * kH);
        r.value = 24 + i % 64;
        r.freeze = 600;
        r.timer = 300;
    }
}
void BM_TitleFrame(benchmark::State& state) {
    UseWorkers(state, 1);
    SceneId = SceneTitle;
    SceneFrame = 900;
    TitleMenuItem = state.range(0) == 0 ? TitlePrompt : TitleStageChoice;
    TitleCountdown = state.range(0) == 0 ? 20 : 10;
    for (auto _ : state) {
        std::memset(platform::BackScreen(), 0, kW * kH * sizeof(uint32_t));
        DrawTitleBackdrop();
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
        Flush();
    }
    SetDrawMode(DX_DRAWMODE_NEAREST);
}
BENCHMARK(BM_TitleFrame)->ArgNames({"whiteout", "workers"})->ArgsProduct({{0, 1}, {1, 0}})
    ->UseRealTime()->Unit(benchmark::kMillisecond);

// With --benchmark_repetitions=N the fastest repetition is also reported: on a
// busy machine it is the steadiest figure.
double Fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }
BENCHMARK(BM_OurFrame)->ArgName("workers")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SdlFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_OurFrameBilinear)->ArgName("workers")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SdlFrameBilinear)->UseRealTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// Keeps each run's time per frame so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> millis;   // the last run of each
    std::map<std::string, double> fastest;  // the fastest repetition, when repeated
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // Keyed without the "/real_time" every case carries.
            std::string name = r.run_name.str();
            if (const auto at = name.find("/real_time"); at != std::string::npos) name.erase(at);
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                millis[name] = r.real_accumulated_time * 1000.0 / static_cast<double>(r.iterations);
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                fastest[name] = r.GetAdjustedRealTime();  // in milliseconds, the unit of these runs
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    MakeScene();
    OurSetUp();
    TitleSetUp();
    SdlSetUp();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool repeated = !reporter.fastest.empty();
    std::map<std::string, double>& times = repeated ? reporter.fastest : reporter.millis;
    platform::SetWorkerCount(0);
    const int cores = platform::WorkerCount();
    for (const char* suffix : {"", "Bilinear"}) {
        const std::string base = std::string("BM_OurFrame") + suffix, sdl = std::string("BM_SdlFrame") + suffix;
        const std::string one = base + "/workers:1", every = base + "/workers:0";
        const char* label = *suffix ? " bilinear" : "";
        const char* which = repeated ? " (fastest repetition)" : "";
        if (times.count(one) && times.count(every))
            std::printf("frame%s%s: ours, one worker %.3f ms, every core (%d) %.3f ms, %.2fx\n", label, which,
                        times[one], cores, times[every], times[one] / times[every]);
        for (const std::string* ours : {&one, &every})
            if (times.count(*ours) && times.count(sdl))
                std::printf("frame%s%s: ours (%s) %.3f ms, SDL2 software %.3f ms, SDL2 / ours = %.2f\n", label, which,
                            ours == &one ? "one worker" : "every core", times[*ours], times[sdl],
                            times[sdl] / times[*ours]);
    }
    benchmark::Shutdown();
    return 0;
}
