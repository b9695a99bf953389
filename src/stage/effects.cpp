/*
 * Spawns and advances the stage's short-lived effects in EffectPool and the background particles
 * in AmbientPool. Spawners claim free records (state 0) by scanning in slot order; the
 * multi-record spawners share one scan cursor, so each piece lands in a later slot than the one
 * before. StartEffect writes the common fields and each spawner adds the fields its kind reads.
 * UpdateEffects runs once a frame: it adds the periodic background particle, moves and counts down
 * ambient records, then applies each effect's kind rule before its move and count-down. Spawners
 * call GetRand in a fixed order and skip their draws when the pool is full, so the random sequence
 * depends on pool occupancy.
 */
#include "stage/effects.h"

#include "frame/frame_state.h"
#include "frame/trig_random.h"
#include "stage/actor_states.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"

namespace {

// The next free effect record from `from` on, for spawners that make several in one pass.
ObjectRecord* NextFreeEffect(int& from) {
    // Resumes at `from` and post-increments past the slot it returns, so the next call starts
    // after it. When no slot is free, `from` is left at EffectPoolSize and every later call with
    // it returns null at once.
    for (; from < EffectPoolSize; ++from)
        if (EffectPool[from].state == 0) return &EffectPool[from++];
    // Null when the pool is full; callers return at once and make no further random draws.
    return nullptr;
}

// Always scans from slot 0, so single-record spawners reuse the lowest freed slot.
ObjectRecord* FirstFreeEffect() {
    int slot = 0;
    return NextFreeEffect(slot);
}

// First free ambient record in pool order, or null when all are live.
ObjectRecord* FirstFreeAmbient() {
    for (ObjectRecord& p : AmbientPool)
        if (p.state == 0) return &p;
    return nullptr;
}

// The fields every effect gets; a spawner then writes its own.
void StartEffect(ObjectRecord& e, uint8_t kind, int32_t life, float x, float y) {
    // Fields not written here, such as speed, value, param, facing, index and freeze, keep
    // whatever the slot's last effect left in them.
    e.state = 1;
    e.kind = kind;
    e.timer = life;
    e.x = x;
    e.y = y;
    e.vx = 0;
    e.vy = 0;
    e.angle = 0;
}

// A float plus or times a constant written as a double, the result rounded once.
float AddConst(float x, double c) { return Single(static_cast<double>(x) + c); }

// Velocity of `speed` along a table angle.
float AlongX(uint8_t angle, float speed) { return CosTable[Dir(angle)] / 256 * speed; }
// With speed 0 both components are 0, whatever the angle.
float AlongY(uint8_t angle, float speed) { return SinTable[Dir(angle)] / 256 * speed; }

// The one-record spawners that only place an effect at r with a random angle.
template <typename Record>
void SpawnSpunAt(const Record& r, uint8_t kind, int32_t life) {
    // A full pool returns before the angle draw, so no random number is used.
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    StartEffect(*e, kind, life, r.x, r.y);
    e->angle = static_cast<uint8_t>(GetRand(255));
}

// The site's sheet for its smoke and motes: the stronger the site, the later sheet.
uint16_t SiteSheet(const SiteRecord& site, int32_t strong, uint16_t level2000, uint16_t level1000,
                   uint16_t otherwise) {
    // With strong 0 the site always gets `otherwise`. A site at level 1500 with strong 1 fails the
    // first test and passes the second, so it gets level1000.
    if (strong != 0 && site.level >= 2000) return level2000;
    if (strong != 0 && site.level >= 1000) return level1000;
    return otherwise;
}

// Two sparks rising around a point, k = 0, 1 half a turn apart.
void SpawnRisingSparks(float x, float y, int32_t phase, float vy, int32_t value) {
    // One cursor for both sparks, so the second takes a later free slot than the first.
    int slot = 0;
    for (int k = 0; k < 2; ++k) {
        ObjectRecord* e = NextFreeEffect(slot);
        if (!e) return;
        // The phase steps 6 angle units per count and k adds half a turn. Phase 10 gives d = 60
        // and 188, so the two sparks sit on opposite sides of x.
        const uint8_t d = static_cast<uint8_t>(WrapAdd(WrapMul(6, phase), 128 * k));
        StartEffect(*e, EffectRisingSpark, 42, x + SinTable[Dir(d)] / 256 * 56, y);
        e->vy = vy;
        e->angle = d;
        e->value = value;
    }
}

}  // namespace

// No random draw; vx and vy are fixed at spawn from angle and speed, and kind rules may change
// them later.
void SpawnEffect(float x, float y, uint8_t kind, int32_t life, uint8_t angle, float speed) {
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    StartEffect(*e, kind, life, x, y);
    e->angle = angle;
    e->speed = speed;
    e->vx = AlongX(angle, speed);
    e->vy = AlongY(angle, speed);
}

void SpawnHitSpark(const ObjectRecord& r) { SpawnSpunAt(r, EffectHitSpark, 8); }
void SpawnWallSpark(const ObjectRecord& r) { SpawnSpunAt(r, EffectWallSpark, 6); }
void SpawnBoltTrail(const ObjectRecord& r) { SpawnSpunAt(r, EffectBoltTrail, 12); }
void SpawnGrabSparkle(const ObjectRecord& r) { SpawnSpunAt(r, EffectGrabSparkle, 16); }

// The flash and the glow share one cursor. GetRand is called in the order 43, 1, 255, then 255 for
// the glow, which is skipped if no second slot is free.
void SpawnBoltLaunch(const ObjectRecord& r) {
    int slot = 0;
    ObjectRecord* e = NextFreeEffect(slot);
    if (!e) return;
    StartEffect(*e, EffectLaunchFlash, 16, r.x, r.y);
    GetRand(43);  // drawn and not kept; replays depend on the draw
    e->facing = GetRand(1) != 0;
    e->angle = static_cast<uint8_t>(GetRand(255));
    e->param = r.param;
    e = NextFreeEffect(slot);
    if (!e) return;
    // The glow's param copies the bolt's param; ApplyEffectRule reads it as the glow's slot in
    // PlayerSidePool and frees the glow when that slot is out of range or empty.
    StartEffect(*e, EffectBoltGlow, 600, r.x, r.y);
    e->angle = static_cast<uint8_t>(GetRand(255));
    e->param = r.param;
}

// Mode 1 makes a 16-frame small burst and mode 2 a 36-frame smoke. Any other mode makes the smoke
// plus a kill flash in a later slot.
void SpawnKillBurst(const ObjectRecord& r, int32_t mode) {
    int slot = 0;
    ObjectRecord* e = NextFreeEffect(slot);
    if (!e) return;
    if (mode == 1)
        StartEffect(*e, EffectSmallBurst, 16, r.x, r.y);
    else
        StartEffect(*e, EffectKillSmoke, 36, r.x, r.y);
    GetRand(43);  // drawn and not kept
    e->facing = GetRand(1) != 0;
    e->angle = static_cast<uint8_t>(GetRand(255));
    e->value = GetRand(8);
    // Modes 1 and 2 stop here, so their flash draw is never made.
    if (mode == 1 || mode == 2) return;
    e = NextFreeEffect(slot);
    if (!e) return;
    StartEffect(*e, EffectKillFlash, 16, r.x, r.y);
    e->angle = static_cast<uint8_t>(GetRand(255));
}

void SpawnChipDebris(int32_t column, int32_t row) {
    // The chip is read before any piece is spawned.
    const int chip = MapChip(column, row);
    const int32_t left = WrapMul(column, ChipPixels), top = WrapMul(row, ChipPixels);
    int slot = 0;
    // Pieces 0 and 1 move right and 2 and 3 move left. Their offsets from the chip's corner are
    // (24,24), (24,16), (16,24) and (16,16).
    for (int i = 0; i < 4; ++i) {
        ObjectRecord* e = NextFreeEffect(slot);
        if (!e) return;
        // The position is 0,0 at this point and is written after the velocity draws, which keeps
        // the order of random draws.
        StartEffect(*e, EffectChipPiece, 48, 0, 0);
        const float side = i < 2 ? 1 : -1;
        // Horizontal speed is 0.5 + 0.05·r before the side is applied; r = 4 gives 0.7.
        e->vx = Single(0.5 + Single(0.05 * GetRand(16))) * side;
        // Upward start of -4 - 0.2·r; r = 5 gives -5. The chip-piece rule adds 0.4 to vy each
        // frame.
        e->vy = Single(-4 - Single(0.2 * GetRand(16)));
        e->x = static_cast<float>(WrapSub(WrapAdd(left, 24), 8 * (i / 2)));
        e->y = static_cast<float>(WrapSub(WrapAdd(top, 24), 8 * (i % 2)));
        e->facing = GetRand(1) != 0;
        e->value = chip;
    }
    ObjectRecord* e = NextFreeEffect(slot);
    if (!e) return;
    // The dust sits at the chip's centre offset (16,16) and is skipped if the four pieces filled
    // the pool.
    StartEffect(*e, EffectChipDust, 16, static_cast<float>(WrapAdd(left, 16)), static_cast<float>(WrapAdd(top, 16)));
    e->angle = static_cast<uint8_t>(GetRand(255));
}

void SpawnSiteHitBurst(const SiteRecord& site) {
    int slot = 0;
    for (int i = 0; i < 4; ++i) {
        ObjectRecord* e = NextFreeEffect(slot);
        if (!e) return;
        StartEffect(*e, EffectSiteHitSpark, 32, site.x, site.y);
        // Each spark gets its own quarter-turn base (0, 64, 128, 192) plus a random spread.
        const uint8_t d = static_cast<uint8_t>(64 * i + GetRand(43));
        e->vx = CosTable[Dir(d)] / 256 * Single(8 + Single(0.2 * GetRand(16)));
        // The extra +1.0 biases every spark's vy downward.
        e->vy = AddConst(SinTable[Dir(d)] / 256 * Single(8 + Single(0.2 * GetRand(16))), 1.0);
        e->index = site.index;
        e->facing = GetRand(1) != 0;
        e->angle = static_cast<uint8_t>(GetRand(255));
        e->value = GetRand(8);
        // A draw only where a level test lets the chain reach it.
        if (site.level >= 2000 && GetRand(1) == 1)
            e->freeze = 88;
        else if (site.level >= 1000 && GetRand(1) == 1)
            e->freeze = 87;
        else
            e->freeze = 61;
    }
    ObjectRecord* e = NextFreeEffect(slot);
    if (!e) return;
    StartEffect(*e, EffectSiteHitFlash, 16, site.x, site.y);
    e->angle = static_cast<uint8_t>(GetRand(255));
}

void SpawnFootPuff(const ObjectRecord& r, uint8_t a) {
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    // 30 below the record's y; no random draw.
    StartEffect(*e, EffectFootPuff, 16, r.x, r.y + 30);
    e->angle = a;
}

void SpawnThrowFlash(const ObjectRecord& r, uint8_t a) {
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    // Facing 0 puts the flash 28 to the right, facing 1 puts it 28 to the left.
    StartEffect(*e, EffectLaunchFlash, 16, r.x + 28 - static_cast<float>(56 * r.facing), r.y - 16);
    // Angles wrap in uint8: a = 100 gives a drawn angle of 36 and a velocity along 228, which is
    // opposite a.
    e->angle = static_cast<uint8_t>(a + 192);
    e->vx = AlongX(static_cast<uint8_t>(a + 128), 3);
    e->vy = AlongY(static_cast<uint8_t>(a + 128), 3);
}

void SpawnDashTrail(const ObjectRecord& r, uint8_t a) {
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    // Same angle and velocity rule as the throw flash, but drawn at the record's own position.
    StartEffect(*e, EffectDashTrail, 16, r.x, r.y);
    e->angle = static_cast<uint8_t>(a + 192);
    e->vx = AlongX(static_cast<uint8_t>(a + 128), 3);
    e->vy = AlongY(static_cast<uint8_t>(a + 128), 3);
}

void SpawnTakingSparks(const SiteRecord& site) {
    // Phased by SceneFrame, so the spark pair turns as frames pass. The value is 0 for a site in
    // state 3 and 1 otherwise.
    SpawnRisingSparks(site.x, site.y - 108, SceneFrame, 2.5, site.state == 3 ? 0 : 1);
}

void SpawnFusionSparks(const ObjectRecord& r) {
    // Variant 0: a stale value would pick a cell past the sheet.
    SpawnRisingSparks(r.x, r.y - 128, r.timer, 2.8, 0);
}

void SpawnOrderIcon(const ObjectRecord& r) {
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    StartEffect(*e, EffectOrderIcon, 48, r.x, r.y - 50);
    e->vy = -8.0f;
    // Partner group 2 gives param 0; the subtraction wraps in uint8.
    e->param = static_cast<uint8_t>(Partner.group - 2);
}

// StartEffect is not used here, so position and velocity come straight from draws. The draw order
// is angle, vy, vx, dx, dy, value, with no further draws.
void SpawnSiteSmoke(const SiteRecord& site, int32_t strong) {
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    e->state = 1;
    e->kind = EffectSiteSmoke;
    e->timer = 32;
    e->angle = static_cast<uint8_t>(GetRand(255));
    e->vy = Single(-2 - Single(0.2 * GetRand(8)));
    e->vx = Single(Single(0.1 * GetRand(8)) - 0.4);
    const int32_t dx = GetRand(20);
    // The smoke starts within 20 of site.x - 10 and within 4 of site.y + 18.
    e->x = dx + site.x - 10;
    const int32_t dy = GetRand(4);
    e->y = dy + site.y + 18;
    e->value = GetRand(8);
    e->index = site.index;
    // A strong site scales the drift by 1.5 horizontally and 1.25 vertically, after the draws.
    if (strong != 0) {
        e->vx = MulConst(e->vx, 1.5);
        e->vy = MulConst(e->vy, 1.25);
    }
    e->freeze = SiteSheet(site, strong, 88, 87, 61);
}

void SpawnSiteMote(const SiteRecord& site, int32_t strong) {
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    e->state = 1;
    e->kind = EffectSiteMote;
    e->timer = 32;
    // The subtraction wraps in uint8, so a draw of 5 gives angle 249 (that is, -7).
    e->angle = static_cast<uint8_t>(GetRand(24) - 12);
    e->vy = Single(Single(0.2 * GetRand(8)) - 1);
    e->vx = Single(Single(0.2 * GetRand(12)) - 1.2);
    const int32_t dx = GetRand(12);
    e->x = dx + site.x - 6;
    const int32_t dy = GetRand(4);
    e->y = dy + site.y + 18;
    e->value = GetRand(20);
    e->index = site.index;
    if (strong != 0) {
        e->vx = MulConst(e->vx, 1.5);
        e->vy = MulConst(e->vy, 1.25);
    }
    e->freeze = SiteSheet(site, strong, 90, 89, 64);
}

void SpawnScreenTint(int32_t life) {
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    // Starts at the camera; the screen-tint rule keeps it there each frame.
    StartEffect(*e, EffectScreenTint, life, CameraX, CameraY);
}

void SpawnCompletionCue(const ObjectRecord& r) {
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    // The cue is drawn 48 left of and 16 below the object.
    StartEffect(*e, EffectCompletionCue, 48, r.x - 48, r.y + 16);
    e->angle = static_cast<uint8_t>(GetRand(255));
}

// The same placement and single draw as the object overload, taken from the site.
void SpawnCompletionCue(const SiteRecord& site) {
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    StartEffect(*e, EffectCompletionCue, 48, site.x - 48, site.y + 16);
    e->angle = static_cast<uint8_t>(GetRand(255));
}

void SpawnSiteGlow(const SiteRecord& site) {
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    StartEffect(*e, EffectSiteGlow, 48, site.x, site.y);
    e->angle = static_cast<uint8_t>(GetRand(255));
    // Variant 1 only for a site in state 6.
    e->value = site.state == 6 ? 1 : 0;
}

void SpawnFusionGlow(const ObjectRecord& r) {
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    StartEffect(*e, EffectSiteGlow, 48, r.x, r.y);
    e->angle = static_cast<uint8_t>(GetRand(255));
    // Both glow spawners draw one angle.
    e->value = 0;  // the site glow's plain variant
}

void SpawnTrackingCue(const ObjectRecord& r, int32_t flag) {
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    // Flag 1 makes a 420-frame gathering cue, which its rule frees early. Any other flag makes a
    // 128-frame dying cue.
    if (flag == 1)
        StartEffect(*e, EffectGatherCue, 420, r.x, r.y + 8);
    else
        StartEffect(*e, EffectDyingCue, 128, r.x, r.y + 8);
    e->angle = static_cast<uint8_t>(GetRand(255));
    e->speed = Single(1.0 + Single(0.01 * GetRand(16)));
    // The dying-cue rule uses value as the hostile's slot in HostilePool; the gathering cue does
    // not read it.
    e->value = r.index;
}

void SpawnNumberPopup(float x, float y, int32_t value, int32_t style) {
    ObjectRecord* e = FirstFreeEffect();
    if (!e) return;
    // Style 1 gives EffectBonusPopup and style 2 gives EffectCountPopup. A style of 0 or below
    // gives EffectScorePopup.
    const uint8_t kind = style >= 1 ? static_cast<uint8_t>(WrapAdd(EffectBonusPopup - 1, style)) : static_cast<uint8_t>(EffectScorePopup);
    StartEffect(*e, kind, 48, x, y - 16);
    // The popup rises at -3 and is slowed by 0.85 each frame: -3, -2.55, about -2.17.
    e->vy = -3.0f;
    e->value = value;
}

void SpawnAmbientParticle(int32_t cell, int32_t n) {
    ObjectRecord* p = FirstFreeAmbient();
    if (!p) return;
    p->angle = static_cast<uint8_t>(GetRand(255));
    p->vx = CosTable[Dir(p->angle)] / 256 * Single(0.5 + Single(0.01 * GetRand(32)));
    p->vy = SinTable[Dir(p->angle)] / 256 * Single(0.5 + Single(0.01 * GetRand(32)));
    // cell / 2 picks the 960-wide column and cell % 2 picks the 480-high row; cell 3 lands in x
    // 960.., y 480...
    p->x = static_cast<float>(WrapAdd(GetRand(960), WrapMul(cell / 2, 960)));
    p->y = static_cast<float>(WrapAdd(GetRand(480), WrapMul(cell % 2, 480)));
    p->kind = 0;
    // n = 0 gives 600 frames and each step of n takes 32 off; freeze keeps that starting life.
    p->timer = WrapSub(600, WrapMul(32, n));
    p->value = WrapAdd(64, GetRand(128));
    p->freeze = static_cast<int16_t>(p->timer);
    // State is set last, after every field is written.
    p->state = 1;
}

void SpawnTitleParticle(int32_t cell, int32_t n) {
    ObjectRecord* p = FirstFreeAmbient();
    if (!p) return;
    // Wraps in uint8: a draw of 0 gives angle 200.
    p->angle = static_cast<uint8_t>(GetRand(42) - 56);
    p->vx = CosTable[Dir(p->angle)] / 256 * Single(0.5 + Single(0.01 * GetRand(32)));
    p->vy = SinTable[Dir(p->angle)] / 256 * Single(0.5 + Single(0.01 * GetRand(32)));
    // Starts up to 120 left of the cell's 320-wide column.
    p->x = static_cast<float>(WrapAdd(WrapSub(GetRand(240), 120), WrapMul(cell / 2, 320)));
    p->y = static_cast<float>(WrapAdd(GetRand(480), WrapMul(cell % 2, 160)));
    p->kind = 1;
    p->timer = WrapSub(600, WrapMul(32, n));
    p->value = WrapAdd(24, GetRand(64));
    p->freeze = static_cast<int16_t>(p->timer);
    p->state = 1;
}

namespace {

// A site's level rings or word end once its site is at full level again, unless it is the
// one turned glow (angle other than 0). A slot outside the table is no site.
bool SiteGlowEnds(const ObjectRecord& e) {
    // A glow's speed holds its site's slot, truncated to an integer.
    const int32_t slot = TruncToI32(e.speed);
    if (slot < 0 || slot >= SiteTableSize) return false;
    return SiteTable[slot].level >= 2000 && e.angle == 0;
}

// The rule of an effect's kind, before its move. Some rules free the record; the move
// and the count-down still run for it this frame.
void ApplyEffectRule(ObjectRecord& e) {
    switch (e.kind) {
    case EffectKillSmoke:
        // Smoke keeps 85% of its speed each frame.
        e.vx = MulConst(e.vx, 0.85);
        e.vy = MulConst(e.vy, 0.85);
        break;
    case EffectScorePopup:
    case EffectOrderIcon:
    case EffectBonusPopup:
    case EffectCountPopup:
        e.vy = MulConst(e.vy, 0.85);
        break;
    case EffectSiteMote: {
        // The drift is chosen by a random draw each frame.
        if (GetRand(3) < 3) e.vy = AddConst(e.vy, -0.01);
        const int32_t drift = GetRand(2) - 1;
        e.vx = AddConst(e.vx, Single(drift * 0.02));
        break;
    }
    case EffectScreenTint:
        e.x = CameraX;
        e.y = CameraY;
        break;
    case EffectDyingCue:
        // The dying hostile it marks; a slot outside the pool is never live.
        if (e.value < 0 || e.value >= HostilePoolSize) {
            e.state = 0;
            break;
        }
        e.x = HostilePool[e.value].x;
        e.y = HostilePool[e.value].y + 8;
        if (HostilePool[e.value].state == 0) e.state = 0;
        break;
    case EffectFootPuff:
        // A hovering heroine leaves a chain of puffs.
        if (HoverState > 0 && e.timer == 8) SpawnFootPuff(Heroine, 0);
        break;
    case EffectBoltGlow:
        // The bolt it rides; slot 255 lies past the pool and is never live.
        if (e.param >= PlayerSidePoolSize) {
            e.state = 0;
            break;
        }
        e.x = PlayerSidePool[e.param].x;
        e.y = PlayerSidePool[e.param].y;
        if (PlayerSidePool[e.param].state == 0) e.state = 0;
        break;
    case EffectSiteHitSpark:
        if (GetRand(3) < 3) e.vy = AddConst(e.vy, -0.01);
        e.vx = MulConst(e.vx, 0.95);
        break;
    case EffectGatherSpark:
        // Gather sparks end together once the partner's timer passes 820.
        if (Partner.timer > 820) e.state = 0;
        break;
    case EffectLevelShade:
        if (SiteGlowEnds(e)) e.state = 0;
        e.vx = 0;
        e.vy = 0;
        break;
    case EffectLevelWord:
        if (SiteGlowEnds(e)) e.state = 0;
        // The word rises at a steady -8 while timer is 63 or more, then slows by 10% a frame.
        if (e.timer >= 63) {
            e.vx = 0;
            e.vy = -8.0f;
        } else {
            e.vy = MulConst(e.vy, 0.9);
        }
        break;
    case EffectCompletionBurst: {
        // The turning sense is kept in the tenths of speed.
        const uint8_t turn = static_cast<uint8_t>(e.timer / 8 + 1);
        // A speed of 0.5 gives 5 tenths, which is odd, so the burst turns with rising angle.
        if (TruncToI32(e.speed * 10) % 2 != 0)
            e.angle = static_cast<uint8_t>(e.angle + turn);
        else
            e.angle = static_cast<uint8_t>(e.angle - turn);
        e.vx = MulConst(e.vx, 0.92);
        e.vy = MulConst(e.vy, 0.92);
        break;
    }
    case EffectGatherCue:
        // The cue ends when the heroine's fusion has run more than 16 frames, or when the
        // partner's failed gathering drops below 108.
        if ((Heroine.state == HeroineActing && Heroine.kind == ActionFusion && Heroine.timer > 16) ||
            (Partner.state == PartnerActing && Partner.kind == PartnerFailedGathering && Partner.timer < 108))
            e.state = 0;
        break;
    case EffectChipPiece:
        e.vy = AddConst(e.vy, 0.4);
        e.vx = MulConst(e.vx, 0.99);
        e.angle = static_cast<uint8_t>(e.facing == 0 ? e.angle + 4 : e.angle - 4);
        break;
    case EffectPartnerReady:
        e.x = Partner.x;
        e.y = Partner.y - 10;
        break;
    case EffectCharge:
        // Without a boss the effect keeps its last position.
        if (const ObjectRecord* boss = BossRecord()) {
            e.x = boss->x;
            e.y = boss->y - 10;
        }
        break;
    default:
        break;
    }
}

}  // namespace

void UpdateEffects() {
    if (SceneId == SceneTitle) {
        // Every 32 frames, with the cell cycling 0..3: frame 31 gives cell 0 and frame 63 gives
        // cell 1.
        if (SceneFrame % 32 == 31) SpawnTitleParticle(SceneFrame / 32 % 4, 0);
    } else if (SceneFrame % 64 == 63) {
        // The stage adds one every 64 frames over the same four cells.
        SpawnAmbientParticle(SceneFrame / 64 % 4, 0);
    }

    for (ObjectRecord& p : AmbientPool) {
        if (p.state == 0) continue;
        p.x += p.vx;
        p.y += p.vy;
        // A life of 0 or less (never given) ends at once rather than after 2^32 frames.
        p.timer = WrapSub(p.timer, 1);
        if (p.timer <= 0) p.state = 0;
    }

    // By index: a puff spawned further on in this pass moves this frame too.
    for (int i = 0; i < EffectPoolSize; ++i) {
        ObjectRecord& e = EffectPool[i];
        if (e.state == 0) continue;
        // The rule may replace vx and vy before the move, so the move uses this frame's values.
        ApplyEffectRule(e);
        e.x += e.vx;
        e.y += e.vy;
        e.timer = WrapSub(e.timer, 1);
        if (e.timer <= 0) e.state = 0;
    }
}

void StartFlash(int8_t remaining, int8_t length) {
    // Stores both values for the flash's drawing; nothing here counts them down.
    FlashRemaining = remaining;
    FlashLength = length;
}

void RaiseShake(int8_t n) {
    if (ShakeCounter < n) ShakeCounter = n;
}
