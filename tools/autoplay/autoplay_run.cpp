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
#include <cstdint>
#include <cstring>
#include <vector>
#include <string>

#include "autoplay.h"
#include "frame/input_replay.h"
#include "stage_session.h"

namespace {

void NotePass(long pass, void* user) { NoteRunPass(*static_cast<RunSummary*>(user), pass); }

// A replay's words after its start pass, for --prefix (same stage and seed as the run).
bool ReadPrefix(const char* path, std::vector<uint32_t>* words) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    if (bytes.size() < ReplayHeaderSize) return false;
    int32_t frames = 0;
    std::memcpy(&frames, bytes.data() + 15, 4);
    if (frames < 1 || bytes.size() < ReplayFileSize(frames)) return false;
    words->clear();
    for (int32_t i = 1; i < frames; ++i) {
        uint32_t w = 0;
        std::memcpy(&w, bytes.data() + ReplayHeaderSize + 4 * static_cast<size_t>(i), 4);
        words->push_back(w);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    AutoplayOptions options;
    options.stage = -1;
    size_t prefixFrames = SIZE_MAX;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long n = 0;
        if (a == "--seed" && ParseNumber(next, &n)) options.seed = static_cast<uint32_t>(n), ++i;
        else if (a == "--slot" && ParseNumber(next, &n) && n <= 10) options.slot = static_cast<int>(n), ++i;
        else if (a == "--max-frames" && ParseNumber(next, &n) && n > 0) options.maxFrames = static_cast<long>(n), ++i;
        else if (a == "--prefix" && next && ReadPrefix(next, &options.prefix)) ++i;
        else if (a == "--prefix-frames" && ParseNumber(next, &n)) prefixFrames = static_cast<size_t>(n), ++i;
        else if (options.stage < 0 && ParseStage(argv[i]) >= 0) options.stage = ParseStage(argv[i]);
        else options.stage = -2;
    }
    if (options.stage < 0) {
        std::fprintf(stderr,
                     "usage: autoplay_run STAGE [--seed S] [--slot N] [--max-frames N] [--prefix REPLAY "
                     "[--prefix-frames N]]\n");
        return 2;
    }
    if (options.prefix.size() > prefixFrames) options.prefix.resize(prefixFrames);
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
    std::fprintf(stderr, "autoplay_run: stage %c seed %u: %s after %ld frames, score %d, %d retries, %d defeats%s\n",
                 'A' + options.stage, options.seed, result.cleared ? "cleared" : "not cleared", result.frames,
                 result.score, result.retries, result.defeats, result.saved ? "" : " (no replay saved)");
    return result.cleared ? 0 : 3;
}
