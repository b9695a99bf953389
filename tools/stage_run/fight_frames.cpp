/*
 * Finds, and replays to, frames of a recorded run that are picked by what happens in the boss
 * fight. Parse turns an event name into an Event and an optional threshold. FindFightFrame starts
 * the playback with painting off, steps it through Pass, and tests each pass inside the fight
 * against the event's counter or predicate. PlayToFightFrame then leaves the session after the
 * found pass plus extra, either by going on from where FindFightFrame stopped or by replaying from
 * the start.
 */
#include "fight_frames.h"

#include <cstdlib>
#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "stage/hostile_kinds.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"
#include "stage/stage_pools.h"
#include "placed_states.h"
#include "stage_session.h"

namespace {

enum class Event { None, Volley, Charge, Ritual400, Busiest };

struct Parsed {
    Event event = Event::None;
    int atLeast = 0;  // "volleyN": the first pass with N; 0: the pass with the most
};

Parsed Parse(const char* s) {
    Parsed p;
    if (s == nullptr) return p;
    if (std::strcmp(s, "charge") == 0) p.event = Event::Charge;
    else if (std::strcmp(s, "ritual400") == 0 || std::strcmp(s, "ritual") == 0) p.event = Event::Ritual400;
    else if (std::strcmp(s, "busiest") == 0) p.event = Event::Busiest;
    else if (std::strncmp(s, "volley", 6) == 0) {
        // After "volley", an empty rest means the busiest pass. Otherwise the rest must be one to
        // three digits not starting with 0, so thresholds run 1..999: "volley12" gives 12, while
        // "volley0", "volley1000" and "volley12x" stay None.
        const char* n = s + 6;
        if (*n == '\0') {
            p.event = Event::Volley;
        } else if (*n >= '1' && *n <= '9' && std::strlen(n) <= 3) {
            char* end = nullptr;
            p.atLeast = static_cast<int>(std::strtol(n, &end, 10));
            if (*end == '\0') p.event = Event::Volley;
        }
    }
    return p;
}

bool InFight() { return BossPhase >= 2 && BossRecord() != nullptr; }

int AttackObjects() {
    int n = 0;
    for (const ObjectRecord& h : HostilePool) n += h.state != 0 && h.kind >= HostileKindAimedShot && h.kind <= HostileKindBall;
    return n;
}

int HostilesAndEffects() {
    int n = 0;
    for (const ObjectRecord& h : HostilePool) n += h.state != 0;
    for (const ObjectRecord& e : EffectPool) n += e.state != 0;
    return n;
}

// Stage G's boss dashing: its charge programme running (param above 0) and on the move.
bool Charging() {
    const ObjectRecord* boss = BossRecord();
    // Stage G is StageNumber 6 here; a boss standing still in the charge state does not count.
    return boss != nullptr && StageNumber == 6 && boss->state == 4 && boss->param != 0 &&
           (boss->vx != 0 || boss->vy != 0);
}

bool RitualAt400() {
    const ObjectRecord* boss = BossRecord();
    return boss != nullptr && StageNumber == 7 && boss->state == 4 && boss->param == 100 && boss->timer == 400;
}

bool Start(const char* name) {
    StagePaintingOff = 1;
    return StartPlayback(name);
}

// True only while the pass succeeded and the stage still runs, so the loops stop at the hand-over.
bool Pass() { return StagePass(0) && StageRunning(); }

}  // namespace

bool IsFightEvent(const char* event) { return Parse(event).event != Event::None; }

FightFrame FindFightFrame(const char* name, const char* event) {
    const Parsed p = Parse(event);
    FightFrame found;
    if (p.event == Event::None || !Start(name)) return found;
    for (long pass = 1; Pass(); ++pass) {
        if (!InFight()) continue;
        switch (p.event) {
            case Event::Charge:
                // First-pass events return at once, leaving the session standing just after that
                // pass.
                if (Charging()) return {pass, 1};
                break;
            case Event::Ritual400:
                if (RitualAt400()) return {pass, 1};
                break;
            case Event::Volley: {
                const int n = AttackObjects();
                if (p.atLeast > 0 && n >= p.atLeast) return {pass, n};
                // The strict > keeps the earliest pass with the highest count: counts 3, 5, 5, 4
                // give the pass of the first 5.
                if (p.atLeast == 0 && n > found.count) found = {pass, n};
                break;
            }
            case Event::Busiest: {
                const int n = HostilesAndEffects();
                if (n > found.count) found = {pass, n};
                break;
            }
            case Event::None:
                break;
        }
    }
    return found;
}

bool PlayToPass(const char* name, long pass) {
    if (!Start(name)) return false;
    for (long p = 1; p <= pass; ++p)
        if (!Pass()) return false;
    return true;
}

FightFrame PlayToFightFrame(const char* name, const char* event, long extra) {
    const Parsed p = Parse(event);
    const FightFrame found = FindFightFrame(name, event);
    if (found.pass == 0) return found;
    // The first-pass events stop where they were found; the "most" ones are played again.
    const bool stopped = p.event == Event::Charge || p.event == Event::Ritual400 || p.atLeast > 0;
    // The session still stands after the found pass, so only extra more passes are played; a run
    // that ends during them yields an empty frame.
    if (stopped) {
        for (long k = 0; k < extra; ++k)
            if (!Pass()) return FightFrame{};
        return found;
    }
    // The search ran to the run's end, so the run is replayed from its start to found.pass +
    // extra.
    return PlayToPass(name, found.pass + extra) ? found : FightFrame{};
}

const char* FixtureFrameEvent(const char* name) {
    // "clear-volley3" yields "volley3"; "clear-foo", and any name without the prefix, yield
    // nullptr.
    return std::strncmp(name, "clear-", 6) == 0 && IsFightEvent(name + 6) ? name + 6 : nullptr;
}

std::string FixtureReplayName(char stage) { return std::string("clear_") + stage + ".rep"; }

uint64_t PaintFixtureFrame() {
    const int32_t bilinear = SettingsBlock.Bilinear;
    // Forced on for the paint and put back afterwards, so the hash does not follow the settings
    // file.
    SettingsBlock.Bilinear = 1;
    const uint64_t hash = PaintPlacedFrame();
    SettingsBlock.Bilinear = bilinear;
    return hash;
}
