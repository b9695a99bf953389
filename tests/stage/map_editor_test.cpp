// The map editor of scene 50 through the real frame loop on the headless kit: scripted
// mouse, keys and pad per pass, the saved file compared with the start image plus the
// listed changes, the picture read from the call record, and the stage before and after.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "messages/message_tables.h"
#include "platform/gbk.h"
#include "platform/system_state.h"
#include "screens/screen_fixture.h"
#include "stage/map_editor.h"
#include "stage/run_record.h"
#include "frame/sheet_slots.h"
#include "stage/sites.h"
#include "stage/stage.h"
#include "stage/stage_map.h"

namespace fs = std::filesystem;

namespace {

// The pad bit this file sends as ORDER. A tap of it saves the map to MapData in the editing modes
// and does nothing during a play-test.
constexpr uint32_t PadOrder = 0x40;
constexpr int MouseLeft = MOUSE_INPUT_LEFT, MouseRight = MOUSE_INPUT_RIGHT;

// Copies the raw object bytes, padding included, so every comparison with a saved file also checks
// that the padding bytes set by BaseMap survive a load and a save.
std::vector<unsigned char> BytesOf(const StageMapImage& m) {
    const auto* p = reinterpret_cast<const unsigned char*>(&m);
    return std::vector<unsigned char>(p, p + sizeof m);
}

// Builds a used site point at a cell's top-left pixel: Point(2, 2, ...) gives x 64, y 64. The area
// fields are stored as given.
MapSitePoint Point(int column, int row, uint8_t kind, int32_t ax, int32_t ay, int32_t rx, int32_t ry) {
    MapSitePoint p{};
    p.used = 1;
    p.x = column * 32;
    p.y = row * 32;
    p.areaKind = kind;
    p.areaX = ax;
    p.areaY = ay;
    p.areaRx = rx;
    p.areaRy = ry;
    return p;
}

// One screen (so the camera stays at 0): a floor on the last row, a chip beyond the
// width, two groups on lap 0, a stale point past its group's count, and padding bytes
// that are not 0 in every place.
StageMapImage BaseMap() {
    StageMapImage m{};
    m.SizeX = 20;
    m.SizeY = 15;
    // Chip rows have a stride of 120 whatever SizeX is, so row 14, the last of 15, starts at index
    // 1680.
    for (int c = 0; c < 20; ++c) m.Chips[c + 120 * 14] = 1;
    // Column 20 lies past SizeX 20, whose columns are 0..19. The pick, paint and overview tests
    // rely on it being outside the map.
    m.Chips[20 + 120 * 3] = 77;
    m.Chips[7 + 120 * 9] = 16;  // breakable
    m.LapGroupCounts[0][0] = 2;
    // Group 0 holds one point; group 1 counts in LapGroupCounts but has none.
    m.SitePointCounts[0][0] = 1;
    m.SitePoints[0][0][0] = Point(2, 2, 0, 80, -80, 128, 128);
    m.SitePoints[0][6][3] = Point(9, 3, 1, 300, 60, 40, 50);  // group 6 has count 0
    m.SitePoints[1][0][0] = Point(12, 4, 0, 400, 0, 90, 90);  // lap 1: not drawn on lap 0
    for (int lap = 0; lap < 8; ++lap)
        for (int g = 0; g < 8; ++g) {
            // Each group's enemy kind equals its index, on every lap.
            m.GroupEnemyKinds[lap][g] = static_cast<uint8_t>(g);
            for (int i = 0; i < 8; ++i) {
                MapSitePoint& p = m.SitePoints[lap][g][i];
                // The padding differs per place (padding0[2] is i + 1), so a wrong shift of
                // places, or a write over padding, changes the saved bytes.
                p.padding0[0] = 0xA1;
                p.padding0[2] = static_cast<uint8_t>(i + 1);
                p.padding1[1] = 0xB2;
            }
        }
    return m;
}

class MapEditorTest : public ScreenTest {
protected:
    // Writes BaseMap as the stage 0 file and resets the editor's stage and chip and the scripted
    // mouse, so every test starts from the same ones.
    void SetUp() override {
        ScreenTest::SetUp();
        MakeDir("MapData");
        WriteMap(0, BaseMap());
        EditorStage = 0;
        EditorChip = 0;
        mouseX = 320;
        mouseY = 240;
        buttons = 0;
    }

    void WriteMap(int stage, const StageMapImage& m) {
        char path[32];
        // Stage numbers take two digits, so stage 7 is MapData/07.vxe.
        std::snprintf(path, sizeof path, "MapData/%02d.vxe", stage);
        WriteBytes(path, BytesOf(m));
    }
    static std::vector<unsigned char> SavedMap(int stage = 0) {
        char path[32];
        std::snprintf(path, sizeof path, "MapData/%02d.vxe", stage);
        return ReadBytes(path);
    }

    // The editor opened as the title's F8 leaves it: its first pass is the next. Scripts
    // that pick the stage first may skip the F8's load, as the pick loads again.
    void OpenEditor(int stage = 0, bool loadResources = true) {
        StageNumber = stage;
        SceneId = SceneMapEditor;
        SceneFrame = 1;
        ReplayMode = ReplayNone;
        if (loadResources) LoadGameResources(1);
        // This first pass enters the editor's opening mode, the stage pick.
        Step();
    }

    // One pass with the mouse as set, these pad bits and these keys held.
    void Step(uint32_t bits = 0, std::initializer_list<int> keys = {}) {
        // The mouse is set before the pass. The listed keys are down for this pass and released
        // after it, so none stays held into a later Step that does not list it.
        headless::SetMouse(mouseX, mouseY, buttons);
        for (int k : keys) headless::SetKey(k, true);
        PassWith(bits);
        for (int k : keys) headless::SetKey(k, false);
    }
    // A press pass followed by an idle pass, so the next Tap of the same input is a new press
    // rather than a held one.
    void Tap(uint32_t bits, std::initializer_list<int> keys = {}) {
        Step(bits, keys);
        Step();
    }
    // The mouse onto the cell's centre: the cursor takes the cell on this pass, and the
    // mode acts on it from the next.
    void MoveTo(int column, int row) {
        // The cell's centre in window coordinates, less the camera. With the camera at 0, column 3
        // row 5 puts the mouse at (112, 176).
        mouseX = column * 32 + 16 - static_cast<int>(CameraX);
        mouseY = row * 32 + 16 - static_cast<int>(CameraY);
        Step();
    }
    // The button goes down only after the cursor has taken the cell. It is held for the one pass
    // in which the mode acts, then released in a final idle pass, leaving buttons at 0.
    void Click(int column, int row, int button, std::initializer_list<int> keys = {}) {
        MoveTo(column, row);
        buttons = button;
        Step(0, keys);
        buttons = 0;
        Step();
    }
    // One wheel notch, read on the following pass; here it moves paint mode on to site mode.
    void Wheel() {
        headless::AddMouseWheel(1);
        Step();
    }
    // Mode 0 -> 1 (the stage pick reloads the same map) -> 2.
    void ToPaint() {
        Tap(PadAttack);
        Tap(PadAttack);
        // An ASSERT inside a helper returns only from the helper, but the failure is still
        // reported.
        ASSERT_EQ(EditorMode, EditorModePaint);
    }
    void ToSites() {
        ToPaint();
        Wheel();
        ASSERT_EQ(EditorMode, EditorModeSites);
    }

    // Finds the first recorded DrawString at exactly (x, y); only a pass recorded through
    // RecordNextPass has any.
    static const headless::KitCall* FindText(int x, int y) {
        for (const headless::KitCall& c : headless::KitCalls())
            if (c.op == headless::CallDrawString && c.x == x && c.y == y) return &c;
        return nullptr;
    }
    static std::string TextAt(int x, int y) {
        const headless::KitCall* c = FindText(x, y);
        return c ? c->text : std::string("<none>");
    }

    // These persist across Steps, so a button set before a series of MoveTo calls stays held for
    // the whole drag.
    int mouseX = 320, mouseY = 240, buttons = 0;
};

// ---------------------------------------------------------------- edits saved

class MapEditorEdits : public MapEditorTest {
public:
    using MapEditorTest::Click;
    using MapEditorTest::Hold;
    using MapEditorTest::MoveTo;
    using MapEditorTest::Step;
    using MapEditorTest::Tap;
    using MapEditorTest::ToPaint;
    using MapEditorTest::ToSites;
    using MapEditorTest::Wheel;
    using MapEditorTest::SavedMap;
    using MapEditorTest::buttons;
    using MapEditorTest::mouseX;
    using MapEditorTest::mouseY;
};

// One scripted visit. start edits BaseMap before it is written, script drives the editor, and
// expect applies the same changes to the start image, which must then equal the saved file byte
// for byte.
struct EditRun {
    const char* name;
    std::function<void(StageMapImage&)> start;   // changes to BaseMap before the visit
    std::function<void(MapEditorEdits&)> script;  // ends in mode 1, 2 or 4
    std::function<void(StageMapImage&)> expect;  // changes to the start image
};

// Uses the same 120-chip row stride as the map.
void Chip(StageMapImage& m, int c, int r, int chip) { m.Chips[c + 120 * r] = static_cast<uint8_t>(chip); }

const EditRun EditRuns[] = {
    {"paint a 3 x 2 block by dragging, with a chip picked from the map",
     nullptr,
     [](MapEditorEdits& t) {
         t.ToPaint();
         // A right click copies the clicked cell's chip into EditorChip; row 14 holds the floor
         // chip 1.
         t.Click(5, 14, MouseRight);  // the floor's chip
         EXPECT_EQ(EditorChip, 1);
         // The left button goes down only once the cursor is on (2, 3), so the drag starts at that
         // cell.
         t.MoveTo(2, 3);
         t.buttons = MouseLeft;
         // Each MoveTo is one pass with the button down. The mode acts on the cursor's cell from
         // the pass after the cell is taken, so the final (2, 4) is repeated to paint that cell
         // too.
         for (auto [c, r] : {std::pair{3, 3}, {4, 3}, {4, 4}, {3, 4}, {2, 4}, {2, 4}}) t.MoveTo(c, r);
         t.buttons = 0;
         t.Step();
     },
     [](StageMapImage& m) {
         // The six cells of columns 2..4 and rows 3..4 hold chip 1.
         for (int c = 2; c <= 4; ++c)
             for (int r = 3; r <= 4; ++r) Chip(m, c, r, 1);
     }},
    {"a pick beyond the width, then a drag across the map's edge paints only inside",
     nullptr,
     [](MapEditorEdits& t) {
         t.ToPaint();
         t.mouseX = 640;  // the window's edge is inside: column 20
         // Row 3, 5 px into it, so the mouse is on chip 77 at column 20.
         t.mouseY = 3 * 32 + 5;
         t.Step();
         t.buttons = MouseRight;
         t.Step();
         t.buttons = 0;
         // The pick reads the stored chip even beyond SizeX.
         EXPECT_EQ(EditorChip, 77);
         t.MoveTo(18, 5);
         t.buttons = MouseLeft;
         t.MoveTo(19, 5);
         // With the button held the mouse goes to 640, 700 and 1000000; only columns 18 and 19,
         // inside the width, take the chip.
         for (int x : {640, 700, 1000000}) {
             t.mouseX = x;
             t.Step();
         }
         t.buttons = 0;
         t.Step();
         // The map fits one screen, and the camera stays at 0 although the mouse left the window.
         EXPECT_EQ(CameraX, 0.0f);
     },
     [](StageMapImage& m) {
         Chip(m, 18, 5, 77);
         Chip(m, 19, 5, 77);
     }},
    {"palette: UP from 0, LEFT from 0, DOWN from 250; JUMP keeps the chip, ATTACK takes it",
     nullptr,
     [](MapEditorEdits& t) {
         t.ToPaint();
         // Left shift opens the palette from paint mode.
         t.Tap(0, {KEY_INPUT_LSHIFT});
         ASSERT_EQ(EditorMode, EditorModePalette);
         // The palette is a 16 x 16 grid over chips 0..255 with wrap-around: UP from 0 gives 0 -
         // 16 + 256 = 240.
         t.Tap(PadUp);
         EXPECT_EQ(EditorSelection, 240);
         t.Tap(PadDown);
         // DOWN returns to 0, and LEFT from 0 wraps to 255.
         t.Tap(PadLeft);
         EXPECT_EQ(EditorSelection, 255);
         // Five more LEFTs reach 250, and DOWN gives 266 - 256 = 10.
         for (int i = 0; i < 5; ++i) t.Tap(PadLeft);
         t.Tap(PadDown);
         EXPECT_EQ(EditorSelection, 10);
         // JUMP leaves the palette without taking the selection, so EditorChip stays 0.
         t.Tap(PadJump);
         EXPECT_EQ(EditorMode, EditorModePaint);
         EXPECT_EQ(EditorChip, 0);
         t.Tap(0, {KEY_INPUT_LSHIFT});
         // ATTACK leaves and takes the selection, 10, which the click below paints.
         t.Tap(PadAttack);
         EXPECT_EQ(EditorMode, EditorModePaint);
         EXPECT_EQ(EditorChip, 10);
         t.Click(6, 6, MouseLeft);
     },
     [](StageMapImage& m) { Chip(m, 6, 6, 10); }},
    {"size: a held RIGHT repeats from its 17th frame; 120 + 1 is 0, 0 - 1 is 120; 200 from the palette is 0",
     [](StageMapImage& m) { m.SizeY = 120; },
     [](MapEditorEdits& t) {
         // From the stage pick, ATTACK confirms the stage and enters the size mode.
         t.Tap(PadAttack);
         ASSERT_EQ(EditorMode, EditorModeSize);
         // The press adds 1, and each held frame from the 17th adds 1 more. A 20-frame hold gives
         // 1 + 4, taking SizeX from 20 to 25.
         t.Hold(PadRight, 20);
         EXPECT_EQ(StageMap.SizeX, 25);
         // ATTACK goes on to paint mode, and the palette opens from there.
         t.Tap(PadAttack);
         t.Tap(0, {KEY_INPUT_LSHIFT});
         // Three UPs from 0 give 240, 224, 208; eight LEFTs bring it to 200.
         for (int i = 0; i < 3; ++i) t.Tap(PadUp);
         for (int i = 0; i < 8; ++i) t.Tap(PadLeft);
         ASSERT_EQ(EditorSelection, 200);
         // JUMP leaves the palette. The JUMP of the next pass then leaves paint mode for the size
         // mode.
         t.Tap(PadJump);
         t.Step(PadJump);
         EXPECT_EQ(EditorMode, EditorModeSize);
         EXPECT_EQ(EditorSelection, 200);  // mode 1 acts from the next frame
         t.Step();
         // 200 is not a row of the size mode, so it becomes 0 on the mode's first acting pass.
         EXPECT_EQ(EditorSelection, 0);
         // DOWN selects SizeY. With the start's SizeY of 120, RIGHT wraps to 0 and LEFT from 0
         // returns to 120; the last LEFT leaves 119.
         t.Tap(PadDown);
         t.Tap(PadRight);
         EXPECT_EQ(StageMap.SizeY, 0);
         t.Tap(PadLeft);
         EXPECT_EQ(StageMap.SizeY, 120);
         t.Tap(PadLeft);
     },
     [](StageMapImage& m) {
         m.SizeX = 25;
         m.SizeY = 119;
     }},
    {"site points: a new group raises the lap's count, fields wrap and repeat, kinds wrap",
     [](StageMapImage& m) { m.GroupEnemyKinds[0][5] = 7; },
     [](MapEditorEdits& t) {
         t.ToSites();
         EXPECT_EQ(EditorPoint, 1);  // the group's count
         // Left shift from site mode opens the group pick.
         t.Tap(0, {KEY_INPUT_LSHIFT});
         ASSERT_EQ(EditorMode, EditorModeGroup);
         // Five RIGHTs from group 0 select group 5.
         for (int i = 0; i < 5; ++i) t.Tap(PadRight);
         t.Tap(PadAttack);
         ASSERT_EQ(EditorGroup, 5);
         // A left click on an empty cell places point 0 of group 5 and opens its fields. The lap's
         // group count rises from 2 to 6, the picked group plus one.
         t.Click(3, 5, MouseLeft);
         ASSERT_EQ(EditorMode, EditorModeFields);
         EXPECT_EQ(EditorPoint, 0);
         EXPECT_EQ(StageMap.LapGroupCounts[0][0], 6);
         // Field rows from 0 are areaKind, areaX, areaY, areaRx and areaRy; the centre moves by 32
         // and the ranges by 1. A new point at (3, 5) starts at areaX 96 + 16 = 112, areaY 160 -
         // 144 = 16, ranges 128.
         t.Tap(PadDown);
         t.Tap(PadRight);              // areaX + 32
         t.Tap(PadDown);
         t.Tap(PadLeft);               // areaY - 32
         t.Tap(PadDown);
         t.Hold(PadRight, 18);         // areaRx + 3: the press, frames 17 and 18
         t.Tap(PadDown);
         t.Tap(PadLeft);               // areaRy - 1
         t.Tap(PadDown);               // 4 + 1 wraps to 0: areaKind
         EXPECT_EQ(EditorSelection, 0);
         // Kinds wrap after 2: 0 goes to 1, 2, 0, then back to 2 and 1, leaving areaKind 1.
         for (uint32_t pad : {PadRight, PadRight, PadRight, PadLeft, PadLeft}) t.Tap(pad);  // 1 2 0 2 1
         // UP from row 0 wraps to the last row, 4.
         t.Tap(PadUp);
         EXPECT_EQ(EditorSelection, 4);
         // JUMP returns to site mode with group 5 still current.
         t.Tap(PadJump);
         t.Click(4, 5, MouseLeft);  // the second point takes the first one's shape
         EXPECT_EQ(EditorPoint, 1);
         t.Tap(PadJump);
         t.Click(3, 5, MouseLeft);  // a click on a point opens it
         EXPECT_EQ(EditorMode, EditorModeFields);
         EXPECT_EQ(EditorPoint, 0);
         t.Tap(PadJump);
         t.Tap(0, {KEY_INPUT_LSHIFT});
         // The group pick opens with the selection still at 4. One RIGHT makes it 5, and DOWN then
         // changes group 5's kind.
         EXPECT_EQ(EditorSelection, 4);
         t.Tap(PadRight);
         t.Tap(PadDown);  // 7 + 1 wraps to 0
         EXPECT_EQ(StageMap.GroupEnemyKinds[0][5], 0);
         t.Tap(PadUp);
         // Two UPs from 0 wrap to 7, then step to 6, the expected kind.
         t.Tap(PadUp);
         t.Tap(PadJump);
         EXPECT_EQ(EditorMode, EditorModeSites);
         EXPECT_EQ(EditorGroup, 5);
     },
     [](StageMapImage& m) {
         // Group 5 ends with two points, the lap's count at 6 and kind 6.
         m.SitePointCounts[0][5] = 2;
         m.LapGroupCounts[0][0] = 6;
         m.GroupEnemyKinds[0][5] = 6;
         MapSitePoint& a = m.SitePoints[0][5][0];
         // The centre carries the two field edits, 112 + 32 and 16 - 32; the ranges are 128 + 3
         // and 128 - 1.
         a.used = 1, a.x = 96, a.y = 160, a.areaKind = 1, a.areaX = 112 + 32, a.areaY = 16 - 32;
         a.areaRx = 131, a.areaRy = 127;
         MapSitePoint& b = m.SitePoints[0][5][1];
         // The second point has its own default centre, 128 + 16 and 160 - 144, but copies the
         // first point's kind and ranges.
         b.used = 1, b.x = 128, b.y = 160, b.areaKind = 1, b.areaX = 144, b.areaY = 16;
         b.areaRx = 131, b.areaRy = 127;
     }},
    {"delete within a group: the places after it move up, the last place is left unused",
     [](StageMapImage& m) {
         m.SitePointCounts[0][0] = 3;
         // Eight points in a row on row 1, of which only the first three are counted. padding1[2]
         // marks each place so that any shift shows in the bytes.
         for (int i = 0; i < 8; ++i) m.SitePoints[0][0][i] = Point(1 + i, 1, i % 3, i, -i, 10 * i, 20 * i);
         for (int i = 0; i < 8; ++i) m.SitePoints[0][0][i].padding1[2] = static_cast<uint8_t>(0x40 + i);
     },
     [](MapEditorEdits& t) {
         t.ToSites();
         // The right click on (2, 1) deletes place 1.
         t.Click(2, 1, MouseRight);
     },
     [](StageMapImage& m) {
         // Places 2..7 move up one, including those beyond the count. Place 7 keeps its old
         // contents but is marked unused, and the count drops to 2.
         MapSitePoint* p = m.SitePoints[0][0];
         const MapSitePoint last = p[7];
         for (int i = 1; i < 7; ++i) p[i] = p[i + 1];
         p[7] = last;
         p[7].used = 0;
         m.SitePointCounts[0][0] = 2;
     }},
    {"delete across groups: the first in the search order goes, its group becomes current",
     [](StageMapImage& m) {
         // Group 2 place 1 and group 4 place 1 share cell (7, 7). Group 5 holds a point but has no
         // count.
         m.LapGroupCounts[0][0] = 5;
         m.SitePointCounts[0][0] = 2;
         m.SitePoints[0][0][1] = Point(5, 5, 0, 0, 0, 1, 1);
         m.SitePointCounts[0][2] = 2;
         m.SitePoints[0][2][0] = Point(3, 8, 0, 0, 0, 2, 2);
         m.SitePoints[0][2][1] = Point(7, 7, 0, 0, 0, 3, 3);
         m.SitePointCounts[0][4] = 2;
         m.SitePoints[0][4][0] = Point(4, 8, 0, 0, 0, 4, 4);
         m.SitePoints[0][4][1] = Point(7, 7, 0, 0, 0, 5, 5);  // the same cell, later group
         m.SitePoints[0][5][0] = Point(8, 8, 0, 0, 0, 6, 6);  // stale: group 5 has no count
     },
     [](MapEditorEdits& t) {
         t.ToSites();
         // The search meets group 2 first: it deletes group 2's place 1 and makes group 2 current,
         // leaving group 4 untouched.
         t.Click(7, 7, MouseRight);
         EXPECT_EQ(EditorGroup, 2);
         EXPECT_EQ(StageMap.SitePointCounts[0][4], 2);
         t.Click(7, 7, MouseRight);  // group 4's place 1 lies past group 2's count of 1
         t.Click(8, 8, MouseRight);  // the stale point is no group's
         EXPECT_EQ(StageMap.LapGroupCounts[0][0], 5);
         t.Click(3, 8, MouseRight);  // group 2's last point: the lap loses a group
         EXPECT_EQ(StageMap.LapGroupCounts[0][0], 4);
     },
     [](StageMapImage& m) {
         MapSitePoint* p = m.SitePoints[0][2];
         const MapSitePoint seven = p[7];
         // Group 2 loses place 1 and then place 0, so old places 2..7 end two places up. The last
         // two places both hold old place 7, unused.
         p[0] = p[2];  // both deletes shift places 2..7 up twice
         for (int i = 1; i < 6; ++i) p[i] = p[i + 2];
         p[6] = seven;
         p[6].used = 0;
         p[7] = seven;
         p[7].used = 0;
         m.SitePointCounts[0][2] = 0;
         m.LapGroupCounts[0][0] = 4;
     }},
    {"K with the right button: a full group, then an empty one; the lap's count stops at 0",
     [](StageMapImage& m) {
         m.LapGroupCounts[0][0] = 2;
         m.SitePointCounts[0][0] = 8;
         // Group 0 is full with eight points on row 10, and the lap has two groups.
         for (int i = 0; i < 8; ++i) m.SitePoints[0][0][i] = Point(i, 10, 0, i, i, i, i);
     },
     [](MapEditorEdits& t) {
         t.ToSites();
         t.Click(15, 12, MouseRight, {KEY_INPUT_K});  // no point there: K needs none
         // Each K click drops the lap's group count by one. It marks the current group's places
         // unused and keeps their other fields, as the expected image shows.
         EXPECT_EQ(StageMap.LapGroupCounts[0][0], 1);
         EXPECT_EQ(EditorPoint, 0);
         t.Click(15, 12, MouseRight, {KEY_INPUT_K});
         // The third K click leaves the count at 0 rather than going below it.
         t.Click(15, 12, MouseRight, {KEY_INPUT_K});
         EXPECT_EQ(StageMap.LapGroupCounts[0][0], 0);
         t.Click(3, 3, MouseLeft);  // room again: the group takes a new first point
         EXPECT_EQ(StageMap.LapGroupCounts[0][0], 1);
         t.Tap(PadJump);
         t.Wheel();  // mode 6 -> 4 -> 2
     },
     [](StageMapImage& m) {
         // All eight places become unused; place 0 is then rewritten by the new point at (3, 3),
         // with centre 96 + 16 and 96 - 144.
         for (int i = 0; i < 8; ++i) m.SitePoints[0][0][i].used = 0;
         m.SitePoints[0][0][0] = Point(3, 3, 0, 112, -48, 128, 128);
         m.SitePointCounts[0][0] = 1;
         m.LapGroupCounts[0][0] = 1;
     }},
    {"L with RIGHT or LEFT picks the lap whose tables change; it wraps both ways",
     nullptr,
     [](MapEditorEdits& t) {
         t.ToSites();
         // L with RIGHT steps the lap up. The click then places group 0's first point on lap 1.
         t.Tap(PadRight, {KEY_INPUT_L});
         EXPECT_EQ(Lap, 1);
         t.Click(6, 2, MouseLeft);
         t.Tap(PadJump);
         t.Tap(PadLeft, {KEY_INPUT_L});
         // Two L+LEFTs from 1 give 0, then wrap to 7.
         t.Tap(PadLeft, {KEY_INPUT_L});
         EXPECT_EQ(Lap, 7);
         t.Click(6, 3, MouseLeft);
         t.Tap(PadJump);
         // L+RIGHT from 7 wraps to 0.
         t.Tap(PadRight, {KEY_INPUT_L});
         EXPECT_EQ(Lap, 0);
         t.Step(PadRight | PadLeft, {KEY_INPUT_L});  // both in one frame: the right first
         EXPECT_EQ(Lap, 0);
         t.Step();
     },
     [](StageMapImage& m) {
         m.SitePointCounts[1][0] = 1;  // the stale point there is overwritten
         m.SitePoints[1][0][0] = Point(6, 2, 0, 208, -80, 128, 128);
         // The editor writes the point's fields only, so BaseMap's padding bytes at that place
         // remain.
         m.SitePoints[1][0][0].padding0[0] = 0xA1;
         m.SitePoints[1][0][0].padding0[2] = 1;
         m.SitePoints[1][0][0].padding1[1] = 0xB2;
         m.LapGroupCounts[1][0] = 1;
         // Lap 7 gets the same shape at (6, 3), whose areaY is 96 - 144 = -48.
         m.SitePointCounts[7][0] = 1;
         m.SitePoints[7][0][0] = Point(6, 3, 0, 208, -48, 128, 128);
         m.SitePoints[7][0][0].padding0[0] = 0xA1;
         m.SitePoints[7][0][0].padding0[2] = 1;
         m.SitePoints[7][0][0].padding1[1] = 0xB2;
         m.LapGroupCounts[7][0] = 1;
     }},
    {"during a play-test ATTACK, JUMP and ORDER do nothing here, the directions still act",
     nullptr,
     [](MapEditorEdits& t) {
         // ATTACK enters the size mode, and space starts the play-test.
         t.Tap(PadAttack);
         t.Tap(0, {KEY_INPUT_SPACE});
         ASSERT_EQ(EditorPlayTest, 1);
         const std::vector<unsigned char> before = t.SavedMap();
         // During the play-test these three buttons change neither the mode nor the file; ORDER
         // does not save.
         for (uint32_t pad : {PadAttack, PadJump, PadOrder}) t.Tap(pad);
         EXPECT_EQ(EditorMode, EditorModeSize);
         EXPECT_EQ(t.SavedMap(), before);
         // RIGHT still acts on the selected size, taking SizeX from 20 to 21. The file saved after
         // the play-test ends shows this.
         t.Tap(PadRight);
         t.Tap(0, {KEY_INPUT_SPACE});
         ASSERT_EQ(EditorPlayTest, 0);
     },
     [](StageMapImage& m) { m.SizeX = 21; }},
};

TEST_F(MapEditorEdits, EachScriptSavesTheStartImagePlusItsChanges) {
    for (const EditRun& run : EditRuns) {
        SCOPED_TRACE(run.name);
        // Each script is a new visit of one session (the visit resets the stage and the
        // editor); loading the sheets once per script is what would make this slow.
        headless::ReleaseAllKeys();
        // The same seed for every visit.
        SeedRandom(4321);
        EditorStage = 0;
        EditorChip = 0;
        mouseX = 320;
        mouseY = 240;
        buttons = 0;
        StageMapImage start = BaseMap();
        if (run.start) run.start(start);
        WriteMap(0, start);
        OpenEditor(0, false);
        // Each visit opens in the stage pick.
        ASSERT_EQ(EditorMode, EditorModeStage);
        run.script(*this);
        ASSERT_TRUE(EditorMode == EditorModeSize || EditorMode == EditorModePaint || EditorMode == EditorModeSites)
            << int(EditorMode);
        // ORDER saves in whichever editing mode the script ended in.
        Tap(PadOrder);
        StageMapImage expected = start;
        run.expect(expected);
        const std::vector<unsigned char> saved = SavedMap();
        // 30984 bytes, the size BytesOf gives for the image.
        ASSERT_EQ(saved.size(), 30984u);
        EXPECT_TRUE(saved == BytesOf(expected));
        // Reports the first differing byte, which the whole-vector check does not show.
        for (std::size_t i = 0; i < saved.size(); ++i)
            if (saved[i] != BytesOf(expected)[i]) {
                ADD_FAILURE() << "first difference at byte " << i;
                break;
            }
    }
}

TEST_F(MapEditorTest, NewPointLandsAtItsFileOffset) {
    OpenEditor(0);
    ToSites();
    Click(11, 6, MouseLeft);
    Tap(PadJump);
    Tap(PadOrder);
    const std::vector<unsigned char> saved = SavedMap();
    // Site points start at byte 14600 and take 32 bytes each, indexed lap, group, place in 8 x 8 x
    // 8 order. Lap 0, group 0, place 1 is at 14632.
    const std::size_t at = 14600 + ((0 * 8 + 0) * 8 + 1) * 32;  // lap 0, group 0, place 1
    ASSERT_EQ(saved.size(), 30984u);
    // Within a point, the used byte is at +0, x at +4, y at +8, areaX at +16 and areaY at +20.
    int32_t x = 0, y = 0, areaX = 0, areaY = 0;
    std::memcpy(&x, &saved[at + 4], 4);
    std::memcpy(&y, &saved[at + 8], 4);
    std::memcpy(&areaX, &saved[at + 16], 4);
    std::memcpy(&areaY, &saved[at + 20], 4);
    EXPECT_EQ(saved[at], 1);
    // Cell (11, 6) gives x 352 and y 192. The default centre is 352 + 16 = 368 and 192 - 144 = 48,
    // and the count rises from BaseMap's 1 to 2.
    EXPECT_EQ(x, 352);
    EXPECT_EQ(y, 192);
    EXPECT_EQ(areaX, 368);
    EXPECT_EQ(areaY, 48);
    EXPECT_EQ(saved[14408], 2);  // SitePointCounts[0][0]
}

// ---------------------------------------------------------------- play-test

TEST_F(MapEditorTest, PlayTestRunsTheStageAndLeavesNoTraceInTheMap) {
    OpenEditor(0);
    ToPaint();
    // After ToPaint the stage is frozen: the partner does not move and RunFrames stays 0.
    const float partnerX = Partner.x;
    Step();
    EXPECT_EQ(Partner.x, partnerX);  // frozen
    EXPECT_EQ(RunFrames, 0);

    // The cursor goes onto (10, 3) before the play-test starts.
    MoveTo(10, 3);
    const float heroineY = Heroine.y;
    // Space starts the play-test, and the stage runs through the next 40 passes.
    Step(0, {KEY_INPUT_SPACE});
    ASSERT_EQ(EditorPlayTest, 1);
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_GT(RunFrames, 0);
    EXPECT_NE(Heroine.y, heroineY);  // she falls
    EXPECT_EQ(Heroine.state == 6, false);
    // No site is live during these passes.
    for (const SiteRecord& s : SiteTable) EXPECT_EQ(s.state, 0);

    // What the stage does to the map in a play-test: a heavy blow breaks the chip.
    EXPECT_EQ(MapHitTest(7 * 32 + 16, 9 * 32 + 16, 8, 8, 0, 6), 0);
    ASSERT_EQ(StageMap.Chips[7 + 120 * 9], 0);
    Click(3, 2, MouseLeft);  // a paint during the play-test stays
    buttons = 0;

    // Her window position on the last pass of the play-test.
    const int standX = static_cast<int>(Heroine.x - CameraX), standY = static_cast<int>(Heroine.y - CameraY);
    Step(0, {KEY_INPUT_SPACE});
    // Ending the play-test brings the map back except for paints and the chip's damage. It also
    // puts the mouse on her.
    ASSERT_EQ(EditorPlayTest, 0);
    int mx = 0, my = 0;
    GetMousePoint(&mx, &my);
    // Onto the heroine where that pass's stage left her (a few pixels lower as she falls).
    EXPECT_EQ(mx, standX) << "the mouse goes onto the heroine";
    EXPECT_NEAR(my, standY, 12);
    // She and the cursor cell agree exactly, so both of her coordinates are whole multiples of 32.
    EXPECT_TRUE(EditorCursorColumn * 32.0f == Heroine.x && EditorCursorRow * 32.0f == Heroine.y);
    EXPECT_EQ(StageMap.Chips[7 + 120 * 9], 16);  // back, with its damage
    EXPECT_EQ(StageMap.Chips[3 + 120 * 2], 0);   // EditorChip 0 painted
    // The restored chip keeps its damage: a blow with last argument 5 now breaks it.
    EXPECT_EQ(MapHitTest(7 * 32 + 16, 9 * 32 + 16, 8, 8, 0, 5), 0);
    EXPECT_EQ(StageMap.Chips[7 + 120 * 9], 0) << "the next light blow breaks it";
    // The chip is restored by hand so the saved file can be compared with BaseMap.
    StageMap.Chips[7 + 120 * 9] = 16;

    // The mouse stays where the editor put it, so the saving pass moves nothing.
    mouseX = mx;
    mouseY = my;
    Tap(PadOrder);
    // Painting chip 0 at (3, 2) left that cell as BaseMap has it, so the file equals BaseMap.
    StageMapImage expected = BaseMap();
    EXPECT_EQ(SavedMap(), BytesOf(expected));
}

// On entry the stage has placed her at its start but the camera stands at (-160, -120)
// whatever the stage: the pointer goes onto her only where that point lies in the window,
// else to the window's centre.
TEST_F(MapEditorTest, EntryPutsThePointerOnTheHeroineOnlyInsideTheWindow) {
    // Each stage's start minus the camera (-160, -120). Only B's (288, 280) falls inside the 640 x
    // 480 window; every other stage gets the centre.
    const int expected[8][2] = {
        {320, 240},  // A starts at (128, 950): (288, 1070), below the window
        {288, 280},  // B at (128, 160) is in it
        {320, 240}, {320, 240}, {320, 240},
        {320, 240},  // F at (628, 480): (788, 600)
        {320, 240}, {320, 240},
    };
    for (int stage = 0; stage < 8; ++stage) {
        SCOPED_TRACE(stage);
        // The mouse starts at (7, 9), so the expected values can come only from the editor's
        // entry.
        mouseX = 7;
        mouseY = 9;
        OpenEditor(stage, false);
        int mx = -1, my = -1;
        GetMousePoint(&mx, &my);
        EXPECT_EQ(mx, expected[stage][0]);
        EXPECT_EQ(my, expected[stage][1]);
    }
}

// Stage B: the partner keeps to its place while the editor is frozen and follows her as she
// walks in a play-test (on stage A it stands still until lap 4).
TEST_F(MapEditorTest, ThePartnerMovesOnlyInAPlayTest) {
    // Stage B's file and EditorStage 1, so ToPaint's stage pick keeps stage 1.
    WriteMap(1, BaseMap());
    EditorStage = 1;
    OpenEditor(1);
    ToPaint();
    ASSERT_EQ(StageNumber, 1);
    const float partnerX = Partner.x, partnerY = Partner.y;
    // Forty frozen passes leave the partner in place.
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_TRUE(Partner.x == partnerX && Partner.y == partnerY) << "frozen";
    Step(0, {KEY_INPUT_SPACE});
    ASSERT_EQ(EditorPlayTest, 1);
    // Thirty idle passes, then sixty with RIGHT held.
    for (int i = 0; i < 90; ++i) Step(i < 30 ? 0 : PadRight);
    EXPECT_FALSE(Partner.x == partnerX && Partner.y == partnerY) << "the partner moves";
}

TEST_F(MapEditorTest, PaintDuringAPlayTestOutlivesIt) {
    OpenEditor(0);
    ToPaint();
    // The right click takes floor chip 1. The play-test runs around the paint at (6, 6), and the
    // chip is still there after it ends.
    Click(5, 14, MouseRight);
    Tap(0, {KEY_INPUT_SPACE});
    Click(6, 6, MouseLeft);
    Tap(0, {KEY_INPUT_SPACE});
    EXPECT_EQ(StageMap.Chips[6 + 120 * 6], 1);
}

// ---------------------------------------------------------------- stage pick, saves

TEST_F(MapEditorTest, StagePickReloadsTheFileAndAMissingFileGivesAnEmptyMap) {
    StageMapImage other = BaseMap();
    other.Chips[0] = 99;
    other.SizeX = 30;
    WriteMap(2, other);
    OpenEditor(0);
    ToPaint();
    Click(1, 1, MouseLeft);  // an unsaved edit, dropped by the pick
    // Two JUMPs go back from paint mode through the size mode to the stage pick.
    Tap(PadJump);
    Tap(PadJump);
    ASSERT_EQ(EditorMode, EditorModeStage);
    // The stage goes 0, 1, 2, 3 and back to 2.
    Tap(PadRight);
    Tap(PadRight);
    Tap(PadRight);
    Tap(PadLeft);
    EXPECT_EQ(EditorStage, 2);
    // Cleared so the check below passes only if the pick rebuilds the stage's messages.
    std::memset(MissionMessages, 0, sizeof MissionMessages);
    Tap(PadAttack);
    EXPECT_EQ(StageNumber, 2);
    EXPECT_EQ(EditorMode, EditorModeSize);
    // The whole map equals stage 2's file, so the unsaved edit is gone.
    EXPECT_EQ(BytesOf(StageMap), BytesOf(other));
    EXPECT_NE(MissionMessages[0].records[0].line1[0], 0) << "the stage's messages are built again";

    // Stage H has no file: a 0 x 0 map where nothing is painted or placed.
    Tap(PadJump);
    // After JUMP to the stage pick, three LEFTs go 2, 1, 0 and wrap to 7.
    Tap(PadLeft);
    Tap(PadLeft);
    Tap(PadLeft);
    Tap(PadAttack);
    ASSERT_EQ(StageNumber, 7);
    // ATTACK enters paint mode. A pick, a paint, the wheel to site mode and a place then all meet
    // a 0 x 0 map.
    Tap(PadAttack);
    Click(1, 1, MouseRight);
    Click(2, 2, MouseLeft);
    Wheel();
    Click(2, 2, MouseLeft);
    EXPECT_EQ(EditorMode, EditorModeSites);
    EXPECT_EQ(BytesOf(StageMap), std::vector<unsigned char>(30984, 0));
    Tap(PadOrder);
    // Saving writes the all-zero image as MapData/07.vxe.
    EXPECT_EQ(SavedMap(7), std::vector<unsigned char>(30984, 0));
}

TEST_F(MapEditorTest, FailedSavesLeaveTheOldFile) {
    OpenEditor(0);
    ToPaint();
    // Picks chip 0 from (1, 1) and paints it over the floor at (15, 14), an unsaved change.
    Click(1, 1, MouseRight);
    Click(15, 14, MouseLeft);
    const std::vector<unsigned char> old = SavedMap();
    MakeDir("MapData/00.vxe.tmp");  // the temporary cannot be made
    Tap(PadOrder);
    // The old file is left as it was.
    EXPECT_EQ(SavedMap(), old);
    fs::remove("MapData/00.vxe.tmp");

    fs::remove_all("MapData");  // no folder: nothing written, none made
    Tap(PadOrder);
    EXPECT_FALSE(fs::exists("MapData"));
}

// ---------------------------------------------------------------- picture

TEST_F(MapEditorTest, HeaderAndPromptsInEveryMode) {
    OpenEditor(0);
    static const char* const prompts[] = {
        "ステ—ジを選択して下さい。", "マップ座標上限を設定して下さい。", "マップを配置して下さい。",
        "マップチップを選択して下さい。", "拠点情報を配置して下さい。", "拠点情報を選択して下さい。",
        "拠点情報を編集して下さい。"};
    // The header reads EditorPoint, so it is set to 0 for every mode.
    EditorPoint = 0;
    for (int mode = 0; mode < 7; ++mode) {
        SCOPED_TRACE(mode);
        // Each mode is set directly, with selection 0 and the mouse at (100, 50), and one pass is
        // recorded.
        EditorMode = static_cast<uint8_t>(mode);
        EditorSelection = 0;
        mouseX = 100;
        mouseY = 50;
        RecordNextPass();
        Step();
        const std::string prompt = TextAt(260, 1);
        EXPECT_EQ(prompt, Utf8ToGbk(prompts[mode]));
        // No '?' in the converted prompt, so no character failed the conversion.
        EXPECT_EQ(prompt.find('?'), std::string::npos);
        EXPECT_EQ(FindText(260, 1)->colour, ColourWhite);
        // Mouse coordinates are padded to three digits.
        EXPECT_EQ(TextAt(1, 1), "X:100 Y:050");
        // The cell under (100, 50): 100 / 32 = 3 and 50 / 32 = 1.
        EXPECT_EQ(TextAt(120, 1), Utf8ToGbk("座標(003,001)"));
        // The lap is shown counting from 1, so Lap 0 reads LAP:1.
        EXPECT_EQ(TextAt(1, 16), "LAP:1");
        EXPECT_EQ(TextAt(70, 16), Utf8ToGbk("グル—プ:0"));
        // Point number 0 of group 0, whose count is 1.
        EXPECT_EQ(TextAt(165, 16), Utf8ToGbk("拠点番号:0/1"));
        // Lap 0's group count, 2.
        EXPECT_EQ(TextAt(265, 16), Utf8ToGbk("拠点種類数:2"));
        headless::RecordKitCalls(false);
    }
    // The bytes themselves: the dash is GBK A1AA, the full-width colon A3BA.
    EXPECT_EQ(Utf8ToGbk("ステ—ジを選択して下さい。"),
              "\xa5\xb9\xa5\xc6\xa1\xaa\xa5\xb8\xa4\xf2\xdf\x78\x92\x6b\xa4\xb7\xa4\xc6\xcf\xc2\xa4\xb5\xa4\xa4\xa1\xa3");
    EXPECT_EQ(Utf8ToGbk("範囲X：%d"), "\xb9\xa0\x87\xec\x58\xa3\xba%d");
}

TEST_F(MapEditorTest, ModeExtrasAtTheirPlaces) {
    OpenEditor(0);
    ToSites();
    Click(3, 5, MouseLeft);  // mode 6 on a new point of group 0
    RecordNextPass();
    Step();
    // The new point at (3, 5) has centre 96 + 16 = 112 and 160 - 144 = 16, and ranges 128.
    EXPECT_EQ(TextAt(160, 120), Utf8ToGbk("拠点番号：0 - 1"));
    EXPECT_EQ(TextAt(160, 140), Utf8ToGbk("拠点種別：0"));
    EXPECT_EQ(TextAt(160, 160), Utf8ToGbk("中心座標X：112"));
    EXPECT_EQ(TextAt(160, 180), Utf8ToGbk("中心座標Y：16"));
    EXPECT_EQ(TextAt(160, 200), Utf8ToGbk("範囲X：128"));
    EXPECT_EQ(TextAt(160, 220), Utf8ToGbk("範囲Y：128"));
    // The star at x 130 stands beside the line at y 140, the row of selection 0.
    EXPECT_EQ(TextAt(130, 140), Utf8ToGbk("★"));
    headless::RecordKitCalls(false);

    // Two JUMPs leave the fields for site mode, then the size mode.
    Tap(PadJump);
    Tap(PadJump);
    RecordNextPass();
    Step();
    EXPECT_EQ(TextAt(160, 120), "SizeX: 20");
    EXPECT_EQ(TextAt(160, 140), "SizeY: 15");
    EXPECT_EQ(TextAt(130, 120), Utf8ToGbk("★"));
    headless::RecordKitCalls(false);
    // One more JUMP reaches the stage pick.
    Tap(PadJump);
    RecordNextPass();
    Step();
    EXPECT_EQ(TextAt(160, 120), "STAGE: 0");
    EXPECT_EQ(TextAt(130, 120), Utf8ToGbk("★"));
    headless::RecordKitCalls(false);
}

TEST_F(MapEditorTest, PaletteGridAndItsFrame) {
    OpenEditor(0);
    ToPaint();
    Tap(0, {KEY_INPUT_LSHIFT});
    // DOWN from 0 gives 16, and RIGHT gives 17.
    Tap(PadDown);
    Tap(PadRight);  // 17
    RecordNextPass();
    Step();
    EXPECT_EQ(TextAt(160, 30), "ChipNum: 17");
    int drawn = 0;
    // All 256 chips are drawn from the block sheet on a 16-column grid from (30, 50), 32 px apart;
    // chip 17 is at (62, 82).
    for (int i = 0; i < 256; ++i) {
        bool found = false;
        for (const headless::KitCall& c : headless::KitCalls())
            found |= c.op == headless::CallDrawGraph && c.handle == SheetHandles[SheetBlock][i] &&
                     c.x == 30 + 32 * (i % 16) && c.y == 50 + 32 * (i / 16);
        drawn += found;
    }
    EXPECT_EQ(drawn, 256);
    bool framed = false;
    // The frame is an unfilled white box around chip 17's place, column 1 row 1, from (62, 82) to
    // (94, 114).
    for (const headless::KitCall& c : headless::KitCalls())
        framed |= c.op == headless::CallDrawBox && c.x == 30 + 32 && c.y == 50 + 32 && c.x2 == 30 + 64 &&
                  c.y2 == 50 + 64 && c.fill == 0 && c.colour == ColourWhite && c.blendMode == DX_BLENDMODE_NOBLEND;
    EXPECT_TRUE(framed);
}

TEST_F(MapEditorTest, GroupIconsAndTheBlinkingHighlight) {
    StageMapImage m = BaseMap();
    // Kinds 0..5 show frames 0, 2, ..., 10; kind 7 also shows frame 10, and kind 200 shows frame
    // 0, as the table below lists.
    const uint8_t kinds[8] = {0, 1, 2, 3, 4, 5, 7, 200};
    for (int g = 0; g < 8; ++g) m.GroupEnemyKinds[0][g] = kinds[g];
    WriteMap(0, m);
    OpenEditor(0);
    ToSites();
    Tap(0, {KEY_INPUT_LSHIFT});
    // Two RIGHTs from group 0 select group 2.
    Tap(PadRight);
    Tap(PadRight);
    const int frames[8] = {0, 2, 4, 6, 8, 10, 10, 0};
    // Eight recorded passes cover both blink phases.
    for (int pass = 0; pass < 8; ++pass) {
        RecordNextPass();
        // The blink is checked against the frame counter as it stands before the pass.
        const int32_t global = GlobalFrame;
        Step();
        EXPECT_EQ(TextAt(160, 110), "ChipNum: 2");
        const auto& calls = headless::KitCalls();
        for (int g = 0; g < 8; ++g) {
            bool icon = false;
            // The icons come from the En01 sheet, 48 px apart from (120, 130).
            for (const headless::KitCall& c : calls)
                icon |= c.op == headless::CallDrawGraph && c.handle == SheetHandles[SheetEn01][frames[g]] &&
                        c.x == 120 + 48 * g && c.y == 130;
            EXPECT_TRUE(icon) << g;
        }
        const headless::KitCall* light = nullptr;
        for (const headless::KitCall& c : calls)
            if (c.op == headless::CallDrawGraph && c.handle == SheetHandles[SheetBlock][3]) light = &c;
        ASSERT_NE(light, nullptr);
        // The highlight is block image 3 drawn over group 2's icon with additive blending. Its
        // parameter is 128 when GlobalFrame / 4 is odd and 0 otherwise: frames 4..7 are lit, 0..3
        // dark.
        EXPECT_EQ(light->x, 120 + 48 * 2);
        EXPECT_EQ(light->blendMode, DX_BLENDMODE_ADD);
        EXPECT_EQ(light->blendParam, (global / 4) % 2 == 1 ? 128 : 0) << global;
        headless::RecordKitCalls(false);
    }
}

TEST_F(MapEditorTest, CursorChipOverviewAndSitePoints) {
    OpenEditor(0);
    ToPaint();
    Click(5, 14, MouseRight);
    MoveTo(4, 6);
    RecordNextPass();
    Step();
    const headless::KitCall* chip = nullptr;
    for (const headless::KitCall& c : headless::KitCalls())
        if (c.op == headless::CallDrawGraphF && c.handle == SheetHandles[SheetBlock][1] && c.fx == 128 &&
            c.fy == 192)
            chip = &c;
    ASSERT_NE(chip, nullptr);
    // The cursor chip is drawn half-transparent at the cell's corner (128, 192), inside an
    // unfilled box the size of the cell.
    EXPECT_EQ(chip->blendMode, DX_BLENDMODE_ALPHA);
    EXPECT_EQ(chip->blendParam, 128);
    bool box = false;
    for (const headless::KitCall& c : headless::KitCalls())
        box |= c.op == headless::CallDrawBox && c.x == 128 && c.y == 192 && c.x2 == 160 && c.y2 == 224 &&
               c.fill == 0 && c.blendMode == DX_BLENDMODE_NOBLEND;
    EXPECT_TRUE(box);
    // Site points of lap 0 only, the stale place too.
    int points = 0;
    // Filled 32-px boxes with a blend parameter of 160 or more mark site points. Lap 0's point at
    // (64, 64) and the stale group 6 point at (288, 96) count 1 each. Lap 1's point at (384, 128)
    // counts 100, so drawing it would break the total of 2.
    for (const headless::KitCall& c : headless::KitCalls())
        if (c.op == headless::CallDrawBox && c.fill == 1 && c.x2 - c.x == 32 && c.blendParam >= 160)
            points += (c.x == 64 && c.y == 64) + (c.x == 288 && c.y == 96) + (c.x == 384 && c.y == 128) * 100;
    EXPECT_EQ(points, 2);
    headless::RecordKitCalls(false);

    // V toggles the overview.
    Tap(0, {KEY_INPUT_V});
    ASSERT_EQ(EditorOverview, 1);
    RecordNextPass();
    Step();
    const auto& calls = headless::KitCalls();
    // The last half-transparent full-window box darkens the screen; overview chips are searched
    // only after it.
    std::size_t dark = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].op == headless::CallDrawBox && calls[i].fill == 1 && calls[i].x2 == 640 && calls[i].y2 == 480 &&
            calls[i].blendMode == DX_BLENDMODE_ALPHA && calls[i].blendParam == 128)
            dark = i;
    ASSERT_LT(dark, calls.size());
    int scaled = 0;
    bool placed = true;
    for (std::size_t i = dark; i < calls.size(); ++i) {
        const headless::KitCall& c = calls[i];
        if (c.op != headless::CallDrawRotaGraph || c.scale != 0.125) continue;
        ++scaled;
        // Each chip is drawn at an eighth of its size at (5 + 4 × column, 10 + 4 × row), with the
        // image of the chip stored there.
        placed &= (c.x - 5) % 4 == 0 && (c.y - 10) % 4 == 0;
        const int column = (c.x - 5) / 4, row = (c.y - 10) / 4;
        placed &= c.handle == SheetHandles[SheetBlock][StageMap.Chips[column + 120 * row]];
    }
    EXPECT_EQ(scaled, 21);  // the floor and the breakable chip; column 20 is past the width
    EXPECT_TRUE(placed);
    headless::RecordKitCalls(false);
    Tap(0, {KEY_INPUT_V});
    EXPECT_EQ(EditorOverview, 0);
}

// ---------------------------------------------------------------- camera

TEST_F(MapEditorTest, MouseOutsideScrollsInsideEasesAndSnaps) {
    StageMapImage m = BaseMap();
    // A 60 x 40 map, larger than the window, so the camera can move.
    m.SizeX = 60;
    m.SizeY = 40;
    WriteMap(0, m);
    OpenEditor(0);
    mouseX = 320;
    mouseY = 240;
    for (int i = 0; i < 200; ++i) Step();  // settled where the first pass left it
    const float settledX = CameraX;
    ASSERT_EQ(CameraX, CameraTargetX);

    mouseX = 700;  // right of the window
    Step();
    EXPECT_EQ(EditorMouseOutside, 1);
    const float heroineX = Heroine.x;
    Step();
    // Outside the window the target follows the heroine, 250 px left of her. The camera covers a
    // sixteenth of the gap each pass, so a gap of 320 moves it 20.
    EXPECT_EQ(CameraTargetX, heroineX - 250);
    EXPECT_EQ(CameraX, settledX + (CameraTargetX - settledX) / 16);
    for (int i = 0; i < 30; ++i) Step();
    // Thirty passes later it has moved more than 200 px.
    EXPECT_GT(CameraX, settledX + 200);

    mouseX = 640;  // the edge counts as inside
    Step();
    EXPECT_EQ(EditorMouseOutside, 0);
    const float target = CameraTargetX, before = CameraX;
    Step();
    EXPECT_EQ(CameraTargetX, target);
    // Inside the window the target stays put, and the camera covers a quarter of the gap per pass.
    EXPECT_EQ(CameraX, before + (target - before) / 4);
    // The camera must reach the target exactly within 40 passes.
    for (int i = 0; i < 40 && CameraX != target; ++i) Step();
    EXPECT_EQ(CameraX, target);
}

// ---------------------------------------------------------------- outside input

TEST_F(MapEditorTest, HostileMapAndInputStayInBounds) {
    StageMapImage m{};
    m.SizeX = 500;
    // Sizes out of range both ways, counts above the array sizes, kind 99 for every group, and
    // points with extreme coordinates and area kind 200.
    m.SizeY = -7;
    std::memset(m.SitePointCounts, 200, sizeof m.SitePointCounts);
    std::memset(m.LapGroupCounts, 250, sizeof m.LapGroupCounts);
    std::memset(m.GroupEnemyKinds, 99, sizeof m.GroupEnemyKinds);
    for (int i = 0; i < 8; ++i) {
        m.SitePoints[0][0][i] = Point(0, 0, 200, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN);
        m.SitePoints[0][0][i].x = INT32_MIN + i;
    }
    WriteMap(0, m);
    OpenEditor(0);
    // The mouse far out (the frozen stage puts her there), every button and wheel notch.
    for (int x : {-1000000, 1000000, INT32_MAX, INT32_MIN, 320}) {
        mouseX = x;
        // Pairs each x with the opposite y. INT32_MIN gets INT32_MAX because negating INT32_MIN
        // overflows int.
        mouseY = x == INT32_MIN ? INT32_MAX : -x;
        buttons = MouseLeft | MouseRight;
        headless::AddMouseWheel(1000000);
        // Every pass holds LEFT and DOWN with L, left shift and V, plus both buttons and a huge
        // wheel turn.
        Step(PadLeft | PadDown, {KEY_INPUT_L, KEY_INPUT_LSHIFT, KEY_INPUT_V});
    }
    // The lap ends at 7, within the eight laps.
    EXPECT_EQ(Lap, 7);
    mouseY = -320;  // above the map: no cell to paint or place on
    Tap(0, {KEY_INPUT_SPACE});
    ASSERT_EQ(EditorPlayTest, 1);
    // The held counters start one below INT32_MAX.
    EditorLeftHeld = EditorRightHeld = INT32_MAX - 1;  // held for ever
    for (int mode = 0; mode < 7; ++mode) {
        EditorMode = static_cast<uint8_t>(mode);
        // Every direction is held for 20 passes in every mode during the play-test.
        for (uint32_t pad : {PadRight, PadLeft, PadUp, PadDown}) Hold(pad, 20);
    }
    // The count stops at INT32_MAX instead of wrapping negative.
    EXPECT_EQ(EditorLeftHeld, INT32_MAX);
    // Only the sizes and lap 7's tables were acted on.
    StageMapImage loaded{};
    // Nothing was saved, so the file still holds m as written and serves as the before image.
    std::memcpy(&loaded, SavedMap().data(), sizeof loaded);
    EXPECT_EQ(std::memcmp(StageMap.Chips, loaded.Chips, sizeof loaded.Chips), 0);
    EXPECT_EQ(std::memcmp(StageMap.SitePoints, loaded.SitePoints, sizeof loaded.SitePoints[0] * 7), 0);
    // The first 7 * 8 bytes are laps 0..6 of each eight-per-lap byte table.
    EXPECT_EQ(std::memcmp(StageMap.SitePointCounts, loaded.SitePointCounts, 7 * 8), 0);
    EXPECT_EQ(std::memcmp(StageMap.LapGroupCounts, loaded.LapGroupCounts, 7 * 8), 0);
    EXPECT_EQ(std::memcmp(StageMap.GroupEnemyKinds, loaded.GroupEnemyKinds, 7 * 8), 0);
    buttons = 0;

    // A stored size of 500 becomes 0 at the next RIGHT.
    WriteMap(0, m);
    LoadStageMap(0);
    EditorMode = EditorModeSize;
    EditorSelection = 0;
    // RIGHT on a SizeX of 500 gives 0, as 120 + 1 does.
    Tap(PadRight);
    EXPECT_EQ(StageMap.SizeX, 0);
}

// ---------------------------------------------------------------- visits

TEST_F(MapEditorTest, TheTitlesF8OpensTheEditorOnItsStageAndF1GoesBack) {
    StageMapImage other = BaseMap();
    other.Chips[1] = 42;
    // Stage 1's file differs from BaseMap in chip 1, so the check shows which file was loaded.
    WriteMap(1, other);
    StageNumber = 1;
    EnterTitleMenu();
    // The cursor is hidden before F8, so the editor showing it can be seen.
    platform::System.showCursor = 0;
    headless::SetKey(KEY_INPUT_F8, true);
    PassWith(0);
    headless::SetKey(KEY_INPUT_F8, false);
    ASSERT_EQ(SceneId, SceneMapEditor);
    RecordNextPass();
    // The editor's first pass loads stage 1 and shows the stage-pick prompt.
    PassWith(0);
    EXPECT_EQ(StageNumber, 1);
    EXPECT_EQ(BytesOf(StageMap), BytesOf(other));
    EXPECT_EQ(TextAt(260, 1), Utf8ToGbk("ステ—ジを選択して下さい。"));
    EXPECT_EQ(platform::System.showCursor, 1);
    headless::RecordKitCalls(false);

    headless::SetKey(KEY_INPUT_F1, true);
    // F1 returns to the title, and the title's next pass hides the cursor again.
    PassWith(0);
    headless::SetKey(KEY_INPUT_F1, false);
    EXPECT_EQ(SceneId, SceneTitle);
    PassWith(0);
    EXPECT_EQ(platform::System.showCursor, 0);
}

// Starts a recorded run of the pending stage as the title does.
void TitleStartsARecordedRun() {
    // Scene frame 0 starts the stage from its first pass; recording begins once the sheets are
    // loaded.
    SceneId = SceneStage;
    SceneFrame = 0;
    LoadGameResources(1);
    ReplayMode = ReplayRecording;
    BeginReplay(&ReplayMode, nullptr);
}

TEST_F(MapEditorTest, AVisitStartsFrozenAndARunAfterVisitsPlaysBackElsewhere) {
    // Copies every file of the build tree's map folder into the working MapData, overwriting the
    // stage 0 file from SetUp.
    for (const auto& e : fs::directory_iterator(fs::path(ZANTHIRA_BINARY_DIR) / "stand_in_maps" / "MapData"))
        fs::copy_file(e.path(), fs::path("MapData") / e.path().filename(), fs::copy_options::overwrite_existing);
    // Two visits, each left by F1 in a play-test with the mouse outside the window.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        mouseX = 320;
        mouseY = 240;
        OpenEditor(0);
        EXPECT_EQ(RunFrames, 0) << "the first pass is frozen";
        EXPECT_EQ(EditorPlayTest, 0);
        Tap(0, {KEY_INPUT_SPACE});
        // Fifteen passes with RIGHT, then fifteen with JUMP; after that the mouse leaves the
        // window.
        for (int i = 0; i < 30; ++i) Step(i < 15 ? PadRight : PadJump);
        mouseX = -50;
        Step();
        ASSERT_EQ(EditorPlayTest, 1);
        ASSERT_EQ(EditorMouseOutside, 1);
        // F1 leaves the editor in this state: mid play-test, with the mouse outside.
        Step(0, {KEY_INPUT_F1});
        ASSERT_EQ(SceneId, SceneTitle);
    }

    // The title's next pass now starts a recorded run.
    RegisterSceneHandler(SceneTitle, TitleStartsARecordedRun);
    Step();
    ASSERT_EQ(SceneId, SceneStage);
#ifdef __SANITIZE_ADDRESS__
    // Fewer frames under AddressSanitizer, which slows each pass.
    constexpr int frames = 150;
#else
    constexpr int frames = 400;
#endif
    std::vector<std::string> lines;
    for (int f = 0; f < frames; ++f) {
        // A 90-frame cycle: 50 frames with RIGHT, 10 with JUMP, 30 with LEFT and ATTACK.
        const uint32_t word = f % 90 < 50 ? PadRight : (f % 90 < 60 ? PadJump : PadLeft | PadAttack);
        Step(word);
        char line[64];
        // One line per frame, holding the scene frame and a hash of the stage state.
        std::snprintf(line, sizeof line, "%d %016llx\n", SceneFrame,
                      static_cast<unsigned long long>(StageStateHash()));
        lines.emplace_back(line);
    }
    // Slot 1 writes Replay/kvo_01.rep.
    ReplaySlot = 1;
    FinalScore = CurrentRunRecord.score;
    EndReplay(&ReplayMode);
    ASSERT_TRUE(fs::exists("Replay/kvo_01.rep"));

    // A separate stage_run process plays the file back without drawing. Its output lines for the
    // same frames must equal these, so the two editor visits may leave nothing that changes the
    // run.
    const std::string command = std::string(STAGE_RUN_PATH) + " --play kvo_01.rep --no-paint 2>/dev/null";
    std::FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::vector<std::string> played;
    char line[128];
    while (std::fgets(line, sizeof line, out)) played.emplace_back(line);
    EXPECT_EQ(pclose(out), 0);
    ASSERT_GE(played.size(), lines.size());
    // The player may print more frames; only the recorded ones are compared.
    played.resize(lines.size());
    EXPECT_EQ(played, lines);
}

TEST_F(MapEditorTest, AnEditedMapIsWhatTheStagePlays) {
    // Stage A on a tall empty map: she starts at (128, 950) and would fall through.
    StageMapImage m{};
    // Forty rows, more than one screen.
    m.SizeX = 20;
    m.SizeY = 40;
    WriteMap(0, m);
    OpenEditor(0);
    // Two ATTACKs go from the stage pick through the size mode to paint mode.
    Tap(PadAttack);
    Tap(PadAttack);  // painting chip 0; take chip 5 from the palette
    Tap(0, {KEY_INPUT_LSHIFT});
    // In the palette, five RIGHTs from 0 select chip 5.
    for (int i = 0; i < 5; ++i) Tap(PadRight);
    Tap(PadAttack);
    ASSERT_EQ(EditorChip, 5);
    const int floorRow = 32;  // y 1024
    for (int c = 1; c <= 8; ++c) {
        // A moving camera changes which cell lies under the mouse. MoveTo therefore repeats until
        // the cursor holds the cell and the camera stands at its target, 200 tries at most.
        for (int guard = 0; guard < 200 && !(EditorCursorColumn == c && EditorCursorRow == floorRow &&
                                              CameraY == CameraTargetY && CameraX == CameraTargetX);
             ++guard)
            MoveTo(c, floorRow);
        ASSERT_EQ(EditorCursorRow, floorRow);
        // One pass with the left button paints that cell.
        buttons = MouseLeft;
        Step();
        buttons = 0;
    }
    Wheel();
    ASSERT_EQ(EditorMode, EditorModeSites);
    // In site mode, a point two rows above the floor, at y 960.
    MoveTo(6, floorRow - 2);
    buttons = MouseLeft;
    Step();
    buttons = 0;
    // JUMP leaves the fields, and ORDER saves.
    Tap(PadJump);
    Tap(PadOrder);
    StageMapImage saved{};
    std::memcpy(&saved, SavedMap().data(), sizeof saved);
    EXPECT_EQ(saved.SitePointCounts[0][0], 1);
    EXPECT_EQ(saved.SitePoints[0][0][0].y, (floorRow - 2) * 32);

    // Then the stage itself, started as stage_run starts a recorded run.
    Step(0, {KEY_INPUT_F1});
    RegisterSceneHandler(SceneTitle, TitleStartsARecordedRun);
    Step();
    ASSERT_EQ(SceneId, SceneStage);
    int passes = 0;
    // Until lap frame 64 no site is live.
    for (; passes < 400 && LapFrame != 64; ++passes) {
        Step();
        ASSERT_EQ(LiveSiteCount(), 0) << "before lap frame 64, at pass " << passes;
    }
    ASSERT_EQ(LapFrame, 64);
    // From lap frame 64 the lap's one group stands on the point placed in the editor.
    const float siteX = saved.SitePoints[0][0][0].x + 16.0f, siteY = saved.SitePoints[0][0][0].y - 16.0f;
    // Through pass 240 exactly one site lives, and it stays at that place.
    for (; passes < 240; ++passes) {
        Step();
        ASSERT_EQ(LiveSiteCount(), 1) << "lap frame " << LapFrame - 1;
        EXPECT_TRUE(SiteTable[0].x == siteX && SiteTable[0].y == siteY) << SiteTable[0].x << "," << SiteTable[0].y;
    }
    EXPECT_EQ(Heroine.flag, 0) << "she stands";
    // She rests within 64 px above the floor's top at 1024.
    EXPECT_LT(Heroine.y, floorRow * 32.0f);
    EXPECT_GT(Heroine.y, floorRow * 32.0f - 64);
}

}  // namespace
