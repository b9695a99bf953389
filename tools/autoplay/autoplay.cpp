#include "autoplay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/frame_loop.h"
#include "frame/input_replay.h"
#include "path_field.h"
#include "platform/headless.h"
#include "stage/heroine.h"
#include "stage/heroine_actions.h"
#include "stage/message_window.h"
#include "stage/run_record.h"
#include "stage/sites.h"
#include "stage/stage.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage/stage_pools.h"
#include "stage_session.h"

namespace {

constexpr uint32_t Down = 0x1, Left = 0x2, Right = 0x4, Up = 0x8;
constexpr uint32_t Attack = 0x10, Jump = 0x20, Order = 0x40;

constexpr int Horizon = 28;  // frames each trial looks ahead
constexpr int Settle = 48;   // frames more, with no direction held, for her to land
constexpr int Commit = 8;    // frames of the kept trial played before the next decision
constexpr int OpeningEnd = 180;

bool Trace = false;  // AUTOPLAY_TRACE set: each decision on stderr
long TraceAt = -1;   // and every trial of the decision at this pass

// Everything a trial pass changes: the stage's own snapshot, and the frame's counters the
// snapshot leaves out (the replay's word count, the global frame, the progress block).
struct Snapshot {
    StageStateCopy* stage = nullptr;
    int32_t replayFrames = 0;
    int32_t replayOverflow = 0;
    uint32_t globalFrame = 0;
    ProgressData progress{};
    int32_t sceneId = 0, resultsFrame = 0, sessionFlag = 0;
};

void Take(Snapshot& s) {
    FreeStageState(s.stage);
    s.stage = SaveStageState();
    s.replayFrames = ReplayFrameCount;
    s.replayOverflow = ReplayOverflow;
    s.globalFrame = GlobalFrame;
    s.progress = ProgressBlock;
    s.sceneId = SceneId;
    s.resultsFrame = ResultsFrame;
    s.sessionFlag = StageSessionFlag;
}

void Put(const Snapshot& s) {
    RestoreStageState(s.stage);
    ReplayFrameCount = s.replayFrames;
    ReplayOverflow = s.replayOverflow;
    GlobalFrame = s.globalFrame;
    ProgressBlock = s.progress;
    SceneId = s.sceneId;
    ResultsFrame = s.resultsFrame;
    StageSessionFlag = s.sessionFlag;
}

// A trial's pass: the frame loop's pass without its picture, flip and replay step, which the
// snapshot puts back anyway. False once the stage has handed over or been left.
bool TrialPass(uint32_t word) {
    headless::SetJoypadBits(word);
    PollInput(0);
    TickSoundCooldowns();
    UpdateStage();
    if (HitStop == 0) ++SceneFrame;
    else if (HitStop > 0) --HitStop;
    return SceneId == SceneStage && StageSessionFlag != 0;
}

// The goal of one decision.
enum class GoalKind { Sites, Door, Boss, BossNear, None };
struct Goal {
    GoalKind kind = GoalKind::None;
    float bossX = 0, bossY = 0;
};

bool SiteTakeable(const SiteRecord& s) { return s.state >= SiteIdle && s.state <= SiteBeingTaken; }

int32_t OpenSiteCount() {
    int32_t n = 0;
    for (const SiteRecord& s : SiteTable) n += SiteTakeable(s) ? 1 : 0;
    return n;
}

bool NearSite(int32_t x, int32_t y, const void*) {
    for (const SiteRecord& s : SiteTable)
        if (SiteTakeable(s) && std::abs(x - static_cast<int32_t>(s.x)) <= 24 &&
            std::abs(y - static_cast<int32_t>(s.y)) <= 30)
            return true;
    return false;
}

bool AtDoor(int32_t x, int32_t y, const void*) {
    const int c = x / 32, r = (y - 5) / 32;
    return MapChip(c, r) == ChipBossDoor || MapChip(c, r - 1) == ChipBossDoor;
}

bool UnderBoss(int32_t x, int32_t y, const void* goal) {
    const Goal& g = *static_cast<const Goal*>(goal);
    const int32_t dy = y - static_cast<int32_t>(g.bossY);
    return std::abs(x - static_cast<int32_t>(g.bossX)) <= 40 && dy >= 48 && dy <= 360;
}

bool NearBoss(int32_t x, int32_t, const void* goal) {
    const Goal& g = *static_cast<const Goal*>(goal);
    return std::abs(x - static_cast<int32_t>(g.bossX)) <= 200;
}

ObjectRecord* LiveBossRecord() {
    ObjectRecord* boss = BossRecord();
    return boss != nullptr && boss->spawnMode == 2 ? boss : nullptr;
}

Goal ChooseGoal() {
    Goal g;
    ObjectRecord* boss = LiveBossRecord();
    if (BossPhase > 0 && boss != nullptr) {
        g.kind = GoalKind::Boss;
        g.bossX = boss->x;
        g.bossY = boss->y;
    } else if (Lap == 7 && BossPhase == 0 && OpenSiteCount() <= 1) {
        g.kind = GoalKind::Door;
    } else if (OpenSiteCount() > 0) {
        g.kind = GoalKind::Sites;
    }
    return g;
}

PathField FieldFor(Goal& g) {
    switch (g.kind) {
        case GoalKind::Sites: return BuildPathField(NearSite, nullptr);
        case GoalKind::Door: return BuildPathField(AtDoor, nullptr);
        case GoalKind::Boss: {
            PathField f = BuildPathField(UnderBoss, &g);
            if (f.any) return f;
            g.kind = GoalKind::BossNear;
            return BuildPathField(NearBoss, &g);
        }
        default: return PathField{};
    }
}

// Decisions spent at each coarse place since the goal last changed: a place she keeps
// coming back to costs more each time, so a ledge where every trial looks as good as
// standing still is left in the end.
std::vector<uint16_t> Visits;
constexpr int64_t VisitWeight = 24;

size_t VisitCell(float x, float y) {
    if (!(x >= 0 && y >= 0 && x < 32.0f * MapMaxSize && y < 32.0f * MapMaxSize)) return 0;
    return static_cast<size_t>(x / 32) + MapMaxSize * static_cast<size_t>(y / 32);
}

// Lower is better: the stage's milestones first, then the way to the goal.
int64_t Potential(const PathField& field) {
    int64_t p = 0;
    p -= 400000LL * Lap;
    for (const SiteRecord& s : SiteTable)
        if (s.state == SiteTaken || s.state == SiteGone) p -= 60000;
    if (BossPhase != 0) p -= 200000;
    if (BossPhase == -1) p -= 400000;
    if (ClearCountdown > 0) p -= 4000000;
    if (const ObjectRecord* boss = LiveBossRecord()) p += 30LL * boss->value;
    // The resistance worn off the sites she is taking.
    for (const SiteRecord& s : SiteTable)
        if (s.state >= SiteIdle && s.state <= SiteBeingTaken) p -= 40LL * (100 - s.resistance);
    // Enemies shot down and spirits taken score: a little for each point.
    p -= CurrentRunRecord.score / 4;
    p += field.any ? FieldCostAt(field, Heroine.x, Heroine.y) : 0;
    if (!Visits.empty()) p += VisitWeight * Visits[VisitCell(Heroine.x, Heroine.y)];
    return p;
}

// What a trial cost her beyond the drain that every trial pays alike.
int64_t Harm(int32_t faithBefore, int frames) {
    int64_t h = 0;
    if (Heroine.state == HeroineDefeated) h += 100000000;
    if (Heroine.state == HeroineKnockedBack) h += 5000000;
    const int32_t lost = faithBefore - Heroine.value;
    if (lost > frames / 12 + 1) h += 10000000 + 1000LL * lost;
    return h;
}

bool Acting(uint8_t kind) {
    return (Heroine.state == HeroineActing || Heroine.state == HeroineActingInAir) && Heroine.kind == kind;
}

// The trials of one decision, each Horizon words long.
struct Trial {
    std::vector<uint32_t> words;
    int commit = Commit;
};

void AddMoves(std::vector<Trial>& trials, uint32_t previous, uint32_t fire) {
    const bool attackFresh = (previous & Attack) == 0;
    // A jump pressed right after ATTACK would start the special attack: wait a few frames.
    const int pressAt = attackFresh ? 3 : 1;
    auto add = [&](auto word) {
        Trial t;
        for (int i = 0; i < Horizon; ++i) t.words.push_back(word(i));
        trials.push_back(t);
    };
    for (uint32_t move : {0u, Right, Left}) {
        const uint32_t base = move | fire;
        add([&](int) { return base; });  // walk (or stand)
        // A held jump kept rising, or one started when nothing is held.
        add([&](int i) { return i < pressAt && attackFresh ? base : base | Jump; });
        add([&](int i) { return i < pressAt ? base : base | Jump; });                       // a fresh jump
        add([&](int i) { return i >= pressAt && i < pressAt + 6 ? base | Jump : base; });  // a hop
        add([&](int) { return base | Up; });  // shooting up
        // Up a little, then a hover (DOWN+JUMP with ATTACK let go), drifting and shooting; ATTACK
        // comes back only once JUMP's press is past, so the two never start the special attack.
        add([&](int i) {
            const int j = i - pressAt;
            return j < 0 ? base : j < 10 ? base | Jump : j == 10 ? move | Down : j == 11 ? move | Down | Jump
                                                       : j < 14 ? move | Down : base;
        });
        if (move == 0) continue;
        for (int step : {4, 8, 16}) add([&](int i) { return i < step ? base : fire; });  // a step
        // Straight up for a while, then over a ledge's edge.
        for (int rise : {6, 12, 18, 24})
            add([&](int i) { return i < pressAt ? fire : i < pressAt + rise ? fire | Jump : base | Jump; });
        // A held jump, then an air jump held, then over the edge: twice as high.
        for (int second : {10, 22}) {
            Trial t;
            for (int i = 0; i < pressAt + 24 + 1 + second + 16; ++i) {
                const int j = i - pressAt;
                t.words.push_back(j < 0 || j == 24 ? fire : j < 24 + 1 + second ? fire | Jump : base | Jump);
            }
            trials.push_back(t);
        }
    }
}

// Taking the site within her reach: DOWN+ATTACK pressed afresh, then held.
void AddTake(std::vector<Trial>& trials) {
    const bool taking = Acting(ActionTaking) || Acting(ActionSiteTaken);
    if (!taking) {
        bool near = false;
        for (const SiteRecord& s : SiteTable) {
            if (s.state != SiteAlert) continue;
            const float dx = s.x - Heroine.x, dy = s.y - Heroine.y;
            near = near || dx * dx + dy * dy <= 40.0f * 40.0f;
        }
        if (!near || (Heroine.flag != 0 && HoverState != 1)) return;
    }
    Trial t;
    for (int i = 0; i < Horizon; ++i) t.words.push_back(!taking && i == 0 ? Down : Down | Attack);
    trials.push_back(t);
}

// The partner's bolt at the boss: ATTACK let go until her attack ends, then ORDER held past
// the choosing frames and let go. Played whole.
void AddOrder(std::vector<Trial>& trials, const Goal& g) {
    if (g.kind != GoalKind::Boss || Partner.freeze > 0 || Partner.state == 4) return;
    if (std::abs(g.bossY - (Heroine.y - 64)) > 96 || Heroine.flag != 0) return;
    Trial t;
    const uint32_t face = g.bossX > Heroine.x ? Right : Left;
    for (int i = 0; i < 14; ++i) t.words.push_back(i < 2 ? face : 0);
    for (int i = 0; i < 18; ++i) t.words.push_back(Order);
    t.words.push_back(0);
    t.commit = static_cast<int>(t.words.size());
    trials.push_back(t);
}

// A trial run from the current state: its words, then frames with no direction held until
// she stands again; what it costs her and where it leaves the stage.
struct Outcome {
    int64_t potential, harm;
};

Outcome RunTrial(const Trial& t, const PathField& field) {
    const int32_t faith = Heroine.value;
    bool running = true;
    int frames = 0;
    for (uint32_t w : t.words) {
        ++frames;
        if (!(running = TrialPass(w))) break;
    }
    const uint32_t settle = t.words.back() & (Attack | Up | Down);
    for (int k = 0; running && k < Settle && Heroine.flag != 0 && HoverState != 1; ++k, ++frames)
        running = TrialPass(settle);
    return {Potential(field), Harm(faith, frames)};
}

// The plain ways on after a trial: stand, walk, jump or hop either way.
void AddFollowUps(std::vector<Trial>& trials, uint32_t previous, uint32_t fire) {
    const int pressAt = (previous & Attack) == 0 ? 3 : 1;
    for (uint32_t move : {0u, Right, Left}) {
        const uint32_t base = move | fire;
        Trial walk, press, hop;
        for (int i = 0; i < Horizon; ++i) {
            walk.words.push_back(base);
            press.words.push_back(i < pressAt ? base : base | Jump);
            hop.words.push_back(i >= pressAt && i < pressAt + 6 ? base | Jump : base);
        }
        trials.push_back(walk);
        trials.push_back(press);
        if (move != 0) trials.push_back(hop);
    }
}

uint64_t SplitMix(uint64_t& s) {
    uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Chunks drawn at random, for when every planned trial leads to a hit: held directions,
// jumps and hovers switched at random frames.
void AddRandomTrials(std::vector<Trial>& trials, uint64_t& rng, uint32_t fire, int count) {
    for (int n = 0; n < count; ++n) {
        Trial t;
        uint32_t word = fire;
        for (int i = 0; i < Horizon; ++i) {
            if (i == 0 || SplitMix(rng) % 6 == 0) {
                const uint64_t r = SplitMix(rng);
                const uint32_t move = r % 3 == 0 ? 0u : r % 3 == 1 ? Right : Left;
                const uint32_t extra = (r >> 8) % 4 == 0 ? Jump : (r >> 8) % 4 == 1 ? Down | Jump : 0u;
                word = move | extra | ((extra & Down) ? 0u : fire);
            }
            t.words.push_back(word);
        }
        trials.push_back(t);
    }
}

struct Runner {
    AutoplayPassHook hook;
    void* user;
    long pass = 0;
    uint32_t previous = 0;

    bool Play(uint32_t word) {
        const bool open = StagePass(word);
        previous = word;
        ++pass;
        if (hook) hook(pass, user);
        return open && StageRunning();
    }
};


}  // namespace

bool Autoplay(const AutoplayOptions& options, AutoplayResult* result, AutoplayPassHook hook, void* user) {
    AutoplayResult r;
    Trace = std::getenv("AUTOPLAY_TRACE") != nullptr;
    TraceAt = Trace ? std::atol(std::getenv("AUTOPLAY_TRACE")) : -1;
    const uint8_t painting = StagePaintingOff;
    StagePaintingOff = 1;
    if (!StartRecordedStage(options.stage, options.seed)) {
        StagePaintingOff = painting;
        if (result) *result = r;
        return false;
    }
    Runner run{hook, user};
    Snapshot snapshot, after;
    uint64_t wander = 0x5eed0000ull + options.seed;
    int64_t best = std::numeric_limits<int64_t>::max();
    long sinceBest = 0, exploring = 0;
    uint64_t dodge = 0xd0d9e000ull + options.seed;
    int64_t progressKey = -1;
    int32_t lastLap = -1, lastBossPhase = 0;
    Visits.assign(static_cast<size_t>(MapMaxSize) * MapMaxSize, 0);
    bool open = true;
    while (open && run.pass < options.maxFrames) {
        // The opening, a dialogue that holds the game, and the ends: no decision to make.
        if (SceneFrame < OpeningEnd || ClearCountdown > 0 || Heroine.state == HeroineDefeated) {
            open = run.Play(0);
            continue;
        }
        if (MessageState.EventPause != 0) {
            open = run.Play((run.previous & Attack) != 0 ? 0 : Attack);
            continue;
        }
        Goal goal = ChooseGoal();
        const PathField field = FieldFor(goal);
        const uint32_t fire = goal.kind == GoalKind::Boss ? Attack | Up : Attack;
        std::vector<Trial> trials;
        AddMoves(trials, run.previous, fire);
        AddTake(trials);
        AddOrder(trials, goal);

        // A new goal, a site taken or a lap on: the places she wore out count afresh.
        int64_t key = static_cast<int64_t>(goal.kind) + 8LL * Lap + 64LL * (BossPhase + 1) + 256LL * OpenSiteCount();
        for (const SiteRecord& s : SiteTable) key += 1024LL * (s.state >= SiteTaken ? 1 : 0);
        if (key != progressKey) {
            if (Lap != lastLap || BossPhase != lastBossPhase)
                std::fprintf(stderr, "autoplay: pass %ld lap %d boss %d faith %d score %d\n", run.pass, Lap, BossPhase,
                             Heroine.value, CurrentRunRecord.score);
            lastLap = Lap, lastBossPhase = BossPhase;
            progressKey = key;
            std::fill(Visits.begin(), Visits.end(), 0);
        }
        // Only away from the goal: standing at a site while taking it is no plateau.
        uint16_t& visit = Visits[VisitCell(Heroine.x, Heroine.y)];
        if (field.any && FieldCostAt(field, Heroine.x, Heroine.y) > 96 && visit < 200) ++visit;

        Take(snapshot);
        int64_t bestScore = std::numeric_limits<int64_t>::max(), bestPotential = 0;
        size_t chosen = 0;
        std::vector<size_t> harmless;
        std::vector<int64_t> potentials(trials.size());
        for (size_t i = 0; i < trials.size(); ++i) {
            const Outcome o = RunTrial(trials[i], field);
            potentials[i] = o.potential;
            if (TraceAt == run.pass)
                std::fprintf(stderr, "  trial %zu: at %.1f,%.1f st %d flag %d faith %d potential %lld harm %lld\n", i,
                             Heroine.x, Heroine.y, Heroine.state, Heroine.flag, Heroine.value,
                             static_cast<long long>(o.potential), static_cast<long long>(o.harm));
            if (o.harm == 0) harmless.push_back(i);
            if (o.harm + o.potential < bestScore) bestScore = o.harm + o.potential, bestPotential = o.potential, chosen = i;
            Put(snapshot);
            // Cornered: every planned trial ends in a hit, so try chunks at random as well.
            if (i + 1 == trials.size() && harmless.empty() && trials.size() < 160) {
                AddRandomTrials(trials, dodge, fire, 48);
                potentials.resize(trials.size());
            }
        }
        // The best few harmless trials looked at once more, from where the next decision
        // starts: one that leaves no harmless way on is a trap closing past its end.
        std::sort(harmless.begin(), harmless.end(),
                  [&](size_t x, size_t y) { return potentials[x] < potentials[y] || (potentials[x] == potentials[y] && x < y); });
        int64_t safest = std::numeric_limits<int64_t>::max();
        // With danger near (most trials hurt), look at more of them, and on from each with
        // random chunks as well.
        const bool danger = harmless.size() * 2 < trials.size();
        const size_t looks = danger ? 16 : 4;
        for (size_t n = 0; n < harmless.size() && n < looks; ++n) {
            const Trial& t = trials[harmless[n]];
            const int32_t faith = Heroine.value;
            bool running = true;
            for (int k = 0; running && k < t.commit && k < static_cast<int>(t.words.size()); ++k)
                running = TrialPass(t.words[k]);
            if (running && Harm(faith, t.commit) == 0) {
                Take(after);
                std::vector<Trial> next;
                AddFollowUps(next, t.words[t.commit - 1], fire);
                if (danger) AddRandomTrials(next, dodge, fire, 8);
                for (const Trial& f : next) {
                    const Outcome o = RunTrial(f, field);
                    if (o.harm == 0 && o.potential < safest) safest = o.potential, chosen = harmless[n];
                    Put(after);
                }
            }
            Put(snapshot);
        }
        // No progress for a long while: wander among the harmless trials for a time.
        if (bestPotential < best - 16) best = bestPotential, sinceBest = 0;
        else sinceBest += Commit;
        if (sinceBest > 900 && exploring == 0) exploring = 240, sinceBest = 0, best = std::numeric_limits<int64_t>::max();
        if (exploring > 0) {
            exploring -= Commit;
            if (!harmless.empty()) chosen = harmless[SplitMix(wander) % harmless.size()];
        }
        const Trial& t = trials[chosen];
        // Close to the goal, or with enemies about, decide more often.
        const int commit = field.any && FieldCostAt(field, Heroine.x, Heroine.y) < 64 && t.commit == Commit ? Commit / 2
                                                                                                          : t.commit;
        if (Trace) {
            for (const SiteRecord& site : SiteTable)
                if (SiteTakeable(site))
                    std::fprintf(stderr, "[site %d at %.0f,%.0f st %d res %d] ", site.index, site.x, site.y, site.state,
                                 site.resistance);
            if (const ObjectRecord* boss = LiveBossRecord())
                std::fprintf(stderr, "[boss at %.0f,%.0f st %d hp %d] ", boss->x, boss->y, boss->state, boss->value);
            std::fprintf(stderr, "%ld goal %d at %.0f,%.0f st %d k %d faith %d lap %d open %d boss %d cost %d trial %zu/%zu %lld\n",
                         run.pass, static_cast<int>(goal.kind), Heroine.x, Heroine.y, Heroine.state, Heroine.kind,
                         Heroine.value, Lap, OpenSiteCount(), BossPhase,
                         field.any ? FieldCostAt(field, Heroine.x, Heroine.y) : -1, chosen, trials.size(),
                         static_cast<long long>(bestScore));
        }
        for (int i = 0; i < commit && open && run.pass < options.maxFrames; ++i) open = run.Play(t.words[i]);
    }
    FreeStageState(snapshot.stage);
    FreeStageState(after.stage);
    r.frames = run.pass;
    r.cleared = ClearCountdown >= 180;
    r.score = CurrentRunRecord.score;
    if (options.slot > 0 && ReplayMode == ReplayRecording) {
        ReplaySlot = options.slot;
        FinalScore = static_cast<uint32_t>(CurrentRunRecord.score);
        EndReplay(&ReplayMode);
        r.saved = true;
    }
    StagePaintingOff = painting;
    if (result) *result = r;
    return true;
}
