// stage_run: plays a stage without the title, for tests and by hand. It starts the stage
// as the title does, feeds each frame an input word (from a file, or its own seeded
// generator), and prints the scene frame and the stage's state hash after every pass.
//
//   stage_run STAGE [options]          STAGE: A..H or 0..7
//     --frames N       stage frames to run (default 5000; a playback, and a run in the
//                      window, run to their end);
//                      a run ends at the hand-over to the results, as its playback does
//     --seed S         the run's random seed (default 1)
//     --input FILE     input words, one per line (decimal or 0x hex); 0 past the end
//     --input-seed S   seed of the input generator (default: the run's seed)
//     --idle           no input at all
//     --record SLOT    save the run as Replay/kvo_SLOT.rep (1..10)
//     --play NAME      play Replay/NAME as the replay list does (STAGE comes from the file)
//     --before ST:N    first run stage ST for N frames, then leave it by F1 in mid-jump
//                      (with a flash and a shake running), as a player would
//     --no-paint       leave the picture out (the state is the same)
//     --paint-every N  paint only every Nth pass (the rest as --no-paint)
//     --paint-fight    besides, paint every pass from the boss's entry to its fall
//                      (BossPhase above 0)
//     --shot PASS FILE paint pass PASS (counted from 1, as the hash lines) and write it to
//                      FILE as a PNG, as the game's screenshot key does; repeatable
//     --summary        print the run's summary instead of the hash lines: the passes where
//                      BossPhase becomes 1, 2 and -1, the hash every 600 passes, and the
//                      pass count, score and clear at the end (the clearing fixtures' form)
//     --window         in the real window, on the keyboard (run from the game folder);
//                      F1 or closing the window leaves
//     --quiet          print only the last line
//     --frame-times    time every pass (wall clock, its drawing painted) and say on stderr
//                      the mean, the 50th, 99th and 99.9th percentiles and the heaviest (with
//                      --no-paint: the update alone; painted: update and picture); passes
//                      that load resources are left out and counted apart
//     --pass-times FILE as --frame-times, and each timed pass written to FILE, a line each:
//                      the pass, its time in ms, and "load" after a pass that loaded
//   stage_run --showcase [STAGE] [--window]
//                      the placed pictures (hostiles, effects, overlays, banners) one after
//                      another on STAGE's resources (default C), a few seconds each; headless
//                      it prints each picture's name and the hash of its last frame
//   stage_run --picture-hashes FILE
//                      rewrites the hashes of the frames listed in FILE ("STAGE NAME K HASH"
//                      lines), keeping the list: placed states, and "clear-EVENT" frames of
//                      the clearing runs in Replay/clear_STAGE.rep (fight_frames.h); a line
//                      whose run is missing or never reaches its event is kept as it was
//   stage_run --find EVENT --play NAME
//                      prints the pass of Replay/NAME where EVENT first holds (fight_frames.h)
//                      and what it counts there, or "none"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/game_files.h"
#include "stage/effects.h"
#include "stage/run_record.h"
#include "stage/stage.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"
#include "fight_frames.h"
#include "placed_states.h"
#include "platform/DxLib.h"
#include "platform/platform_internal.h"
#include "platform/platform_wiring.h"
#include "platform/text_cache.h"
#include "stage_session.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    int32_t stage = -1;
    long frames = -1;
    uint32_t seed = 1;
    bool inputSeedSet = false;
    uint64_t inputSeed = 0;
    const char* inputFile = nullptr;
    bool idle = false;
    int recordSlot = 0;
    const char* play = nullptr;
    int32_t beforeStage = -1;
    long beforeFrames = 0;
    bool noPaint = false;
    long paintEvery = 0;
    bool paintFight = false;
    std::vector<std::pair<long, std::string>> shots;  // (pass, file)
    const char* find = nullptr;
    bool summary = false;
    bool window = false;
    bool quiet = false;
    bool frameTimes = false;
    const char* passTimes = nullptr;
    bool showcase = false;
    const char* pictureHashes = nullptr;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: stage_run STAGE [--frames N] [--seed S] [--input FILE | --input-seed S | --idle]\n"
                 "                 [--record SLOT] [--before STAGE:N] [--no-paint] [--window] [--quiet]\n"
                 "       stage_run --play NAME [--frames N] [--before STAGE:N] [--no-paint] [--window]\n"
                 "                 [--paint-every N] [--paint-fight] [--summary] [--shot PASS FILE]...\n"
                 "                 [--frame-times | --pass-times FILE]\n"
                 "       stage_run --find EVENT --play NAME\n"
                 "       stage_run --showcase [STAGE] [--window]\n"
                 "       stage_run --picture-hashes FILE\n");
    return 2;
}

bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long n = 0;
        if (a == "--frames" && ParseNumber(next, &n)) o->frames = static_cast<long>(n), ++i;
        else if (a == "--seed" && ParseNumber(next, &n)) o->seed = static_cast<uint32_t>(n), ++i;
        else if (a == "--input-seed" && ParseNumber(next, &n)) o->inputSeed = n, o->inputSeedSet = true, ++i;
        else if (a == "--input" && next) o->inputFile = next, ++i;
        else if (a == "--idle") o->idle = true;
        else if (a == "--record" && ParseNumber(next, &n) && n >= 1 && n <= 10) o->recordSlot = static_cast<int>(n), ++i;
        else if (a == "--play" && next) o->play = next, ++i;
        else if (a == "--before" && next) {
            const char* colon = std::strchr(next, ':');
            if (!colon) return false;
            const std::string stage(next, colon);
            o->beforeStage = ParseStage(stage.c_str());
            if (o->beforeStage < 0 || !ParseNumber(colon + 1, &n)) return false;
            o->beforeFrames = static_cast<long>(n);
            ++i;
        } else if (a == "--no-paint") o->noPaint = true;
        else if (a == "--paint-every" && ParseNumber(next, &n) && n >= 1) o->paintEvery = static_cast<long>(n), ++i;
        else if (a == "--paint-fight") o->paintFight = true;
        else if (a == "--shot" && ParseNumber(next, &n) && n >= 1 && i + 2 < argc)
            o->shots.emplace_back(static_cast<long>(n), argv[i + 2]), i += 2;
        else if (a == "--find" && next) o->find = next, ++i;
        else if (a == "--summary") o->summary = true;
        else if (a == "--window") o->window = true;
        else if (a == "--quiet") o->quiet = true;
        else if (a == "--frame-times") o->frameTimes = true;
        else if (a == "--pass-times" && next) o->passTimes = next, o->frameTimes = true, ++i;
        else if (a == "--showcase") o->showcase = true;
        else if (a == "--picture-hashes" && next) o->pictureHashes = next, ++i;
        else if (o->stage < 0 && ParseStage(argv[i]) >= 0) o->stage = ParseStage(argv[i]);
        else return false;
    }
    if (o->showcase || o->pictureHashes) {
        if (o->stage < 0) o->stage = 2;
        return o->play == nullptr;
    }
    if (o->find) return o->play != nullptr && IsFightEvent(o->find);
    if (o->play == nullptr && o->stage < 0) return false;
    if (o->play != nullptr && (o->recordSlot != 0 || o->inputFile || o->idle)) return false;
    return true;
}

std::vector<uint32_t> ReadInputFile(const char* path, bool* ok) {
    std::vector<uint32_t> words;
    std::FILE* f = std::fopen(path, "r");
    *ok = f != nullptr;
    if (!f) return words;
    char line[64];
    while (std::fgets(line, sizeof line, f)) {
        line[std::strcspn(line, "\r\n")] = '\0';
        unsigned long long n = 0;
        if (line[0] == '\0' || line[0] == '#') continue;
        if (!ParseNumber(line, &n)) {
            *ok = false;
            break;
        }
        words.push_back(static_cast<uint32_t>(n));
    }
    std::fclose(f);
    return words;
}

// Runs `stage` for `frames` frames of generated input, then leaves it by F1 in the middle of
// a fresh held jump, with a flash and a shake still running. Back at the title afterwards.
void RunAndLeave(int32_t stage, long frames, uint32_t seed, uint64_t inputSeed) {
    constexpr uint32_t Jump = 0x20;
    StartRecordedStage(stage, seed);
    InputGenerator g = MakeInputGenerator(inputSeed);
    for (long f = 0; f < frames && StageRunning(); ++f) {
        uint32_t w = NextInputWord(g);
        if (f >= frames - 7) w = f < frames - 5 ? 0 : Jump;
        StagePass(w);
    }
    if (!StageRunning()) return;
    StartFlash(40, 40);
    RaiseShake(16);
    std::fprintf(stderr, "stage_run: leaving stage %c with the heroine in state %d, jump hold %d\n", 'A' + stage,
                 Heroine.state, JumpHoldFrames);
    StagePass(Jump, true);
}

// Every file the game reads goes through the stream layer: a pass that opens one has loaded
// resources (a scene's set, a track of music), and is timed apart from the frames of play.
StreamFunctionTable LayerFunctions;
long StreamOpens = 0;
StreamHandle CountingOpen(const char* path, int cacheFlag, int unused, int asyncFlag) {
    ++StreamOpens;
    return LayerFunctions.Open(path, cacheFlag, unused, asyncFlag);
}

// The pass times of --frame-times: the passes that loaded resources are kept apart, since a
// load is not a frame of play.
struct FrameTimes {
    std::vector<double> ms;
    std::vector<long> passes;  // each time's pass
    long heaviestPass = 0;
    double heaviestMs = 0;
    std::vector<std::pair<long, double>> loads;  // (pass, ms)
};

void NotePassTime(FrameTimes& t, long pass, double ms, bool loaded) {
    if (loaded) {
        t.loads.emplace_back(pass, ms);
        return;
    }
    t.ms.push_back(ms);
    t.passes.push_back(pass);
    if (ms > t.heaviestMs) t.heaviestMs = ms, t.heaviestPass = pass;
}

// The nearest-rank percentile of sorted times: the smallest time that share of passes stays within.
double Percentile(const std::vector<double>& sorted, double share) {
    const std::size_t rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

// Every pass's time, in pass order, for comparing plays pass by pass.
bool WritePassTimes(const FrameTimes& t, const char* path) {
    FILE* f = std::fopen(path, "w");
    if (!f) return false;
    std::size_t i = 0, l = 0;
    while (i < t.ms.size() || l < t.loads.size()) {
        if (l < t.loads.size() && (i == t.ms.size() || t.loads[l].first < t.passes[i])) {
            std::fprintf(f, "%ld %.4f load\n", t.loads[l].first, t.loads[l].second);
            ++l;
        } else {
            std::fprintf(f, "%ld %.4f\n", t.passes[i], t.ms[i]);
            ++i;
        }
    }
    return std::fclose(f) == 0;
}

void PrintFrameTimes(FrameTimes& t) {
    if (!t.ms.empty()) {
        double sum = 0;
        for (double ms : t.ms) sum += ms;
        std::vector<double> sorted = t.ms;
        std::sort(sorted.begin(), sorted.end());
        std::fprintf(stderr,
                     "stage_run: %zu passes, mean %.3f ms, 50th %.3f ms, 99th %.3f ms, 99.9th %.3f ms, "
                     "heaviest %.3f ms at pass %ld\n",
                     sorted.size(), sum / static_cast<double>(sorted.size()), Percentile(sorted, 0.5),
                     Percentile(sorted, 0.99), Percentile(sorted, 0.999), t.heaviestMs, t.heaviestPass);
    }
    if (!t.loads.empty()) {
        std::fprintf(stderr, "stage_run: %zu passes that load resources left out:", t.loads.size());
        for (const auto& [pass, ms] : t.loads) std::fprintf(stderr, " %ld (%.3f ms)", pass, ms);
        std::fputc('\n', stderr);
    }
}

// The pass's line: the scene frame and the state hash. Quiet runs keep only the last.
char LastLine[64];
void PrintLine(bool quiet) {
    std::snprintf(LastLine, sizeof LastLine, "%d %016llx\n", SceneFrame,
                  static_cast<unsigned long long>(StageStateHash()));
    if (!quiet) std::fputs(LastLine, stdout);
}

// The placed pictures one after another, until the window is closed or Esc is pressed.
void RunShowcase(bool window) {
    for (int i = 0; i < PlacedStateCount(); ++i) {
        const PlacedState& state = PlacedStateAt(i);
        uint64_t hash = 0;
        for (int32_t k = 0; k < state.frames; ++k) {
            PlaceState(i, k);
            if (window) {
                ClearDrawScreen();
                PaintStage(0);
                SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
                ScreenFlip();
                WaitTimer(17);
                if (ProcessMessage() != 0 || CheckHitKey(KEY_INPUT_ESCAPE) == 1) return;
            } else {
                hash = PaintPlacedFrame();
            }
        }
        if (!window) std::printf("%s %016llx\n", state.name, static_cast<unsigned long long>(hash));
    }
}

// Rewrites FILE's "STAGE NAME K HASH" lines with the hashes of this build.
int RecordPictureHashes(const char* path) {
    struct Line {
        char stage;
        std::string name;
        long k;
        unsigned long long old;
    };
    std::vector<Line> lines;
    std::FILE* in = std::fopen(path, "r");
    if (!in) {
        std::fprintf(stderr, "stage_run: cannot read %s\n", path);
        return 1;
    }
    char stage = 0, name[64];
    long k = 0;
    unsigned long long old = 0;
    while (std::fscanf(in, " %c %63s %ld %llx", &stage, name, &k, &old) == 4) lines.push_back({stage, name, k, old});
    std::fclose(in);
    std::string out;
    int kept = 0;
    for (const Line& l : lines) {
        char row[128];
        const int32_t s = ParseStage(std::string(1, l.stage).c_str());
        if (const char* event = FixtureFrameEvent(l.name.c_str()); event != nullptr && s >= 0) {
            // A frame of a clearing run: kept as it stands while that run is not here.
            const std::string replay = FixtureReplayName(l.stage);
            const FightFrame found = fs::exists(fs::path("Replay") / replay)
                                         ? PlayToFightFrame(replay.c_str(), event, l.k)
                                         : FightFrame{};
            if (found.pass == 0) {
                std::fprintf(stderr, "stage_run: %c %s kept as it was (%s)\n", l.stage, l.name.c_str(),
                             fs::exists(fs::path("Replay") / replay) ? "the run never reaches it" : "no such run");
                std::snprintf(row, sizeof row, "%c %s %ld %016llx\n", l.stage, l.name.c_str(), l.k, l.old);
                out += row;
                ++kept;
                continue;
            }
            std::snprintf(row, sizeof row, "%c %s %ld %016llx\n", l.stage, l.name.c_str(), l.k,
                          static_cast<unsigned long long>(PaintFixtureFrame()));
            out += row;
            continue;
        }
        const int i = FindPlacedState(l.name.c_str());
        if (i < 0 || s < 0) {
            std::fprintf(stderr, "stage_run: no placed picture %c %s\n", l.stage, l.name.c_str());
            return 1;
        }
        LoadPlacedStageResources(s);
        PlaceState(i, static_cast<int32_t>(l.k));
        std::snprintf(row, sizeof row, "%c %s %ld %016llx\n", l.stage, l.name.c_str(), l.k,
                      static_cast<unsigned long long>(PaintPlacedFrame()));
        out += row;
    }
    std::FILE* f = std::fopen(path, "w");
    if (!f || std::fputs(out.c_str(), f) < 0) {
        std::fprintf(stderr, "stage_run: cannot write %s\n", path);
        if (f) std::fclose(f);
        return 1;
    }
    std::fclose(f);
    std::fprintf(stderr, "stage_run: %zu picture hashes written to %s (%d kept)\n", lines.size() - kept, path, kept);
    return 0;
}

// A replay that is there to be read, whatever it holds.
bool ReplayFileReadable(const char* name) {
    const std::string path = std::string("Replay\\") + name;
    std::FILE* file = OpenGameFile(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, &o)) return Usage();
    std::vector<uint32_t> script;
    if (o.inputFile) {
        bool ok = false;
        script = ReadInputFile(o.inputFile, &ok);
        if (!ok) {
            std::fprintf(stderr, "stage_run: cannot read the input words of %s\n", o.inputFile);
            return 1;
        }
    }
    if (!OpenStageSession(o.window)) {
        std::fprintf(stderr, "stage_run: the kit did not start\n");
        return 1;
    }
    StagePaintingOff = o.noPaint ? 1 : 0;
    if (o.pictureHashes) {
        const int rc = RecordPictureHashes(o.pictureHashes);
        CloseStageSession();
        return rc;
    }
    if (o.showcase) {
        LoadPlacedStageResources(o.stage);
        RunShowcase(o.window);
        CloseStageSession();
        return 0;
    }
    const uint64_t inputSeed = o.inputSeedSet ? o.inputSeed : o.seed;

    if (o.beforeStage >= 0 && !o.window)
        RunAndLeave(o.beforeStage, o.beforeFrames, o.seed + 1, inputSeed + 1);

    // The game ends the program on a replay it refuses; the harness says why instead.
    if (o.play) {
        const char* refusal = nullptr;
        ReplayHeader header;
        if (!IsReplayNameSafe(o.play)) refusal = "is no safe replay name (1 to 24 bytes, no folder, no \"..\")";
        else if (ReadPlayableReplayHeader(o.play, &header)) refusal = nullptr;
        else if (ReadReplayHeader(o.play, &header)) refusal = "breaks the replay rules (stage, frame count or length)";
        else if (ReplayFileReadable(o.play)) refusal = "is too short to hold a replay header";
        else refusal = "is missing or cannot be read";
        if (refusal) {
            std::fprintf(stderr, "stage_run: Replay/%s %s\n", o.play, refusal);
            CloseStageSession();
            return 1;
        }
    }
    if (o.find) {
        const FightFrame found = FindFightFrame(o.play, o.find);
        if (found.pass == 0) std::printf("none\n");
        else std::printf("%s at %ld, %d\n", o.find, found.pass, found.count);
        CloseStageSession();
        return 0;
    }
    const bool started = o.play ? StartPlayback(o.play) : StartRecordedStage(o.stage, o.seed);
    if (!started) {
        std::fprintf(stderr, "stage_run: the stage did not start\n");
        CloseStageSession();
        return 1;
    }
    // A playback runs until it hands back to the title; a new run for its frame count.
    // In the window a run goes on until the player leaves (F1, or the window closed).
    const long frames = o.frames >= 0 ? o.frames : (o.play || o.window ? -1 : 5000);
    InputGenerator g = MakeInputGenerator(inputSeed);
    bool open = true;
    FrameTimes times;
    if (o.frameTimes) {
        // The font is opened once, by the first text drawn or measured; the game has long done
        // that when play starts, the harness has not: opened here, and its time said.
        const auto before = std::chrono::steady_clock::now();
        platform::TextFaceAvailable();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        std::fprintf(stderr, "stage_run: the font opened before the first pass, %.3f ms\n", ms);
        LayerFunctions = StreamFunctions;
        StreamFunctions.Open = CountingOpen;
    }
    RunSummary summary;
    int rc = 0;
    for (long f = 0; (frames < 0 || f < frames) && open; ++f) {
        uint32_t w = 0;
        if (o.inputFile) w = static_cast<std::size_t>(f) < script.size() ? script[f] : 0;
        else if (!o.idle && !o.play) w = NextInputWord(g);
        if (o.paintEvery > 0) StagePaintingOff = (f + 1) % o.paintEvery == 0 ? 0 : 1;
        // BossPhase as the pass begins: the entry's first frame and the fall's are painted too.
        if (o.paintFight && BossPhase > 0) StagePaintingOff = 0;
        const auto shot = std::find_if(o.shots.begin(), o.shots.end(), [f](const auto& s) { return s.first == f + 1; });
        if (shot != o.shots.end()) StagePaintingOff = 0;
        const long loadsBefore = StreamOpens;
        const auto before = std::chrono::steady_clock::now();
        open = StagePass(w);
        // The pass's drawing is painted within its time, as the flip would paint it.
        if (o.frameTimes) platform::BackScreen();
        // The hand-over's pass loads the next scene: no stage frame.
        if (o.frameTimes && StageRunning()) {
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
            NotePassTime(times, f + 1, ms, StreamOpens != loadsBefore);
        }
        if (o.summary) NoteRunPass(summary, f + 1);
        if (!StageRunning()) break;
        // The pass's picture is still on the back screen, as the screenshot key finds it.
        for (const auto& [pass, file] : o.shots) {
            if (pass != f + 1) continue;
            if (SaveDrawScreenToPNG(0, 0, 640, 480, file.c_str()) != 0) {
                std::fprintf(stderr, "stage_run: cannot write %s\n", file.c_str());
                rc = 1;
            }
        }
        if (!o.summary) PrintLine(o.quiet);
    }
    if (o.summary) {
        EndRunSummary(summary);
        std::fputs(summary.text.c_str(), stdout);
    } else if (o.quiet) {
        std::fputs(LastLine, stdout);
    }

    if (o.frameTimes) {
        StreamFunctions.Open = LayerFunctions.Open;
        PrintFrameTimes(times);
        if (o.passTimes && !WritePassTimes(times, o.passTimes)) {
            std::fprintf(stderr, "stage_run: cannot write %s\n", o.passTimes);
            rc = 1;
        }
    }
    // Where the run ended, for scripts: 4 the stage, 5 the results, 0 back at the title.
    std::fprintf(stderr, "stage_run: ended in scene %d\n", SceneId);
    if (o.recordSlot != 0 && ReplayMode == ReplayRecording) {
        ReplaySlot = o.recordSlot;
        FinalScore = static_cast<uint32_t>(CurrentRunRecord.score);
        char slot[32];
        std::snprintf(slot, sizeof slot, "Replay/kvo_%02d.rep", o.recordSlot);
        std::error_code error;
        const bool hadOne = std::filesystem::exists(slot, error);
        if (!EndReplay(&ReplayMode)) {
            std::fprintf(stderr, "stage_run: %s could not be written%s\n", slot, hadOne ? " (the old one stays)" : "");
            rc = 1;
        }
    }
    CloseStageSession();
    return rc;
}
