/*
 * Runs the stage's sites and laps once per frame. UpdateSites creates one site per map group at
 * fixed lap frames through CreateSite and PlaceSiteAtMapPoint. After frame 65 it counts the live
 * sites, either ending the lap and opening its gates or starting the stage clear, and then steps
 * every live site through UpdateSite. A site moves from idle to alert by the heroine's distance.
 * FindSiteNear and BeginSiteTaking make it being taken, and CompleteSiteTaking makes it taken,
 * after which a 96-frame wave (DefeatSiteGroup) scores the site's enemies before it is gone.
 * StrikeSite raises a site's level, and the level steers both its spawn cadence and its smoke.
 */
#include "stage/sites.h"

#include <algorithm>
#include <cstdio>

#include "frame/data_files.h"
#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/miracles.h"
#include "frame/resource_table.h"
#include "frame/resources.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "stage/actor_states.h"
#include "stage/effects.h"
#include "stage/hostiles.h"
#include "stage/items.h"
#include "stage/message_window.h"
#include "stage/run_record.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"

namespace {

// Group g comes up at lap frame 64 + 24g, so groups 0, 1 and 2 appear at frames 64, 88 and 112.
constexpr int32_t FirstSiteLapFrame = 64;   // the lap's first group comes up here
constexpr int32_t GroupLapFrames = 24;      // and each next one this much later
// Counting starts only after frame 65, once the group-0 site exists; counting earlier would find
// no live site and end the lap at once.
constexpr int32_t LapEndLapFrame = 65;      // laps end only after this frame
constexpr int32_t LapLineLapFrame = 72;     // the lap's mission line, with one live site
constexpr int32_t LastLap = 7;
// Within each cadence period, only the first 120 values of spawnTimer can spawn.
constexpr int32_t SpawnWindow = 120;
constexpr int32_t CarrierItemValue = 1500;
constexpr int16_t LevelFirstTier = 1000;
constexpr int16_t LevelTopTier = 2000;
// Number of SpawnFromSite(10) calls made when a strike crosses a tier.
constexpr int32_t ReleaseSpawns = 48;
constexpr int32_t TakeFaithCap = 9999;

// States 1 to 4 count as live; free (0), gone (5) and anti-purified (6) records are skipped.
bool IsLive(const SiteRecord& s) { return s.state >= SiteIdle && s.state <= SiteTaken; }

// Hostile objects of this site alive now, as 8 bits.
uint8_t CountSiteEnemies(const SiteRecord& site) {
    uint8_t n = 0;
    for (const ObjectRecord& h : HostilePool)
        if (h.state != 0 && h.group == site.index) ++n;
    return n;
}

void IssueByCadence(SiteRecord& site, int32_t liveSites) {
    if (SiteCadenceSpawns(liveSites, site.level, site.spawnTimer, site.liveEnemies)) SpawnFromSite(0, &site);
}

// Setting ClearCountdown to 1 stops UpdateSites from creating sites or counting laps, so this runs
// only once per clear.
void StartStageClear() {
    ClearCountdown = 1;
    StopSoundMem(BgmHandle);
    char path[64];
    std::snprintf(path, sizeof path, RESOURCE_MUSIC_SINGLE_PATH, static_cast<int>(MusicStageClear));
    SecondBgmHandle = LoadSoundMem(path, 3, -1);
    ChangeVolumeSoundMem(VolumeOfLevel(SettingsBlock.BgmLevel), SecondBgmHandle);
    PlaySoundMem(SecondBgmHandle, DX_PLAYTYPE_BACK, 1);
    PlaySoundEffect(SeFue, DX_PLAYTYPE_BACK);
    // One unlock per stage, offset by StageNumber.
    UnlockMiracle(MiracleStageClear + StageNumber);
    if (CurrentRunRecord.avgFaith < 500) UnlockMiracle(MiracleLowAverageFaith);
    if (Partner.counter <= 0) UnlockMiracle(MiracleUntrainedPartner);
    if (HeroineWasHit == 0) UnlockMiracle(MiracleNeverHit);
}

// Smoke rises every fourth frame and motes drift every eighth; higher levels add more.
void EmitSiteSmoke(const SiteRecord& site) {
    // Smoke falls on timer values 1, 5, 9 and so on; the first tier adds a second puff on 1, 9, 17
    // and so on, and the top tier adds the shade on those same frames.
    if (site.timer % 4 == 1) {
        SpawnSiteSmoke(site, 0);
        if (site.level >= LevelFirstTier && site.timer % 8 == 1) {
            SpawnSiteSmoke(site, 1);
            if (site.level >= LevelTopTier) SpawnEffect(site.x, site.y, EffectSiteShade, 24, 0, 0);
        }
    }
    if (site.timer % 8 == 3) {
        SpawnSiteMote(site, 0);
        if (site.level >= LevelFirstTier && site.timer % 16 == 3) SpawnSiteMote(site, 1);
    }
}

// A taken site no longer recounts its enemies, so the wave's scores use the count frozen at the
// take.
void UpdateSite(SiteRecord& site, int32_t liveSites) {
    if (site.state != SiteTaken) site.liveEnemies = CountSiteEnemies(site);
    // The lap's mission line fires at lap frame 72 when one site remains; liveSites is 0 at lap
    // frames 65 and below, so it cannot fire earlier. On lap 6 the site also spawns a kind-1
    // enemy.
    if (liveSites == 1 && LapFrame == LapLineLapFrame) {
        if (Lap == 6) SpawnFromSite(1, &site);
        TriggerMessage(0, Lap);
    }
    switch (site.state) {
    case SiteIdle:
        // While an event pauses play, an idle site neither turns alert nor spawns, and its
        // spawnTimer stands still.
        if (MessageState.EventPause != 0) break;
        // Alert begins within 214 but ends only beyond 235, so a heroine standing near the edge
        // does not flip the state every frame.
        if (DistanceSquared(site.x, site.y, Heroine.x, Heroine.y) <= SiteAlertDistanceSquared) {
            site.state = SiteAlert;
            site.timer = 0;
        } else {
            IssueByCadence(site, liveSites);
            // spawnTimer advances only in idle frames, so an alert site's cadence pauses where it
            // stood.
            site.spawnTimer = WrapAdd(site.spawnTimer, 1);
        }
        break;
    case SiteAlert:
        if (DistanceSquared(site.x, site.y, Heroine.x, Heroine.y) > SiteCalmDistanceSquared) {
            site.state = SiteIdle;
            site.timer = 0;
        }
        break;
    case SiteBeingTaken: {
        // A taker outside the actors is no taker at all.
        const ObjectRecord* taker = site.taker < 2 ? &Actors[site.taker] : nullptr;
        // A taker that is no longer in a taking action drops the site back to idle and restarts
        // its timer.
        if (taker == nullptr || taker->state != HeroineActing || taker->kind < ActionTaking) {
            site.state = SiteIdle;
            site.timer = 0;
        }
        break;
    }
    case SiteTaken:
        // Sound cues at wave frames 55, 63 and 71.
        if (site.timer == 55 || site.timer == 63 || site.timer == 71) PlaySoundEffect(SeBunsha, DX_PLAYTYPE_BACK);
        // The wave's radius grows by 28 pixels per frame: timer 10 gives 280, and the last frame,
        // 95, gives 2660.
        if (site.timer < SiteWaveFrames) DefeatSiteGroup(&site, site.timer * SiteWaveGrowth);
        // Reaching 96 makes the site gone, so IsLive drops it and the lap count can reach 0.
        if (site.timer == SiteWaveFrames) site.state = SiteGone;
        break;
    default:
        break;
    }
    // Only idle, alert and being-taken sites smoke.
    if (site.state < SiteTaken) EmitSiteSmoke(site);
    site.timer = WrapAdd(site.timer, 1);
    // The countdown set by StrikeSite runs down one per frame and stops at 0.
    if (site.countdown > 0) --site.countdown;
}

// One gate of a stage: gate g opens on lap `lap`, and a lastSite gate needs exactly one untaken
// site.
struct LapGate {
    int8_t lap;      // -1: no such gate on this stage
    bool lastSite;   // only with exactly one untaken site left
};

// Rows are indexed by StageNumber 0 to 7, columns by gate index g, which is added to
// ChipGateClosed and ChipGateOpen.
const LapGate LapGates[8][3] = {
    {{4, false}, {7, true}, {-1, false}},  // A
    {{3, false}, {6, false}, {7, true}},   // B
    {{3, false}, {5, false}, {7, true}},   // C
    {{2, false}, {5, false}, {7, true}},   // D
    {{2, false}, {4, false}, {7, true}},   // E
    {{2, false}, {4, false}, {7, true}},   // F
    {{7, true}, {-1, false}, {-1, false}}, // G
    {{2, false}, {5, false}, {7, true}},   // H
};

}  // namespace

int32_t LiveSiteCount() {
    int32_t n = 0;
    for (const SiteRecord& s : SiteTable) n += IsLive(s);
    return n;
}

// Example with one site at the first tier: period 240, most 192, nearCap 144, cap 192 and
// slowEvery 12. With t=252 and L=150, 252 % 240 = 12 falls in the window, L is at least 144 but
// below 192, and 252 % 12 = 0, so it spawns.
bool SiteCadenceSpawns(int32_t liveSites, int16_t level, int32_t t, int32_t liveEnemies) {
    int32_t period = 1000, nearCap = 42, cap = 64, slowEvery = 16;
    if (liveSites == 1) {
        // One site left works harder, more so at higher levels.
        int32_t most = 128;
        period = 400;
        if (level >= LevelTopTier) {
            period = 320;
            most = 255;
        } else if (level >= LevelFirstTier) {
            period = 240;
            most = 192;
        }
        // nearCap is three quarters of the cap: 128 gives 96, 192 gives 144 and 255 gives 191.
        nearCap = most * 3 / 4;
        cap = most;
        slowEvery = 12;
    } else if (liveSites == 2) {
        period = 600;
        slowEvery = 12;
    }
    // Outside the window, nothing spawns whatever the enemy count.
    if (t % period >= SpawnWindow) return false;
    if (liveEnemies < nearCap) return t % 8 == 0;
    if (liveEnemies < cap) return t % slowEvery == 0;
    return false;
}

// With no live enemies the weight is 0, so each kill scores exactly 50. The sum is capped in 64
// bits, so adding the 50 cannot overflow.
int32_t SiteWaveGain(int32_t faith, uint8_t liveEnemies) {
    // f^2 passes 2^31 at faith 46,341 (kills in the special state lift it past the cap),
    // so it is formed in 64 bits before it becomes a float.
    const int64_t square = static_cast<int64_t>(faith) * faith;
    const float q = static_cast<float>(1.0 / 3000000.0);
    const float weight = Single(liveEnemies * 1.5);
    const float gain = static_cast<float>(square) * q * weight;
    const int64_t whole = static_cast<int64_t>(TruncToI32(gain)) + 50;
    return static_cast<int32_t>(std::min<int64_t>(whole, SiteWaveGainCap));
}

void UpdateSites() {
    // The map editor's scene runs no lap or site logic.
    if (SceneId == SceneMapEditor) return;
    int32_t liveSites = 0;
    // During the clear, no sites are made and no laps end, but the remaining live sites are still
    // updated, with liveSites 0.
    if (ClearCountdown == 0) {
        const int groups = MapLapGroupCount(Lap);
        for (int g = 0; g < groups; ++g)
            if (LapFrame == FirstSiteLapFrame + GroupLapFrames * g)
                CreateSite(static_cast<uint8_t>(MapGroupEnemyKind(Lap, g)), static_cast<uint8_t>(g));
        if (LapFrame > LapEndLapFrame) {
            liveSites = LiveSiteCount();
            if (liveSites == 0) {
                if (Lap < LastLap) {
                    // LapFrame is reset here and becomes 1 at the end of this call, so the new
                    // lap's first group comes up 63 frames later.
                    LapFrame = 0;
                    Lap += 1;
                    // Lap has already been advanced, so the gates are those of the new lap; with
                    // no untaken sites at this point, only entries without lastSite can match.
                    OpenLapGates();
                } else if (BossPhase <= 0) {
                    // A ritual can empty the last lap while the boss lives: the clear waits for it.
                    StartStageClear();
                }
            }
        }
    }
    for (SiteRecord& site : SiteTable)
        if (IsLive(site)) UpdateSite(site, liveSites);
    LapFrame = WrapAdd(LapFrame, 1);
}

// Example: faith 3000 on lap 2 gives k=3, interval 27 and spirits 13; since 13 < 32 the interval
// becomes 32. The interval leaves 32 only when k + Lap reaches 24, and then it is at least 16.
void CreateSite(uint8_t enemyKind, uint8_t group) {
    // Every 32nd spawn is a spirit; a faith raised far past the rewards' cap wraps the
    // interval round, as the 8-bit counters always did.
    const auto k = static_cast<uint8_t>(Heroine.value / 1000);
    auto interval = static_cast<uint8_t>(32 - k - Lap);
    if (interval < 16) interval = 16;
    const auto spirits = static_cast<uint8_t>(k + Lap + 8);
    if (spirits < 32) interval = 32;

    // The first free slot in table order is taken; with every slot in use the call does nothing.
    int slot = 0;
    while (slot < SiteTableSize && SiteTable[slot].state != SiteFree) ++slot;
    if (slot == SiteTableSize) return;
    SiteRecord& site = SiteTable[slot];
    site.spiritInterval = interval;
    site.spiritsLeft = spirits;
    site.enemyKind = enemyKind;
    site.state = SiteIdle;
    site.resistance = 100;
    site.index = static_cast<uint16_t>(slot);
    site.taker = 0;
    // The timer starts at 16, so the first puff of smoke appears when it reaches 17 (17 % 4 = 1).
    site.timer = 16;
    site.spawnTimer = 0;
    site.liveEnemies = 0;
    site.spawnCount = 0;
    // With OptionA set, sites start at the top tier.
    site.level = ProgressBlock.OptionA == 1 ? LevelTopTier : 0;
    // A default 180 by 180 area stays in place if placement bails out.
    site.areaRx = 180;
    site.areaRy = 180;
    site.areaKind = 0;
    PlaceSiteAtMapPoint(&site, group);
}

void PlaceSiteAtMapPoint(SiteRecord* site, uint8_t group) {
    // A group without points draws GetRand(-1) = 0 and takes its place 0 as it is.
    const int32_t place = GetRand(MapSitePointCount(Lap, group) - 1);
    // Out-of-range indices leave the site's position and area as they were.
    if (Lap >= MapLaps || group >= MapGroups || place < 0 || place >= MapPlaces) return;
    const MapSitePoint& point = StageMap.SitePoints[Lap][group][place];
    // The point is shifted by +16 in x and -16 in y, with wrapping arithmetic.
    site->x = static_cast<float>(WrapAdd(point.x, 16));
    site->y = static_cast<float>(WrapSub(point.y, 16));
    site->areaKind = static_cast<uint8_t>(MapAreaKind(point));
    site->areaX = point.areaX;
    site->areaY = point.areaY;
    site->areaRx = point.areaRx;
    site->areaRy = point.areaRy;
}

void DefeatSiteGroup(SiteRecord* site, int32_t radius) {
    // A taker index of 2 or more counts as no taker, and faith 0 scores each kill 50.
    const ObjectRecord* taker = site->taker < 2 ? &Actors[site->taker] : nullptr;
    const int32_t faith = taker != nullptr ? taker->value : 0;
    for (ObjectRecord& h : HostilePool) {
        // Records that are dead, spirits or of another site's group are passed over.
        if (h.state == 0 || h.kind == HostileKindSpirit || h.group != site->index) continue;  // spirits are spared
        if (!InRadius(site->x, site->y, h.x, h.y, radius)) continue;
        h.state = 0;
        RaiseShake(8);
        SpawnHitSpark(h);
        SpawnKillBurst(h, 0);
        PlaySoundEffect(SeEdead, DX_PLAYTYPE_BACK);
        // A carrier (flag 1) drops an item worth 1500.
        if (h.flag == 1) SpawnItem(&h, 0, CarrierItemValue);
        // liveEnemies is frozen once the site is taken, so every kill in one call scores the same.
        const int32_t gain = SiteWaveGain(faith, site->liveEnemies);
        const int64_t score = static_cast<int64_t>(CurrentRunRecord.score) + gain;
        CurrentRunRecord.score = static_cast<int32_t>(std::min<int64_t>(score, RunScoreCap));
        SpawnNumberPopup(h.x, h.y, gain, 0);
    }
}

bool FindSiteNear(ObjectRecord* obj, uint8_t radius, uint8_t testOnly) {
    if (BossPhase > 0) return false;
    // Before the boss falls the last site of lap 7 stays; the marker's query still sees it.
    const int32_t m = testOnly + LiveSiteCount();
    if (BossPhase != -1 && m == 1 && Lap == LastLap) return false;
    // Example: radius 40 reaches 1600 in squared distance.
    const int32_t reach = static_cast<int32_t>(radius) * radius;
    for (int slot = 0; slot < SiteTableSize; ++slot) {
        SiteRecord& site = SiteTable[slot];
        if (site.state != SiteAlert) continue;
        if (DistanceSquared(site.x, site.y, obj->x, obj->y) > reach) continue;
        // The slot held by the roaming group, and any frame during the special timer, are
        // excluded.
        if (RoamingActive != 0 && slot == RoamingGroup) continue;
        if (SpecialTimer > 0) continue;
        if (testOnly == 0) {
            obj->group = static_cast<uint8_t>(slot);
            site.taker = static_cast<uint8_t>(obj->index);
        }
        // The first matching slot in table order wins.
        return true;
    }
    return false;
}

void OpenLapGates() {
    int32_t untaken = 0;
    // Untaken means idle, alert or being taken; taken sites do not count.
    for (const SiteRecord& s : SiteTable) untaken += s.state >= SiteIdle && s.state <= SiteBeingTaken;
    if (StageNumber < 0 || StageNumber >= 8) return;
    int gate = -1;
    // At most one gate opens per call, the first match in the row. Example: stage B (row 1) on lap
    // 6 opens gate 1, turning ChipGateClosed+1 chips into ChipGateOpen+1.
    for (int g = 0; g < 3 && gate < 0; ++g) {
        const LapGate& entry = LapGates[StageNumber][g];
        if (entry.lap == Lap && (!entry.lastSite || untaken == 1)) gate = g;
    }
    if (gate < 0) return;
    // Every chip of the map is scanned.
    const int32_t columns = MapSizeX(), rows = MapSizeY();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (MapChip(c, r) == ChipGateClosed + gate) SetMapChip(c, r, ChipGateOpen + gate);
}

SiteRecord* SiteAt(int32_t slot) { return slot >= 0 && slot < SiteTableSize ? &SiteTable[slot] : nullptr; }

void BeginSiteTaking(SiteRecord& site) {
    site.state = SiteBeingTaken;
    site.timer = 0;
}

void AbandonSiteTaking(SiteRecord& site) {
    if (site.state == SiteBeingTaken) site.state = SiteIdle;
}

// At 0 the resistance stays 0, so an 8-bit wrap cannot undo a finished take.
bool WearSiteResistance(SiteRecord& site) {
    if (site.resistance > 0) --site.resistance;
    return site.resistance == 0;
}

// Example: faith 50 gives 2500 × 1e-6 × 100 = 0.25 with L=0, which truncates to 0.
int32_t SiteTakingGain(int32_t faith, uint8_t liveEnemies) {
    const int64_t square = static_cast<int64_t>(faith) * faith;
    const float scaled = MulConst(static_cast<float>(square), 0.000001);
    return TruncToI32(scaled * static_cast<float>((liveEnemies + 1) * 100));
}

int32_t SiteTakingFaith(int32_t faith, uint8_t liveEnemies) {
    // Example: L=3 gives -7.5, which truncates to -7, so the bonus is 157.
    const int32_t bonus = 150 - TruncToI32(Single(-2.5 * liveEnemies));
    return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(faith) + bonus, TakeFaithCap));
}

int32_t CompleteSiteTaking(SiteRecord& site, ObjectRecord& taker) {
    site.state = SiteTaken;
    site.timer = 0;
    GradeAllowed = 1;
    const int32_t gain = SiteTakingGain(taker.value, site.liveEnemies);
    const int64_t score = static_cast<int64_t>(CurrentRunRecord.score) + gain;
    // Any result above the cap is clamped to it; a zero gain still raises the score by 1.
    if (score > RunScoreCap)
        CurrentRunRecord.score = RunScoreCap;
    else
        CurrentRunRecord.score = static_cast<int32_t>(gain == 0 ? score + 1 : score);
    // The faith is raised only after the gain is computed from the old faith.
    taker.value = SiteTakingFaith(taker.value, site.liveEnemies);
    return gain;
}

// Example: level 900 plus 150 crosses 1000, so it is clamped to 1000 and releases 48 enemies.
// Level 1500 plus 600 is clamped to 2000 and also turns the effects (angle 1). From 1000, a +100
// strike returns with no release. Any strike that leaves the level at 2000 or more releases, also
// at a site already at the top tier.
void StrikeSite(SiteRecord& site, int32_t gain, uint8_t countdown) {
    const int16_t before = site.level;
    site.level = static_cast<int16_t>(WrapAdd(site.level, gain));
    site.countdown = countdown;
    SpawnSiteHitBurst(site);
    PlaySoundEffect(SeHit, DX_PLAYTYPE_BACK);
    uint8_t effectAngle = 0;
    if (site.level >= LevelTopTier) {
        site.level = LevelTopTier;
        effectAngle = 1;
    } else if (site.level >= LevelFirstTier && before < LevelFirstTier) {
        site.level = LevelFirstTier;
    } else {
        return;
    }
    for (int i = 0; i < ReleaseSpawns; ++i) SpawnFromSite(10, &site);
    // The site's slot number rides along to both effects as a float.
    const auto slot = static_cast<float>(site.index);
    SpawnEffect(site.x, site.y - 10, EffectLevelShade, 24, effectAngle, slot);
    SpawnEffect(site.x, site.y - 10, EffectLevelWord, 64, effectAngle, slot);
}
