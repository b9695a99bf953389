/*
 * Defines the storage for every stage global the header declares, and ClearStageGlobals, which
 * puts each back to its start value. Static start values match the reset, so BossIndex is 9999
 * even before the first reset. The editor's two switches are defined here but the reset leaves
 * them alone.
 */
#include "stage/stage_globals.h"

uint8_t Lap;
int32_t LapFrame;
int32_t ClearCountdown;
int32_t BossPhase;
// 9999 is past HostilePoolSize, so BossRecord gives none until a boss is issued.
int32_t BossIndex = 9999;
uint8_t GradeAllowed;
uint8_t HeroineWasHit;
int32_t HoverState;
int32_t RidingPartner;
int32_t JumpHoldFrames;
int32_t RecoveryTimer;
int32_t SpecialTimer;
int32_t HeroineShotCount;
uint8_t RoamingActive;
uint8_t RoamingGroup;
int32_t SpawnsSinceCarrier;
float CameraX, CameraY;
float CameraTargetX, CameraTargetY;
uint16_t CameraMode;
int32_t ShakeCounter;
int32_t FlashRemaining;
int32_t FlashLength;
uint8_t EditorPlayTest;
uint8_t EditorMouseOutside;

void ClearStageGlobals() {
    Lap = 0;
    // The reset gives LapFrame 48, not 0, while its static start value is 0.
    LapFrame = 48;
    ClearCountdown = 0;
    BossPhase = 0;
    BossIndex = 9999;
    GradeAllowed = 0;
    HeroineWasHit = 0;
    HoverState = 0;
    RidingPartner = 0;
    JumpHoldFrames = 0;
    RecoveryTimer = 0;
    SpecialTimer = 0;
    HeroineShotCount = 0;
    RoamingActive = 0;
    RoamingGroup = 0;
    SpawnsSinceCarrier = 0;
    CameraX = 0;
    CameraY = 0;
    CameraTargetX = 0;
    CameraTargetY = 0;
    CameraMode = 0;
    ShakeCounter = 0;
    FlashRemaining = 0;
    FlashLength = 0;
}
