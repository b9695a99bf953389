// make_demo: records the attract demo the title plays after a long idle. A replay plays back
// only on the build and the maps that recorded it, so the set-up records it anew each time,
// on the maps of the game folder it is for (an editor's save changes them).
//
//   make_demo GAME_DIR OUT_FILE [--print]
//
// The run is stage B from a fixed seed, played by the autoplayer for 3,000 frames (it takes a
// site, and gives the partner an order once it has), started, recorded and saved the way the
// title and the game do (BeginReplay, EndReplay), headless; on an edited map it still finds
// something to do. It runs in
// a scratch folder of its own with default data (options off, messages on, default key
// masks): the game folder's maps and resources are read there, and nothing in the game folder
// is written; only the finished file goes to OUT_FILE, once it passes the checks a playback
// makes. --print writes the scene frame and state hash of each pass, as stage_run does.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "stage/run_record.h"
#include "stage/stage.h"
#include "stage/stage_draw.h"
#include "autoplay.h"
#include "stage_session.h"
#include "stage/stage_pools.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t DemoStage = 1;  // B: the partner follows from the start
constexpr uint32_t DemoSeed = 20240901;

constexpr long DemoFrames = 3000;

void PrintPass(long, void* print) {
    if (*static_cast<bool*>(print) && StageRunning())
        std::printf("%d %016llx\n", SceneFrame, static_cast<unsigned long long>(StageStateHash()));
}

// Runs and saves the demo in the current folder; the file is Replay/kvo_01.rep.
bool RecordDemo(bool print) {
    if (!OpenStageSession(false)) {
        std::fprintf(stderr, "make_demo: the kit did not start\n");
        return false;
    }
    AutoplayOptions options;
    options.stage = DemoStage;
    options.seed = DemoSeed;
    options.maxFrames = DemoFrames;
    options.slot = 1;
    options.showOrder = true;
    options.quiet = true;
    AutoplayResult result;
    const bool ok = Autoplay(options, &result, PrintPass, &print) && result.saved;
    // On an edited map the run may end early (a defeat): the demo then ends where the run
    // did, and its playback goes back to the title at that frame.
    if (ok && result.frames < DemoFrames)
        std::fprintf(stderr, "make_demo: the stage ended on frame %ld of %ld; the demo ends there\n", result.frames,
                     DemoFrames);
    if (!ok) std::fprintf(stderr, "make_demo: nothing was recorded\n");
    CloseStageSession();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--print") != 0)) {
        std::fprintf(stderr, "usage: make_demo GAME_DIR OUT_FILE [--print]\n");
        return 2;
    }
    std::error_code ec;
    const fs::path game = fs::absolute(argv[1], ec);
    const fs::path out = fs::absolute(argv[2], ec);
    const bool print = argc == 4;
    if (ec || !fs::is_directory(game / "MapData", ec)) {
        std::fprintf(stderr, "make_demo: %s has no MapData folder\n", argv[1]);
        return 1;
    }
    std::string pattern = (fs::temp_directory_path(ec) / "zanthira_demo_XXXXXX").string();
    if (ec || mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "make_demo: no scratch folder\n");
        return 1;
    }
    const fs::path scratch = pattern;
    const fs::path before = fs::current_path(ec);
    bool ok = MakeScratchGameFolder(game, scratch) && chdir(scratch.c_str()) == 0;
    if (ok) ok = RecordDemo(print);
    // The title's demo start applies these very checks; a file it would refuse is not kept.
    ReplayHeader header{};
    if (ok && !(ReadPlayableReplayHeader("kvo_01.rep", &header) && header.stage == DemoStage)) {
        std::fprintf(stderr, "make_demo: the recording breaks the replay rules\n");
        ok = false;
    }
    if (ok) ok = fs::copy_file(scratch / "Replay" / "kvo_01.rep", out, fs::copy_options::overwrite_existing, ec);
    if (chdir(before.c_str()) != 0) ok = false;
    fs::remove_all(scratch, ec);
    if (!ok) {
        std::fprintf(stderr, "make_demo: no demo written\n");
        return 1;
    }
    return 0;
}
