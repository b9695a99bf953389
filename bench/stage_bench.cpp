// The stage's cost per frame, headless, painted by one worker and by every core: the
// largest stand-in stage at scene frame 400 with every effect record live, 64 background
// particles, 550 radar blips, a shake, the HUD and the radar; beside it the same frame with
// empty pools. The update
// (painting off) and the painting are timed apart, as fractions of the 17 ms frame, and
// the full-to-empty ratio is printed at the end. Beside them, a placed frame with every
// hostile, effect and heroine-shot record live and in view (enemies in every state, spirits,
// attack objects with afterimages, G's charge; every effect kind, most of them small sparks
// and pop-ups), the order aura with the darkening, the gathering frame, the flash and a
// banner, bilinear on: painted frame by frame, with the median and the slowest frame in ms
// and as shares of the 17 ms frame; and a frame of the map editor over a full map, with
// its overview or its palette. Then the heaviest play frame: lap 7 with its sites, 512 live
// hostiles (most chasing, some launched, carried and drawn in), 255 player-side objects and
// 2,048 effects in view and 16 items, put back from a saved copy before every pass and run
// through one whole stage pass, its update and its painting timed apart; beside it the same
// stage with empty pools.
// And a whole boss-fight frame (update and painting): the
// busiest one the clearing runs in tests/fixtures/ reach, restored from the stage snapshot
// each repetition and topped up to full pools (512 hostiles with that stage's attack objects
// in view, 2,048 effects of that frame's kinds in their proportions, 255 heroine shots), the
// darkening, a flash and a banner on, bilinear on (without a clearing run, the placed
// full-pool frame); beside it the empty-pool frame.
// Every painted case runs twice, as .../workers:1 (one thread paints) and .../workers:0 (every
// CPU this process may use); times are wall clock, and each timed region ends by fetching the
// back screen, which paints whatever drawing is still pending, so the painting is inside it.
// The speed-ups of every core over one worker are printed at the end. Run by hand after ./test:
//   build/release/bench/stage_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "platform/DxLib.h"
#include "platform/platform_internal.h"
#include "platform/workers.h"
#include "stage/camera.h"
#include "stage/effects.h"
#include "stage/heroine.h"
#include "stage/heroine_actions.h"
#include "stage/hostiles.h"
#include "stage/items.h"
#include "stage/map_editor.h"
#include "stage/partner.h"
#include "stage/player_objects.h"
#include "stage/stage.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage/stage_pools.h"
#include "fight_frames.h"
#include "placed_states.h"
#include "stage_session.h"

namespace fs = std::filesystem;

namespace {

constexpr double FrameBudget = 0.017;

// Seconds per iteration of the last run of each benchmark, for the ratio printed at the end;
// painting by one worker [0] and by every core [1].
double UpdateSeconds[2], PaintSeconds[2][2];
// The heaviest play frame's medians in ms: update, painting, whole pass; empty [0] and full [1].
double PlayMedianMs[2][2][3];
// Medians in ms by case, for the speed-ups printed at the end.
std::map<std::string, double> Medians;

// The worker count of a case's argument `index` (0: every CPU), said in its counters;
// returns 0 for one worker, 1 for every core.
int UseWorkers(benchmark::State& state, int index) {
    const int wanted = static_cast<int>(state.range(index));
    platform::SetWorkerCount(wanted);
    state.counters["workers"] = platform::WorkerCount();
    return wanted == 1 ? 0 : 1;
}

// The end of every timed region: the back screen fetched, so drawing still pending is painted.
void Flush() { benchmark::DoNotOptimize(platform::BackScreen()); }

double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The case's name as the library prints it (this version's State does not tell it).
std::string CaseName(const char* base, const benchmark::State& state) {
    return std::string(base) + "/full:" + std::to_string(state.range(0)) + "/workers:" + std::to_string(state.range(1));
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void OpenGameFolder() {
    char folder[] = "/tmp/zanthira_stage_bench_XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    fs::current_path(folder);
    for (const char* d : {"Data", "Replay", "MapData"}) fs::create_directories(d);
    const fs::path build = ZANTHIRA_BINARY_DIR;
    fs::create_symlink(build / "stand_ins" / "Resource.vxa", "Resource.vxa");
    for (const auto& e : fs::directory_iterator(build / "stand_in_maps" / "MapData"))
        fs::copy_file(e.path(), fs::path("MapData") / e.path().filename());
    if (!OpenStageSession(false)) std::abort();
}

int LargestStage() {
    int best = 0, bestArea = -1;
    for (int s = 0; s < 8; ++s) {
        LoadStageMap(s);
        if (MapSizeX() * MapSizeY() > bestArea) bestArea = MapSizeX() * MapSizeY(), best = s;
    }
    return best;
}

// The stage at scene frame 400, its pools full (or as play left them, empty of effects).
double PerIteration(std::chrono::steady_clock::time_point start, const benchmark::State& state) {
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return state.iterations() > 0 ? s / static_cast<double>(state.iterations()) : 0;
}

void PrepareFrame(bool full) {
    static int stage = LargestStage();
    StartRecordedStage(stage, 1);
    StagePaintingOff = 1;
    while (SceneFrame < 400) StagePass(0);
    ClearEffectPool();
    ClearAmbientPool();
    ClearHostilePool();
    ClearSiteTable();
    ClearRadarBlips();
    ShakeCounter = 0;
    if (!full) return;
    const float cx = Heroine.x, cy = Heroine.y;
    const uint8_t kinds[] = {EffectKillSmoke, EffectSiteMote, EffectSiteHitSpark, EffectCompletionBurst, EffectChipPiece};
    for (int i = 0; i < EffectPoolSize; ++i) {
        ObjectRecord& e = EffectPool[i];
        e.state = 1;
        e.kind = kinds[i % 5];
        e.timer = 1 << 30;  // long lives: the pool stays full
        e.x = cx + static_cast<float>(i % 64 * 10 - 320);
        e.y = cy + static_cast<float>(i / 64 * 15 - 240);
        e.vx = 0.5f;
        e.vy = -0.5f;
        e.speed = i % 2 ? 1.5f : 1.6f;
        e.angle = static_cast<uint8_t>(i);
        e.facing = static_cast<uint8_t>(i % 2);
    }
    for (int i = 0; i < AmbientPoolSize; ++i) {
        ObjectRecord& p = AmbientPool[i];
        p.state = 1;
        p.kind = 0;
        p.timer = p.freeze = 20000;
        p.x = static_cast<float>(i % 8 * 80);
        p.y = static_cast<float>(i / 8 * 60);
        p.value = 24 + i;
    }
    // 2 actors, 512 hostiles and 36 sites: 550 blips.
    for (int i = 0; i < HostilePoolSize; ++i) {
        ObjectRecord& h = HostilePool[i];
        h.state = 1;
        h.kind = static_cast<uint8_t>(i % 8);
        h.x = cx + static_cast<float>((i % 32) * 90 - 1440);
        h.y = cy + static_cast<float>((i / 32) * 60 - 480);
    }
    for (int i = 0; i < 36; ++i) {
        SiteRecord& s = SiteTable[i];
        s.state = 1;
        s.x = cx + static_cast<float>(i * 100 - 1800);
        s.y = cy;
    }
    ShakeCounter = 16;
}

void Update(benchmark::State& state) {
    const bool full = state.range(0) != 0;
    PrepareFrame(full);
    StagePaintingOff = 1;
    int32_t frame = 400;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SceneFrame = frame;
        if (full) ShakeCounter = 16;  // a strong shake, kept running
        UpdateStage();
        frame = frame == 400 ? 401 : 400;  // the radar is rebuilt on odd frames
    }
    UpdateSeconds[full] = PerIteration(start, state);
    state.counters["of_17ms"] = UpdateSeconds[full] / FrameBudget;
    int live = 0;
    for (const ObjectRecord& e : EffectPool) live += e.state != 0;
    state.counters["effects"] = live;
}

void Paint(benchmark::State& state) {
    const bool full = state.range(0) != 0;
    const int w = UseWorkers(state, 1);
    PrepareFrame(full);
    SceneFrame = 401;
    StagePaintingOff = 1;
    UpdateStage();
    StagePaintingOff = 0;
    // The update keeps the pool full with lives of 2^30 frames; painted, such a life grows
    // every spark past the screen, so the painted effects are given lives within their kind's.
    for (int i = 0; i < EffectPoolSize; ++i)
        if (EffectPool[i].state != 0) EffectPool[i].timer = 1 + i % 24;
    const int32_t sh = ShakeOffset();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ClsDrawScreen();
        PaintStage(sh);
        Flush();
    }
    PaintSeconds[full][w] = PerIteration(start, state);
    state.counters["of_17ms"] = PaintSeconds[full][w] / FrameBudget;
    int blips = 0;
    for (const RadarBlip& b : RadarBlips) blips += b.kind != 0;
    state.counters["blips"] = blips;
}

// A whole frame of scene 50 (the frozen stage, then the editor) on a full 120 x 120 map
// of nonzero chips: with the overview on (14,400 scaled chips), or with the palette open.
void EditorFrame(benchmark::State& state) {
    const bool palette = state.range(0) != 0;
    UseWorkers(state, 1);
    StageNumber = 0;
    SceneId = SceneMapEditor;
    SceneFrame = 1;
    StagePaintingOff = 0;
    UpdateStage();
    MapEditorScene();
    StageMap.SizeX = StageMap.SizeY = MapMaxSize;
    for (int i = 0; i < MapMaxSize * MapMaxSize; ++i) StageMap.Chips[i] = static_cast<uint8_t>(1 + i % 255);
    EditorMode = palette ? EditorModePalette : EditorModePaint;
    EditorOverview = palette ? 0 : 1;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ClsDrawScreen();
        ++SceneFrame;
        UpdateStage();
        MapEditorScene();
        Flush();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.counters["median_of_17ms"] = ms[ms.size() / 2] / 17;
    state.counters["worst_of_17ms"] = ms.back() / 17;
}

// The placed frame (full 1) or the quiet stage it is placed in (full 0), each frame timed alone.
// The whole pass is its painting (paint_median_ms says the same); flush_median_ms is the share
// spent where the pending drawing is painted.
void PaintPlaced(benchmark::State& state) {
    const bool full = state.range(0) != 0;
    UseWorkers(state, 1);
    PrepareFrame(false);
    StagePaintingOff = 0;
    if (full)
        PlaceState(FindPlacedState("full-pools"), 0);
    else
        PlaceQuietStage();
    std::vector<double> frames, flushes;
    for (auto _ : state) {
        const double start = WallMs();
        ClsDrawScreen();
        PaintStage(0);
        const double drawn = WallMs();
        Flush();
        const double end = WallMs();
        frames.push_back(end - start);
        flushes.push_back(end - drawn);
    }
    std::sort(frames.begin(), frames.end());
    const double median = frames.empty() ? 0 : frames[frames.size() / 2];
    const double slowest = frames.empty() ? 0 : frames.back();
    state.counters["median_ms"] = median;
    state.counters["slowest_ms"] = slowest;
    state.counters["paint_median_ms"] = median;
    state.counters["flush_median_ms"] = Median(flushes);
    Medians[CaseName("PaintPlaced", state)] = median;
    state.counters["median_of_17ms"] = median / 1000 / FrameBudget;
    state.counters["slowest_of_17ms"] = slowest / 1000 / FrameBudget;
    SettingsBlock.Bilinear = 0;
}

// Lap 7 of the largest stage with its sites made: its first frame past lap frame 64.
void ReachLapSeven() {
    static int stage = LargestStage();
    StartRecordedStage(stage, 7);
    StagePaintingOff = 1;
    while (SceneFrame < 200) StagePass(0);
    Lap = 7;
    LapFrame = 48;
    while (LapFrame <= 66) StagePass(0);
}

// Every pool filled around her, in view: she is catching with her grab field in player-side
// slot 0 and the partner gathers, so the carried and drawn-in enemies stay as they are.
void FillPlayPools() {
    ClearHostilePool();
    ClearPlayerSidePool();
    ClearEffectPool();
    ClearItemPool();
    ObjectRecord& h = Heroine;
    const float cx = h.x, cy = h.y;
    h.state = HeroineActing;
    h.kind = ActionCatch;
    h.timer = 10;
    h.freeze = 32;
    h.counter = 120;  // invulnerable: the frame stays a fight, not a knock-back
    Partner.state = PartnerActing;
    Partner.kind = PartnerGatherOrder;
    Partner.timer = 300;
    Partner.value = 300;
    Partner.x = cx - 40;
    Partner.y = cy - 64;

    ObjectRecord* field = FirstFreePlayerSide();
    SpawnHeroineShot(field, &h, KindGrabField, PlayerSideSlot(field));
    const uint8_t sideKinds[] = {KindHeroineShot, KindHeroineShot, KindHomingShot, KindPartnerBolt, KindPartnerJab,
                                 KindHeroineShot, KindPartnerField, KindHeroineShot};
    HeroineShotCount = 0;
    for (int i = 1; i < PlayerSidePoolSize; ++i) {
        ObjectRecord& p = PlayerSidePool[i];
        p = ObjectRecord{};
        p.kind = sideKinds[i % 8];
        p.state = 1;
        p.timer = 1 + i % 20;
        p.index = p.kind >= KindPartnerJab ? 1 : 0;
        p.x = cx + static_cast<float>(i % 32 * 19 - 300);
        p.y = cy + static_cast<float>(i / 32 * 50 - 200);
        p.vx = i % 2 ? 4.0f : -4.0f;
        p.speed = 4.0f;
        p.angle = static_cast<uint8_t>(i * 9);
        p.value = p.kind == KindHomingShot ? i % HostilePoolSize : NoHostileSlot;
        p.param = static_cast<uint8_t>(i % 2);
        for (int j = 0; j < 8; ++j) {
            p.trailX[j] = StoreTrail(p.x);
            p.trailY[j] = StoreTrail(p.y);
        }
        HeroineShotCount += p.kind == KindHeroineShot;
    }

    for (int i = 0; i < HostilePoolSize; ++i) {
        ObjectRecord& o = HostilePool[i];
        o = ObjectRecord{};
        const int role = i % 16;  // 0-10 chase, 11-12 launched, 13 carried, 14-15 drawn in
        o.kind = static_cast<uint8_t>(role >= 14 ? HostileKindSpirit : i % 8);
        o.state = role <= 10 ? HostileChase : role <= 12 ? HostileLaunched : role == 13 ? HostileCarried : HostileDrawnIn;
        o.x = cx + static_cast<float>(i % 32 * 20 - 310);
        o.y = cy + static_cast<float>(i / 32 * 28 - 220);
        o.vx = i % 2 ? 1.5f : -1.5f;
        o.vy = o.state == HostileLaunched ? -3.0f : 0.0f;
        o.speed = 1.5f;
        o.value = o.state == HostileLaunched ? 5 : 40;
        o.timer = 10 + i % 30;
        o.group = 255;
        o.index = static_cast<uint16_t>(i);
        o.param = o.state == HostileCarried ? static_cast<uint8_t>(PlayerSideSlot(field)) : 0;
        o.facing = static_cast<uint8_t>(i % 2);
        for (int j = 0; j < 8; ++j) {
            o.trailX[j] = StoreTrail(o.x);
            o.trailY[j] = StoreTrail(o.y);
        }
    }

    // Lives within each kind's own, as play leaves them.
    const uint8_t effectKinds[] = {EffectKillSmoke, EffectSiteMote,   EffectSiteHitSpark, EffectCompletionBurst,
                                   EffectChipPiece, EffectScorePopup, EffectFootPuff,     EffectGatherSpark};
    for (int i = 0; i < EffectPoolSize; ++i) {
        ObjectRecord& e = EffectPool[i];
        e = ObjectRecord{};
        e.state = 1;
        e.kind = effectKinds[i % 8];
        e.timer = 1 + i % 24;
        e.x = cx + static_cast<float>(i % 64 * 10 - 320);
        e.y = cy + static_cast<float>(i / 64 * 15 - 240);
        e.vx = 0.5f;
        e.vy = -0.5f;
        e.speed = i % 2 ? 1.5f : 1.6f;
        e.angle = static_cast<uint8_t>(i);
        e.facing = static_cast<uint8_t>(i % 2);
    }

    // Items just out of her reach, above her.
    for (int i = 0; i < ItemPoolSize; ++i) {
        ObjectRecord source{};
        source.x = cx + static_cast<float>(i * 36 - 288);
        source.y = cy - 120;
        SpawnItem(&source, static_cast<uint8_t>(i % 3), 10);
    }
    ShakeCounter = 16;
}

// One whole stage pass from the same saved frame each repetition: UpdateStage with the
// painting off (the update), then the painting of what it left, each timed alone.
void PlayFrame(benchmark::State& state) {
    const bool full = state.range(0) != 0;
    const int w = UseWorkers(state, 1);
    ReachLapSeven();
    if (full) {
        FillPlayPools();
    } else {
        ClearHostilePool();
        ClearPlayerSidePool();
        ClearEffectPool();
        ClearItemPool();
        HeroineShotCount = 0;
    }
    StageStateCopy* copy = SaveStageState();
    std::vector<double> update, paint, whole;
    int hostiles = 0, side = 0, effects = 0, items = 0, sites = 0;
    for (auto _ : state) {
        RestoreStageState(copy);
        StagePaintingOff = 1;
        const double t0 = WallMs();
        UpdateStage();
        const double t1 = WallMs();
        StagePaintingOff = 0;
        ClsDrawScreen();
        PaintStage(ShakeOffset());
        Flush();
        const double t2 = WallMs();
        update.push_back(t1 - t0);
        paint.push_back(t2 - t1);
        whole.push_back(t2 - t0);
    }
    for (const ObjectRecord& o : HostilePool) hostiles += o.state != 0;
    for (const ObjectRecord& o : PlayerSidePool) side += o.state != 0;
    for (const ObjectRecord& o : EffectPool) effects += o.state != 0;
    for (const ObjectRecord& o : ItemPool) items += o.state != 0;
    for (const SiteRecord& s : SiteTable) sites += s.state != 0;
    FreeStageState(copy);
    StagePaintingOff = 1;
    if (update.empty()) return;
    const char* names[] = {"update", "paint", "whole"};
    std::vector<double>* runs[] = {&update, &paint, &whole};
    for (int k = 0; k < 3; ++k) {
        std::vector<double>& v = *runs[k];
        std::sort(v.begin(), v.end());
        const double median = v[v.size() / 2];
        PlayMedianMs[full][w][k] = median;
        Medians[CaseName("PlayFrame", state) + " " + names[k]] = median;
        const std::string n = names[k];
        state.counters[n + "_median_ms"] = median;
        state.counters[n + "_slowest_ms"] = v.back();
        state.counters[n + "_median_of_17ms"] = median / 17;
        state.counters[n + "_slowest_of_17ms"] = v.back() / 17;
    }
    // What the frame held after its update.
    state.counters["hostiles"] = hostiles;
    state.counters["player_side"] = side;
    state.counters["effects"] = effects;
    state.counters["items"] = items;
    state.counters["sites"] = sites;
}

// The busiest boss-fight frame of the clearing runs in tests/fixtures/ (the finder's
// "busiest": the most live hostiles and effects while the fight runs), played to in Replay/.
struct BusyFrame {
    std::string replay;
    FightFrame frame;
};

BusyFrame FindBusiestFightFrame() {
    BusyFrame busy;
    for (char letter = 'A'; letter <= 'H'; ++letter) {
        const std::string name = FixtureReplayName(letter);
        const fs::path rep = fs::path(ZANTHIRA_SOURCE_DIR) / "tests" / "fixtures" / name;
        std::error_code ec;
        if (!fs::exists(rep) || !fs::copy_file(rep, fs::path("Replay") / name, fs::copy_options::overwrite_existing, ec))
            continue;
        const FightFrame found = FindFightFrame(name.c_str(), "busiest");
        if (found.pass != 0 && found.count > busy.frame.count) busy = {name, found};
    }
    return busy;
}

// Copies of the frame's own live records into every free slot, spread over the view.
void TopUp(ObjectRecord* pool, int size, bool (*wanted)(const ObjectRecord&)) {
    std::vector<int> own;
    for (int i = 0; i < size; ++i)
        if (pool[i].state != 0 && wanted(pool[i])) own.push_back(i);
    if (own.empty()) return;
    int n = 0;
    for (int i = 0; i < size; ++i) {
        if (pool[i].state != 0) continue;
        pool[i] = pool[own[n % own.size()]];
        pool[i].x = CameraX + static_cast<float>(32 + (n * 37) % 576);
        pool[i].y = CameraY + static_cast<float>(32 + (n * 53) % 416);
        ++n;
    }
}

void BossFightFrame(benchmark::State& state) {
    const bool full = state.range(0) != 0;
    UseWorkers(state, 1);
    StageStateCopy* frame = nullptr;
    if (full) {
        static const BusyFrame busy = FindBusiestFightFrame();
        if (busy.frame.pass != 0 && PlayToPass(busy.replay.c_str(), busy.frame.pass)) {
            state.SetLabel(busy.replay + " pass " + std::to_string(busy.frame.pass) + ", " +
                           std::to_string(busy.frame.count) + " hostiles and effects live");
        } else {
            // No clearing run here: the placed full-pool frame, with G's boss in its charge.
            LoadPlacedStageResources(6);
            PlaceState(FindPlacedState("full-pools"), 0);
            state.SetLabel("placed full-pools frame (no clearing run in tests/fixtures/)");
        }
        TopUp(HostilePool, HostilePoolSize, [](const ObjectRecord& h) { return h.kind >= 9 && h.kind <= 23; });
        TopUp(HostilePool, HostilePoolSize, [](const ObjectRecord& h) { return h.spawnMode != 2; });
        TopUp(EffectPool, EffectPoolSize, [](const ObjectRecord&) { return true; });
        TopUp(PlayerSidePool, PlayerSidePoolSize, [](const ObjectRecord& p) { return p.kind == 1; });
        if (PlayerSidePool[0].state == 0)  // no shot of hers to copy: a fan of her own
            for (int i = 0; i < PlayerSidePoolSize; ++i) {
                ObjectRecord& p = PlayerSidePool[i];
                p = ObjectRecord{};
                p.kind = p.state = 1;
                p.timer = i % 40;
                p.x = CameraX + static_cast<float>(32 + i % 32 * 18);
                p.y = CameraY + static_cast<float>(32 + i / 32 * 50);
            }
        HeroineShotCount = 0;
        for (const ObjectRecord& p : PlayerSidePool) HeroineShotCount += p.state != 0 && p.kind == 1;
        // The darkening of the partner's gathering, a flash and the lap banner.
        Partner.state = 4;
        Partner.kind = 5;
        Partner.timer = 300;
        FlashRemaining = 20;
        FlashLength = 30;
        LapFrame = 80;
    } else {
        PrepareFrame(false);
    }
    SettingsBlock.Bilinear = 1;
    StagePaintingOff = 0;
    frame = SaveStageState();
    // Each repetition times the whole pass, then the same frame again with its update untimed
    // and only its painting timed (flush: the part spent painting what was still pending).
    std::vector<double> frames, paints, flushes;
    for (auto _ : state) {
        RestoreStageState(frame);
        const double start = WallMs();
        ClsDrawScreen();
        UpdateStage();
        Flush();
        frames.push_back(WallMs() - start);

        RestoreStageState(frame);
        StagePaintingOff = 1;
        UpdateStage();
        StagePaintingOff = 0;
        const double paintStart = WallMs();
        ClsDrawScreen();
        PaintStage(ShakeOffset());
        const double drawn = WallMs();
        Flush();
        const double end = WallMs();
        paints.push_back(end - paintStart);
        flushes.push_back(end - drawn);
    }
    FreeStageState(frame);
    std::sort(frames.begin(), frames.end());
    const double median = frames.empty() ? 0 : frames[frames.size() / 2];
    const double slowest = frames.empty() ? 0 : frames.back();
    state.counters["median_ms"] = median;
    state.counters["slowest_ms"] = slowest;
    state.counters["paint_median_ms"] = Median(paints);
    state.counters["flush_median_ms"] = Median(flushes);
    Medians[CaseName("BossFightFrame", state)] = median;
    Medians[CaseName("BossFightFrame", state) + " paint"] = Median(paints);
    Medians[CaseName("BossFightFrame", state) + " slowest"] = slowest;
    state.counters["median_of_17ms"] = median / 1000 / FrameBudget;
    state.counters["slowest_of_17ms"] = slowest / 1000 / FrameBudget;
    SettingsBlock.Bilinear = 0;
}

}  // namespace

// Workers 1, then 0 (every CPU), for each case.
BENCHMARK(EditorFrame)->ArgNames({"palette", "workers"})->ArgsProduct({{0, 1}, {1, 0}})
    ->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Update)->ArgName("full")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Paint)->ArgNames({"full", "workers"})->ArgsProduct({{0, 1}, {1, 0}})
    ->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PaintPlaced)->ArgNames({"full", "workers"})->ArgsProduct({{0, 1}, {1, 0}})
    ->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PlayFrame)->ArgNames({"full", "workers"})->ArgsProduct({{0, 1}, {1, 0}})->MinTime(2.0)
    ->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BossFightFrame)->ArgNames({"full", "workers"})->ArgsProduct({{0, 1}, {1, 0}})
    ->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    OpenGameFolder();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (UpdateSeconds[0] > 0 && PaintSeconds[0][0] > 0)
        std::printf("full / empty, one worker: update %.2f, painting %.2f\n", UpdateSeconds[1] / UpdateSeconds[0],
                    PaintSeconds[1][0] / PaintSeconds[0][0]);
    if (PlayMedianMs[0][0][0] > 0 && PlayMedianMs[0][0][1] > 0)
        std::printf("play frame, full / empty at the median, one worker: update %.1f, painting %.1f, whole %.1f\n",
                    PlayMedianMs[1][0][0] / PlayMedianMs[0][0][0], PlayMedianMs[1][0][1] / PlayMedianMs[0][0][1],
                    PlayMedianMs[1][0][2] / PlayMedianMs[0][0][2]);
    // Every core beside one worker, case by case.
    std::printf("every core (%d threads) beside one worker:\n", [] {
        platform::SetWorkerCount(0);
        return platform::WorkerCount();
    }());
    if (PaintSeconds[1][0] > 0 && PaintSeconds[1][1] > 0)
        std::printf("  Paint/full:1: one worker %.2f ms, every core %.2f ms, %.2fx\n", PaintSeconds[1][0] * 1e3,
                    PaintSeconds[1][1] * 1e3, PaintSeconds[1][0] / PaintSeconds[1][1]);
    for (const auto& [name, one] : Medians) {
        const std::string::size_type at = name.find("workers:1");
        if (at == std::string::npos) continue;
        std::string every = name;
        every.replace(at, 9, "workers:0");
        const auto found = Medians.find(every);
        if (found == Medians.end() || found->second <= 0) continue;
        std::string label = name;
        label.erase(at - 1, 10);  // "/workers:1"
        std::printf("  %s: one worker %.3f ms, every core %.3f ms, %.2fx (%+.0f us)\n", label.c_str(), one,
                    found->second, one / found->second, (found->second - one) * 1e3);
    }
    CloseStageSession();
    return 0;
}
