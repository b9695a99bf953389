#include "stage_session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "archive/file_layer.h"
#include "frame/data_files.h"
#include "frame/frame_loop.h"
#include "frame/frame_seams.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/resources.h"
#include "frame/startup.h"
#include "frame/trig_random.h"
#include "game/game_wiring.h"
#include "platform/DxLib.h"
#include "platform/headless.h"
#include "stage/run_record.h"
#include "stage/stage.h"
#include "stage/stage_globals.h"

namespace {

// Set by OpenStageSession; when false, the word and F1 given to StagePass and the seed given to
// StartRecordedStage are not applied.
bool Headless = true;

// What the one-shot title handler starts on its pass.
enum class Start { None, Record, Play };
Start PendingStart = Start::None;
int32_t PendingStage;
const char* PendingName;

// Stands in for the title's menu: starts the pending run, or draws nothing.
void HarnessTitle() {
    // The request is cleared before it is acted on, so only the first title pass after a start
    // call does anything and later title passes draw nothing.
    const Start start = PendingStart;
    PendingStart = Start::None;
    if (start == Start::Record) {
        StageNumber = PendingStage;
        SceneId = SceneStage;
        SceneFrame = 0;
        // Recording loads the game's resources before BeginReplay; playback below begins the
        // replay before loading them.
        LoadGameResources(1);
        ReplayMode = ReplayRecording;
        BeginReplay(&ReplayMode, nullptr);
    } else if (start == Start::Play) {
        SceneId = SceneStage;
        SceneFrame = 0;
        ReplayMode = ReplayPlayback;
        BeginReplay(&ReplayMode, PendingName);
        LoadGameResources(1);
    }
}

// Forces the title scene so HarnessTitle runs on this pass with input word 0; true only when the
// loop goes on and the scene has become the stage.
bool StartPass() {
    SceneId = SceneTitle;
    SceneFrame = 0;
    const bool open = StagePass(0);
    return open && SceneId == SceneStage;
}

}  // namespace

// Settings made before DxLib_Init (backend, graph mode, window mode, archive layer) take effect at
// start-up; resources load only after it succeeds, and the title handler is registered after
// InstallGame.
bool OpenStageSession(bool window) {
    Headless = !window;
    InstallGame();
    RegisterSceneHandler(SceneTitle, HarnessTitle);
    ResetFrameState();
    LoadStartupDataFiles();
    SetPlatformBackend(window ? PLATFORM_BACKEND_SDL : PLATFORM_BACKEND_HEADLESS);
    if (Headless) {
        headless::Reset();
        // StartRecordedStage later sets this virtual clock again from the run's seed.
        headless::UseVirtualClock(1);
    }
    SetGraphMode(640, 480, 32, 60);
    ChangeWindowMode(1);
    SetMouseDispFlag(0);
    InstallArchiveLayer();
    if (DxLib_Init() == -1) return false;
    SceneId = SceneTitle;
    LoadStartupResources();
    PrepareStartupScreen();
    return true;
}

void CloseStageSession() {
    if (ReplayMode != ReplayNone) ClearReplayState();
    StopMusic();
    InitGraph();
    InitSoundMem();
    DxLib_End();
    if (Headless) headless::Reset();
}

// In window mode word and f1 are dropped and the real keyboard is read.
bool StagePass(uint32_t word, bool f1) {
    if (Headless) {
        headless::SetJoypadBits(word);
        headless::SetKey(KEY_INPUT_F1, f1);
    }
    return RunFramePass();
}

bool StartRecordedStage(int32_t stage, uint32_t seed) {
    PendingStart = Start::Record;
    PendingStage = stage;
    // The recording takes its seed from the clock, as the game's does.
    if (Headless) headless::UseVirtualClock(static_cast<int>(seed & 0x7fffffff));
    // The seed reaches the clock only headless, masked to 31 bits so it stays non-negative as an
    // int: 0xFFFFFFFF becomes 0x7FFFFFFF, and seeds differing only in the top bit start the same
    // run.
    return StartPass();
}

bool StartPlayback(const char* name) {
    PendingStart = Start::Play;
    PendingName = name;
    return StartPass();
}

bool StageRunning() { return SceneId == SceneStage; }

namespace {

// SplitMix64 step: adds the golden-ratio increment to the state and returns a mixed copy, so the
// generator's sequence depends only on its seed.
uint64_t SplitMix(uint64_t& s) {
    uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

constexpr uint32_t Down = 0x1, Left = 0x2, Right = 0x4, Up = 0x8;
constexpr uint32_t Attack = 0x10, Jump = 0x20, Order = 0x40, Text = 0x80, Fifth = 0x100;
constexpr uint32_t Directions[] = {Down, Left, Right, Up, Left | Up, Right | Up, Left | Down, Right | Down};
constexpr uint32_t Buttons[] = {Attack, Jump, Order, Text, Fifth};

}  // namespace

// word and left start at 0, so the first NextInputWord call draws a new action.
InputGenerator MakeInputGenerator(uint64_t seed) { return InputGenerator{seed, 0, 0}; }

// left is set and then decremented on the same call, so an action is returned exactly its initial
// left times: left 1 is a one-call tap, left 10 repeats the word for ten calls.
uint32_t NextInputWord(InputGenerator& g) {
    if (g.left <= 0) {
        const uint64_t r = SplitMix(g.state);
        // Of the 16 values, 2 stand still, 5 walk, 2 hold a direction, 3 tap, 1 drops through, 2
        // jump and 1 mixes bits; a, b and c are overlapping shifts of the same draw.
        const uint32_t pick = static_cast<uint32_t>(r % 16);
        const uint32_t a = static_cast<uint32_t>(r >> 8), b = static_cast<uint32_t>(r >> 24),
                       c = static_cast<uint32_t>(r >> 40);
        const uint32_t direction = Directions[a % 8], button = Buttons[b % 5];
        if (pick < 2) {  // stand still
            g.word = 0;
            g.left = 10 + static_cast<int32_t>(c % 50);
        } else if (pick < 7) {  // walk left or right, now and then with a button
            g.word = ((a & 1) ? Left : Right) | ((b % 3 == 0) ? button : 0);
            g.left = 10 + static_cast<int32_t>(c % 80);
        } else if (pick < 9) {  // any direction held, maybe with a button
            g.word = direction | ((b & 1) ? button : 0);
            g.left = 5 + static_cast<int32_t>(c % 40);
        } else if (pick < 12) {  // a tap of one button or direction
            g.word = (b & 1) ? button : direction;
            g.left = 1 + static_cast<int32_t>(c % 3);
        } else if (pick < 13) {  // through a platform: DOWN with JUMP
            g.word = Down | Jump;
            g.left = 1 + static_cast<int32_t>(c % 20);
        } else if (pick < 15) {  // a jump, held short or long, steered
            // Multiplying by b & 1 drops the steering when b is even: a odd and b odd give Jump |
            // Left = 0x22, b even gives Jump alone.
            g.word = Jump | ((a & 1) ? Left : Right) * (b & 1);
            g.left = 1 + static_cast<int32_t>(c % 40);
        } else {  // any mix of every bit the game reads
            // 0x1ff covers all nine bits from Down to Fifth, so opposing pairs such as Left with
            // Right can appear.
            g.word = a & 0x1ff;
            g.left = 1 + static_cast<int32_t>(c % 10);
        }
    }
    --g.left;
    return g.word;
}

// A boss line is written only on a change into 1, into 2 or above, or into -1: was 0 and phase 3
// logs "boss 2", was 2 and phase 3 logs nothing, was 2 and phase 1 logs "boss 1".
void NoteRunPass(RunSummary& summary, long pass) {
    char line[64];
    const int32_t phase = BossPhase;
    const int32_t was = summary.bossPhase;
    int32_t became = 0;
    if (phase == 1 && was != 1) became = 1;
    else if (phase >= 2 && was < 2) became = 2;
    else if (phase == -1 && was != -1) became = -1;
    if (became != 0) {
        std::snprintf(line, sizeof line, "boss %d at %ld\n", became, pass);
        summary.text += line;
    }
    summary.bossPhase = phase;
    summary.passes = pass;
    // Hash lines come only while the stage runs and only on passes divisible by
    // RunSummaryHashEvery, such as 600 and 1200.
    if (StageRunning() && pass % RunSummaryHashEvery == 0) {
        std::snprintf(line, sizeof line, "hash %ld %016llx\n", pass, static_cast<unsigned long long>(StageStateHash()));
        summary.text += line;
    }
}

void EndRunSummary(RunSummary& summary) {
    char line[96];
    std::snprintf(line, sizeof line, "end %ld score %d cleared %d\n", summary.passes,
                  static_cast<int>(CurrentRunRecord.score), ClearCountdown >= 180 ? 1 : 0);
    summary.text += line;
}

bool MakeScratchGameFolder(const std::filesystem::path& game, const std::filesystem::path& scratch) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // create_directory reports no error for a folder that already exists, so these steps pass on a
    // reused scratch folder.
    for (const char* d : {"Data", "Replay", "MapData", "ScreenShot", "Wallpaper"}) {
        fs::create_directory(scratch / d, ec);
        if (ec) return false;
    }
    for (const char* name : {"00.vxe", "01.vxe", "02.vxe", "03.vxe", "04.vxe", "05.vxe", "06.vxe", "07.vxe"}) {
        const fs::path map = game / "MapData" / name;
        // Only maps present as regular files are copied; copy_file with default options fails when
        // the copy already exists, which makes the whole call return false.
        if (fs::is_regular_file(map, ec)) fs::copy_file(map, scratch / "MapData" / name, ec);
        if (ec) return false;
    }
    for (const char* name : {"Resource.vxa", "Resource"}) {
        const fs::path resource = fs::absolute(game / name, ec);
        // Resources are linked by absolute path, so the links hold wherever the scratch folder
        // sits; an existing link at the target makes create_symlink fail.
        if (fs::exists(resource, ec)) fs::create_symlink(resource, scratch / name, ec);
        if (ec) return false;
    }
    return true;
}

int32_t ParseStage(const char* s) {
    // Exactly one character is accepted: "C", "c" and "2" all give 2, while "", "10" and "I" give
    // -1.
    if (s[0] != '\0' && s[1] == '\0') {
        if (s[0] >= 'A' && s[0] <= 'H') return s[0] - 'A';
        if (s[0] >= 'a' && s[0] <= 'h') return s[0] - 'a';
        if (s[0] >= '0' && s[0] <= '7') return s[0] - '0';
    }
    return -1;
}

bool ParseNumber(const char* s, unsigned long long* out) {
    if (s == nullptr || *s == '\0') return false;
    char* end = nullptr;
    // errno is cleared first because strtoull sets ERANGE on overflow but never resets it; base 0
    // also reads a leading 0 as octal, so "010" gives 8.
    errno = 0;
    *out = std::strtoull(s, &end, 0);
    return errno == 0 && *end == '\0';
}
