// The sites and the laps: the behaviour of SiteTable's records (owned in stage_pools)
// and of Lap / LapFrame (owned in stage_globals): sites made from the map's groups lap by
// lap, their spawning cadence, alert and taking, the purifying wave and its score, the
// level releases, the gates opened lap by lap, the clear after lap 7, and their drawing.
#pragma once

#include <cstdint>

#include "stage/stage_pools.h"

enum SiteStateValue {
    SiteFree = 0,
    SiteIdle = 1,
    SiteAlert = 2,
    SiteBeingTaken = 3,
    SiteTaken = 4,
    SiteGone = 5,
    SiteAntiPurified = 6
};

constexpr int32_t SiteAlertDistanceSquared = 214 * 214;  // an idle site turns alert within this
constexpr int32_t SiteCalmDistanceSquared = 235 * 235;   // an alert one goes idle beyond this
constexpr int32_t SiteWaveFrames = 96;                   // a taken site's purifying wave
constexpr int32_t SiteWaveGrowth = 28;                   // pixels of radius per wave frame
constexpr int32_t SiteWaveGainCap = 10000;

// Once per updated stage frame, after the player-side objects: creates the lap's sites,
// ends the lap (or clears the stage after lap 7), then runs every live site.
void UpdateSites();
// The first free record becomes an idle site of this kind for group `group` of the lap;
// with the table full nothing happens.
void CreateSite(uint8_t enemyKind, uint8_t group);
// A random point of the group (one draw, also for a group without points): the site's
// position and its enemies' territory.
void PlaceSiteAtMapPoint(SiteRecord* site, uint8_t group);
// Destroys the site's enemies (not its spirits) strictly within `radius` and scores each.
void DefeatSiteGroup(SiteRecord* site, int32_t radius);
// Whether an alert site that may be taken lies within `radius` of obj. Unless testOnly,
// also binds it: obj's group := the site's slot, the site's taker := obj's index.
bool FindSiteNear(ObjectRecord* obj, uint8_t radius, uint8_t testOnly);
// Opens the gate the stage and lap call for (chips 64..66 become 208..210).
void OpenLapGates();

// Sites in states 1 to 4 (idle, alert, being taken, taken): the live ones.
int32_t LiveSiteCount();
// Whether an idle site issues an enemy this frame: live sites n, its level, spawnTimer t
// before its increment, and its live enemies L.
bool SiteCadenceSpawns(int32_t liveSites, int16_t level, int32_t t, int32_t liveEnemies);
// The score of one enemy destroyed by the wave: trunc(f^2 q (L 1.5)) + 50, f^2 exact,
// the rest in single precision, at most 10,000.
int32_t SiteWaveGain(int32_t faith, uint8_t liveEnemies);

// The site in slot `slot`, or none when the slot is out of the table.
SiteRecord* SiteAt(int32_t slot);
// Site-side steps of the heroine's taking.
void BeginSiteTaking(SiteRecord& site);      // found by the take: being taken, timer 0
void AbandonSiteTaking(SiteRecord& site);    // back to idle, when it was being taken
// One frame's wear of the resistance; true once it is 0. A resistance already at 0 stays
// 0 (a finished take is never undone by a wrap to 255).
bool WearSiteResistance(SiteRecord& site);
// The take's completion, site side: the site taken (its wave starts, its live count kept),
// a grade allowed, the score raised by SiteTakingGain (at least 1, at most the score cap)
// and the taker's faith by SiteTakingFaith. Returns the gain for the caller's pop-up; the
// cues and OpenLapGates that follow are the caller's.
int32_t CompleteSiteTaking(SiteRecord& site, ObjectRecord& taker);
// trunc(f^2 1e-6 ((L + 1) 100)): f^2 exact (51,200^2 passes 2^31), the rest single precision.
int32_t SiteTakingGain(int32_t faith, uint8_t liveEnemies);
// The faith after a take: + 150 - trunc(-2.5 L), at most 9,999.
int32_t SiteTakingFaith(int32_t faith, uint8_t liveEnemies);

// A strike of the partner's attacks: the level rises by `gain`, the countdown starts, the
// burst and its sound; crossing 1000 or reaching 2000 releases 48 launched enemies and
// the level stops at that tier.
void StrikeSite(SiteRecord& site, int32_t gain, uint8_t countdown);

// The sites' layer of the stage picture, shifted down by the shake offset sh.
void DrawSites(int32_t sh);
