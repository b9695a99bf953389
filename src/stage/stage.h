// The folder: play, picture and editor, one flat folder.
// - Play: stage_update.cpp is the one ordered list of a pass (ClearStage and the start,
//   the updates, then the camera and the return to the title), calling heroine*, partner*,
//   player_objects, hostiles, hostile_kinds, attack_objects, bosses, sites, items, effects,
//   emotes, radar, camera, message_window, run_record and stage_map (file, collision,
//   breaking, hazards); the state lives in stage_pools and stage_globals, stage_hash sums it.
// - Picture: every file that paints the stage ends in _draw (effect_draw, hostile_draw,
//   hud_draw, item_draw, map_draw, message_draw, overlay_draw, player_draw, radar_draw,
//   site_draw, world_draw, and stage_draw, the frame back to front), helped by
//   draw_notation.h and sprite_frames; they only read the state.
// - Editor: map_editor.cpp, its pass over the stage in scene 50.
//
// What the frame, the message window and the screens see of the stage: the emote
// cue, the effects (the menu screens move the ambient particles), number drawing, and
// the state hash that replays and tests compare frame by frame.
#pragma once

#include <cstdint>

#include "stage/effects.h"
#include "stage/emotes.h"
#include "stage/hud_draw.h"  // DrawNumber, shared with the screens

// 64 bits over every record and global a running stage depends on, field by field
// (floats by bit pattern, padding never read). Excluded: what differs between recording
// and playback or only shows (scene id, session flag, results frame, progress block,
// miracle banner, global frame, sound cooldowns).
uint64_t StageStateHash();

// A copy of everything StageStateHash covers, put back whole: the benchmark and tools restore
// a busy frame again and again.
struct StageStateCopy;
StageStateCopy* SaveStageState();
void RestoreStageState(const StageStateCopy* copy);
void FreeStageState(StageStateCopy* copy);

// The scene handler of the stage (4), the stage under the results (5) and under the map
// editor (50): starts the stage on its first frame, updates it in the play order, moves the
// camera, leaves for the title on F1, draws it.
void UpdateStage();
// The map editor's pass over the stage in scene 50, after UpdateStage: mouse and keys,
// the edits of the mode in force, the cursor, and its texts, cursor and overview drawn.
void MapEditorScene();
// The stage's back-to-title step: scene 0, music stopped, the title's resources loaded,
// the message window closed, a capture requested, a playback ended.
void ReturnToTitle();
// Every pool, stage global and editor switch and the message window's state at their start
// values: the stage's one reset, for the game, the tests and the tools alike.
void ClearStage();
// The stage cleared (ClearStage), the actors placed, the run record begun, the map
// loaded with its hazards, the stage's messages built.
void InitStage();
