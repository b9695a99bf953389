// Fuzzes the replay rules the replay list and playback share: one file's bytes in,
// accepted or refused out; an accepted file must be one playback can read whole.
#include <cstdint>

#include "frame/input_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReplayHeader header;
    if (CheckReplayHeader(data, size, size, &header)) {
        if (header.stage < 0 || header.stage > 7 || header.frames < 1 || header.frames > ReplayMaxFrames ||
            size != ReplayFileSize(header.frames))
            __builtin_trap();
    }
    return 0;
}
