// The autoplayer: plays a stage headless from a fixed seed through the harness, as a player
// would. Each decision it reads the stage: the goal is the nearest live site (taken with
// DOWN+ATTACK), on the last lap the boss door, then a spot under the boss (shooting up, the
// partner's bolt when it is ready), then the last site. It tries a few input chunks ahead
// from the stage snapshot, keeps the one that costs the least faith and gets closest to the
// goal, and commits its first frames (a jump or climb whole). Dialogues are advanced with
// ATTACK. A run that is defeated, runs low on faith or stalls is wound back to a checkpoint
// and tried another way. The surviving line is recorded as the title records a run and saved
// at the hand-over as an ordinary replay.
#pragma once

#include <cstdint>
#include <vector>

struct AutoplayOptions {
    int32_t stage = 0;
    uint32_t seed = 1;
    long maxFrames = 60000;  // passes of the kept line before it gives up
    int slot = 1;            // the replay saved as Replay/kvo_SLOT.rep; 0 saves none
    bool showOrder = false;  // give the partner one order once a site is taken (the demo shows it)
    bool quiet = false;      // no progress lines on stderr
    // Words played as they stand before the autoplayer takes over (a run's start looked at
    // again, say the way into a boss fight); the start pass's own word is not among them.
    std::vector<uint32_t> prefix;
};

struct AutoplayResult {
    long frames = 0;       // stage passes after the start (the replay holds the start's word too)
    bool cleared = false;  // the stage's clear reached the hand-over
    int32_t score = 0;
    bool saved = false;
    int retries = 0;   // times the run was wound back to a checkpoint and tried another way
    int defeats = 0;   // of those, the times she was defeated (the kept line has none)
};

// Called after every committed pass, with the pass number from 1.
using AutoplayPassHook = void (*)(long pass, void* user);

// Plays one run in an open stage session (OpenStageSession). False when the stage did not
// start; a run that was lost still saves its replay.
bool Autoplay(const AutoplayOptions& options, AutoplayResult* result, AutoplayPassHook hook = nullptr,
              void* user = nullptr);
