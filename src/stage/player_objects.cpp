/*
 * Runs the pool of player-side objects: the heroine's shots, grab field, throw follower and homing
 * shot, and the partner's jab, bolt, field, ram and blast. UpdatePlayerSideObjects takes each live
 * slot through the same order every frame: shift the trail, move by kind, strike hostiles, strike
 * sites for the partner's heavier kinds, chip the map, test walls for the small shots, test the
 * map bounds, then advance the timer. A strike first takes one hit point and then applies the
 * kind's rule, which launches, throws, carries or damages the hostile and feeds score, training,
 * shake and hit stop. SlotEnded is shared between the end helper and the loop, because a ram can
 * hand its own slot to its blast partway through an update. New objects come from SpawnHeroineShot
 * here and from SpawnFromActor in the partner's orders.
 */
#include "stage/player_objects.h"

#include <algorithm>

#include "frame/data_files.h"
#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/miracles.h"
#include "frame/resources.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "stage/effects.h"
#include "stage/hostiles.h"
#include "stage/items.h"
#include "stage/partner.h"
#include "stage/sites.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"

namespace {

constexpr int32_t TrainingCap = 30000;
constexpr int32_t RunScoreLimit = 999999999;

// Spawn modes 1 and 2 are the roaming enemy and the boss; any nonzero mode counts as special.
bool IsSpecial(const ObjectRecord& h) { return h.spawnMode != 0; }
bool IsBoss(const ObjectRecord& h) { return h.spawnMode == 2; }

// The owner actor; an index outside the two actors counts as the heroine.
ObjectRecord& Owner(const ObjectRecord& obj) { return Actors[obj.index <= 1 ? obj.index : 0]; }

// A hostile slot kept in a record's value, or nullptr when it names none.
ObjectRecord* HostileAt(int32_t slot) {
    return slot >= 0 && slot < HostilePoolSize ? &HostilePool[slot] : nullptr;
}

float Cos256(uint8_t a) { return CosTable[Dir(a)] / 256; }
float Sin256(uint8_t a) { return SinTable[Dir(a)] / 256; }

void SetVelocity(ObjectRecord& r, float speed) {
    r.vx = Cos256(r.angle) * speed;
    r.vy = Sin256(r.angle) * speed;
}

int32_t Sign(float v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The bearing from (x0, y0) to (x1, y1) in the tables' sense.
uint8_t BearingOf(float x0, float y0, float x1, float y1) {
    // Subtracting from 256 flips AngleOf's sense so the result indexes CosTable and SinTable
    // directly. Positions are truncated to integers first.
    return static_cast<uint8_t>(256 - AngleOf(TruncToI32(x0), TruncToI32(y0), TruncToI32(x1), TruncToI32(y1)));
}

// Set when the object being updated ends; its slot may be taken again at once (a ram's blast),
// so the rest of the slot's update reads this, never the slot's state.
bool SlotEnded;

// Every end of an object goes through here. A heroine shot also lowers HeroineShotCount, which
// SpawnHeroineShot raised. SlotEnded tells the update loop to stop with this slot.
void EndObject(ObjectRecord& obj) {
    if (obj.kind == KindHeroineShot) HeroineShotCount = WrapSub(HeroineShotCount, 1);
    obj.state = 0;
    SlotEnded = true;
}

// The sum is taken in 64 bits so a large gain cannot wrap, then clamped to 999,999,999.
void AddScore(int64_t gain) {
    const int64_t score = static_cast<int64_t>(CurrentRunRecord.score) + gain;
    CurrentRunRecord.score = static_cast<int32_t>(std::min<int64_t>(score, RunScoreLimit));
}

// Sent flying up: the first half of a normal enemy's defeat.
void Launch(ObjectRecord& h, const ObjectRecord& striker) {
    h.state = HostileLaunched;
    h.value = 5;
    h.timer = 0;
    const int32_t turn = GetRand(24);
    // The angle is 52 plus 0 to 24, tilted 6 steps against the striker's horizontal motion. A
    // striker moving right (vx > 0) gives 46 to 70, and one moving left gives 58 to 82.
    h.angle = static_cast<uint8_t>(52 - 6 * Sign(striker.vx) + turn);
    SetVelocity(h, 6.0f);
}

void KnockAway(ObjectRecord& h, const ObjectRecord& striker) {
    h.angle = BearingOf(striker.x, striker.y, h.x, h.y);
    SetVelocity(h, 6.0f);
}

// A roaming enemy or boss out of hit points starts dying.
void Wither(ObjectRecord& h) {
    // Does nothing while hit points remain. Otherwise the hit points are clamped to 0 and the
    // launched state starts with its timer reset.
    if (h.value > 0) return;
    h.state = HostileLaunched;
    h.value = 0;
    h.timer = 0;
}

void Destroy(ObjectRecord& h) {
    h.state = 0;
}

void DropCarriedItem(ObjectRecord& h) {
    if (h.flag != 0) SpawnItem(&h, 0, 1500);
}

// What a shot, a homing shot or a thrown enemy's rider does to what it struck.
void DefaultRule(ObjectRecord& obj, ObjectRecord& h, uint8_t strikerKind) {
    const bool special = IsSpecial(h);
    // A normal enemy not yet launched freezes for two frames; special ones do not. The spark sits
    // on the shot for a special enemy and on the enemy otherwise.
    if (h.state != HostileLaunched) h.freeze = special ? 0 : 2;
    SpawnHitSpark(special ? obj : h);
    PlaySoundEffect(SeHit, DX_PLAYTYPE_BACK);
    if (h.value <= 0) {
        // Out of hit points, there are three outcomes. A shot during the special timer destroys a
        // normal enemy for a chain bonus, or launches a special one with value 0. An already
        // launched normal enemy is destroyed. Any other enemy is launched, a normal one with 5
        // more hit points.
        if (SpecialTimer > 0 && h.kind != HostileKindSpirit &&
            (strikerKind == KindHeroineShot || strikerKind == KindHomingShot)) {
            if (special) {
                h.state = HostileLaunched;
                h.value = 0;
                RaiseShake(28);
            } else {
                Destroy(h);
                RaiseShake(8);
                DropCarriedItem(h);
                Heroine.value = WrapAdd(Heroine.value, 12);
                SpawnHitSpark(h);
                SpawnKillBurst(h, 0);
                // Each such kill adds 12 to Heroine.value and scores value squared over 10000,
                // capped at 1,000,000. For example, value 1200 gives 144, and the cap is reached
                // at value 100,000.
                const int64_t f = Heroine.value;
                const int32_t bonus = static_cast<int32_t>(std::min<int64_t>(1000000, f * f / 10000));
                AddScore(bonus);
                SpawnNumberPopup(h.x, h.y, bonus, 0);
                PlaySoundEffect(SeEdead, DX_PLAYTYPE_BACK);
            }
        } else if (h.state == HostileLaunched && h.kind != HostileKindSpirit) {
            Destroy(h);
            SpawnKillBurst(h, 2);
            RaiseShake(8);
            DropCarriedItem(h);
        } else {
            h.state = HostileLaunched;
            if (special) {
                h.value = 0;
                RaiseShake(28);
            } else {
                h.value = 5;
            }
        }
        // The angle and velocity are set in every outcome, even for a destroyed enemy. Each defeat
        // that is not a spirit scores 10.
        const int32_t turn = GetRand(24);
        h.angle = static_cast<uint8_t>(52 - 6 * Sign(obj.vx) + turn);
        SetVelocity(h, 6.0f);
        h.timer = 0;
        if (h.kind != HostileKindSpirit) AddScore(10);
    }
    // The striking object always ends, whether or not the hostile fell.
    EndObject(obj);
}

// The grab field takes hold of a normal enemy, which drifts toward it.
void Grab(ObjectRecord& field, ObjectRecord& h) {
    h.state = HostileCarried;
    h.timer = 0;
    h.value = 5;
    ObjectRecord& owner = Owner(field);
    owner.freeze = static_cast<int16_t>(owner.freeze + 1);
    // The enemy's param keeps the field's slot; SpawnHeroineShot later reads it to give the throw
    // follower the field's owner.
    h.param = static_cast<uint8_t>(PlayerSideSlot(&field));
    const int32_t tenths = GetRand(12);
    // The enemy's speed is 4.0 to 5.2. It is aimed one step past the bearing toward the field,
    // turned 16 to 31 steps to a random side, and moves at half that speed.
    h.speed = Single(4.0 + static_cast<double>(MulConst(static_cast<float>(tenths), 0.1)));
    h.angle = static_cast<uint8_t>(1 - AngleOf(TruncToI32(h.x), TruncToI32(h.y), TruncToI32(field.x),
                                               TruncToI32(field.y)));
    const int32_t side = 1 - 2 * GetRand(1);
    const int32_t off = 16 + GetRand(16);
    h.angle = static_cast<uint8_t>(h.angle + side * off);
    h.vx = MulConst(Cos256(h.angle) * h.speed, 0.5);
    h.vy = MulConst(Sin256(h.angle) * h.speed, 0.5);
}

// A thrown enemy's rider strikes a normal enemy: both fly apart, the struck one thrown too.
void ThrowOn(ObjectRecord& follower, ObjectRecord& h) {
    SpawnHitSpark(h);
    SpawnHitSpark(h);
    PlaySoundEffect(SeHit, DX_PLAYTYPE_BACK);
    // follower.value holds the thrown enemy's slot. The struck enemy is thrown at it at 12.0 to
    // 13.6 px a frame, and the thrown one turns back toward the struck one at its own speed.
    ObjectRecord* t = HostileAt(follower.value);
    h.state = HostileThrown;
    h.timer = 0;
    h.value = 5;
    h.param = static_cast<uint8_t>(PlayerSideSlot(&follower));
    if (t != nullptr) h.angle = BearingOf(h.x, h.y, t->x, t->y);
    const int32_t tenths = GetRand(16);
    h.speed = Single(12.0 + static_cast<double>(MulConst(static_cast<float>(tenths), 0.1)));
    SetVelocity(h, h.speed);
    h.freeze = 4;
    if (t != nullptr) {
        t->value = 5;
        t->angle = BearingOf(t->x, t->y, h.x, h.y);
        SetVelocity(*t, t->speed);
        t->timer = 0;
        t->freeze = 4;
        // While the counter is above 0, Skipped passes over this enemy.
        t->counter = 64;
    }
    RaiseShake(12);
}

// The rider of a thrown enemy strikes a roaming enemy or boss: the thrown one is launched.
void RiderRule(ObjectRecord& follower) {
    SpawnHitSpark(follower);
    if (ObjectRecord* t = HostileAt(follower.value)) {
        t->state = HostileLaunched;
        t->value = 5;
        t->angle = static_cast<uint8_t>(52 + GetRand(24));
        SetVelocity(*t, 6.0f);
        t->counter = 64;
        t->timer = 0;
    }
    SpawnKillBurst(follower, 0);
    RaiseShake(18);
}

// The ram's strike on a roaming enemy or boss throws her off the partner.
void EndRide() {
    // She leaves the ride airborne at -8 px a frame with counter 64, and the partner goes idle.
    Heroine.timer = 0;
    Heroine.state = HeroineAirborne;
    Heroine.flag = 1;
    Heroine.vx = 0;
    Heroine.vy = -8.0f;
    Heroine.counter = 64;
    Partner.timer = 0;
    Partner.state = PartnerIdle;
    RidingPartner = 0;
}

void MakeBlast() {
    if (ObjectRecord* blast = FirstFreePlayerSide())
        SpawnFromActor(blast, &Partner, KindPartnerBlast, PlayerSideSlot(blast));
}

int32_t StrikeRadius(uint8_t kind, const ObjectRecord& h) {
    // Base radii are by kind. A roaming enemy adds 70 and a boss 32, except for the grab field.
    // For example, a bolt's 128 reaches a boss at 160.
    static const int32_t Radius[10] = {0, 22, 48, 24, 28, 20, 128, 188, 42, 118};
    if (kind > 9) return 0;
    if (kind == KindGrabField) return Radius[kind];
    if (h.spawnMode == 1) return Radius[kind] + 70;
    if (h.spawnMode == 2) return Radius[kind] + 32;
    return Radius[kind];
}

bool CanStrike(uint8_t kind, const ObjectRecord& obj, const ObjectRecord& h) {
    switch (kind) {
    case KindGrabField:
        // The grab field takes only normal enemies whose state is below carried; the follower
        // takes any enemy whose state is below carried.
        return !IsSpecial(h) && h.state < HostileCarried;
    case KindThrowFollower:
        return h.state < HostileCarried;
    case KindPartnerField:
        // The partner field hits a special enemy only while its own freeze is 0. A hit on one sets
        // freeze to 8, and MoveByKind counts it down, so such a target is hit at most once every 8
        // frames.
        return !IsSpecial(h) || obj.freeze == 0;
    case KindHeroineShot:
    case KindHomingShot:
    case KindPartnerJab:
    case KindPartnerBolt:
    case KindPartnerRam:
    case KindPartnerBlast:
        return true;
    default:
        return false;
    }
}

// What a strike of each player-side kind takes from a boss, a roaming enemy and a normal
// enemy, after the first hit point that every strike takes.
struct StrikeDamage {
    int32_t boss, roaming, plain;
};
constexpr StrikeDamage StrikeDamages[KindPartnerBlast + 1] = {
    {0, 0, 0},      // no kind
    {0, 0, 0},      // heroine shot
    {0, 0, 0},      // grab field: takes hold instead
    {16, 19, 0},    // throw follower: its rider, then RiderFollowUp; a normal enemy is thrown too
    {3, 3, 9},      // homing shot
    {40, 40, 0},    // partner jab: a normal enemy is launched
    {40, 16, 0},    // bolt
    {6, 6, 0},      // field
    {400, 200, 0},  // ram
    {34, 24, 0},    // blast
};
// Taken once the rider has launched the thrown enemy.
constexpr int32_t RiderFollowUp = 3;

int32_t DamageOf(uint8_t kind, const ObjectRecord& h) {
    const StrikeDamage& d = StrikeDamages[kind];
    // Checks boss first, then roaming, then normal. For example, a ram takes 1 + 400 from a boss
    // and 1 + 200 from a roaming enemy.
    return IsBoss(h) ? d.boss : IsSpecial(h) ? d.roaming : d.plain;
}

// One strike of obj (of kind `kind`) on h, after its first hit point.
void StrikeRule(ObjectRecord& obj, uint8_t kind, ObjectRecord& h) {
    const bool special = IsSpecial(h);
    const bool boss = IsBoss(h);
    switch (kind) {
    case KindGrabField:
        Grab(obj, h);
        break;
    case KindThrowFollower:
        // On a special enemy the follower takes 16 or 19, launches its thrown enemy, takes 3 more,
        // and then applies the shot rule, which ends it. A boss loses 1 + 16 + 3 = 20 in all.
        if (special) {
            h.value = WrapSub(h.value, DamageOf(kind, h));
            RiderRule(obj);
            h.value = WrapSub(h.value, RiderFollowUp);
            DefaultRule(obj, h, kind);
        } else {
            ThrowOn(obj, h);
        }
        break;
    case KindHomingShot:
        h.value = WrapSub(h.value, DamageOf(kind, h));
        DefaultRule(obj, h, kind);
        break;
    case KindHeroineShot:
        DefaultRule(obj, h, kind);
        break;
    case KindPartnerJab:
        // Launched enemies are ignored. A special enemy takes 40 and ends the jab after one hit. A
        // normal enemy is launched, and the jab stays to strike others.
        if (h.state >= HostileLaunched) break;
        if (special) {
            h.value = WrapSub(h.value, DamageOf(kind, h));
            Wither(h);
            EndObject(obj);
            h.freeze = 8;
        } else {
            Launch(h, obj);
        }
        SpawnHitSpark(h);
        PlaySoundEffect(SeHit, DX_PLAYTYPE_BACK);
        break;
    case KindPartnerBolt:
        // A launched enemy is struck again only on frames where its timer % 8 is 7. Setting
        // obj.freeze = 2 pauses the bolt, since MoveByKind rewinds its timer while freeze lasts.
        if (h.state >= HostileLaunched && h.timer % 8 < 7) break;
        if (special) {
            h.counter = 6;
            h.value = WrapSub(h.value, DamageOf(kind, h));
            Wither(h);
            h.freeze = 8;
        } else {
            Launch(h, obj);
        }
        AddTraining(1);
        RaiseShake(16);
        SpawnKillBurst(h, 1);
        SpawnHitSpark(h);
        PlaySoundEffect(SeHit, DX_PLAYTYPE_BACK);
        obj.freeze = 2;
        break;
    case KindPartnerField:
        // Newly launched enemies are spared for 8 frames, and bosses are not knocked away.
        if (h.state >= HostileLaunched && h.timer < 8) break;
        if (special) {
            h.value = WrapSub(h.value, DamageOf(kind, h));
            obj.freeze = 8;
            Wither(h);
            h.freeze = boss ? 2 : 6;
        } else {
            h.value = 5;
            h.state = HostileLaunched;
            h.timer = 0;
        }
        AddTraining(1);
        if (!boss) KnockAway(h, obj);
        RaiseShake(6);
        SpawnHitSpark(h);
        PlaySoundEffect(SeHit, DX_PLAYTYPE_BACK);
        break;
    case KindPartnerRam:
        if (h.state >= HostileLaunched && h.timer % 8 < 7) break;
        RaiseShake(16);
        SpawnHitSpark(h);
        SpawnKillBurst(h, 1);
        if (special) {
            EndObject(obj);  // the ram ends first, so its own slot can take the blast
            MakeBlast();
            h.value = WrapSub(h.value, DamageOf(kind, h));
            Wither(h);
            h.freeze = 8;
            EndRide();
        } else {
            Launch(h, obj);
        }
        AddTraining(1);
        SpawnHitSpark(h);
        PlaySoundEffect(SeHit, DX_PLAYTYPE_BACK);
        obj.freeze = 4;
        Heroine.freeze = 4;
        // Holds LaunchDash's timeline for four frames.
        Partner.value = 4;
        break;
    case KindPartnerBlast:
        // The blast's first hit, on a hostile here or on a site, gives an 8-frame HitStop and a
        // larger shake once.
        if (h.state >= HostileLaunched && h.timer < 8) break;
        RaiseShake(28);
        if (special) {
            h.counter = 2;
            h.value = WrapSub(h.value, DamageOf(kind, h));
            Wither(h);
            h.freeze = 8;
        } else {
            h.value = 5;
            h.state = HostileLaunched;
            h.timer = 0;
            KnockAway(h, obj);
        }
        if (obj.param == 0) {
            HitStop = 8;
            obj.param = 1;
            RaiseShake(36);
        }
        AddTraining(2);
        SpawnHitSpark(h);
        PlaySoundEffect(SeHit, DX_PLAYTYPE_BACK);
        break;
    default:
        break;
    }
}

bool Skipped(const ObjectRecord& h) {
    // Skips empty slots, roaming shots, unstrikable hostiles and those with a running counter.
    // Also skips launched special enemies, a boss in phase 1 or earlier, and anything out of hit
    // points.
    if (h.state == 0 || h.kind == HostileKindRoamingShot || h.value == Unstrikable || h.counter > 0) return true;
    if (IsSpecial(h) && h.state >= HostileLaunched) return true;
    if (IsBoss(h) && BossPhase <= 1) return true;
    return h.value <= 0;
}

void StrikeHostiles(ObjectRecord& obj, uint8_t kind) {
    for (ObjectRecord& h : HostilePool) {
        if (Skipped(h) || !CanStrike(kind, obj, h)) continue;
        if (!InRadius(h.x, h.y, obj.x, obj.y, StrikeRadius(kind, h))) continue;
        if (h.kind == HostileKindAimedShot) {  // vanishes at any touch
            h.state = 0;
        } else if (h.kind == HostileKindHomingShot) {  // removed with a burst
            h.state = 0;
            SpawnEffect(h.x, h.y, EffectBurst, 32, static_cast<uint8_t>(GetRand(255)), 0);
            RaiseShake(8);
        } else {
            // Every strike takes one hit point before the kind's rule runs.
            h.value = WrapSub(h.value, 1);
            StrikeRule(obj, kind, h);
        }
        // Shots and the follower stop after the first hostile they reach, even a cancelled enemy
        // shot. The partner's kinds strike every hostile in range.
        if (kind == KindHeroineShot || kind == KindThrowFollower || kind == KindHomingShot) return;
    }
}

void StrikeSites(ObjectRecord& obj, uint8_t kind) {
    struct SiteStrike {
        int32_t radius, level, countdown, shake;
    };
    static const SiteStrike Table[4] = {{128, 200, 6, 12}, {188, 20, 6, 6}, {32, 1500, 8, 10}, {96, 1000, 24, 28}};
    // Indexed from the bolt: bolt, field, ram and blast. For example, the ram reaches 32 px and
    // strikes with level 1500 and countdown 8.
    const SiteStrike& s = Table[kind - KindPartnerBolt];
    for (SiteRecord& site : SiteTable) {
        // Only sites in states 1 to 3 that are not counting down and are below level 2000 are
        // struck.
        if (site.state < 1 || site.state > 3 || site.countdown != 0 || site.level >= 2000) continue;
        if (!InRadius(site.x, site.y, obj.x, obj.y, s.radius)) continue;
        RaiseShake(static_cast<int8_t>(s.shake));
        if (kind == KindPartnerBolt || kind == KindPartnerRam) obj.freeze = 4;
        if (kind == KindPartnerField) obj.freeze = 1;
        if (kind == KindPartnerBlast && obj.param == 0) {
            HitStop = 8;
            obj.param = 1;
            RaiseShake(36);
        }
        StrikeSite(site, s.level, static_cast<uint8_t>(s.countdown));
    }
}

// The nearest live hostile below 999,999 squared pixels, the first on a tie; none otherwise.
int32_t NearestHostile(const ObjectRecord& obj) {
    // The d >= 0 test passes over a negative distance.
    int32_t best = NoHostileSlot;
    int32_t bestDistance = 999999;
    for (int i = 0; i < HostilePoolSize; ++i) {
        const ObjectRecord& h = HostilePool[i];
        if (h.state == 0) continue;
        const int32_t d = DistanceSquared(obj.x, obj.y, h.x, h.y);
        if (d >= 0 && d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

struct MapBox {
    int32_t w, h;
};
void DamageChips(const ObjectRecord& obj, uint8_t kind) {
    static const MapBox Boxes[10][2] = {{},
                                        {{14, 14}},
                                        {},
                                        {{14, 14}},
                                        {{14, 14}},
                                        {{14, 14}},
                                        {{180, 138}, {138, 180}},
                                        {{250, 198}, {198, 250}},
                                        {{108, 88}},
                                        {{148, 106}, {106, 148}}};
    // Kinds 1 to 9, except the grab field, test up to two map boxes; a second box with width 0 is
    // skipped. The field tests 250x198 and 198x250, a cross shape. Kinds from the bolt on use mode
    // 6, and the rest use mode 5.
    if (kind < 1 || kind > 9 || kind == KindGrabField) return;
    const int32_t mode = kind >= KindPartnerBolt ? 6 : 5;
    for (const MapBox& box : Boxes[kind])
        if (box.w > 0) MapHitTest(TruncToI32(obj.x), TruncToI32(obj.y), box.w, box.h, 0, mode);
}

// Motion and life by kind; true when the object ended or its update stops here.
enum class Step { Go, Ended, Skip };

Step MoveByKind(ObjectRecord& obj, uint8_t kind) {
    switch (kind) {
    case KindHeroineShot:
        // A param 1 shot flies straight and ends after frame 48. Other shots fall 0.5 px a frame
        // faster each frame and have no time limit here.
        if (obj.param == 1) {
            obj.x = obj.x + obj.vx;
            obj.y = obj.y + obj.vy;
            if (obj.timer > 48) return Step::Ended;
        } else {
            obj.vy = Single(static_cast<double>(obj.vy) + 0.5);
            obj.x = obj.x + obj.vx;
            obj.y = obj.y + obj.vy;
        }
        return Step::Go;
    case KindGrabField: {
        const ObjectRecord& owner = Owner(obj);
        obj.x = static_cast<float>(owner.x + (28 - 56 * owner.facing));
        obj.y = Single(static_cast<double>(owner.y) - 16);
        // A closing grab field (state 2) ends after 8 frames. When its owner leaves the catch
        // action it starts closing and returns Skip, so it strikes nothing that frame.
        if (obj.state == 2) return obj.timer > 8 ? Step::Ended : Step::Go;
        if (obj.timer % 8 == 0) SpawnGrabSparkle(obj);
        if (!(owner.state == HeroineActing && owner.kind == ActionCatch)) {
            obj.state = 2;
            obj.timer = 0;
            return Step::Skip;
        }
        return Step::Go;
    }
    case KindThrowFollower: {
        const ObjectRecord* t = HostileAt(obj.value);
        // The follower rides the thrown enemy and ends as soon as that enemy stops being thrown.
        if (t == nullptr || t->state != HostileThrown) return Step::Ended;
        obj.x = t->x;
        obj.y = t->y;
        return Step::Go;
    }
    case KindHomingShot: {
        // The target is chosen at frame 4 and chosen again whenever it is gone. The speed gains
        // 0.02 each frame.
        if (obj.timer == 4) obj.value = NearestHostile(obj);
        if (obj.timer > 4) {
            obj.speed = Single(static_cast<double>(obj.speed) + 0.02);
            const ObjectRecord* t = HostileAt(obj.value);
            if (t == nullptr || t->state == 0) obj.value = NearestHostile(obj);
        }
        if (const ObjectRecord* t = HostileAt(obj.value))
            SteerTowardWeighted(&obj, t, 4, 72, static_cast<int16_t>(12 - obj.timer / 16), 2, 32);
        SetVelocity(obj, obj.speed);
        obj.x = obj.x + obj.vx;
        obj.y = obj.y + obj.vy;
        return obj.timer > 72 ? Step::Ended : Step::Go;
    }
    case KindPartnerJab: {
        const ObjectRecord& owner = Owner(obj);
        obj.x = static_cast<float>(owner.x + (8 - 16 * owner.facing));
        obj.y = owner.y;
        return obj.timer > 36 ? Step::Ended : Step::Go;
    }
    case KindPartnerBolt:
        if (obj.freeze > 0) {
            --obj.freeze;
            obj.timer = WrapSub(obj.timer, 1);
            return Step::Go;
        }
        // After frame 32 the bolt speeds up by 10 percent a frame.
        if (obj.timer > 32) obj.vx = MulConst(obj.vx, 1.1);
        if (obj.timer % 4 == 1) {
            RaiseShake(6);
            SpawnBoltTrail(obj);
        }
        obj.x = obj.x + obj.vx;
        obj.y = obj.y + obj.vy;
        return obj.timer > 180 ? Step::Ended : Step::Go;
    case KindPartnerField:
        if (obj.freeze > 0) --obj.freeze;
        if (obj.timer % 20 == 19) PlaySoundEffect(SeOshot2b, DX_PLAYTYPE_BACK);
        return obj.timer > 480 ? Step::Ended : Step::Go;
    case KindPartnerRam:
        if (obj.freeze > 0) {
            --obj.freeze;
            obj.timer = WrapSub(obj.timer, 1);
            return Step::Go;
        }
        obj.x = Owner(obj).x;
        obj.y = Single(static_cast<double>(Owner(obj).y) - 4);
        // The ram ends after 44 frames, or when the heroine leaves the acting states. It ends
        // itself and makes the blast here, and the loop then skips EndObject for it.
        if (obj.timer > 44 || Heroine.state < HeroineActing) {
            EndObject(obj);
            MakeBlast();
            return Step::Ended;
        }
        return Step::Go;
    case KindPartnerBlast:
        // The blast strikes on timers 0 to 8, nine frames in all.
        return obj.timer > 8 ? Step::Ended : Step::Go;
    default:
        return Step::Go;
    }
}

}  // namespace

ObjectRecord* FirstFreePlayerSide() {
    for (ObjectRecord& r : PlayerSidePool)
        if (r.state == 0) return &r;
    return nullptr;
}

// Valid only for records inside PlayerSidePool.
int32_t PlayerSideSlot(const ObjectRecord* r) { return static_cast<int32_t>(r - PlayerSidePool); }

void AddTraining(int32_t k) {
    int32_t points = Partner.counter + k;
    // UnlockMiracle is called on every add that reaches the cap.
    if (points >= TrainingCap) {
        points = TrainingCap;
        UnlockMiracle(MiracleFullTraining);
    }
    Partner.counter = static_cast<int16_t>(points);
}

namespace {

// Angles are in 256 steps, with one column for each facing.
struct AimCase {
    int32_t specialAngle[2];  // 10n + this, by facing
    int32_t angle[2];         // outside the special state
    int32_t homing[2];        // 60n + this
    float speed;
};
enum AimName { AimUp, AimUpSide, AimDown, AimDownSide, AimLevel };
constexpr AimCase AimCases[5] = {
    {{50, 58}, {60, 68}, {30, 38}, 10.5f},
    {{22, 86}, {40, 88}, {2, 66}, 11.0f},
    {{186, 178}, {196, 188}, {166, 158}, 9.0f},
    {{214, 150}, {232, 152}, {194, 130}, 9.0f},
    {{246, 118}, {16, 112}, {226, 98}, 9.0f},
};

bool HeldOn(const int32_t* counters, int row) { return counters[row] > 0; }

// Which of the five aims the actor's held directions give; turns the actor when asked.
AimName ChooseAim(ObjectRecord& actor, bool turn) {
    const int row = actor.index <= 1 ? actor.index : 0;
    const bool up = HeldOn(HoldUp, row), down = HeldOn(HoldDown, row);
    const bool left = HeldOn(HoldLeft, row), right = HeldOn(HoldRight, row);
    const bool side = left || right;
    // Turning is suppressed while the attack hold counter is nonzero.
    turn = turn && HoldAttack[row] == 0;
    AimName aim = AimLevel;
    // Up beats down. Down aims only while airborne and not hovering, and held sideways input makes
    // the aim diagonal.
    if (up)
        aim = side ? AimUpSide : AimUp;
    else if (down && actor.flag == 1 && HoverState != 1)
        aim = side ? AimDownSide : AimDown;
    if (!turn) return aim;
    // A diagonal aim faces right only if right is held. A level aim turns only toward a held side.
    if (aim == AimUpSide || aim == AimDownSide) {
        actor.facing = right ? 0 : 1;
    } else if (aim == AimLevel) {
        if (right) actor.facing = 0;
        if (left) actor.facing = 1;
    }
    return aim;
}

void PlaceAtAim(ObjectRecord& obj, const ObjectRecord& actor, AimName aim) {
    const int32_t f = actor.facing;
    // The offsets are mirrored by facing. The level aim sits 16 px ahead and 4 px up, becoming -16
    // when facing 1.
    int32_t dx = 16 - 32 * f, dy = -4;
    switch (aim) {
    case AimUp: dx = 2 - 4 * f; dy = -18; break;
    case AimUpSide:
        if (actor.flag != 0 && HoverState != 1) {
            dx = 18 - 36 * f;
            dy = -4;
        } else {
            dx = 24 - 48 * f;
            dy = -8;
        }
        break;
    case AimDown: dx = 6 - 12 * f; dy = 12; break;
    case AimDownSide: dx = 6 - 12 * f; dy = 10; break;
    case AimLevel: break;
    }
    obj.x = actor.x + static_cast<float>(dx);
    obj.y = actor.y + static_cast<float>(dy);
}

}  // namespace

void SpawnHeroineShot(ObjectRecord* obj, ObjectRecord* actor, int32_t kind, int32_t n) {
    if (obj == nullptr || actor == nullptr) return;
    switch (kind) {
    case KindHeroineShot: {
        obj->state = 1;
        obj->kind = KindHeroineShot;
        obj->timer = 0;
        const bool special = SpecialTimer > 0;
        const AimName aim = ChooseAim(*actor, true);
        const AimCase& c = AimCases[aim];
        const int f = actor->facing != 0 ? 1 : 0;
        // In the special state, shot n is spread 10 steps from the next one. Otherwise a random -6
        // to +5 is added.
        int32_t angle = special ? 10 * n + c.specialAngle[f] : c.angle[f];
        if (!special) angle += GetRand(11) - 6;
        float speed = c.speed;
        if (special) {
            obj->param = 1;
            speed = 12.0f;
            // Special shots fly straight at 12 px a frame, with their angle wobbling with
            // SpecialTimer and n.
            const uint8_t wobble = static_cast<uint8_t>(85 * n + 8 * SpecialTimer);
            angle += TruncToI32(SinTable[Dir(wobble)] / 64);
        } else {
            obj->param = 0;
        }
        obj->angle = static_cast<uint8_t>(angle);
        PlaceAtAim(*obj, *actor, aim);
        obj->index = actor->index;
        SetVelocity(*obj, speed);
        HeroineShotCount = WrapAdd(HeroineShotCount, 1);
        PlaySoundEffect(SeDoll, DX_PLAYTYPE_BACK);
        break;
    }
    case KindGrabField:
        obj->state = 1;
        obj->kind = KindGrabField;
        obj->timer = 0;
        obj->angle = 0;
        obj->param = 0;
        obj->vx = 0;
        obj->vy = 0;
        obj->x = actor->x + static_cast<float>(28 - 56 * actor->facing);
        obj->y = Single(static_cast<double>(actor->y) - 16);
        obj->index = actor->index;
        PlaySoundMem(SoundEffectHandles[SeDoll], DX_PLAYTYPE_BACK, 1);
        break;
    case KindThrowFollower: {
        obj->state = 1;
        obj->kind = KindThrowFollower;
        obj->timer = 0;
        obj->angle = 0;
        obj->vx = 0;
        obj->vy = 0;
        obj->x = actor->x;
        obj->y = actor->y;
        // Here actor is the thrown hostile; its index becomes the slot the follower rides.
        obj->value = actor->index < HostilePoolSize ? actor->index : NoHostileSlot;
        // Owned by whoever's grab field carried the thrown enemy.
        obj->index = actor->param < PlayerSidePoolSize ? PlayerSidePool[actor->param].index : 0;
        break;
    }
    case KindHomingShot: {
        obj->state = 1;
        obj->kind = KindHomingShot;
        obj->timer = 0;
        const AimName aim = ChooseAim(*actor, false);
        const int f = actor->facing != 0 ? 1 : 0;
        PlaceAtAim(*obj, *actor, aim);
        obj->speed = 12.0f;
        const int32_t spread = GetRand(16);
        // Shot n is turned 60n steps, plus the aim's base angle and -8 to +8.
        obj->angle = static_cast<uint8_t>(60 * n + AimCases[aim].homing[f] + spread - 8);
        // Stays NoHostileSlot until MoveByKind picks a target at frame 4.
        obj->value = NoHostileSlot;
        obj->index = actor->index;
        SetVelocity(*obj, obj->speed);
        PlaySoundEffect(SeDoll, DX_PLAYTYPE_BACK);
        break;
    }
    default:
        break;
    }
}

void UpdatePlayerSideObjects() {
    for (ObjectRecord& obj : PlayerSidePool) {
        if (obj.state == 0) continue;
        // A record in state 2 first waits three frames, doing nothing but counting its timer.
        if (obj.state == 2 && obj.timer < 3) {
            obj.timer = WrapAdd(obj.timer, 1);
            continue;
        }
        for (int i = 7; i > 0; --i) {
            obj.trailX[i] = obj.trailX[i - 1];
            obj.trailY[i] = obj.trailY[i - 1];
        }
        // The pre-move position becomes the trail head, and the wall test below uses it as the
        // previous position.
        obj.trailX[0] = StoreTrail(obj.x);
        obj.trailY[0] = StoreTrail(obj.y);

        // The slot's kind for the whole update: a ram that ends may hand its slot to its blast.
        const uint8_t kind = obj.kind;
        SlotEnded = false;
        const Step step = MoveByKind(obj, kind);
        if (step == Step::Skip) continue;
        if (step == Step::Ended) {
            if (kind != KindPartnerRam) EndObject(obj);
            continue;
        }
        // Strikes only in state 1. SlotEnded then tells whether that strike ended this slot.
        if (obj.state == 1) StrikeHostiles(obj, kind);
        if (SlotEnded) continue;
        if (kind >= KindPartnerBolt && kind <= KindPartnerBlast) StrikeSites(obj, kind);
        DamageChips(obj, kind);
        if (kind == KindHeroineShot || kind == KindThrowFollower || kind == KindHomingShot) {
            if (MoveWithMapCollision(&obj.x, &obj.y, obj.trailX[0], obj.trailY[0], 14, 14, 0) > 0) {
                EndObject(obj);
                SpawnWallSpark(obj);
                continue;
            }
        }
        const int64_t right = (static_cast<int64_t>(MapSizeX()) + 2) * 32;
        const int64_t bottom = (static_cast<int64_t>(MapSizeY()) + 2) * 32;
        // Objects end 32 px beyond the map's top and left edges, and two tiles of 32 px beyond its
        // width and height. For example, a 10-tile-wide map ends objects once x + 14 >= 384.
        if (obj.x - 14 < -32 || obj.x + 14 >= right || obj.y - 14 < -32 || obj.y - 14 >= bottom) {
            EndObject(obj);
            continue;
        }
        obj.timer = WrapAdd(obj.timer, 1);
    }
}
