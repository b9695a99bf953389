// autoplay_run: the autoplayer on one stage, from the game folder it runs in (its maps and
// resources), recorded as the title records a run and saved at the hand-over as
// Replay/kvo_SLOT.rep. It prints the run's summary (stage_run --summary prints the same for
// the replay's playback) and says on stderr how the run ended.
//
//   autoplay_run STAGE [--seed S] [--slot N] [--max-frames N]     STAGE: A..H or 0..7
//
// Exit status 0 when the stage was cleared, 3 when the run ended otherwise, 1 or 2 when it
// could not run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "autoplay.h"
#include "stage_session.h"

namespace {

void NotePass(long pass, void* user) { NoteRunPass(*static_cast<RunSummary*>(user), pass); }

}  // namespace

int main(int argc, char** argv) {
    AutoplayOptions options;
    options.stage = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long n = 0;
        if (a == "--seed" && ParseNumber(next, &n)) options.seed = static_cast<uint32_t>(n), ++i;
        else if (a == "--slot" && ParseNumber(next, &n) && n <= 10) options.slot = static_cast<int>(n), ++i;
        else if (a == "--max-frames" && ParseNumber(next, &n) && n > 0) options.maxFrames = static_cast<long>(n), ++i;
        else if (options.stage < 0 && ParseStage(argv[i]) >= 0) options.stage = ParseStage(argv[i]);
        else options.stage = -2;
    }
    if (options.stage < 0) {
        std::fprintf(stderr, "usage: autoplay_run STAGE [--seed S] [--slot N] [--max-frames N]\n");
        return 2;
    }
    if (!OpenStageSession(false)) {
        std::fprintf(stderr, "autoplay_run: the kit did not start\n");
        return 1;
    }
    RunSummary summary;
    AutoplayResult result;
    const bool ran = Autoplay(options, &result, NotePass, &summary);
    CloseStageSession();
    if (!ran) {
        std::fprintf(stderr, "autoplay_run: the stage did not start\n");
        return 1;
    }
    EndRunSummary(summary);
    std::fputs(summary.text.c_str(), stdout);
    std::fprintf(stderr, "autoplay_run: stage %c seed %u: %s after %ld frames, score %d%s\n", 'A' + options.stage,
                 options.seed, result.cleared ? "cleared" : "not cleared", result.frames, result.score,
                 result.saved ? "" : " (no replay saved)");
    return result.cleared ? 0 : 3;
}
