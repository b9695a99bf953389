// The map editor of scene 50: its state (mode, stage, group, point, chip, selection,
// cursor, overview, mouse and key counts) and the edit operations on StageMap that its
// modes call. EditorPlayTest and EditorMouseOutside, which the stage reads, live in
// stage_globals.h; the scene handler MapEditorScene is declared in stage.h.
#pragma once

#include <cstdint>

enum EditorModeId : uint8_t {
    EditorModeStage = 0,
    EditorModeSize = 1,
    EditorModePaint = 2,
    EditorModePalette = 3,
    EditorModeSites = 4,
    EditorModeGroup = 5,
    EditorModeFields = 6,
};

extern uint8_t EditorMode;
extern int8_t EditorStage;         // kept from one visit to the next
extern int8_t EditorGroup;         // current site group 0..7
extern int8_t EditorPoint;         // place of the selected point in the current group
extern uint8_t EditorChip;         // painted in mode 2; kept from one visit to the next
extern int32_t EditorSelection;    // shared by every mode, wrapped by the mode in force
extern int32_t EditorCursorColumn, EditorCursorRow;
extern uint8_t EditorOverview;
extern int32_t EditorMouseX, EditorMouseY;
extern int32_t EditorLeftHeld, EditorRightHeld;
extern int32_t EditorSpaceHeld, EditorVHeld;
extern uint8_t EditorWheelTurned;

// Edit operations on StageMap, used by the scene and by tests. A lap or group outside
// 0..7 does nothing; counts are read as 0..8 whatever the file holds.

// The cell's chip, when the cell lies inside the map (during a play-test also in the
// chips that come back when it ends).
void PaintMapChip(int column, int row, int chip);
// The place (0..count-1) of the group's used point on the cell, or -1.
int FindSitePoint(int lap, int group, int column, int row);
// A new point on the cell at the group's next place, with its territory above it (the
// previous point's shape and radii, or a circle of 128); the lap's group count rises to
// cover the group. The new place, or -1 when the group is full.
int AddSitePoint(int lap, int group, int column, int row);
// Deletes the first point on the cell, searching place by place through the groups 0..7
// while the place is below `searchGroup`'s count; a point counts only below its own
// group's count. The places after it move up. Its group, or -1 when none was found.
int DeleteSitePointAt(int lap, int searchGroup, int column, int row);
// Every place of the group unused, its count 0, and the lap's group count one lower.
void ClearSiteGroup(int lap, int group);

// Play-test switch: the chips as they are now are kept and come back when it ends, so
// nothing the stage breaks or opens reaches a saved map.
void StartPlayTest();
void StopPlayTest();
