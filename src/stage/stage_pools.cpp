/*
 * Defines every record pool as static arrays, zero at start, and one memset clear per family.
 * Since state 0 marks a free slot, a clear frees every slot as well as zeroing its fields, padding
 * included. Nothing here keeps counts, so callers choose which families to clear and when.
 */
#include "stage/stage_pools.h"

#include <cstring>

// The heroine and the partner, in that order; the Heroine and Partner references bind to these two
// slots.
ObjectRecord Actors[2];
ObjectRecord HostilePool[HostilePoolSize];
ObjectRecord PlayerSidePool[PlayerSidePoolSize];
ObjectRecord EffectPool[EffectPoolSize];
ObjectRecord AmbientPool[AmbientPoolSize];
ObjectRecord ItemPool[ItemPoolSize];
ObjectRecord EmoteSlots[EmoteSlotCount];
SiteRecord SiteTable[SiteTableSize];
RadarBlip RadarBlips[RadarBlipCount];

void ClearActors() { std::memset(Actors, 0, sizeof Actors); }
void ClearHostilePool() { std::memset(HostilePool, 0, sizeof HostilePool); }
void ClearPlayerSidePool() { std::memset(PlayerSidePool, 0, sizeof PlayerSidePool); }
void ClearEffectPool() { std::memset(EffectPool, 0, sizeof EffectPool); }
void ClearAmbientPool() { std::memset(AmbientPool, 0, sizeof AmbientPool); }
void ClearItemPool() { std::memset(ItemPool, 0, sizeof ItemPool); }
void ClearEmoteSlots() { std::memset(EmoteSlots, 0, sizeof EmoteSlots); }
void ClearSiteTable() { std::memset(SiteTable, 0, sizeof SiteTable); }
void ClearRadarBlips() { std::memset(RadarBlips, 0, sizeof RadarBlips); }
