// soak: the game's own road, run after run, headless: the title starts the stage, seeded
// random buttons play it until it ends, the results take a name when the score enters the
// table and answer the replay question (NO most times, now and then YES with a replay saved
// into a slot), the ending picture or the credits lead back to the title, and the next run
// starts from a fresh seed. It reports resident memory and the live heap at the start, after
// the first run and at the end, and fails when they grew after the first run.
//
//   soak STAGE [options]          STAGE: A..H or 0..7
//     --frames N       passes to run (default 180000); the soak ends at the first return to
//                      the title after them, so at least one whole run is played
//     --runs N         end after N runs at the most
//     --seed S         the seed of the run seeds, the results' answers and the input (default 1)
//     --data DIR       the game folder whose resources and maps are used (default .); the
//                      soak plays in a scratch copy and writes nothing there
//     --hostile        the scratch folder's player files are hostile ones: a score table of
//                      255 glyphs and grades with tops above 2^31, progress with the largest
//                      miracle points and option bytes of 255, sound levels at the i32
//                      limits, five equal key masks
//     --one-hit        the scratch folder's progress has the any-hit-kills option on, the
//                      shortest way the game offers to end a run (not with --hostile)
//     --yes-every K    the replay question is answered YES on every Kth run (default 8), with
//                      the replay saved into a slot drawn from the seed; NO on the others
//     --paint-every N  paint the stage only every Nth pass (the other screens always paint)
//     --quiet          no line per run
#include <malloc.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "frame/data_files.h"
#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/resources.h"
#include "screens/name_entry.h"
#include "screens/replay_save_dialog.h"
#include "screens/results.h"
#include "screens/screens.h"
#include "screens/title.h"
#include "stage/run_record.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "platform/headless.h"
#include "stage_session.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    int32_t stage = -1;
    long frames = 180000;
    long runs = 0;  // 0: no bound
    uint64_t seed = 1;
    fs::path data = ".";
    bool hostile = false;
    bool oneHit = false;
    long paintEvery = 1;
    long yesEvery = 8;
    bool quiet = false;
};

// Growth allowed after the first run. The first run has loaded every resource of the stage,
// the title and the results and allocated the recording buffer; later runs reload the same
// ones, so what stays is the allocator's slack: freed blocks it keeps for reuse, spread over
// a few size classes (a decoded background is about a megabyte). Measured: 1.6 MB over 31 runs
// of a 180,000-frame soak, flat after the eighth. A buffer leaked per run passes 8 MB within a
// few runs.
constexpr long SlackKiB = 8 * 1024;
// The live heap holds the same resources run after run; what grows is the message font's
// glyph cache, as texts not shown before appear (about 0.6 KB a glyph, some 1,500 glyphs in
// all the message tables: at most about a megabyte; measured +224 KiB over 42 runs, 296
// glyphs). A picture or a sound leaked per run passes 2 MB within a 180,000-frame soak.
constexpr long HeapSlackKiB = 2048;

// Under AddressSanitizer the resident size also holds the quarantine (freed blocks kept back,
// up to 256 MB, to catch a late use) and its shadow, and it fills over the first runs: there
// the live heap is what must stay flat, and the resident size is only reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ResidentChecked = false;
#else
constexpr bool ResidentChecked = true;
#endif

// A stage run that has not ended after this many passes has left the road (the faith drain
// ends one within about 6,400, 30,000 at the slowest drain of a boss fight).
constexpr long StagePassLimit = 40000;
// Nor does any screen between two runs take this long.
constexpr long ScreenPassLimit = 20000;
// Passes of the title before the stage starts: through its introduction to the menu.
constexpr int32_t TitlePasses = 200;

constexpr uint32_t PadDown = 0x1, PadRight = 0x4;

uint64_t SplitMix(uint64_t& s) {
    uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The bytes the program holds allocated.
long LiveHeapKiB() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#endif
}

// --- Hostile player files ---

void WriteFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

template <typename T>
void Put(std::vector<unsigned char>& b, size_t at, T value) {
    std::memcpy(&b[at], &value, sizeof value);
}

void WriteHostileFiles(const fs::path& dataDir) {
    // Every record: the first three tops above 2^31 (negative as i32), the last two low so a
    // run's score still enters below them; names and grades all 255; cleared 255.
    std::vector<unsigned char> score(sizeof(ScoreRecord) * ScoreTableSize, 0);
    for (int s = 0; s < ScoreTableSize; ++s) {
        const size_t r = sizeof(ScoreRecord) * static_cast<size_t>(s);
        for (int k = 0; k < 5; ++k) {
            const uint32_t top = k < 3 ? 0xF0000000u - 100u * static_cast<uint32_t>(k) : 5u - static_cast<uint32_t>(k);
            Put(score, r + offsetof(ScoreRecord, top) + 4 * k, top);
            Put(score, r + offsetof(ScoreRecord, topMaxFaith) + 4 * k, INT32_MIN);
            Put(score, r + offsetof(ScoreRecord, topAvgFaith) + 4 * k, INT32_MAX);
            score[r + offsetof(ScoreRecord, topGrade) + k] = 255;
            for (int p = 0; p < 3; ++p) score[r + offsetof(ScoreRecord, topName) + 3 * k + p] = 255;
        }
        score[r + offsetof(ScoreRecord, grade)] = 255;
        score[r + offsetof(ScoreRecord, cleared)] = 255;
    }
    WriteFile(dataDir / "score.sav", score);

    std::vector<unsigned char> progress(sizeof(ProgressData), 0);
    Put(progress, offsetof(ProgressData, MiraclePoints), INT32_MAX);
    for (size_t at = offsetof(ProgressData, OptionA); at <= offsetof(ProgressData, ReplayMessages); ++at) progress[at] = 255;
    WriteFile(dataDir / "data.sav", progress);

    std::vector<unsigned char> config(sizeof(SettingsData), 0);
    Put(config, offsetof(SettingsData, Bilinear), INT32_MIN);
    Put(config, offsetof(SettingsData, BgmLevel), INT32_MAX);
    Put(config, offsetof(SettingsData, SeLevel), INT32_MIN);
    Put(config, offsetof(SettingsData, MessagesOn), INT32_MAX);
    WriteFile(dataDir / "config.sav", config);

    std::vector<unsigned char> keys(sizeof(KeyMaskData), 0);
    for (int k = 0; k < KeyButtonCount; ++k) Put(keys, 4 * static_cast<size_t>(k), uint32_t{0x10});
    WriteFile(dataDir / "key.inf", keys);
}

// Progress as the defaults have it, but for the option that any hit kills: on.
void WriteOneHitProgress(const fs::path& dataDir) {
    std::vector<unsigned char> progress(sizeof(ProgressData), 0);
    progress[offsetof(ProgressData, OptionA)] = 1;
    WriteFile(dataDir / "data.sav", progress);
}

// --- The road ---

// The title: its own frames until the menu is up, then the stage choice's start of a run
// (the title's menu itself is not walked: the stage may not be open yet, and with equal
// key masks confirm and cancel are one button).
bool StartPending = false;
int32_t StartStage = 0;
void SoakTitle() {
    if (!StartPending) {
        TitleScene();
        return;
    }
    StartPending = false;
    StageNumber = StartStage;
    SceneId = SceneStage;
    SceneFrame = 0;
    TitleIdleFrames = 0;
    LoadGameResources(1);
    ReplayMode = ReplayRecording;
    BeginReplay(&ReplayMode, nullptr);
}

struct Run {
    long stagePasses = 0;
    long screenPasses = 0;
    bool cleared = false;
    bool entered = false;    // the score entered the table
    int32_t savedSlot = 0;   // 1..10 when a replay was saved
    bool viaCredits = false;
};

// Taps: a press on one pass, released on the next, so every press is a fresh one.
uint32_t Tap(long pass, uint32_t bits) { return pass % 2 == 0 ? bits : 0; }

// The results' answers: ATTACK through the tally and the name, then NO, or YES into `slot`.
uint32_t ResultsWord(long pass, bool yes, int32_t slot, Run& run) {
    const uint32_t attack = KeyMasks.Mask[KeyAttack];
    if (ResultsFrame == 0 || ExitFrame > 0) return 0;
    if (ReplayDialogOpen != 0) {
        if (ReplayDialogStep == 0 && ReplayDialogSlot != slot) return Tap(pass, PadDown);
        return Tap(pass, attack);
    }
    if (QuestionFrame > 0) {
        if (yes && EntryCursor != 1) return Tap(pass, PadRight);
        return Tap(pass, attack);
    }
    if (ResultsFrame > 1000) run.entered = true;
    return Tap(pass, attack);
}

struct Soak {
    Options options;
    uint64_t state;
    long passes = 0;
    int runs = 0;
};

bool Fail(const char* what) {
    std::fprintf(stderr, "soak: %s (scene %d, scene frame %d)\n", what, static_cast<int>(SceneId),
                 static_cast<int>(SceneFrame));
    return false;
}

// One run from the title to the title. False when the road broke.
bool PlayRun(Soak& soak, Run& run) {
    const uint64_t runSeed = SplitMix(soak.state);
    const uint64_t answer = SplitMix(soak.state);
    const bool yes = (soak.runs + 1) % soak.options.yesEvery == 0;
    const int32_t slot = static_cast<int32_t>(answer % ReplaySlotCount);
    InputGenerator input = MakeInputGenerator(runSeed);

    // The title up to its menu.
    for (long t = 0; SceneId == SceneTitle && SceneFrame < TitlePasses; ++t) {
        if (t > ScreenPassLimit) return Fail("the title did not reach its menu");
        if (!StagePass(0)) return Fail("the game ended on the title");
        ++soak.passes;
    }
    if (SceneId != SceneTitle) return Fail("the title left for another screen");
    // The recording takes its seed from the clock.
    headless::UseVirtualClock(static_cast<int>(runSeed & 0x7fffffff));
    StartPending = true;
    if (!StagePass(0) || SceneId != SceneStage || StageNumber != soak.options.stage) return Fail("the stage did not start");
    ++soak.passes;

    for (; SceneId == SceneStage; ++run.stagePasses) {
        if (run.stagePasses > StagePassLimit) return Fail("the stage run did not end");
        StagePaintingOff = soak.options.paintEvery > 1 && run.stagePasses % soak.options.paintEvery != 0;
        if (!StagePass(NextInputWord(input))) return Fail("the game ended in the stage");
        ++soak.passes;
    }
    StagePaintingOff = 0;
    run.cleared = ClearCountdown > 0;
    if (SceneId != SceneResults) return Fail("the stage ended without its results");

    for (long t = 0; SceneId != SceneTitle; ++t, ++run.screenPasses) {
        if (t > ScreenPassLimit) return Fail("the screens after the stage did not lead back to the title");
        uint32_t word = 0;
        switch (SceneId) {
            case SceneResults:
                word = ResultsWord(t, yes, slot, run);
                // ResultsFrame 0: the overlay's state is still the last run's.
                if (ResultsFrame > 0 && ReplayDialogOpen != 0 && ReplayDialogStep == 1) run.savedSlot = slot + 1;
                break;
            case SceneEndingPicture: word = Tap(t, KeyMasks.Mask[KeyAttack]); break;
            case SceneCredits: word = KeyMasks.Mask[KeyAttack]; run.viaCredits = true; break;
            default: return Fail("the road left for a screen it does not pass");
        }
        if (!StagePass(word)) return Fail("the game ended after the stage");
        ++soak.passes;
    }
    if (run.savedSlot != 0) {
        char name[16];
        std::snprintf(name, sizeof name, "kvo_%02d.rep", static_cast<int>(run.savedSlot));
        ReplayHeader header{};
        if (!ReadPlayableReplayHeader(name, &header) || header.stage != soak.options.stage)
            return Fail("the saved replay would not play");
    }
    return true;
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long n = 0;
        if (a == "--frames" && ParseNumber(value, &n) && n > 0 && n <= 100000000ull) {
            o.frames = static_cast<long>(n);
            ++i;
        } else if (a == "--runs" && ParseNumber(value, &n) && n > 0 && n <= 1000000ull) {
            o.runs = static_cast<long>(n);
            ++i;
        } else if (a == "--seed" && ParseNumber(value, &n)) {
            o.seed = n;
            ++i;
        } else if (a == "--paint-every" && ParseNumber(value, &n) && n > 0 && n <= 1000000ull) {
            o.paintEvery = static_cast<long>(n);
            ++i;
        } else if (a == "--yes-every" && ParseNumber(value, &n) && n > 0 && n <= 1000000ull) {
            o.yesEvery = static_cast<long>(n);
            ++i;
        } else if (a == "--data" && value != nullptr) {
            o.data = value;
            ++i;
        } else if (a == "--hostile") {
            o.hostile = true;
        } else if (a == "--one-hit") {
            o.oneHit = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (o.stage < 0 && ParseStage(argv[i]) >= 0) {
            o.stage = ParseStage(argv[i]);
        } else {
            return false;
        }
    }
    return o.stage >= 0 && !(o.hostile && o.oneHit);
}

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

int RunSoak(const Options& options) {
    const auto began = std::chrono::steady_clock::now();
    Soak soak{options, options.seed};
    if (!OpenStageSession(false)) {
        std::fprintf(stderr, "soak: the kit did not start\n");
        return 1;
    }
    RegisterSceneHandler(SceneTitle, SoakTitle);
    StartStage = options.stage;
    const long start = ResidentKiB(), heapStart = LiveHeapKiB();
    const double startUp = SecondsSince(began);
    long afterFirst = start, heapAfterFirst = heapStart;
    bool ok = true;
    while (ok && (soak.runs == 0 || (soak.passes < options.frames && (options.runs == 0 || soak.runs < options.runs)))) {
        Run run;
        ok = PlayRun(soak, run);
        if (!ok) break;
        ++soak.runs;
        if (soak.runs == 1) {
            afterFirst = ResidentKiB();
            heapAfterFirst = LiveHeapKiB();
        }
        if (!options.quiet)
            std::printf("run %d: %ld stage passes, %s, final score %u%s%s, %ld passes after it%s; %ld passes in all, "
                        "resident %ld KiB, heap %ld KiB\n",
                        soak.runs, run.stagePasses, run.cleared ? "cleared" : "lost", FinalScore,
                        run.entered ? ", entered the table" : "",
                        run.savedSlot != 0 ? (", replay saved into slot " + std::to_string(run.savedSlot)).c_str() : "",
                        run.screenPasses, run.viaCredits ? " (the credits)" : "", soak.passes, ResidentKiB(),
                        LiveHeapKiB());
    }
    const long end = ResidentKiB(), heapEnd = LiveHeapKiB();
    CloseStageSession();
    std::printf("time: %.1f s to start, %.1f s in all\n", startUp, SecondsSince(began));
    std::printf("resident memory: start %ld KiB, after run 1 %ld KiB, end %ld KiB (%+ld KiB after run 1, %s)\n", start,
                afterFirst, end, end - afterFirst,
                ResidentChecked ? ("slack " + std::to_string(SlackKiB) + " KiB").c_str() : "not checked: the quarantine");
    std::printf("live heap: start %ld KiB, after run 1 %ld KiB, end %ld KiB (%+ld KiB after run 1, slack %ld KiB); "
                "%d runs, %ld passes\n",
                heapStart, heapAfterFirst, heapEnd, heapEnd - heapAfterFirst, HeapSlackKiB, soak.runs, soak.passes);
    if (!ok) return 1;
    if (ResidentChecked && end - afterFirst > SlackKiB) {
        std::fprintf(stderr, "soak: resident memory grew by %ld KiB after the first run\n", end - afterFirst);
        return 1;
    }
    if (heapEnd - heapAfterFirst > HeapSlackKiB) {
        std::fprintf(stderr, "soak: the live heap grew by %ld KiB after the first run\n", heapEnd - heapAfterFirst);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: soak STAGE [--frames N] [--runs N] [--seed S] [--data DIR] [--hostile | --one-hit] [--yes-every K] "
                     "[--paint-every N] [--quiet]\n");
        return 2;
    }
    std::error_code ec;
    const fs::path game = fs::absolute(options.data, ec);
    if (ec || !fs::is_directory(game / "MapData", ec)) {
        std::fprintf(stderr, "soak: %s has no MapData folder\n", options.data.c_str());
        return 2;
    }
    std::string pattern = (fs::temp_directory_path(ec) / "zanthira_soak_XXXXXX").string();
    if (ec || mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "soak: no scratch folder\n");
        return 1;
    }
    const fs::path scratch = pattern;
    int status = 1;
    if (!MakeScratchGameFolder(game, scratch) || chdir(scratch.c_str()) != 0) {
        std::fprintf(stderr, "soak: the scratch folder could not be made\n");
    } else {
        if (options.hostile) WriteHostileFiles(scratch / "Data");
        if (options.oneHit) WriteOneHitProgress(scratch / "Data");
        status = RunSoak(options);
    }
    if (chdir("/") != 0) status = 1;
    fs::remove_all(scratch, ec);
    return status;
}
