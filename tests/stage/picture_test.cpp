// The stage picture's hostile, effect and overlay layers on records the tests place: the
// call record says what was drawn, from which sheet, where and how; pixel probes check the
// stacking, the gauge and the lap word's wipe through the rule image.
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "draw_fixture.h"
#include "frame/data_files.h"
#include "frame/resource_table.h"
#include "messages/message_tables.h"
#include "platform/draw_internal.h"
#include "stage/effect_draw.h"
#include "stage/hostile_draw.h"
#include "stage/hostiles.h"
#include "stage/message_window.h"
#include "stage/overlay_draw.h"
#include "frame/sheet_slots.h"
#include "stage/stage.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"

namespace {

using headless::KitCall;

class PictureTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        std::memset(&StageMap, 0, sizeof StageMap);
        StageMap.SizeX = 60;
        StageMap.SizeY = 40;
        // With the camera at (300, 200), every expected screen position below is the world
        // position less 300 in x and 200 in y. For example, the pop-up sign at world x 600 − 16 =
        // 584 is expected at screen x 284.
        CameraX = 300;
        CameraY = 200;
        // Every cell of every sheet a small graph of its own, so a call names its sheet.
        for (int slot = 0; slot < SpriteSheetCount; ++slot) {
            // All frames of one sheet share this one 4 × 4 graph, so a recorded handle tells only
            // which sheet was drawn, not which frame. The frame loop stops at the smaller of the
            // sheet's own frame count and SheetFrameCount.
            const int g = MakeGraph(4, 4);
            SlotOf[g] = slot;
            for (int f = 0; f < SpriteSheetTable[slot].frames && f < SheetFrameCount; ++f) SheetHandles[slot][f] = g;
        }
        // A handle of -1 in slot 1 means no rule image is loaded. Tests that exercise the lap
        // word's wipe install a real graph here first.
        BlendHandles[1] = -1;
        // Glyph cells get graphs of their own, kept apart from the sheet graphs, so Glyph() can
        // tell a pop-up digit from any sheet draw.
        for (int c = 0; c < GlyphCellCount; ++c) {
            GlyphHandles[c] = MakeGraph(4, 4);
            GlyphOf[GlyphHandles[c]] = c;
        }
    }
    void TearDown() override {
        // Recording is switched off here as well as in Calls, so a test that stops partway cannot
        // leave recording on for the next test.
        headless::RecordKitCalls(false);
        DrawTest::TearDown();
    }

    // The calls made by `layer`, recorded alone.
    template <typename Layer>
    std::vector<KitCall> Calls(Layer layer) {
        // Only the calls made between switching recording on and off are returned. Each Calls
        // result therefore holds one layer's draws and nothing left over from set-up or an earlier
        // layer.
        headless::RecordKitCalls(true);
        layer();
        std::vector<KitCall> calls = headless::KitCalls();
        headless::RecordKitCalls(false);
        return calls;
    }
    // The sheet slot a graph call drew from; -1 for anything else.
    int Slot(const KitCall& c) const {
        // Handles from boxes, strings or glyphs are not in SlotOf, so they map to -1. A comparison
        // with a real slot number then never matches them by accident.
        const auto it = SlotOf.find(c.handle);
        return it == SlotOf.end() ? -1 : it->second;
    }
    int Glyph(const KitCall& c) const {
        const auto it = GlyphOf.find(c.handle);
        return it == GlyphOf.end() ? -1 : it->second;
    }
    // This keeps the calls order, so index 0 of the result is the first draw from that sheet.
    std::vector<KitCall> FromSheet(const std::vector<KitCall>& calls, int slot) const {
        std::vector<KitCall> out;
        for (const KitCall& c : calls)
            if (Slot(c) == slot) out.push_back(c);
        return out;
    }
    // Which frame of its sheet a handle is cannot be told from the shared graph; tests that
    // need the frame give the frames graphs of their own.
    int OwnFrames(int slot) {
        // The handles made here replace the shared graph from SetUp for this one slot only. Each
        // one is entered in both FrameOf and SlotOf, so Slot() still works on them. The returned
        // value is frame 0's handle.
        for (int f = 0; f < SpriteSheetTable[slot].frames; ++f) {
            SheetHandles[slot][f] = MakeGraph(4, 4);
            FrameOf[SheetHandles[slot][f]] = f;
            SlotOf[SheetHandles[slot][f]] = slot;
        }
        return SheetHandles[slot][0];
    }
    int Frame(const KitCall& c) const {
        const auto it = FrameOf.find(c.handle);
        return it == FrameOf.end() ? -1 : it->second;
    }
    // This resets the pool slot to a blank record. It then marks the record live (state 1), places
    // it at (600, 400) unless told otherwise, and defaults freeze to SheetEf03. Kinds that take
    // their sheet from freeze therefore draw from a valid sheet without extra set-up.
    static ObjectRecord& Effect(int slot, uint8_t kind, int32_t timer, float x = 600, float y = 400) {
        ObjectRecord& e = EffectPool[slot];
        e = ObjectRecord{};
        e.state = 1;
        e.kind = kind;
        e.timer = timer;
        e.x = x;
        e.y = y;
        e.freeze = SheetEf03;
        return e;
    }
    // This also resets the slot first. vx and facing both start at 1, so no test depends on a zero
    // velocity or facing unless it sets one itself.
    static ObjectRecord& Hostile(int slot, uint8_t kind, uint8_t state, int32_t timer, float x = 600, float y = 400) {
        ObjectRecord& h = HostilePool[slot];
        h = ObjectRecord{};
        h.state = state;
        h.kind = kind;
        h.timer = timer;
        h.x = x;
        h.y = y;
        h.vx = 1;
        h.facing = 1;
        return h;
    }

    // These maps run from handle to slot, glyph cell and frame. They are filled in SetUp and by
    // OwnFrames, and read only through Slot, Glyph and Frame.
    std::map<int, int> SlotOf, GlyphOf, FrameOf;
};

// ---------------------------------------------------------------- effects

TEST_F(PictureTest, EachEffectKindDrawsInItsPassFromItsSheet) {
    // Kinds 40 and 41 are in neither list, so the loop below expects them to draw nothing in
    // either pass.
    const std::vector<int> mainKinds = {0,  1,  2,  3,  4,  6,  7,  8,  11, 12, 13, 14, 15, 17, 18,
                                        22, 23, 24, 26, 27, 28, 31, 32, 34, 35, 36, 37, 38, 39};
    const std::vector<int> overlayKinds = {5, 9, 10, 16, 19, 20, 21, 25, 29, 30, 33};
    // The first sheet each kind draws from (0 for the glyphs of the pop-ups).
    const std::map<int, int> firstSheet = {
        {0, SheetEf02},   {1, SheetEf03},   {2, SheetEf02},  {3, SheetEf01},   {4, SheetEf04},   {5, 0},
        {6, SheetEf03},   {7, SheetEf06},   {8, SheetEf07},  {9, SheetEf09},   {10, SheetEf11},  {11, SheetEf13},
        {12, SheetEf16},  {13, SheetEf02},  {14, SheetEf18}, {15, SheetEf20b}, {16, SheetEf20b}, {17, SheetEf18},
        {18, SheetEf18},  {19, SheetEf27},  {20, SheetEf03}, {21, SheetEf02},  {22, SheetEf12},  {23, SheetEf33},
        {24, SheetEf12},  {25, SheetFont14}, {26, SheetEf34}, {27, SheetEf16}, {28, SheetEf35},  {29, 0},
        {30, 0},          {31, SheetEf12},  {32, SheetBlock}, {33, SheetFont15}, {34, SheetEf03},  {35, SheetEf12},
        {36, SheetEf44},  {37, SheetEf45},  {38, SheetEf46}, {39, SheetEf43},
    };
    // Each kind is tried alone on an empty pool with timer 4. A kind in mainKinds must draw only
    // from DrawEffectsMain, and a kind in overlayKinds only from DrawEffectsOverlay. The first
    // call of whichever pass drew is then checked against firstSheet.
    for (int kind = 0; kind < 42; ++kind) {
        ClearEffectPool();
        Effect(0, static_cast<uint8_t>(kind), 4).value = 1;
        // Kind 7 is expected to draw first from SheetEf06, so its freeze is set to that sheet.
        // Every other kind keeps SheetEf03.
        EffectPool[0].freeze = kind == 7 ? SheetEf06 : SheetEf03;
        const auto main = Calls([] { DrawEffectsMain(0); });
        const auto overlay = Calls([] { DrawEffectsOverlay(0); });
        const bool inMain = std::count(mainKinds.begin(), mainKinds.end(), kind) > 0;
        const bool inOverlay = std::count(overlayKinds.begin(), overlayKinds.end(), kind) > 0;
        EXPECT_EQ(!main.empty(), inMain) << "kind " << kind;
        EXPECT_EQ(!overlay.empty(), inOverlay) << "kind " << kind;
        const auto& drawn = inMain ? main : overlay;
        if (drawn.empty()) continue;
        const int sheet = firstSheet.at(kind);
        // Sheet 0 marks the pop-up kinds, whose first draw is a glyph cell rather than a sheet
        // graph.
        if (sheet == 0)
            EXPECT_NE(Glyph(drawn[0]), -1) << "kind " << kind;
        else
            EXPECT_EQ(Slot(drawn[0]), sheet) << "kind " << kind;
    }
}

// The cases probe both edges of the main pass's cull box. x 1122 (572 + 550) draws, and 1123 does
// not. y 761 (440 + 321) is culled. Kind 9 draws at (5000, −5000) because the overlay pass does
// not cull, but state 2 still hides it.
TEST_F(PictureTest, OnlyLiveEffectsDrawAndOnlyTheMainPassCulls) {
    // The view's centre is (572, 440); the main pass keeps 550 and 320 away, inclusive.
    struct Case {
        uint8_t kind, state;
        float x, y;
        bool drawn;
    } cases[] = {
        {3, 1, 572 + 550, 440, true},  {3, 1, 572 + 551, 440, false}, {3, 1, 572 - 550, 440 - 320, true},
        {3, 1, 572, 440 + 321, false}, {3, 2, 572, 440, false},       {3, 0, 572, 440, false},
        {9, 1, 5000, -5000, true},     {9, 2, 572, 440, false},
    };
    for (const Case& c : cases) {
        ClearEffectPool();
        Effect(0, c.kind, 4, c.x, c.y).state = c.state;
        // Both passes run together, so a case counts as drawn if either pass drew anything for it.
        const auto calls = Calls([] {
            DrawEffectsMain(0);
            DrawEffectsOverlay(0);
        });
        EXPECT_EQ(!calls.empty(), c.drawn) << int(c.kind) << " state " << int(c.state) << " at " << c.x << "," << c.y;
    }
}

// A value of 15 is shown as 150: a sign glyph (cell 61) and then three digits.
TEST_F(PictureTest, ScorePopUpShowsTenTimesItsValueAfterTheSign) {
    Effect(0, 5, 30, 600, 400).value = 15;
    const auto calls = Calls([] { DrawEffectsOverlay(0); });
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(Glyph(calls[0]), 61);
    EXPECT_EQ(calls[0].x, 600 - 16 - 300);
    EXPECT_EQ(calls[0].y, 400 - 1 - 200);
    // The digits are drawn lowest first, 8 pixels apart: 0 at world x 608, 5 at 600, 1 at 592.
    const int digits[] = {0, 5, 1};  // drawn right to left
    const int xs[] = {608, 600, 592};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Glyph(calls[1 + i]), digits[i]);
        EXPECT_EQ(calls[1 + i].x, xs[i] - 300);
        EXPECT_EQ(calls[1 + i].scale, 0.5);
        EXPECT_EQ(calls[1 + i].blendMode, DX_BLENDMODE_NOBLEND);
    }
    // At timer 8 the fade level is 8 × 255 / 16 = 127 in integer arithmetic.
    EffectPool[0].timer = 8;  // fading out
    EXPECT_EQ(Calls([] { DrawEffectsOverlay(0); })[0].blendParam, 8 * 255 / 16);
}

// The record sits at world (700, 500) and the pass is called with argument 7. The draw is still
// expected at (320, 240), the middle of a 640 × 480 screen. The additive level switches every two
// timer steps: 20 and 21 give 160, 22 and 23 give 48, 24 gives 160 again.
TEST_F(PictureTest, ScreenOverlayIgnoresCameraAndShakeAndAlternates) {
    struct Case {
        int32_t timer, level;
    } cases[] = {{20, 160}, {21, 160}, {22, 48}, {23, 48}, {24, 160}};
    for (const Case& c : cases) {
        Effect(0, 8, c.timer, 700, 500);
        const auto calls = Calls([] { DrawEffectsMain(7); });
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].x, 320);
        EXPECT_EQ(calls[0].y, 240);
        EXPECT_EQ(calls[0].blendMode, DX_BLENDMODE_ADD);
        EXPECT_EQ(calls[0].blendParam, c.level) << c.timer;
    }
}

TEST_F(PictureTest, ChipDebrisBlinksInItsLastFrames) {
    // The handle returned here is not needed; the call is made so that Frame() can report which
    // SheetBlock frame was drawn.
    const int first = OwnFrames(SheetBlock);
    (void)first;
    struct Case {
        int32_t timer, alpha;
    } cases[] = {{30, 160}, {25, 160}, {24, 0}, {23, 160}, {22, 160}, {21, 0}, {2, 160}, {1, 0}};
    for (const Case& c : cases) {
        // The value picks the frame of SheetBlock, so 57 is expected to come back as frame 57,
        // drawn at half size.
        Effect(0, 32, c.timer).value = 57;
        const auto calls = Calls([] { DrawEffectsMain(0); });
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(Frame(calls[0]), 57);
        EXPECT_EQ(calls[0].scale, 0.5);
        EXPECT_EQ(calls[0].blendParam, c.alpha) << c.timer;
    }
}

// A red tint is a call with full red and no green. Kind 6 turns red on sheet SheetEf28 or in boss
// phase 1. Kind 7 turns red on SheetEf30 or in boss phase 2. Roaming group 4 matches the record's
// index 4 and turns it red, while group 5 does not. At timer 22 the tint is expected off, where
// timer 20 has it on.
TEST_F(PictureTest, SiteSparksFlashRedByEachCondition) {
    struct Case {
        uint8_t kind;
        int16_t sheet;
        int32_t bossPhase;
        uint8_t roaming, roamingGroup;
        int32_t timer;
        bool red;
    } cases[] = {
        {6, SheetEf03, 0, 0, 0, 20, false},  {6, SheetEf28, 0, 0, 0, 20, true},   {6, SheetEf28, 0, 0, 0, 22, false},
        {6, SheetEf03, 1, 0, 0, 20, true},   {6, SheetEf03, 0, 1, 4, 20, true},   {6, SheetEf03, 0, 1, 5, 20, false},
        {6, SheetEf03, 0, 0, 4, 20, false},  {7, SheetEf06, 0, 0, 0, 20, false},  {7, SheetEf30, 0, 0, 0, 20, true},
        {7, SheetEf06, 2, 0, 0, 20, true},   {20, SheetEf29, 0, 0, 0, 20, false}, {20, SheetEf03, 1, 0, 4, 20, true},
        {20, SheetEf03, 1, 0, 5, 20, false}, {20, SheetEf03, 0, 1, 4, 20, true},  {20, SheetEf03, 0, 1, 4, 22, false},
    };
    for (const Case& c : cases) {
        ObjectRecord& e = Effect(0, c.kind, c.timer);
        e.freeze = c.sheet;
        // Index 4 is the value the roaming-group cases match against: group 4 equals it, group 5
        // does not.
        e.index = 4;
        // These globals are set on every case, so no case inherits the boss or roaming state of
        // the case before it.
        BossPhase = c.bossPhase;
        RoamingActive = c.roaming;
        RoamingGroup = c.roamingGroup;
        const auto calls = Calls([] {
            DrawEffectsMain(0);
            DrawEffectsOverlay(0);
        });
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(Slot(calls[0]), c.sheet);
        const bool red = std::any_of(calls.begin(), calls.end(),
                                     [](const KitCall& k) { return k.brightG == 0 && k.brightR == 255; });
        EXPECT_EQ(red, c.red) << "kind " << int(c.kind) << " sheet " << c.sheet << " boss " << c.bossPhase
                              << " roaming " << int(c.roaming) << "/" << int(c.roamingGroup) << " t " << c.timer;
    }
}

// A freeze of 255, −1 or 127 is a sheet slot outside the table and must produce no graph draw. For
// those cases the count is of calls with any real handle, not of one sheet.
TEST_F(PictureTest, FramesOutsideASheetDrawNothing) {
    // Kind 1 reaches "ef03" frame 18 at its last frames; kind 34 "ef38" frame 16; a sheet
    // slot out of the table draws nothing.
    struct Case {
        uint8_t kind;
        int32_t timer;
        int16_t freeze;
        int sheet;
        size_t calls;
    } cases[] = {
        {1, 2, 0, SheetEf03, 1}, {1, 1, 0, SheetEf03, 0}, {34, 1, 0, SheetEf38, 0}, {34, 2, 0, SheetEf38, 1},
        {6, 20, 255, -1, 0},     {6, 20, -1, -1, 0},      {20, 20, 127, -1, 0},
    };
    for (const Case& c : cases) {
        ClearEffectPool();
        // Kinds 1 and 34 ignore freeze 0 and still draw from SheetEf03 and SheetEf38. Only their
        // timer decides whether the frame falls inside the sheet: timer 2 draws one call, timer 1
        // draws none.
        Effect(0, c.kind, c.timer).freeze = c.freeze;
        const auto calls = Calls([] {
            DrawEffectsMain(0);
            DrawEffectsOverlay(0);
        });
        size_t drawn = 0;
        // When sheet is -1, every call with a handle other than -1 counts. This catches a draw
        // from any sheet or glyph, not just an expected one.
        for (const KitCall& k : calls) drawn += c.sheet >= 0 ? Slot(k) == c.sheet : k.handle != -1;
        EXPECT_EQ(drawn, c.calls) << int(c.kind) << " t " << c.timer;
    }
}

// ---------------------------------------------------------------- hostiles

TEST_F(PictureTest, EnemiesByKindAndState) {
    struct Case {
        uint8_t kind, state, flag, spawnMode;
        int32_t timer;
        size_t enemySprites;  // "en01" draws
        double scale;         // of the first
        bool spins;
    } cases[] = {
        {2, 5, 0, 0, 18, 1, 0.5, false},     {2, 5, 0, 0, 36, 1, 1, false},      // growing out of the site
        {26, 5, 0, 1, 18, 1, 3, false},      {26, 5, 0, 1, 40, 1, 6, false},     // the roaming enemy, to 6
        {2, 5, 1, 0, 40, 2, 1, false},       {2, 1, 1, 0, 40, 2, 1, false},      // carriers flash
        {2, 7, 1, 0, 40, 2, 1, true},        {26, 7, 1, 1, 40, 1, 6, false},     // not the launched roaming form
        {2, 8, 1, 0, 40, 2, 1, true},        {2, 9, 1, 0, 40, 1, 1, true},       // nor the thrown
        {2, 7, 0, 0, 500, 1, 1, true},       {2, 7, 0, 0, 502, 0, 0, false},     // blinking from frame 501
        {2, 7, 0, 0, 504, 1, 1, true},       {3, 7, 0, 0, 202, 0, 0, false},     // kind 3 from 201
        {3, 7, 0, 0, 200, 1, 1, true},       {2, 9, 0, 0, 502, 0, 0, false},
        {8, 10, 0, 0, 40, 1, 1, false},
    };
    for (const Case& c : cases) {
        ClearHostilePool();
        ObjectRecord& h = Hostile(0, c.kind, c.state, c.timer);
        h.flag = c.flag;
        h.spawnMode = c.spawnMode;
        // Every case uses value 500, so kinds that might read it see the same number each time.
        h.value = 500;
        const auto enemy = FromSheet(Calls([] { DrawHostiles(0); }), SheetEn01);
        ASSERT_EQ(enemy.size(), c.enemySprites) << int(c.kind) << " state " << int(c.state) << " t " << c.timer;
        if (enemy.empty()) continue;
        EXPECT_FLOAT_EQ(static_cast<float>(enemy[0].scale), static_cast<float>(c.scale)) << int(c.kind) << " state "
                                                                                           << int(c.state);
        EXPECT_EQ(enemy[0].angle != 0, c.spins) << int(c.kind) << " state " << int(c.state);
        // In state 7 the enemy is expected dimmed to red 180 and blended at 160.
        if (c.state == 7) {
            EXPECT_EQ(enemy[0].brightR, 180);
            EXPECT_EQ(enemy[0].blendParam, 160);
        }
    }
}

// The partner stands at (600, 420), 20 pixels from a spirit at (600, 400), which is inside 28. A
// state-10 spirit at rest there is hidden. One moving at vx 0.5 is not hidden, and neither is one
// at x 630, which is √(30² + 20²) ≈ 36 pixels away.
TEST_F(PictureTest, SpiritsCarryHalosAndHideOnArrival) {
    Partner.x = 600;
    Partner.y = 420;
    struct Case {
        uint8_t state;
        float vx, x;
        int32_t timer;
        size_t halos;
    } cases[] = {
        {1, 1, 600, 40, 4},  {10, 0, 600, 40, 0},   // arrived within 28 pixels: hidden
        {10, 0.5f, 600, 40, 4}, {10, 0, 630, 40, 4}, {7, 1, 600, 502, 0}, {7, 1, 600, 40, 4},
    };
    for (const Case& c : cases) {
        ClearHostilePool();
        Hostile(0, 8, c.state, c.timer, c.x, 400).vx = c.vx;
        const auto calls = Calls([] { DrawHostiles(0); });
        // The halos come from SheetEf29 and SheetEf28 together. Whenever any halo is drawn,
        // exactly one SheetEn01 body must be drawn too.
        EXPECT_EQ(FromSheet(calls, SheetEf29).size() + FromSheet(calls, SheetEf28).size(), c.halos)
            << int(c.state) << " vx " << c.vx;
        EXPECT_EQ(FromSheet(calls, SheetEn01).size(), c.halos ? 1u : 0u);
    }
}

// Pink means green brightness 160. The cases expect pink at value 99 only on timer 1, and at value
// 19 on timers 5 and 9 but not 6. Full health (100) at timer 0 is not pink.
TEST_F(PictureTest, RoamingEnemyShowsItsHitPointsAndTurnsPink) {
    struct Case {
        int32_t value, timer;
        bool pink;
    } cases[] = {{100, 0, false}, {99, 1, true}, {99, 2, false}, {19, 5, true}, {19, 6, false}, {19, 9, true}};
    for (const Case& c : cases) {
        ClearHostilePool();
        ObjectRecord& h = Hostile(0, 26, 1, c.timer);
        h.value = c.value;
        const auto calls = Calls([] { DrawHostiles(0); });
        const auto enemy = FromSheet(calls, SheetEn01);
        ASSERT_EQ(enemy.size(), 1u);
        EXPECT_EQ(enemy[0].brightG == 160, c.pink) << c.value << " t " << c.timer;
        ASSERT_FALSE(calls.empty());
        // The first call is the ones digit of the hit points: 99 gives glyph 9 and 19 gives glyph
        // 9, placed 96 pixels above the enemy at half scale.
        EXPECT_EQ(Glyph(calls[0]), c.value % 10);
        EXPECT_EQ(calls[0].y, 400 - 96 - 200);
        EXPECT_EQ(calls[0].scale, 0.5);
    }
}

TEST_F(PictureTest, AttackObjectsShowOnlyInTheirStates) {
    struct Case {
        uint8_t kind, state;
        bool drawn;
    } cases[] = {{19, 5, true}, {19, 1, false}, {17, 5, false}, {17, 1, true}, {24, 1, false}, {25, 1, false}};
    for (const Case& c : cases) {
        ClearHostilePool();
        Hostile(0, c.kind, c.state, 20);
        EXPECT_EQ(Calls([] { DrawHostiles(0); }).empty(), !c.drawn) << int(c.kind) << " state " << int(c.state);
    }
    // Afterimages sit on the trail, the oldest first, each once the object has lived long enough.
    ClearHostilePool();
    // The object is only three frames old, so only part of its eight-point trail is old enough to
    // leave an afterimage.
    ObjectRecord& h = Hostile(0, 15, 1, 3);
    for (int j = 0; j < 8; ++j) {
        h.trailX[j] = static_cast<int16_t>(590 - 10 * j);
        h.trailY[j] = 400;
    }
    const auto calls = Calls([] { DrawHostiles(0); });
    // Screen x values are the trail's world x less CameraX 300. The object itself comes last, at
    // world 600.
    ASSERT_EQ(calls.size(), 4u);  // afterimages j = 2, 3, 4 and the object
    EXPECT_EQ(calls[0].x, 570 - 300);
    EXPECT_EQ(calls[2].x, 590 - 300);
    EXPECT_EQ(calls[3].x, 600 - 300);
}

// With stage 6 and param 1 the charge draws seven SheetEn10 calls. Five afterimages rise in alpha
// as 192 × (j + 1) / 5, which is 38, 76, 115, 153 and 192. Then comes one unblended body, and then
// a blue pass at red 128 and blue 255. With param 0 only the body is drawn.
TEST_F(PictureTest, StageGChargeDrawsItsAfterimagesAndBluePass) {
    StageNumber = 6;
    ObjectRecord& b = Hostile(0, 36, 4, 10);
    b.param = 1;
    auto calls = FromSheet(Calls([] { DrawHostiles(0); }), SheetEn10);
    ASSERT_EQ(calls.size(), 7u);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(calls[j].blendParam, 192 * (j + 1) / 5);
    EXPECT_EQ(calls[5].blendMode, DX_BLENDMODE_NOBLEND);
    EXPECT_EQ(calls[6].brightB, 255);
    EXPECT_EQ(calls[6].brightR, 128);
    b.param = 0;
    calls = FromSheet(Calls([] { DrawHostiles(0); }), SheetEn10);
    EXPECT_EQ(calls.size(), 1u);
    // StageNumber is a global, so it is put back to 0 for the tests that follow.
    StageNumber = 0;
}

// The hostile box is smaller than the effect box: 480 across and 330 up and down from (572, 440),
// with both edges inclusive.
TEST_F(PictureTest, HostilesCullInclusivelyAroundTheView) {
    struct Case {
        float x, y;
        bool drawn;
    } cases[] = {{572 + 480, 440, true}, {572 + 481, 440, false}, {572 - 480, 440 + 330, true},
                 {572, 440 - 331, false}};
    for (const Case& c : cases) {
        Hostile(0, 1, 1, 0, c.x, c.y);
        EXPECT_EQ(!Calls([] { DrawHostiles(0); }).empty(), c.drawn) << c.x << "," << c.y;
    }
}

// ---------------------------------------------------------------- overlays and banners

TEST_F(PictureTest, LapBannerWipesItsWordThroughTheRuleImage) {
    // A real rule graph is needed here; without one the word is drawn plainly and no blend call is
    // recorded.
    BlendHandles[1] = MakeGraph(640, 480);
    Lap = 2;
    struct Case {
        int32_t frame, param;
    } cases[] = {{0, 255}, {1, 249}, {25, 127}, {49, 5}, {50, 0}};
    for (const Case& c : cases) {
        LapFrame = c.frame;
        const auto calls = Calls([] { DrawBanners(0); });
        const auto wipe = std::find_if(calls.begin(), calls.end(),
                                       [](const KitCall& k) { return k.op == headless::CallDrawBlendGraph; });
        ASSERT_NE(wipe, calls.end()) << c.frame;
        EXPECT_EQ(wipe->ruleGraph, BlendHandles[1]);
        EXPECT_EQ(wipe->ruleParam, c.param) << c.frame;
        EXPECT_EQ(wipe->ruleRange, 128);
        EXPECT_EQ(wipe->y, 213);
    }
    // The band opens over 20 frames and closes from 111.
    struct Band {
        int32_t frame, top, bottom;
    } bands[] = {{0, 240, 240}, {10, 192, 288}, {21, 176, 304}, {110, 176, 304}, {120, 192, 288}, {129, 233, 247}};
    for (const Band& b : bands) {
        LapFrame = b.frame;
        const auto pattern = FromSheet(Calls([] { DrawBanners(0); }), SheetWin8);
        ASSERT_EQ(pattern.size(), 1u) << b.frame;
        EXPECT_EQ(pattern[0].clipY1, b.top) << b.frame;
        EXPECT_EQ(pattern[0].clipY2, b.bottom) << b.frame;
    }
    // From frame 51 the wipe is over and the word is an ordinary graph draw. By frame 130 the
    // banner draws nothing at all.
    LapFrame = 51;
    EXPECT_EQ(FromSheet(Calls([] { DrawBanners(0); }), SheetFont03)[0].op, headless::CallDrawGraph);
    LapFrame = 130;
    EXPECT_TRUE(Calls([] { DrawBanners(0); }).empty());
}

TEST_F(PictureTest, FinalLapShowsItsWordAndNoNumber) {
    // Frames of SheetFont03 need their own graphs here, so the word's frame (0 for the final lap,
    // 1 otherwise) can be read.
    OwnFrames(SheetFont03);
    LapFrame = 80;
    for (uint8_t lap : {3, 7}) {
        Lap = lap;
        const auto calls = Calls([] { DrawBanners(0); });
        const auto word = FromSheet(calls, SheetFont03);
        ASSERT_FALSE(word.empty());
        EXPECT_EQ(Frame(word[0]), lap == 7 ? 0 : 1);
        EXPECT_EQ(word[0].x, lap == 7 ? 136 : 106);
        // The final lap, 7, draws no lap number from SheetFont02, while lap 3 does.
        EXPECT_EQ(FromSheet(calls, SheetFont02).empty(), lap == 7) << int(lap);
    }
}

TEST_F(PictureTest, GatheringCountdownAndWords) {
    OwnFrames(SheetFont13);
    Partner.state = 4;
    Partner.kind = 5;
    struct Case {
        int32_t timer, digit;
    } cases[] = {{279, -1}, {280, 9}, {295, 9}, {296, -1}, {340, 8}, {760, 1}, {775, 1}, {776, -1}};
    for (const Case& c : cases) {
        Partner.timer = c.timer;
        const auto digits = FromSheet(Calls([] { DrawOrderAura(0); }), SheetFont13);
        if (c.digit < 0) {
            EXPECT_TRUE(digits.empty()) << c.timer;
            continue;
        }
        ASSERT_EQ(digits.size(), 1u) << c.timer;
        EXPECT_EQ(Frame(digits[0]), c.digit);
        EXPECT_EQ(digits[0].x, 250);
    }
    // The words: whole from 96 to 112, then a 48-frame saw tooth from 255 down to 129.
    struct Word {
        int32_t timer, alpha;
    } words[] = {{96, 255}, {112, 255}, {113, 252}, {159, 129}, {160, 255}, {161, 252}};
    for (const Word& w : words) {
        Partner.timer = w.timer;
        const auto drawn = FromSheet(Calls([] { DrawGatheringAndSpecial(0); }), SheetFont16);
        // Both words come from SheetFont16 and share one alpha. Only the first draw's level and
        // its row 25 are checked.
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].blendParam, w.alpha) << w.timer;
        EXPECT_EQ(drawn[0].y, 25);
    }
}

TEST_F(PictureTest, FlashSpecialBurstAndStartOpening) {
    // Ten frames left of twenty give 10 × 255 / 20 = 127. A remaining count of 30, above the
    // length, is expected to give full 255 rather than something larger.
    FlashRemaining = 10;
    FlashLength = 20;
    auto calls = Calls([] { DrawFlash(); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].x2, 512);
    EXPECT_EQ(calls[0].blendParam, 127);
    FlashRemaining = 30;
    EXPECT_EQ(Calls([] { DrawFlash(); })[0].blendParam, 255);

    // At special timer 1320 the burst is one additive SheetEf41 draw at level 159. The timer is
    // cleared afterwards so the opening cases below see no burst.
    SpecialTimer = 1320;
    const auto burst = FromSheet(Calls([] { DrawGatheringAndSpecial(0); }), SheetEf41);
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_EQ(burst[0].blendMode, DX_BLENDMODE_ADD);
    EXPECT_EQ(burst[0].blendParam, 159);
    SpecialTimer = 0;

    struct Case {
        int32_t frame, mode, level;
    } cases[] = {{0, DX_BLENDMODE_NOBLEND, 255}, {23, DX_BLENDMODE_NOBLEND, 255}, {24, DX_BLENDMODE_ADD, 255},
                 {39, DX_BLENDMODE_ADD, 15},     {40, -1, 0}};
    for (const Case& c : cases) {
        SceneFrame = c.frame;
        calls = Calls([] { DrawBanners(0); });
        if (c.mode < 0) {
            EXPECT_TRUE(calls.empty()) << c.frame;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].op, headless::CallDrawBox);
        EXPECT_EQ(calls[0].blendMode, c.mode) << c.frame;
        EXPECT_EQ(calls[0].blendParam, c.level) << c.frame;
    }
}

TEST_F(PictureTest, AntiPurificationGaugeOverItsSite) {
    // Solid colours let pixel probes separate the two sheets: red for the SheetEf14 fill and blue
    // for the SheetEf15 ring.
    SheetHandles[SheetEf14][0] = SolidGraph(64, 64, 255, 0, 0);
    SheetHandles[SheetEf15][0] = SolidGraph(64, 64, 0, 0, 255);
    SiteTable[5].x = 500;
    SiteTable[5].y = 410;  // the gauge's centre on screen: (200, 200)
    BossIndex = 3;
    // The boss sits far off at (900, 900) in slot 3, which BossIndex names. Its angle field
    // selects the site the gauge is drawn over.
    ObjectRecord& b = Hostile(3, 37, 4, 0, 900, 900);
    b.spawnMode = 2;
    b.param = 100;
    b.angle = 5;
    struct Case {
        int32_t timer;
        uint8_t angle;
        bool fillRight, fillLeft, ring, words;
    } cases[] = {
        {179, 5, false, false, false, false}, {180, 5, false, false, true, true}, {780, 5, true, true, true, true},
        {781, 5, true, true, false, false},   {812, 5, false, false, false, false},  // whole, at no strength
        {813, 5, false, false, false, false}, {400, 5, true, false, true, true},     // 36 %: the right side only
        {400, 79, true, false, true, true},   {400, 80, false, false, false, false},
    };
    for (const Case& c : cases) {
        b.timer = c.timer;
        b.angle = c.angle;
        SiteTable[79] = SiteTable[5];
        SceneFrame = 2;  // b = 1: the weaker pulse
        ClearDrawScreen();
        const auto calls = Calls([] { DrawAntiPurificationGauge(0); });
        Show();
        // The three probes sit up-right of the centre, down-left of it and 30 pixels above it.
        // They read red fill on the right half, red fill on the left half and the blue ring.
        EXPECT_EQ((Pixel(220, 190) & 0xff0000) != 0, c.fillRight) << c.timer << " angle " << int(c.angle);
        EXPECT_EQ((Pixel(180, 210) & 0xff0000) != 0, c.fillLeft) << c.timer;
        EXPECT_EQ((Pixel(200, 170) & 0xff) != 0, c.ring) << c.timer;
        EXPECT_EQ(FromSheet(calls, SheetFont16).size(), c.words ? 2u : 0u) << c.timer;
    }
    // Near its end the gauge is drawn whole (105 %), faintly.
    SceneFrame = 0;
    b.timer = 811;
    b.angle = 5;
    ClearDrawScreen();
    DrawAntiPurificationGauge(0);
    Show();
    EXPECT_NE(Pixel(180, 210) & 0xff0000, 0u);
}

// The boss is run through UpdateHostiles rather than placed by hand. The gauge is then checked on
// a record the update itself produced. Twenty sites on one spot make the probes valid whichever
// site the update picks.
TEST_F(PictureTest, TheGaugeFollowsARealRitual) {
    SheetHandles[SheetEf14][0] = SolidGraph(64, 64, 255, 0, 0);
    SheetHandles[SheetEf15][0] = SolidGraph(64, 64, 0, 0, 255);
    // Twenty taken sites on one spot, so that whichever is drawn its gauge is centred at (200, 200).
    for (int i = 0; i < 20; ++i) {
        SiteTable[i].state = 4;
        SiteTable[i].index = static_cast<uint16_t>(i);
        SiteTable[i].x = 500;
        SiteTable[i].y = 410;
    }
    SceneId = SceneStage;
    StageNumber = 7;
    Heroine.x = 700;
    Heroine.y = 700;
    Heroine.counter = 30000;
    ObjectRecord& b = Hostile(0, 37, 4, 0, 900, 900);
    b.vx = 0;
    b.spawnMode = 2;
    b.value = 600;
    b.param = 100;
    BossIndex = 0;
    BossPhase = 2;
    SceneFrame = 2;
    while (b.timer < 400) UpdateHostiles();
    ASSERT_EQ(b.param, 100);
    // The angle must be one of the twenty taken sites, so the gauge is drawn over the stacked
    // spot.
    ASSERT_LT(b.angle, 20);
    ClearDrawScreen();
    DrawAntiPurificationGauge(0);
    Show();
    EXPECT_NE(Pixel(220, 190) & 0xff0000, 0u);  // 36 %: the right side filled
    EXPECT_EQ(Pixel(180, 210) & 0xff0000, 0u);
    EXPECT_NE(Pixel(200, 170) & 0xff, 0u);      // the ring
}

TEST_F(PictureTest, LapWordFollowsTheScreenAnchoredRule) {
    // A rule image dark left of screen column 300 and bright from it on.
    ClearDrawScreen();
    // A white box from column 300 to the right edge is captured as the rule image. Its brightness
    // then depends on the screen column alone.
    DrawBox(300, 0, 640, 480, ColourWhite, 1);
    BlendHandles[1] = MakeGraph(640, 480);
    GetDrawScreenGraph(0, 0, 640, 480, BlendHandles[1]);
    // Frame 1 of SheetFont03 is the word for a lap other than the last. It is replaced with solid
    // white so any visible pixel reads as 0xfefefe or 0xffffff.
    SheetHandles[SheetFont03][1] = SolidGraph(348, 54, 255, 255, 255);
    Lap = 2;
    // Whole is 254 of 255: the rule's blend shifts its product right by 8.
    struct Case {
        int32_t frame;
        int x;
        uint32_t pixel;
    } cases[] = {
        {25, 290, 0}, {25, 310, 0xfefefe}, {25, 400, 0xfefefe},  // the word starts at 94: anchored to the screen
        {0, 310, 0},  {50, 150, 0xfefefe},
    };
    for (const Case& c : cases) {
        LapFrame = c.frame;
        ClearDrawScreen();
        DrawBanners(0);
        Show();
        EXPECT_EQ(Pixel(c.x, 230), c.pixel) << "L " << c.frame << " x " << c.x;
    }
    // Without the rule image the word is drawn plainly.
    BlendHandles[1] = -1;
    LapFrame = 25;
    ClearDrawScreen();
    DrawBanners(0);
    Show();
    EXPECT_EQ(Pixel(150, 230), 0xffffffu);
}

// Each layer is given enough state to draw at least one call. Each one must then leave brightness,
// blend graph, clip area and draw mode as they were set just before it ran.
TEST_F(PictureTest, EveryLayerLeavesTheDrawStateClean) {
    BlendHandles[1] = MakeGraph(640, 480);
    Partner.state = 4;
    Partner.kind = 5;
    Partner.timer = 300;
    SpecialTimer = 1320;
    FlashRemaining = 5;
    FlashLength = 10;
    Lap = 2;
    LapFrame = 20;
    ClearCountdown = 100;
    StageNumber = 6;
    ObjectRecord& b = Hostile(0, 36, 4, 10);
    b.param = 1;
    ObjectRecord& h = Hostile(5, 37, 4, 300);
    h.param = 100;
    h.angle = 2;
    h.spawnMode = 2;
    BossIndex = 5;
    Hostile(1, 26, 1, 1).value = 50;
    Hostile(2, 2, 7, 3);
    Effect(0, 18, 10);
    Effect(1, 34, 10);
    Effect(2, 6, 20).freeze = SheetEf28;
    Effect(3, 29, 10).value = 3;
    Effect(4, 30, 10).value = 3;
    SceneFrame = 0;  // the blink bit 0: the pop-ups tinted
    const struct {
        const char* name;
        void (*layer)();
    } layers[] = {
        {"hostiles", [] { DrawHostiles(3); }},
        {"effects", [] { DrawEffectsMain(3); }},
        {"overlay effects", [] { DrawEffectsOverlay(3); }},
        {"aura", [] { DrawOrderAura(3); }},
        {"darkening", [] { DrawSpecialDarkening(); }},
        {"gauge", [] { DrawAntiPurificationGauge(3); }},
        {"gathering", [] { DrawGatheringAndSpecial(3); }},
        {"flash", [] { DrawFlash(); }},
        {"banners", [] { DrawBanners(3); }},
    };
    for (const auto& l : layers) {
        // The draw state is reset before every layer, so a failure points at the layer just run
        // rather than one before it.
        SetDrawBright(255, 255, 255);
        SetDrawArea(0, 0, 640, 480);
        const auto calls = Calls(l.layer);
        EXPECT_FALSE(calls.empty()) << l.name;
        EXPECT_EQ(platform::Draw.brightR, 255) << l.name;
        EXPECT_EQ(platform::Draw.brightG, 255) << l.name;
        EXPECT_EQ(platform::Draw.brightB, 255) << l.name;
        EXPECT_EQ(platform::Draw.blendGraph, -1) << l.name;
        EXPECT_EQ(platform::Draw.clipX1, 0) << l.name;
        EXPECT_EQ(platform::Draw.clipY1, 0) << l.name;
        EXPECT_EQ(platform::Draw.clipX2, 640) << l.name;
        EXPECT_EQ(platform::Draw.clipY2, 480) << l.name;
        EXPECT_EQ(platform::Draw.drawMode, DX_DRAWMODE_NEAREST) << l.name;
    }
    StageNumber = 0;
}

// ---------------------------------------------------------------- the whole frame

class PictureFrameTest : public PictureTest {
protected:
    // The heroine stands at world (600, 410) for every frame test. The partner, still present, is
    // moved out of the probed area to (900, 900).
    void SetUp() override {
        PictureTest::SetUp();
        Heroine.x = 600;
        Heroine.y = 410;
        Partner.state = 1;
        Partner.x = 900;
        Partner.y = 900;
    }
    // Each paint starts from a cleared screen and is shown before probing, so Pixel reads only
    // what this one PaintStage drew.
    static void Paint() {
        ClearDrawScreen();
        PaintStage(0);
        Show();
    }
};

TEST_F(PictureFrameTest, LayersStackInTheirOrder) {
    SheetHandles[SheetPl00][0] = SolidGraph(20, 20, 255, 0, 0);  // the heroine, centred at (300, 200)
    SheetHandles[SheetEn10][0] = SolidGraph(60, 60, 0, 255, 0);  // a boss under her
    // The boss occupies the same spot as the heroine. The centre pixel shows which layer was drawn
    // later, and a pixel 25 to the right shows the boss alone.
    Hostile(0, 30, 3, 0, 600, 410);
    Paint();
    EXPECT_EQ(Pixel(300, 200), 0xff0000u) << "the heroine over the boss";
    EXPECT_EQ(Pixel(300 + 25, 200), 0x00ff00u);

    // An effect over both, and an overlay-pass effect over a main-pass one.
    SheetHandles[SheetBlock][3] = SolidGraph(80, 80, 0, 0, 255);
    // Frame 3 of SheetBlock is 80 × 80 blue and is drawn at half size, so it covers 40 × 40 around
    // the spot. That reaches both the heroine's centre and the boss beside her.
    Effect(0, 32, 40, 600, 410).value = 3;  // chip debris at half size: 40 x 40
    SheetHandles[SheetEf09][0] = SolidGraph(8, 8, 255, 255, 0);
    Effect(1, 9, 40, 600, 410);
    // Slot 2 is drawn after slot 1 in pool order, yet it must stay under slot 1's overlay kind.
    // This shows that the passes, not the pool order, decide the stacking.
    Effect(2, 32, 40, 600, 410).value = 3;  // a later main-pass slot stays under the overlay
    Paint();
    EXPECT_NE(Pixel(300, 195) & 0xff, 0u) << "an effect over the heroine";
    EXPECT_NE(Pixel(315, 195) & 0xff, 0u) << "an effect over the boss";
    EXPECT_EQ(Pixel(300, 210), 0xffff00u) << "the overlay pass over the main pass";

    // A banner over the HUD panel.
    SheetHandles[SheetWin1 + 1][0] = SolidGraph(160, 480, 0, 200, 0);
    // The panel at column 600 is green with no blue. The lap band drawn at frame 30 must then add
    // blue there, which shows that banners lie over the HUD.
    Heroine.value = 500;
    Paint();
    EXPECT_NE(Pixel(600, 174) & 0xff00, 0u);
    EXPECT_EQ(Pixel(600, 174) & 0xff, 0u);
    Lap = 2;
    LapFrame = 30;
    Paint();
    EXPECT_NE(Pixel(600, 174) & 0xff, 0u) << "the band's white line over the panel";
}

TEST_F(PictureFrameTest, MessageTextOverTheBanner) {
    // A one-line message is installed and triggered so the message window draws the string "line"
    // during PaintStage.
    InstallMessages();
    InstallMessageWindow();
    SettingsBlock.MessagesOn = 1;
    MessageFont = CreateFontToHandle(nullptr, 14, 6, DX_FONTTYPE_ANTIALIASING_EDGE, -1, -1, 0);
    std::memset(MissionMessages, 0, sizeof MissionMessages);
    MissionMessages[0].records[0].time = 192;
    std::strcpy(MissionMessages[0].records[0].line1, "line");
    MissionMessages[0].records[0].endMarker = 1;
    TriggerMessage(0, 0);
    Lap = 2;
    LapFrame = 80;
    const auto calls = Calls([] { PaintStage(0); });
    const auto band = std::find_if(calls.begin(), calls.end(), [&](const KitCall& c) { return Slot(c) == SheetWin8; });
    const auto text = std::find_if(calls.begin(), calls.end(),
                                   [](const KitCall& c) { return c.op == headless::CallDrawString && c.text == "line"; });
    ASSERT_NE(band, calls.end());
    ASSERT_NE(text, calls.end());
    // The text must appear later in the call record than the first SheetWin8 band draw, so the
    // window's text lies over the banner.
    EXPECT_GT(text - band, 0) << "the window's line drawn after the banner";
    // The message state and font are globals, so they are cleared here for the tests that follow.
    std::memset(&MessageState, 0, sizeof MessageState);
    DeleteFontToHandle(MessageFont);
    MessageFont = -1;
}

TEST_F(PictureFrameTest, PaintingFullPoolsChangesNoState) {
    // Every pool slot is filled. Kinds cycle through 0 to 39 and states through 1 to 11, and
    // positions are spread across a grid around the view. Every third record has param 100.
    for (int i = 0; i < HostilePoolSize; ++i) {
        ObjectRecord& h = Hostile(i, static_cast<uint8_t>(i % 40), static_cast<uint8_t>(1 + i % 11), i,
                                  static_cast<float>(300 + i % 32 * 20), static_cast<float>(200 + i / 32 * 30));
        h.flag = i % 2;
        h.value = i;
        h.param = static_cast<uint8_t>(i % 3 == 0 ? 100 : i);
    }
    BossIndex = 30;
    for (int i = 0; i < EffectPoolSize; ++i)
        Effect(i, static_cast<uint8_t>(i % 40), 1 + i % 50, static_cast<float>(300 + i % 64 * 10),
               static_cast<float>(200 + i / 64 * 15))
            .value = i % 4;
    Partner.state = 4;
    Partner.kind = 5;
    Partner.timer = 300;
    FlashRemaining = 3;
    FlashLength = 9;
    Lap = 7;
    LapFrame = 30;
    SpecialTimer = 1310;
    ClearCountdown = 60;
    // Bilinear drawing is switched on for this paint and switched off at the end, since the
    // setting is global.
    SettingsBlock.Bilinear = 1;
    // The state hash and a copy of the generator are taken before painting. Any change to stage
    // state or any random number drawn during PaintStage then shows up as a mismatch.
    const uint64_t before = StageStateHash();
    const RandomState random = Random;
    Paint();
    EXPECT_EQ(StageStateHash(), before);
    EXPECT_EQ(std::memcmp(&random, &Random, sizeof random), 0) << "no random number drawn";
    SettingsBlock.Bilinear = 0;
}

// Every painting leaves the stage and the generator as they were, however wild the records.
TEST_F(PictureFrameTest, RecordsOutOfEveryRangePaintSafely) {
    // Small sheets, as a player's own art might have, and no rule image.
    BlendHandles[1] = -1;
    // A fixed seed makes the 200 frames of records the same on every run, so a failure can be
    // reproduced.
    std::mt19937 pick(20260614);
    // any(n) gives a value from 0 to n − 1 by taking the generator output modulo n.
    const auto any = [&](uint32_t n) { return static_cast<int32_t>(pick() % n); };
    const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 15, 48, 500, 813, INT32_MAX - 1, INT32_MAX};
    const float places[] = {-1e30f, -70000, 0, 600, 410, 70000, 3e38f};
    const int16_t trails[] = {INT16_MIN, -1, 0, 600, INT16_MAX};
    // Each field is sometimes within its usual range and sometimes an extreme. The extremes
    // include integer limits, huge or distant positions, a speed of 1e30, trail points at int16
    // limits, and sheet slots of 255 or −1.
    const auto fill = [&](ObjectRecord& r) {
        r.kind = static_cast<uint8_t>(any(3) == 0 ? any(256) : any(40));
        r.state = static_cast<uint8_t>(any(4) == 0 ? any(256) : 1 + any(11));
        r.timer = any(2) ? extremes[any(11)] : any(1000) - 100;
        r.value = any(2) ? extremes[any(11)] : any(200);
        r.x = any(3) ? 600.0f + static_cast<float>(any(400)) : places[any(7)];
        r.y = any(3) ? 410.0f + static_cast<float>(any(300)) : places[any(7)];
        r.vx = static_cast<float>(any(3));
        r.speed = any(2) ? 1e30f : static_cast<float>(any(3));
        r.angle = static_cast<uint8_t>(any(2) ? 255 : any(256));
        r.param = static_cast<uint8_t>(any(2) ? 100 : any(256));
        r.freeze = static_cast<int16_t>(any(3) == 0 ? 255 : any(3) == 0 ? -1 : any(128));
        r.facing = static_cast<uint8_t>(any(3));
        r.flag = static_cast<uint8_t>(any(2));
        r.index = static_cast<uint16_t>(any(100));
        for (int j = 0; j < 8; ++j) {
            r.trailX[j] = trails[any(5)];
            r.trailY[j] = trails[any(5)];
        }
    };
    for (int frame = 0; frame < 200; ++frame) {
        for (ObjectRecord& h : HostilePool) fill(h);
        for (ObjectRecord& e : EffectPool) fill(e);
        // The boss index can run up to 599 and the roaming group up to 255, so values that index
        // past the pools and tables are tried too.
        BossIndex = any(600);
        BossPhase = any(3);
        RoamingActive = static_cast<uint8_t>(any(2));
        RoamingGroup = static_cast<uint8_t>(any(256));
        StageNumber = any(8);
        SceneFrame = any(100000);  // the frame counter itself stays in its range
        const uint64_t before = StageStateHash();
        const RandomState random = Random;
        ClearDrawScreen();
        // The argument passed to PaintStage ranges from −2 to 2.
        PaintStage(any(5) - 2);
        EXPECT_EQ(StageStateHash(), before) << "painting " << frame;
        EXPECT_EQ(std::memcmp(&random, &Random, sizeof random), 0) << "painting " << frame << ": a random number drawn";
        // The loop stops at the first failing frame, so one fault does not repeat across the rest
        // of the 200 paints.
        if (HasFailure()) break;
    }
    StageNumber = 0;
}

}  // namespace
