// The per-scene resource set: sprite sheets (SheetHandles), background, rule images,
// music and sound effects, released and reloaded together by LoadGameResources.
#pragma once

#include "frame/resource_table.h"

constexpr int SheetSlotCount = 128;
constexpr int SheetFrameCount = 256;

extern int SheetHandles[SheetSlotCount][SheetFrameCount];
extern int BackgroundGraph;
extern int BlendHandles[8];
extern int BgmHandle;           // intro once, then the loop
extern int SecondBgmHandle;     // single tracks played once
extern int SoundEffectHandles[SoundEffectCount];
extern int IllustrationGraph;   // the records screen's illustration; released by every load

// The handles back to their start values, as before any load; the kit's own handles are
// not released (that is the kit's start or end).
void ClearResourceHandles();
// Releases and reloads the whole set for the current SceneId and StageNumber. Every caller
// passes 1.
void LoadGameResources(int flag);
