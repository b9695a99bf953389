// Frames of a recorded run found by what happens in its boss fight rather than by pass
// number, so a re-recorded run still yields the same kind of frame. Shared by stage_run's
// picture hashes, the tests and the benchmark.
//   "volley"     the fight's pass with the most live attack objects (kinds 9..23), the
//                first of them; "volleyN" the first pass with at least N of them
//   "charge"     stage G's boss dashing in its charge
//   "ritual400"  stage H's ritual at timer 400 ("ritual" says the same)
//   "busiest"    the fight's pass with the most live hostiles and effects, the first of them
// The fight is the passes where BossPhase is 2 or more and the boss lives.
#pragma once

#include <cstdint>
#include <string>

bool IsFightEvent(const char* event);

struct FightFrame {
    long pass = 0;   // counted from 1 as stage_run counts them; 0 when the event never holds
    int count = 0;   // what the event counts there (attack objects, or hostiles + effects)
};

// Plays Replay/NAME as the replay list does, painting off, and finds the event's pass. The
// session is left somewhere in that run (not at the found pass for the "most" events).
FightFrame FindFightFrame(const char* name, const char* event);

// Plays Replay/NAME from its start, painting off, and stops after its pass `pass`. False when
// the run hands over before it.
bool PlayToPass(const char* name, long pass);

// FindFightFrame, then the run stood after its pass found + extra (painting still off). The
// found frame; pass 0 when the event never holds or the run ends first.
FightFrame PlayToFightFrame(const char* name, const char* event, long extra);

// Picture-hash lines ("STAGE NAME K HASH") name fixture frames as "clear-EVENT": the stage's
// clearing run, Replay/clear_STAGE.rep, played to EVENT's pass + K. The event of such a
// name; nullptr for any other name (a placed state).
const char* FixtureFrameEvent(const char* name);
// The replay's name in Replay/ for a stage letter: "clear_B.rep".
std::string FixtureReplayName(char stage);

// The frame a fixture's run stands at, painted as the stored picture hashes paint it: without
// shake, with bilinear scaling on whatever the settings file says; its FNV-1a hash.
uint64_t PaintFixtureFrame();
