// The stage's records and every fixed pool of them: actors, hostiles, player-side
// objects, effects, ambient particles, items, emote slots, sites and radar blips,
// with one Clear function per family (the stage start and test fixtures use them).
#pragma once

#include <cstddef>
#include <cstdint>

// One record for everything that moves. Layout is fixed at 80 bytes.
struct ObjectRecord {
    uint8_t kind;
    float x, y, vx, vy;   // world pixels, y grows downward
    int16_t trailX[8];    // whole-pixel positions of the last frames, newest first
    int16_t trailY[8];
    float speed;
    int16_t counter;
    int32_t timer;
    int32_t value;
    uint8_t param;
    uint8_t state;        // 0 = slot free
    uint8_t angle;        // 256 steps per turn
    uint8_t image;
    uint8_t group;        // owning site, 255 = none
    uint8_t spawnMode;
    int16_t freeze;
    uint16_t index;
    uint8_t facing;       // 0 right, 1 left
    uint8_t flag;
};
static_assert(sizeof(ObjectRecord) == 80);
static_assert(offsetof(ObjectRecord, x) == 4);
static_assert(offsetof(ObjectRecord, vy) == 16);
static_assert(offsetof(ObjectRecord, trailX) == 20);
static_assert(offsetof(ObjectRecord, trailY) == 36);
static_assert(offsetof(ObjectRecord, speed) == 52);
static_assert(offsetof(ObjectRecord, counter) == 56);
static_assert(offsetof(ObjectRecord, timer) == 60);
static_assert(offsetof(ObjectRecord, value) == 64);
static_assert(offsetof(ObjectRecord, param) == 68);
static_assert(offsetof(ObjectRecord, state) == 69);
static_assert(offsetof(ObjectRecord, angle) == 70);
static_assert(offsetof(ObjectRecord, image) == 71);
static_assert(offsetof(ObjectRecord, group) == 72);
static_assert(offsetof(ObjectRecord, spawnMode) == 73);
static_assert(offsetof(ObjectRecord, freeze) == 74);
static_assert(offsetof(ObjectRecord, index) == 76);
static_assert(offsetof(ObjectRecord, facing) == 78);
static_assert(offsetof(ObjectRecord, flag) == 79);

// A site (base) made from a map point. Layout is fixed at 52 bytes.
struct SiteRecord {
    uint8_t enemyKind;
    float x, y;
    int32_t areaX, areaY, areaRx, areaRy;  // the territory of its enemies
    uint16_t index;                        // its own slot in SiteTable
    uint8_t resistance;
    uint8_t state;  // 0 free, 1 idle, 2 alert, 3 being taken, 4 taken, 5 gone, 6 anti-purified
    int32_t timer;
    int32_t spawnTimer;
    uint8_t taker;
    uint8_t liveEnemies;
    uint8_t spawnCount;
    uint8_t spiritsLeft;
    uint8_t spiritInterval;
    int16_t level;
    uint8_t countdown;
    uint8_t areaKind;  // 0 circle, 1 box, 2 ring
};
static_assert(sizeof(SiteRecord) == 52);
static_assert(offsetof(SiteRecord, x) == 4);
static_assert(offsetof(SiteRecord, areaX) == 12);
static_assert(offsetof(SiteRecord, areaRy) == 24);
static_assert(offsetof(SiteRecord, index) == 28);
static_assert(offsetof(SiteRecord, resistance) == 30);
static_assert(offsetof(SiteRecord, state) == 31);
static_assert(offsetof(SiteRecord, timer) == 32);
static_assert(offsetof(SiteRecord, spawnTimer) == 36);
static_assert(offsetof(SiteRecord, taker) == 40);
static_assert(offsetof(SiteRecord, spiritInterval) == 44);
static_assert(offsetof(SiteRecord, level) == 46);
static_assert(offsetof(SiteRecord, countdown) == 48);
static_assert(offsetof(SiteRecord, areaKind) == 49);

// One entry of the radar list. kind 0 ends the list.
struct RadarBlip {
    uint8_t kind;  // 0 end, 1 actor, 2 hostile, 3 site, 4 item, 5 the boss
    int32_t x, y;  // world position, truncated toward zero
};

constexpr int HostilePoolSize = 512;
constexpr int PlayerSidePoolSize = 255;
constexpr int EffectPoolSize = 2048;
constexpr int AmbientPoolSize = 64;
constexpr int ItemPoolSize = 16;
constexpr int EmoteSlotCount = 3;
constexpr int SiteTableSize = 80;
constexpr int RadarBlipCount = 550;

// The heroine and the partner, adjacent; an actor's index (0 or 1) is its row of the
// held-frame counters.
extern ObjectRecord Actors[2];
inline constexpr ObjectRecord& Heroine = Actors[0];
inline constexpr ObjectRecord& Partner = Actors[1];

extern ObjectRecord HostilePool[HostilePoolSize];
extern ObjectRecord PlayerSidePool[PlayerSidePoolSize];
extern ObjectRecord EffectPool[EffectPoolSize];
extern ObjectRecord AmbientPool[AmbientPoolSize];  // the title screen uses it too
extern ObjectRecord ItemPool[ItemPoolSize];
// Not scanned: slot 0 the heroine's, 1 the partner's, 2 one hostile's (the boss).
extern ObjectRecord EmoteSlots[EmoteSlotCount];
extern SiteRecord SiteTable[SiteTableSize];
extern RadarBlip RadarBlips[RadarBlipCount];

// Every field of every record 0.
void ClearActors();
void ClearHostilePool();
void ClearPlayerSidePool();
void ClearEffectPool();
void ClearAmbientPool();
void ClearItemPool();
void ClearEmoteSlots();
void ClearSiteTable();
void ClearRadarBlips();
