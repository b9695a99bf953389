// Every stage-wide global of the stage: laps, the boss and the clear, the heroine's
// side states, the roaming enemy, the camera, shake and flash, and the map editor's
// two switches the stage reads. ClearStage, the stage's one reset, clears them all.
#pragma once

#include <cstdint>

// Sites and laps.
extern uint8_t Lap;               // 0..7
extern int32_t LapFrame;          // frames since the lap began; 48 at the start

// Stage start and update.
extern int32_t ClearCountdown;    // 0 while playing; 1 at the clear, counted up; 180 hands over
extern int32_t BossPhase;         // 1 issued, 2 dialogue closed (then counts up), -1 dead
extern int32_t BossIndex;         // HostilePool slot of the boss; 9999 = none (use BossRecord)
extern uint8_t GradeAllowed;
extern uint8_t HeroineWasHit;

// Heroine.
extern int32_t HoverState;        // 0 none, 1 hovering, 2 a hover ending this frame
extern int32_t RidingPartner;     // 1 while the partner carries her
extern int32_t JumpHoldFrames;    // gravity waits while above 0 and JUMP is held
extern int32_t RecoveryTimer;     // no hit while above 0 after a knock-back

// Heroine actions and her shots.
extern int32_t SpecialTimer;      // special time left; -1 once ended, 0 if it never ran
extern int32_t HeroineShotCount;  // live heroine shots

// Hostile objects.
extern uint8_t RoamingActive;     // 1 while a roaming enemy exists
extern uint8_t RoamingGroup;      // the site that issued it
extern int32_t SpawnsSinceCarrier;

// Camera and screen shake.
extern float CameraX, CameraY;    // world position of the screen's top-left corner
extern float CameraTargetX, CameraTargetY;
extern uint16_t CameraMode;       // 0 heroine with look-ahead, 1 heroine, 2 partner, 3 site
extern int32_t ShakeCounter;      // frames of shake left

// Effects: the white flash.
extern int32_t FlashRemaining;
extern int32_t FlashLength;

// Map editor: read by the stage, written by the editor; ClearStage clears them,
// ClearStageGlobals does not.
extern uint8_t EditorPlayTest;     // 0 freezes the editor's stage
extern uint8_t EditorMouseOutside; // 1 while the mouse lies outside the screen

// Every stage global above (not the editor's) to its start value.
void ClearStageGlobals();
