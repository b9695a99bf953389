/*
 * Runs each stage boss one frame at a time: BossAi dispatches on the record's state, then moves
 * the boss by its velocity and keeps it to the map. Hover bobs in place and after a random wait
 * picks a move from the stage's zone; a move becomes an attack after a random time or on passing a
 * bound. An attack runs the stage's programme, chosen by (kind - first boss kind) & 7, which fires
 * pattern volleys through SpawnBossAttack on fixed frames of `timer` and then returns to hover
 * with `param` naming the next attack. Stage G's programme dashes when param is nonzero; stage H,
 * once below 600 hit points, switches to a second form whose attacks are rituals on a site.
 */
#include "stage/bosses.h"

#include <algorithm>
#include <cmath>

#include "frame/frame_loop.h"
#include "frame/miracles.h"
#include "frame/resource_table.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "stage/attack_objects.h"
#include "stage/effects.h"
#include "stage/hostiles.h"
#include "stage/message_window.h"
#include "stage/sites.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"

namespace {

// ---- numbers ----

// Where each stage's boss roams (world pixels) and the bounds that end a move. Stage C has
// two columns: the first while x < 1728, else the second.
struct BossZone {
    // x0..x1 and y0..y1 are the rectangle ChooseMove steers into; the bases are the move speeds
    // before the random part is added.
    int32_t x0, x1, y0, y1;
    double horizontalBase, verticalBase;
    // These bounds end a move early in MoveFrame, each checked only in the direction the boss
    // travels.
    int32_t boundLeft, boundRight;
};
// Indexed by StageOf, so the order follows the boss kinds; stage E's vertical base of 1.0 makes
// its moves back into the zone climb or drop faster.
constexpr BossZone BossZones[8] = {
    {320, 512, 448, 576, 2.0, 0.5, 64, 640},
    {3264, 3424, 512, 672, 2.0, 0.5, 3072, 3584},
    {1376, 1440, 224, 384, 2.0, 0.5, 1248, 2176},
    {1312, 1408, 960, 1184, 2.0, 0.5, 1152, 1568},
    {320, 512, 288, 544, 2.0, 1.0, 128, 576},
    {576, 896, 2400, 2592, 2.0, 0.5, 320, 1152},
    {1696, 1792, 160, 256, 1.8, 0.5, 1536, 1952},
    {992, 1248, 1568, 1600, 2.0, 0.5, 800, 1440},
};
constexpr int32_t StageCColumnSplit = 1728;
// Used as x0 and x1 when stage C's boss is at x >= 1728, which is where ProgrammeC's jump can put
// it.
constexpr int32_t StageCSecondColumn[2] = {1984, 2048};

// Compared with DistanceSquared, so no square root is taken: 250 * 250 = 62500.
constexpr int32_t EntranceStopSquared = 62500;  // 250 px from the heroine
// AttackFrame spawns the charge effect on this attack frame; stage G's later dashes restart at
// timer 75 and never meet it again.
constexpr int32_t ChargeFrame = 16;
constexpr int32_t SecondFormAttackAfter = 90;

// Stage H's ritual.
constexpr int32_t RitualStart = 60;
// BeginRitual tries at most this many draws. Ritual's timeline: BeginRitual at 60, waiting over
// the site until 180, draining on 181..779, completing at 780, hovering again after 839; a broken
// ritual restarts at 16 and waits past 255.
constexpr int32_t RitualDraws = 78;
constexpr int32_t RitualDrainFirst = 181;
constexpr int32_t RitualSuccess = 780;
constexpr int32_t RitualEnd = 839;
constexpr int32_t RitualBrokenEnd = 255;

// Stage G's dash.
constexpr float DashSpeed = 12;
// param counts the dashes from 1; the third is the last before hover.
constexpr uint8_t DashLast = 3;

// ---- small steps ----

bool Paused() { return MessageState.EventPause != 0; }

// The & 7 keeps the index inside the eight-entry BossZones and Programmes; BossAi only reaches
// this for the boss kinds.
int32_t StageOf(const ObjectRecord* o) { return (o->kind - HostileKindBossFirst) & 7; }

// 1 (left) when the heroine's x is not greater than the boss's.
void FaceHeroine(ObjectRecord* o) { o->facing = Heroine.x <= o->x ? 1 : 0; }

// a for HP >= h1, b for HP >= h2, else c.
int32_t Tier(const ObjectRecord* o, int32_t h1, int32_t h2, int32_t a, int32_t b, int32_t c) {
    // Example: Tier(o, 1200, 600, 100, 30, 16) gives 100 at 1200 HP or more, 30 at 900, 16 at 599.
    return o->value >= h1 ? a : o->value >= h2 ? b : c;
}

void Damp(ObjectRecord* o, double k) {
    o->vx = MulConst(o->vx, k);
    o->vy = MulConst(o->vy, k);
}

// base + GetRand(n) * step, the draw scaled first.
float Rolled(double base, int32_t draw, double step) {
    // Example: Rolled(2.0, 5, 0.1) = 2.5; with GetRand(8), which returns 0 to 8, speeds fall in
    // 2.0..2.8.
    return Single(base + static_cast<double>(Single(static_cast<double>(draw) * step)));
}

// HoverFrame's wait counts from `timer`, so a nonzero start shortens it; param selects the attack
// the next BossAttack runs.
void GoHover(ObjectRecord* o, int32_t timer, uint8_t param) {
    o->state = BossHover;
    o->timer = timer;
    o->param = param;
    FaceHeroine(o);
}

void GoAttack(ObjectRecord* o) {
    o->state = BossAttack;
    o->timer = 0;
    FaceHeroine(o);
}

void Volley(ObjectRecord* o, int32_t pattern, int32_t first, int32_t count) {
    for (int32_t n = first; n < first + count; ++n) SpawnBossAttack(pattern, o, n);
    PlaySoundEffect(SeEshot1, DX_PLAYTYPE_BACK);
}

// True on the frames of [from, to] that fall on the cadence k counted from `from`.
bool OnBeat(int32_t t, int32_t from, int32_t to, int32_t k) { return t >= from && t <= to && (t - from) % k == 0; }

// ---- hover and move ----

void Bob(ObjectRecord* o) {
    // Velocity loses a fifth each frame; once the vertical part is small a sine sway of up to 0.3
    // px per frame replaces it.
    Damp(o, 0.8);
    if (std::fabs(o->vy) <= 0.3) {
        // timer * 2.667 wraps the 256-step circle every 96 frames.
        const uint8_t a = static_cast<uint8_t>(TruncToI32(Single(static_cast<double>(o->timer) * 2.6666666)));
        o->vy = MulConst(SinTable[Dir(a)], 0.3) / 256;
    }
    if (std::fabs(o->vx) < 0.5f) o->vx = 0;
}

// The new move's velocity from the zone: into it from outside, away from her inside.
void ChooseMove(ObjectRecord* o) {
    const BossZone& z = BossZones[StageOf(o)];
    int32_t x0 = z.x0, x1 = z.x1;
    if (StageOf(o) == 2 && o->x >= StageCColumnSplit) {
        x0 = StageCSecondColumn[0];
        x1 = StageCSecondColumn[1];
    }
    const float across = Rolled(z.horizontalBase, GetRand(8), 0.1);
    if (o->x < static_cast<float>(x0))
        o->vx = across;
    else if (o->x > static_cast<float>(x1))
        o->vx = -across;
    else
        o->vx = Heroine.x <= o->x ? across : -across;

    if (o->y < static_cast<float>(z.y0)) {
        o->vy = Rolled(z.verticalBase, GetRand(8), 0.1);
    } else if (o->y > static_cast<float>(z.y1)) {
        o->vy = -Rolled(z.verticalBase, GetRand(8), 0.1);
    } else {
        const bool up = GetRand(1) == 1;
        const float drift = Rolled(0.2, GetRand(4), 0.1);
        o->vy = up ? -drift : drift;
    }
    o->facing = o->vx > 0 ? 0 : 1;
}

void HoverFrame(ObjectRecord* o) {
    // Bob runs before the pause check, so the boss keeps swaying under a message pause but starts
    // no move.
    Bob(o);
    if (Paused()) return;
    // Stage H's second form (param BossRitual or BossRitualBroken) never moves: after 90 hover
    // frames it attacks, and Ritual takes over.
    if (StageOf(o) == 7 && o->param >= BossRitual) {
        if (o->timer > SecondFormAttackAfter) GoAttack(o);
        return;
    }
    // Drawn afresh every frame, so the hover ends on the first frame whose draw is at most timer -
    // 120; from timer 240 on it always ends.
    const int32_t threshold = 120 + GetRand(120);
    if (o->timer < threshold) return;
    o->state = BossMove;
    o->timer = 0;
    ChooseMove(o);
}

void MoveFrame(ObjectRecord* o) {
    // Stage H's first form follows the heroine vertically at 1/64 of the gap per frame.
    if (StageOf(o) == 7 && o->param < 3) o->vy = (Heroine.y - o->y) / 64;
    const BossZone& z = BossZones[StageOf(o)];
    // Redrawn each frame as in HoverFrame: a move lasts 90 to 180 frames unless a bound is passed
    // first.
    const int32_t threshold = 90 + GetRand(90);
    const bool outLeft = o->vx < 0 && o->x < static_cast<float>(z.boundLeft);
    const bool outRight = o->vx > 0 && o->x > static_cast<float>(z.boundRight);
    if (o->timer >= threshold || outLeft || outRight) GoAttack(o);
}

// ---- the programmes ----

void ProgrammeA(ObjectRecord* o, int32_t t) {
    // The two attacks alternate, each handing the other's param to GoHover. For param 0: above
    // 1199 HP only frame 50 fires; at 600..1199, 50 and 80; below, 50, 66, 82, 98, each with 16
    // pattern-3 objects.
    if (o->param == 0) {
        if (OnBeat(t, 50, 99, Tier(o, 1200, 600, 100, 30, 16))) Volley(o, 3, 0, 16);
        if (t >= 180) GoHover(o, 0, 1);
    } else {
        const int32_t k = Tier(o, 1200, 600, 30, 20, 15);
        // Each pair takes the next two n: at cadence 30, frames 60, 90, 120 make n 0-1, 2-3, 4-5.
        if (OnBeat(t, 60, 149, k)) Volley(o, 4, 2 * ((t - 60) / k), 2);
        if (t >= 210) GoHover(o, 0, 0);
    }
}

void ProgrammeB(ObjectRecord* o, int32_t t) {
    if (o->param == 0) {
        const int32_t k = Tier(o, 1300, 600, 10, 6, 5);
        // One object per beat, numbered by its beat: cadence 10 gives n 0, 1, 2 at 50, 60, 70.
        if (OnBeat(t, 50, 79, k)) Volley(o, 5, (t - 50) / k, 1);
        if (t >= 180) GoHover(o, 0, 1);
    } else {
        // n 10..15 per volley; at 800 HP or more only frame 80 fires, below it 80 and 110.
        if (OnBeat(t, 80, 119, o->value >= 800 ? 60 : 30)) Volley(o, 5, 10, 6);
        if (t >= 210) GoHover(o, 0, 0);
    }
}

void ProgrammeC(ObjectRecord* o, int32_t t) {
    if (o->param == 0) {
        if (OnBeat(t, 50, 99, Tier(o, 1400, 800, 100, 15, 10))) Volley(o, 7, 0, 3);
        if (t >= 210) GoHover(o, 0, 1);
        return;
    }
    // Only at frame 120; lower HP gives more traps (16, 32 or 64, numbered from 10).
    if (t == 120) {
        // A ring of traps round her, a flash, and the boss is over the other column.
        Volley(o, 7, 10, Tier(o, 1200, 600, 16, 32, 64));
        StartFlash(8, 4);
        // Example: a boss at (1400, 200) lands at (2032, 432); one at x 2000 goes back to 1424.
        o->x = o->x >= static_cast<float>(StageCColumnSplit) ? 1424.0f : 2032.0f;
        o->y = o->y < 288 ? 432.0f : 176.0f;
    }
    if (t >= 480) GoHover(o, 0, 0);
}

void ProgrammeD(ObjectRecord* o, int32_t t) {
    if (o->param == 0) {
        // Lower HP fires faster and longer: above 1299 HP every 4 frames over 50..79, 8 volleys of
        // 4; below 600 every 3 frames over 50..119.
        const int32_t k = Tier(o, 1300, 600, 4, 3, 3), e = Tier(o, 1300, 600, 80, 100, 120);
        if (OnBeat(t, 50, e - 1, k)) Volley(o, 8, 0, 4);
        if (t >= 180) GoHover(o, 0, 1);
    } else {
        const int32_t k = Tier(o, 1300, 600, 40, 30, 25);
        if (OnBeat(t, 80, 159, k)) {
            // j counts the beats; each beat makes two pattern-9 objects, n j + 10 and j, under one
            // sound.
            const int32_t j = (t - 80) / k;
            SpawnBossAttack(9, o, j + 10);
            SpawnBossAttack(9, o, j);
            PlaySoundEffect(SeEshot1, DX_PLAYTYPE_BACK);
        }
        if (t >= 270) GoHover(o, 0, 0);
    }
}

void ProgrammeE(ObjectRecord* o, int32_t t) {
    if (o->param == 0) {
        const int32_t k = Tier(o, 1300, 600, 8, 6, 6), e = Tier(o, 1300, 600, 100, 130, 150);
        if (OnBeat(t, 50, e - 1, k)) Volley(o, 10, 0, 16);
        // Hover starts at timer 120, so the next move comes sooner than after a full wait.
        if (t >= 160) GoHover(o, 120, 1);
    } else {
        if (t == 60) {
            // A single pattern-11 object whose n (0, 1 or 2) steps up as HP falls.
            SpawnBossAttack(11, o, Tier(o, 1300, 600, 0, 1, 2));
            PlaySoundEffect(SeAir, DX_PLAYTYPE_BACK);
        }
        if (t >= 330) GoHover(o, 0, 0);
    }
}

void ProgrammeF(ObjectRecord* o, int32_t t) {
    // Both halves fire 32-object volleys, param 1 numbering from 100. Above 1399 HP only frame 50;
    // at 700..1399, 50 and 90; below, 50, 80, 110.
    if (OnBeat(t, 50, 119, Tier(o, 1400, 700, 120, 40, 30))) Volley(o, 12, o->param == 0 ? 0 : 100, 32);
    if (o->param == 0 && t >= 160) GoHover(o, 120, 1);
    if (o->param != 0 && t >= 210) GoHover(o, 0, 0);
}

void Dash(ObjectRecord* o, int32_t t) {
    // The dash launches at w + 80: frame 105, 100 or 95 by HP.
    const int32_t w = Tier(o, 1200, 600, 25, 20, 15);
    if (t < w + 80) {
        // It stands still while it charges.
        o->vx = o->vy = 0;
    } else if (t == w + 80) {
        // The heading is fixed at launch from the heroine's position then; AttackFrame skips Damp
        // while dashing, so 12 px per frame holds for the 30 frames to w + 110, about 360 px.
        o->angle = static_cast<uint8_t>(
            1 - AngleOf(TruncToI32(o->x), TruncToI32(o->y), TruncToI32(Heroine.x), TruncToI32(Heroine.y)));
        o->vx = CosTable[Dir(o->angle)] / 256 * DashSpeed;
        o->vy = SinTable[Dir(o->angle)] / 256 * DashSpeed;
        PlaySoundEffect(SeDoll2, DX_PLAYTYPE_BACK);
    } else if (t == w + 110) {
        o->vx = o->vy = 0;
        RaiseShake(32);
        // param - 1 (0, 1 or 2 for the three dashes) becomes the effect's angle, which picks its
        // ring cell when drawn.
        SpawnEffect(o->x, o->y, EffectImpact, 16, static_cast<uint8_t>(o->param - 1), 0);
        PlaySoundEffect(SeBunsha, DX_PLAYTYPE_BACK);
    }
    // Resetting timer to 75 means the next dash launches w + 5 frames later. After the third
    // (param 3) the boss waits until w + 240 and hovers with param 0.
    if (o->param < DashLast && t == w + 150) {
        o->timer = 75;
        o->param = static_cast<uint8_t>(o->param + 1);
        FaceHeroine(o);
    } else if (o->param >= DashLast && t >= w + 240) {
        GoHover(o, 40, 0);
    }
}

void ProgrammeG(ObjectRecord* o, int32_t t) {
    if (o->param != 0) {
        Dash(o, t);
        return;
    }
    // Two pattern-13 objects numbered from 110, 120 or 130 by HP; hovering with param 1 makes the
    // next attack the dashes.
    if (t == 50) Volley(o, 13, Tier(o, 1500, 800, 110, 120, 130), 2);
    if (t >= 200) GoHover(o, 90, 1);
}

// The target site of a ritual: a record that holds a site (states 1 to 5).
SiteRecord* RitualSite(const ObjectRecord* o) {
    // angle holds the site index BeginRitual stored; a null result skips the sparks but not the
    // break check.
    if (o->angle >= SiteTableSize) return nullptr;
    SiteRecord& site = SiteTable[o->angle];
    return site.state >= SiteIdle && site.state <= SiteGone ? &site : nullptr;
}

// The ritual's start: a site drawn (up to 78 times) and the boss over it; false with none.
bool BeginRitual(ObjectRecord* o) {
    SpawnEffect(o->x, o->y, EffectRitual, 16, 0, 0);
    // Lower HP widens the draw: 600 HP gives GetRand(19), below 400 GetRand(39). Draws outside the
    // table or on a record without a site are skipped, so all 78 may fail.
    const int32_t range = 39 - 20 * (o->value / 400);
    for (int32_t draw = 0; draw < RitualDraws; ++draw) {
        const int32_t i = GetRand(range);
        if (i < 0 || i >= SiteTableSize) continue;
        const SiteRecord& site = SiteTable[i];
        if (site.state < SiteIdle || site.state > SiteGone) continue;
        o->x = site.x + (o->facing == 0 ? -24.0f : 24.0f);
        o->y = site.y - 16;
        o->vx = o->vy = 0;
        o->angle = static_cast<uint8_t>(i);
        // speed keeps the hit points at the start; any loss below them while draining breaks the
        // ritual.
        o->speed = static_cast<float>(o->value);
        SpawnEffect(o->x, o->y, EffectRitual, 16, 0, 0);
        PlaySoundEffect(SeEshot1, DX_PLAYTYPE_BACK);
        return true;
    }
    return false;
}

void CompleteRitual(SiteRecord& site) {
    // A completed ritual halves the heroine's value and turns the site anti-purified; the rest is
    // tint, glow, bursts, flash and shake.
    Heroine.value /= 2;
    site.state = SiteAntiPurified;
    site.timer = 0;
    SpawnScreenTint(32);
    SpawnSiteGlow(site);
    SpawnEffect(site.x, site.y, EffectBurst, 32, 0, 0);
    for (int32_t i = 0; i < 8; ++i) {
        const float speed = Rolled(2.5, GetRand(12), 0.1);
        // One burst per 32-step sector, turned 0..16 further, at speeds 2.5..3.7.
        const uint8_t a = static_cast<uint8_t>(32 * i + GetRand(16));
        SpawnEffect(site.x, site.y, EffectBurst, 32, a, speed);
    }
    StartFlash(8, 12);
    RaiseShake(28);
    PlaySoundEffect(SeMiso, DX_PLAYTYPE_BACK);
}

void Ritual(ObjectRecord* o, int32_t t) {
    if (o->param == BossRitualBroken) {
        // The break set timer to 16, so the boss stays about 240 frames before hovering again in
        // ritual form.
        if (t > RitualBrokenEnd) GoHover(o, 0, BossRitual);
        return;
    }
    if (t == RitualStart) {
        // With no site found the ritual goes straight back to hover.
        if (!BeginRitual(o)) GoHover(o, 0, BossRitual);
        return;
    }
    SiteRecord* site = RitualSite(o);
    if (t >= RitualDrainFirst && t < RitualSuccess) {
        if (site && (t - RitualDrainFirst) % 4 == 0) SpawnTakingSparks(*site);
        if (t % 24 == 5) PlaySoundEffect(SeAir2b, DX_PLAYTYPE_BACK);
        // Checked every drain frame, so one point of damage breaks it; timer 16 starts the broken
        // branch's wait.
        if (o->value < TruncToI32(o->speed)) {
            // Struck while it drains the site: the ritual is broken.
            o->param = BossRitualBroken;
            o->timer = 16;
            RaiseShake(24);
            StartFlash(8, 12);
            if (HeroineWasHit == 0) UnlockMiracle(MiracleUnbrokenRitual);
        }
        return;
    }
    // Only at exactly 780, and only with the index still inside the table.
    if (t == RitualSuccess && o->angle < SiteTableSize) CompleteRitual(SiteTable[o->angle]);
    if (t > RitualEnd) GoHover(o, 0, BossRitual);
}

void ProgrammeH(ObjectRecord* o, int32_t t) {
    if (o->param >= BossRitual) {
        Ritual(o, t);
        return;
    }
    if (o->param < 3) {
        const int32_t e = Tier(o, 1600, 900, 80, 100, 120);
        // Shots every 4 frames from 40, ending by 80, 100 or 110 (120 capped): 10, 15 or 18 shots.
        if (OnBeat(t, 40, std::min(e, 110) - 1, 4)) Volley(o, 14, 0, 1);
        // param + 1 gives three shot attacks (param 0, 1, 2) before the pattern-15 attack at param
        // 3.
        if (t > 139) GoHover(o, 110, static_cast<uint8_t>(o->param + 1));
    } else {
        const int32_t k = Tier(o, 1600, 900, 16, 12, 8);
        if (OnBeat(t, 80, 139, k)) Volley(o, 15, (t - 80) / k, 1);
        if (t > 179) GoHover(o, 0, 0);
    }
}

using Programme = void (*)(ObjectRecord*, int32_t);
// Entry i must be the programme of StageOf value i.
constexpr Programme Programmes[8] = {ProgrammeA, ProgrammeB, ProgrammeC, ProgrammeD,
                                     ProgrammeE, ProgrammeF, ProgrammeG, ProgrammeH};

void AttackFrame(ObjectRecord* o) {
    // Stage G's dashes keep their velocity; every other attack frame damps it by 0.8.
    const bool dashing = StageOf(o) == 6 && o->param != 0;
    if (!dashing) Damp(o, 0.8);
    if (o->timer == ChargeFrame) SpawnEffect(o->x, o->y, EffectCharge, 16, static_cast<uint8_t>(GetRand(255)), 0);
    Programmes[StageOf(o)](o, o->timer);
}

// Stage H below 600 hit points: raised back, immune a while, under its second dialogue.
void EnterSecondForm(ObjectRecord* o) {
    // Hit points reset to exactly 600, so BossAi's value < 600 test is false afterwards, and param
    // BossRitual blocks it anyway.
    o->state = BossHover;
    TriggerMessage(5, 1);
    o->param = BossRitual;
    o->counter = 128;
    o->value = BossSecondFormHitPoints;
}

}  // namespace

void BossAi(ObjectRecord* o) {
    // Other kinds are ignored. The second-form switch waits out a message pause and never fires
    // for a stopped boss or one already in ritual form.
    if (o->kind < HostileKindBossFirst || o->kind > HostileKindBossLast) return;
    // A boss stopped by the heroine's defeat stays stopped.
    if (StageOf(o) == 7 && o->state != BossStopped && o->param < BossRitual &&
        o->value < BossSecondFormHitPoints && !Paused())
        EnterSecondForm(o);

    switch (o->state) {
    case BossEntrance:
        // 1/128 of the gap per frame, so the approach slows as it nears; within 250 px the
        // velocity is halved and hover starts at timer 0.
        o->vx = (Heroine.x - o->x) / 128;
        o->vy = (Heroine.y - o->y) / 128;
        if (DistanceSquared(o->x, o->y, Heroine.x, Heroine.y) < EntranceStopSquared) {
            o->vx = o->vx * 0.5f;
            o->vy = o->vy * 0.5f;
            o->state = BossHover;
            o->timer = 0;
        }
        break;
    case BossHover: HoverFrame(o); break;
    case BossMove: MoveFrame(o); break;
    case BossAttack: AttackFrame(o); break;
    // Drift keeps whatever velocity the boss has.
    case BossDrift: break;
    case BossStopped: o->vx = o->vy = 0; break;
    // Other states, such as the dying one, skip the move and the map collision.
    default: return;
    }
    // The move follows the state step, so a velocity set this frame already moves the boss.
    o->x = o->x + o->vx;
    o->y = o->y + o->vy;
    CollideHostileWithMap(o);
}
