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
#include "frame/resources.h"
#include "path_field.h"
#include "platform/DxLib.h"
#include "platform/headless.h"
#include "stage/heroine.h"
#include "stage/heroine_actions.h"
#include "stage/hostiles.h"
#include "stage/message_window.h"
#include "stage/run_record.h"
#include "stage/sites.h"
#include "stage/bosses.h"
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
    int bgm = -1, secondBgm = -1;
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
    s.bgm = BgmHandle;
    s.secondBgm = SecondBgmHandle;
}

// Music a pass loaded (the boss's, the clear's) is let go when the pass is undone: trials
// cross those moments again and again.
void DropMusicSince(const Snapshot& s) {
    for (int* handle : {&BgmHandle, &SecondBgmHandle}) {
        if (*handle != s.bgm && *handle != s.secondBgm && *handle != -1) DeleteSoundMem(*handle);
    }
    BgmHandle = s.bgm;
    SecondBgmHandle = s.secondBgm;
}

void Put(const Snapshot& s) {
    DropMusicSince(s);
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
enum class GoalKind { Sites, Door, Boss, BossNear, Roaming, None, Ritual };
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

bool AtSite(const SiteRecord& s, int32_t x, int32_t y) {
    return std::abs(x - static_cast<int32_t>(s.x)) <= 24 && std::abs(y - static_cast<int32_t>(s.y)) <= 30;
}

// The sites left out of the goal: those from which another open site is out of reach (a
// drop she cannot climb back), while some other site leaves every one in reach.
bool SiteAvoided[SiteTableSize];

// The site the roaming enemy guards cannot be taken while it lives.
bool Guarded(const SiteRecord& s) { return RoamingActive != 0 && s.index == RoamingGroup; }

bool NearSite(int32_t x, int32_t y, const void*) {
    for (const SiteRecord& s : SiteTable)
        if (SiteTakeable(s) && !Guarded(s) && !SiteAvoided[s.index % SiteTableSize] && AtSite(s, x, y)) return true;
    return false;
}

bool AtOneSite(int32_t x, int32_t y, const void* site) { return AtSite(*static_cast<const SiteRecord*>(site), x, y); }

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

// Level with the roaming enemy, a little out of its reach, so her shots strike it.
bool InLineWith(int32_t x, int32_t y, const void* goal) {
    const Goal& g = *static_cast<const Goal*>(goal);
    const int32_t dx = std::abs(x - static_cast<int32_t>(g.bossX));
    return std::abs(y - static_cast<int32_t>(g.bossY)) <= 40 && dx >= 104 && dx <= 240;
}

// The roaming enemy of lap 6, alive: its site cannot be taken until it falls.
ObjectRecord* LiveRoaming() {
    if (RoamingActive == 0) return nullptr;
    for (ObjectRecord& o : HostilePool)
        if (o.state != 0 && o.spawnMode == SpawnRoaming && o.value > 0) return &o;
    return nullptr;
}

// Whether every open site is the one the roaming enemy guards.
bool OnlyGuardedSitesOpen() {
    for (const SiteRecord& s : SiteTable)
        if (SiteTakeable(s) && s.index != RoamingGroup) return false;
    return true;
}

ObjectRecord* LiveBossRecord() {
    ObjectRecord* boss = BossRecord();
    return boss != nullptr && boss->spawnMode == 2 ? boss : nullptr;
}

// Stage H's boss settled over a site for its ritual: it stays there until struck (or the
// ritual ends), level with the site, so she shoots at it straight rather than up.
bool SettledForRitual(const ObjectRecord& boss) {
    return StageNumber == 7 && boss.state == BossAttack &&
           (boss.param == BossRitualBroken || (boss.param == BossRitual && boss.timer > 60));
}

// Level with the ritual's boss and out of its body's reach.
bool LevelWithBoss(int32_t x, int32_t y, const void* goal) {
    const Goal& g = *static_cast<const Goal*>(goal);
    const int32_t dx = std::abs(x - static_cast<int32_t>(g.bossX));
    return std::abs(y - static_cast<int32_t>(g.bossY)) <= 40 && dx >= 56 && dx <= 220;
}

Goal ChooseGoal() {
    Goal g;
    ObjectRecord* boss = LiveBossRecord();
    if (BossPhase > 0 && boss != nullptr) {
        g.kind = SettledForRitual(*boss) ? GoalKind::Ritual : GoalKind::Boss;
        g.bossX = boss->x;
        g.bossY = boss->y;
    } else if (ObjectRecord* roaming = LiveRoaming(); roaming != nullptr && OnlyGuardedSitesOpen()) {
        g.kind = GoalKind::Roaming;
        g.bossX = roaming->x;
        g.bossY = roaming->y;
    } else if (Lap == 7 && BossPhase == 0 && OpenSiteCount() <= 1) {
        g.kind = GoalKind::Door;
    } else if (OpenSiteCount() > 0) {
        g.kind = GoalKind::Sites;
    }
    return g;
}

// Whether, standing at open site i, every other open site is still in reach.
bool LeavesOthersInReach(size_t i, const std::vector<const SiteRecord*>& open, const std::vector<PathField>& fields) {
    for (size_t k = 0; k < open.size(); ++k)
        if (k != i && fields[k].any && FieldCostAt(fields[k], open[i]->x, open[i]->y - 11) >= (1 << 20)) return false;
    return true;
}

void ChooseSiteOrder() {
    std::fill(std::begin(SiteAvoided), std::end(SiteAvoided), false);
    std::vector<const SiteRecord*> open;
    for (const SiteRecord& s : SiteTable)
        if (SiteTakeable(s)) open.push_back(&s);
    if (open.size() < 2) return;
    std::vector<PathField> fields;
    for (const SiteRecord* s : open) fields.push_back(BuildPathField(AtOneSite, s));
    bool anyGood = false;
    std::vector<bool> good(open.size());
    for (size_t i = 0; i < open.size(); ++i) anyGood = (good[i] = LeavesOthersInReach(i, open, fields)) || anyGood;
    if (!anyGood) return;
    for (size_t i = 0; i < open.size(); ++i) SiteAvoided[open[i]->index % SiteTableSize] = !good[i];
}

PathField FieldFor(Goal& g) {
    switch (g.kind) {
        case GoalKind::Sites: {
            ChooseSiteOrder();
            return BuildPathField(NearSite, nullptr);
        }
        case GoalKind::Door: return BuildPathField(AtDoor, nullptr);
        case GoalKind::Roaming: {
            PathField f = BuildPathField(InLineWith, &g);
            if (f.any) return f;
            g.kind = GoalKind::BossNear;
            return BuildPathField(NearBoss, &g);
        }
        case GoalKind::Ritual: {
            PathField f = BuildPathField(LevelWithBoss, &g);
            if (f.any) return f;
            g.kind = GoalKind::Boss;
            [[fallthrough]];
        }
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
    if (const ObjectRecord* roaming = LiveRoaming()) p += 30LL * roaming->value;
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
int64_t Harm(int32_t faithBefore, int frames, int32_t specialBefore) {
    int64_t h = 0;
    // The special attack spends a thousand faith and bars taking sites while it lasts.
    if (specialBefore == 0 && SpecialTimer > 0) h += 20000000;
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
    // A trial that jumps is played whole once chosen: the stage is deterministic, so it ends
    // as it was tried, and a climb cut short after a few frames only drops her back.
    auto add = [&](auto word) {
        Trial t;
        for (int i = 0; i < Horizon; ++i) t.words.push_back(word(i));
        for (uint32_t w : t.words)
            if (w & Jump) t.commit = Horizon;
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
            t.commit = static_cast<int>(t.words.size());
            trials.push_back(t);
        }
    }
}

// Climbs and leaps for when the plain moves get her no nearer: a ground jump held for `a`
// frames drifting one way, then an air jump held for `b` frames and `c` frames more drifting
// the other way (or the same). Played whole.
void AddManeuvers(std::vector<Trial>& trials, uint32_t previous, uint32_t fire) {
    const int pressAt = (previous & Attack) == 0 ? 3 : 1;
    for (uint32_t first : {0u, Right, Left})
        for (uint32_t then : {Right, Left})
            for (int a : {10, 24})
                for (int b : {0, 12, 24, 48})  // 48: a second air jump after the first
                    for (int c : {16, 36}) {
                        Trial t;
                        for (int i = 0; i < pressAt; ++i) t.words.push_back(first | fire);
                        for (int i = 0; i < a; ++i) t.words.push_back(first | fire | Jump);
                        t.words.push_back(first | fire);
                        for (int i = 0; i < b; ++i) t.words.push_back(i == 24 ? then | fire : then | fire | Jump);
                        for (int i = 0; i < c; ++i) t.words.push_back(then | fire);
                        t.commit = static_cast<int>(t.words.size());
                        trials.push_back(t);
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
    // Her attack in progress must end first (ATTACK let go): wait a little, or longer.
    for (int wait : {1, 6, 14}) {
        if (taking && wait > 1) break;
        Trial t;
        for (int i = 0; i < Horizon; ++i) t.words.push_back(!taking && i < wait ? Down : Down | Attack);
        trials.push_back(t);
    }
}

// The partner's bolt at the boss: ATTACK let go until her attack ends, then ORDER held past
// the choosing frames and let go. Played whole.
void AddOrder(std::vector<Trial>& trials, const Goal& g) {
    if ((g.kind != GoalKind::Boss && g.kind != GoalKind::Roaming && g.kind != GoalKind::Ritual) || Partner.freeze > 0 ||
        Partner.state == PartnerActing)
        return;
    if (std::abs(g.bossY - (Heroine.y - 64)) > 96 || Heroine.flag != 0) return;
    Trial t;
    const uint32_t face = g.bossX > Heroine.x ? Right : Left;
    for (int i = 0; i < 14; ++i) t.words.push_back(i < 2 ? face : 0);
    for (int i = 0; i < 18; ++i) t.words.push_back(Order);
    t.words.push_back(0);
    t.commit = static_cast<int>(t.words.size());
    trials.push_back(t);
}

// The partner's ram at the boss or the roaming enemy: ORDER with UP (the carry), held past
// the choosing frames, a wait for the ride, then JUMP with a direction launches the dash.
// Long, so only tried when the partner is free and she stands; played whole.
void AddDash(std::vector<Trial>& trials, const Goal& g) {
    if ((g.kind != GoalKind::Boss && g.kind != GoalKind::Roaming && g.kind != GoalKind::Ritual) || Partner.freeze > 0 ||
        Partner.state == PartnerActing)
        return;
    if (Heroine.flag != 0 || Heroine.state > HeroineActing) return;
    const uint32_t toward = g.bossX > Heroine.x ? Right : Left;
    for (uint32_t aim : {toward, toward | Up, toward | Down, Up}) {
        for (int wait : {40, 70, 100}) {
            Trial t;
            // Her attack ends first: ORDER is only heard from a free stance.
            for (int i = 0; i < 14; ++i) t.words.push_back(i < 2 ? toward : 0);
            for (int i = 0; i < 18; ++i) t.words.push_back(Up | Order);
            for (int i = 0; i < wait; ++i) t.words.push_back(0);
            t.words.push_back(aim | Jump);
            for (int i = 0; i < 90; ++i) t.words.push_back(aim);
            t.commit = static_cast<int>(t.words.size());
            trials.push_back(t);
        }
    }
}

// A trial run from the current state: its words, then frames with no direction held until
// she stands again; what it costs her and where it leaves the stage.
struct Outcome {
    int64_t potential, harm;
};

Outcome RunTrial(const Trial& t, const PathField& field) {
    const int32_t faith = Heroine.value, special = SpecialTimer;
    bool running = true;
    int frames = 0;
    for (uint32_t w : t.words) {
        ++frames;
        if (!(running = TrialPass(w))) break;
    }
    const uint32_t settle = t.words.back() & (Attack | Up | Down);
    for (int k = 0; running && k < Settle && Heroine.flag != 0 && HoverState != 1; ++k, ++frames)
        running = TrialPass(settle);
    return {Potential(field), Harm(faith, frames, special)};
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

// The committed passes. A run that goes wrong is wound back to a checkpoint and tried again
// another way, so the words kept are those of the surviving line only; the hook sees them
// once the run is over, played again from the start.
struct Runner {
    long pass = 0;
    uint32_t previous = 0;
    std::vector<uint32_t> words;

    bool Play(uint32_t word) {
        const bool open = StagePass(word);
        previous = word;
        ++pass;
        words.push_back(word);
        return open && StageRunning();
    }
};

// How far the stage has come: laps, sites taken, the boss's phases.
int64_t Milestones() {
    int64_t m = 1000LL * Lap;
    for (const SiteRecord& s : SiteTable) m += s.state >= SiteTaken && s.state <= SiteGone ? 10 : 0;
    if (BossPhase != 0) m += 100;
    if (BossPhase == -1) m += 200;
    // Blows on the boss and the roaming enemy count too: a long fight is no stall.
    if (const ObjectRecord* boss = LiveBossRecord(); boss != nullptr && BossPhase >= 2) m += (3000 - boss->value) / 40;
    if (const ObjectRecord* roaming = LiveRoaming()) m += (1000 - roaming->value) / 40;
    if (ClearCountdown > 0) m += 100000;
    return m;
}

struct Checkpoint {
    Snapshot state;
    size_t words = 0;
    uint32_t previous = 0;
};

constexpr long CheckpointEvery = 240;
constexpr long StallLimit = 3600;  // passes without a milestone before a run counts as stuck
constexpr int MaxRetries = 120;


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
    Runner run;
    bool open = true;
    for (size_t i = 0; i < options.prefix.size() && open && run.pass < options.maxFrames; ++i)
        open = run.Play(options.prefix[i]);
    Snapshot snapshot, after;
    std::vector<Checkpoint> checkpoints(1);
    Take(checkpoints[0].state);
    int64_t furthest = Milestones();
    long milestonePass = 0;
    int64_t lastMilestone = furthest;
    int retries = 0, retriesHere = 0;
    bool ordered = false;
    uint64_t wander = 0x5eed0000ull + options.seed;
    int64_t best = std::numeric_limits<int64_t>::max();
    long sinceBest = 0, exploring = 0;
    uint64_t dodge = 0xd0d9e000ull + options.seed;
    int64_t progressKey = -1;
    int32_t lastLap = -1, lastBossPhase = 0;
    Visits.assign(static_cast<size_t>(MapMaxSize) * MapMaxSize, 0);
    while (run.pass < options.maxFrames) {
        // A defeat, faith nearly gone or a long stall: wind back and try another way, further
        // back the more often the same stretch fails.
        const bool lost = !open || (ClearCountdown == 0 && SceneFrame >= OpeningEnd && (Heroine.state == HeroineDefeated ||
                                                            (Heroine.value < 24 && BossPhase <= 1) ||
                                                            run.pass - milestonePass > StallLimit));
        if (lost) {
            if (ClearCountdown > 0 || retries >= MaxRetries) break;
            ++retries, ++retriesHere;
            r.defeats += Heroine.state == HeroineDefeated ? 1 : 0;
            // Further back each time, up to 24 checkpoints; then the round starts again.
            if (retriesHere > 10) retriesHere = 1;
            const size_t back =
                std::min(checkpoints.size() - 1, static_cast<size_t>(1 + retriesHere * retriesHere / 4));
            for (size_t k = checkpoints.size() - back; k < checkpoints.size(); ++k) FreeStageState(checkpoints[k].state.stage);
            checkpoints.resize(checkpoints.size() - back);
            const Checkpoint& c = checkpoints.back();
            Put(c.state);
            run.words.resize(c.words);
            run.pass = static_cast<long>(c.words);
            run.previous = c.previous;
            milestonePass = run.pass;
            lastMilestone = Milestones();
            open = true;
            exploring = 160 + 40 * (retriesHere % 4);
            wander = SplitMix(wander) ^ static_cast<uint64_t>(retries);
            best = std::numeric_limits<int64_t>::max(), sinceBest = 0, progressKey = -1;
            if (!options.quiet) std::fprintf(stderr, "autoplay: retry %d back to pass %ld (lap %d)\n", retries, run.pass, Lap);
            continue;
        }
        if (Milestones() > furthest) furthest = Milestones(), retriesHere = 0;
        if (Milestones() != lastMilestone) lastMilestone = Milestones(), milestonePass = run.pass;
        if (run.pass - static_cast<long>(checkpoints.back().words) >= CheckpointEvery && SceneFrame >= OpeningEnd) {
            checkpoints.emplace_back();
            Take(checkpoints.back().state);
            checkpoints.back().words = run.words.size();
            checkpoints.back().previous = run.previous;
        }
        // The opening, a dialogue that holds the game, and the ends: no decision to make.
        if (SceneFrame < OpeningEnd || ClearCountdown > 0 || Heroine.state == HeroineDefeated) {
            open = run.Play(0);
            continue;
        }
        if (MessageState.EventPause != 0) {
            open = run.Play((run.previous & Attack) != 0 ? 0 : Attack);
            continue;
        }
        // The demo's order: ORDER alone, held past the choosing frames, then let go.
        // Her attack ends first (ATTACK let go), then ORDER alone is pressed and held.
        if (options.showOrder && !ordered && Milestones() >= 10 && Partner.freeze <= 0 && Partner.state != PartnerActing &&
            Heroine.flag == 0 && Heroine.state <= HeroineActing && !(StageNumber == 0 && Lap < 4)) {
            ordered = true;
            for (int i = 0; i < 16 && open && Heroine.state != HeroineStanding && Heroine.state != HeroineWalking; ++i)
                open = run.Play(0);
            for (int i = 0; i < 20 && open; ++i) open = run.Play(i == 0 && (run.previous & Order) != 0 ? 0 : Order);
            for (int i = 0; i < 8 && open; ++i) open = run.Play(0);
            continue;
        }
        Goal goal = ChooseGoal();
        const PathField field = FieldFor(goal);
        const uint32_t fire = goal.kind == GoalKind::Boss ? Attack | Up : Attack;
        std::vector<Trial> trials;
        AddMoves(trials, run.previous, fire);
        AddTake(trials);
        AddOrder(trials, goal);
        AddDash(trials, goal);

        // A new goal, a site taken or a lap on: the places she wore out count afresh.
        const int32_t phase = std::min(BossPhase, 2);  // counts on through the fight
        int64_t key = static_cast<int64_t>(goal.kind) + 8LL * Lap + 64LL * (phase + 1) + 256LL * OpenSiteCount();
        for (const SiteRecord& s : SiteTable) key += 1024LL * (s.state >= SiteTaken ? 1 : 0);
        if (key != progressKey) {
            if (!options.quiet && (Lap != lastLap || phase != lastBossPhase))
                std::fprintf(stderr, "autoplay: pass %ld lap %d boss %d faith %d score %d\n", run.pass, Lap, BossPhase,
                             Heroine.value, CurrentRunRecord.score);
            lastLap = Lap, lastBossPhase = phase;
            progressKey = key;
            std::fill(Visits.begin(), Visits.end(), 0);
        }
        // Only away from the goal: standing at a site while taking it is no plateau.
        uint16_t& visit = Visits[VisitCell(Heroine.x, Heroine.y)];
        if (field.any && FieldCostAt(field, Heroine.x, Heroine.y) > 96 && visit < 200) ++visit;

        Take(snapshot);
        const int64_t potentialNow = Potential(field);
        const size_t plainTrials = trials.size();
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
            // Stuck below a ledge: the plain moves bring her no nearer, so try the climbs.
            if (i + 1 == plainTrials && bestPotential > potentialNow - 16) {
                AddManeuvers(trials, run.previous, fire);
                potentials.resize(trials.size());
            }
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
            const int32_t faith = Heroine.value, special = SpecialTimer;
            bool running = true;
            for (int k = 0; running && k < t.commit && k < static_cast<int>(t.words.size()); ++k)
                running = TrialPass(t.words[k]);
            if (running && Harm(faith, t.commit, special) == 0) {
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
            std::fprintf(stderr, "sp %d roam %d/%d ", SpecialTimer, RoamingActive, RoamingGroup);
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
    // The surviving line played once more from the start, for the hook and the recording.
    Put(checkpoints[0].state);
    for (size_t i = 0; i < run.words.size(); ++i) {
        StagePass(run.words[i]);
        if (hook) hook(static_cast<long>(i + 1), user);
    }
    for (Checkpoint& c : checkpoints) FreeStageState(c.state.stage);
    r.frames = run.pass;
    r.retries = retries;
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
