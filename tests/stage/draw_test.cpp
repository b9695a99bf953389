/*
 * Tests the stage's sprite-frame pickers and its painting. The pick cases set one actor record
 * plus the globals the pickers read (hover, riding, held directions, scene frame, stage number)
 * and compare the frame index. The drawing tests use DrawTest's headless kit: they put solid
 * graphs in sheet slots, paint, and read the shown pixels or the kit's call record. StageFrameTest
 * fixes the camera at (300, 200), so world (x, y) shows at (x - 300, y - 200).
 */
#include <cstring>

#include "draw_fixture.h"
#include "frame/data_files.h"
#include "frame/input_replay.h"
#include "frame/resource_table.h"
#include "frame/sheet_slots.h"
#include "stage/sprite_frames.h"
#include "stage/stage.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/world_draw.h"

namespace {

using DrawStageTest = DrawTest;
using FramePickTest = StageTest;

TEST_F(FramePickTest, HeroineFrames) {
    // These rows fix some boundaries. In state 2 a fall speed of 5.5 gives frame 0 and 5.6 gives
    // 1. With kind 8, timer 41 shows frame 4 and 42 hides her. At scene frame 13 walking gives 8
    // and walking up gives 14. In state 3, a hover or a ride with up held gives 2, not the
    // airborne 3.
    struct Case {
        uint8_t state, kind, flag;
        int32_t timer, hover, riding, sceneFrame;
        float vy;
        int32_t up, down, left, right, frame;
    } cases[] = {
        {0, 0, 0, 35, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {1, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0},     // (40 / 6) mod 6
        {2, 0, 1, 0, 0, 0, 0, 5.5f, 0, 0, 0, 0, 0},
        {2, 0, 1, 0, 0, 0, 0, 5.6f, 0, 0, 0, 0, 1},   // falling fast
        {2, 0, 1, 18, 1, 0, 0, 9, 0, 0, 3, 0, 3},     // hovering and steering
        {2, 0, 1, 18, 1, 0, 0, 9, 0, 0, 0, 0, 1},     // hovering still
        {2, 0, 1, 30, 0, 1, 0, 9, 0, 0, 0, 0, 3},     // riding
        {3, 1, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3},      // airborne, up alone
        {3, 1, 1, 0, 0, 0, 0, 0, 2, 0, 1, 0, 1},      // airborne, up and left
        {3, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 4},      // airborne, down
        {3, 1, 1, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2},      // hovering is not airborne
        {3, 1, 0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 2},      // riding, up alone
        {3, 1, 0, 0, 0, 0, 13, 0, 1, 0, 0, 1, 14},    // ground, walking up: w + 12
        {3, 1, 0, 0, 0, 0, 13, 0, 0, 0, 1, 0, 8},     // ground, walking: w + 6
        {4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {3, 6, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 20},
        {3, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21},
        {3, 7, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {3, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21},
        {3, 8, 0, 41, 0, 0, 0, 0, 0, 0, 0, 0, 4},
        {3, 8, 0, 42, 0, 0, 0, 0, 0, 0, 0, 0, HeroineFrameHidden},  // the dash hides her
        {3, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {6, 0, 0, 77, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Heroine = ObjectRecord{};
        Heroine.state = c.state;
        Heroine.kind = c.kind;
        Heroine.flag = c.flag;
        Heroine.timer = c.timer;
        Heroine.vy = c.vy;
        HoverState = c.hover;
        RidingPartner = c.riding;
        SceneFrame = c.sceneFrame;
        HoldUp[0] = c.up;
        HoldDown[0] = c.down;
        HoldLeft[0] = c.left;
        HoldRight[0] = c.right;
        EXPECT_EQ(HeroineFrame(Heroine), c.frame) << int(c.state) << " kind " << int(c.kind) << " t " << c.timer;
    }
    HoverState = 1;  // a held message stops the hover's steering frames
    Heroine = ObjectRecord{};
    Heroine.state = 2;
    Heroine.timer = 18;
    HoldLeft[0] = 3;
    // This is the hover-left input that gave 3 above. EventPause drops it to the still-hover frame
    // 1.
    MessageState.EventPause = 1;
    EXPECT_EQ(HeroineFrame(Heroine), 1);
    MessageState.EventPause = 0;
    EXPECT_EQ(HeroineFrame(Heroine), 3);
    HoldLeft[0] = 0;
}

TEST_F(FramePickTest, PartnerFrames) {
    // In state 4, kind 1 gives 1 up to timer 23, 2 at 24 and 3 by 99. Kind 5 turns from 19 to 20
    // at 820, and kind 6 from 11 to 23 at 42. Kind 9 and states 0 and 5 give 0.
    struct Case {
        uint8_t state, kind, angle;
        int32_t timer, frame;
    } cases[] = {
        {1, 0, 0, 35, 3},  {2, 0, 0, 21, 3},  {3, 0, 0, 29, 0},   {4, 1, 0, 8, 1},    {4, 1, 0, 23, 1},
        {4, 1, 0, 24, 2},  {4, 1, 0, 99, 3},  {4, 2, 0, 67, 4},   {4, 2, 0, 68, 5},   {4, 2, 0, 90, 6},
        {4, 2, 1, 10, 7},  {4, 2, 1, 90, 9},  {4, 3, 0, 51, 10},  {4, 3, 0, 55, 13},  {4, 4, 0, 14, 17},
        {4, 5, 0, 819, 19}, {4, 5, 0, 820, 20}, {4, 6, 0, 41, 11}, {4, 6, 0, 42, 23}, {4, 7, 0, 5, 20},
        {4, 9, 0, 5, 0},   {0, 0, 0, 5, 0},   {5, 0, 0, 5, 0},
    };
    for (const auto& c : cases) {
        Partner = ObjectRecord{};
        Partner.state = c.state;
        Partner.kind = c.kind;
        Partner.angle = c.angle;
        Partner.timer = c.timer;
        EXPECT_EQ(PartnerFrame(Partner), c.frame) << int(c.state) << " kind " << int(c.kind) << " t " << c.timer;
    }
}

TEST_F(FramePickTest, HostileAndBossFrames) {
    struct Hostile {
        uint8_t kind, state;
        int32_t frame;
    } hostiles[] = {{26, 7, 1}, {8, 10, 17}, {8, 5, 16}, {3, 6, 7}, {29, 1, 6}, {25, 1, 0}, {30, 11, 0}};
    for (const auto& c : hostiles) {
        ObjectRecord o{};
        o.kind = c.kind;
        o.state = c.state;
        EXPECT_EQ(HostileSpriteSet(o), c.frame) << int(c.kind) << " " << int(c.state);
    }
    // BossFrame reads the global StageNumber, so the same state and timer differ by stage. In
    // state 4, timer 47 gives 5 on stage 0, 11 on stage 1 and 10 on stage 3. On stage 7 at timer
    // 6, param 100 gives 10 and 101 gives 4.
    struct Boss {
        int32_t stage;
        uint8_t state, param;
        int32_t timer;
        float vx;
        int32_t frame;
    } bosses[] = {
        {0, 1, 0, 35, 0, 3},   {5, 2, 0, 13, 0, 7},   {2, 7, 0, 0, 0, 4},    {2, 3, 0, 40, 0, 0},
        {0, 4, 0, 47, 0, 5},   {0, 4, 0, 58, 0, 19},  {0, 4, 1, 70, 0, 12},  {0, 4, 1, 50, 0, 17},
        {1, 4, 0, 47, 0, 11},  {2, 4, 1, 69, 0, 11},  {2, 4, 1, 74, 0, 13},  {4, 4, 1, 60, 0, 13},
        {3, 4, 0, 6, 0, 0},    {3, 4, 0, 7, 0, 9},    {3, 4, 0, 47, 0, 10},  {3, 4, 1, 100, 0, 15},
        {5, 4, 0, 12, 0, 11},  {6, 4, 1, 8, 1.0f, 7}, {6, 4, 1, 12, 0, 11},  {7, 4, 100, 6, 0, 10},
        {7, 4, 101, 6, 0, 4},  {7, 4, 3, 80, 0, 18},  {7, 4, 102, 40, 0, 9}, {7, 4, 0, 12, 0, 15},
        {8, 4, 0, 12, 0, 0},
    };
    for (const auto& c : bosses) {
        StageNumber = c.stage;
        ObjectRecord b{};
        b.state = c.state;
        b.param = c.param;
        b.timer = c.timer;
        b.vx = c.vx;
        EXPECT_EQ(BossFrame(b), c.frame) << "stage " << c.stage << " state " << int(c.state) << " P "
                                         << int(c.param) << " t " << c.timer;
    }
    StageNumber = 0;
}

TEST_F(DrawStageTest, ParallaxFollowsTheCameraAndSurvivesAOneScreenMap) {
    BackgroundGraph = SolidGraph(320, 240, 0, 0, 255);
    struct Case {
        int32_t sizeX;
        float cameraX;
        int blueFrom;  // first blue column of row 10
    } cases[] = {{40, 0, 0}, {40, 640, 320}, {40, 320, 160}, {20, 300, 0}, {19, 0, 0}, {10, 0, 0}};
    for (const auto& c : cases) {
        StageMap.SizeX = c.sizeX;
        StageMap.SizeY = 15;
        CameraX = c.cameraX;
        CameraY = 123;
        ClearDrawScreen();
        DrawParallaxBackground(0, 0, BackgroundGraph, 1, 1);
        Show();
        EXPECT_EQ(Pixel(c.blueFrom, 10), 0x0000ffu) << c.sizeX << " " << c.cameraX;
        if (c.blueFrom > 0) {
            EXPECT_EQ(Pixel(c.blueFrom - 1, 10), 0u);
        }
    }
    // A map narrower than the screen: the divisor is negative and finite, the graph moves left.
    StageMap.SizeX = 10;
    CameraX = -320;  // the camera's clamp on such a map
    ClearDrawScreen();
    DrawParallaxBackground(0, 0, BackgroundGraph, 1, 1);
    Show();
    // -320 / (320 - 640) x 320 is 320, since both signs flip.
    EXPECT_EQ(Pixel(320, 10), 0x0000ffu);
    EXPECT_EQ(Pixel(319, 10), 0u);
}

class StageFrameTest : public DrawTest {
protected:
    // Red and green 48-pixel cells stand in for the heroine's and partner's first sheet cells, so
    // a pixel's colour tells which actor covers it.
    void SetUp() override {
        DrawTest::SetUp();
        std::memset(&StageMap, 0, sizeof StageMap);
        StageMap.SizeX = 60;
        StageMap.SizeY = 40;
        Heroine.state = 0;
        Heroine.x = 600;
        Heroine.y = 500;
        Partner.state = 1;
        Partner.x = 600;
        Partner.y = 428;
        SheetHandles[SheetPl00][0] = SolidGraph(48, 48, 255, 0, 0);
        SheetHandles[SheetPl50][0] = SolidGraph(48, 48, 0, 255, 0);
    }
    // Paints one frame with the camera fixed at (300, 200) and shows it.
    static void Paint(int32_t sh) {
        CameraX = 300;
        CameraY = 200;
        ClearDrawScreen();
        PaintStage(sh);
        Show();
    }
};

TEST_F(StageFrameTest, ActorsDrawnAboveTheirPositionAndShaken) {
    // Her point shows at (300, 300), and the top edge of her cell is row 266. A shake of 5 moves
    // that edge to 271.
    Paint(0);
    EXPECT_EQ(Pixel(300, 290), 0xff0000u);       // the heroine, 10 above her point
    EXPECT_EQ(Pixel(300, 290 - 24), 0xff0000u);
    EXPECT_EQ(Pixel(300, 290 - 25), 0u);
    EXPECT_EQ(Pixel(300, 218), 0x00ff00u);       // the partner
    Paint(5);
    EXPECT_EQ(Pixel(300, 290 - 24 + 5), 0xff0000u);
    EXPECT_EQ(Pixel(300, 290 - 24 + 4), 0u);

    // After a knock-back she blinks out every fourth frame.
    RecoveryTimer = 30;
    SceneFrame = 400;
    Paint(0);
    EXPECT_EQ(Pixel(300, 290), 0u);
    SceneFrame = 401;
    Paint(0);
    EXPECT_EQ(Pixel(300, 290), 0xff0000u);

    // The dash's second half hides her.
    RecoveryTimer = 0;
    // HeroineFrame marks this state, kind and timer as hidden, so nothing is painted at her point.
    Heroine.state = 3;
    Heroine.kind = 8;
    Heroine.timer = 42;
    Paint(0);
    EXPECT_EQ(Pixel(300, 290), 0u);
}

TEST_F(StageFrameTest, EmotesInvisibleBeforeTheirFirstCellAndFading) {
    // An emote of kind 2 uses slot SheetEmo01 + 2 and follows hostile 7, which shows at (100,
    // 200). Its blue is 0 at timers 96 and 68 and full from 67 to 16. Below that it is 16 x timer
    // - 1: 239 at 15 and 15 at 1.
    const int white = SolidGraph(48, 48, 255, 255, 255);
    for (int f = 0; f < 6; ++f) SheetHandles[SheetEmo01 + 2][f] = white;
    Heroine.y = 900;  // out of the way
    Partner.state = 0;
    ObjectRecord& e = EmoteSlots[2];
    e.state = 1;
    e.kind = 2;
    e.index = 7;
    HostilePool[7].x = 400;
    HostilePool[7].y = 400;
    struct Case {
        int32_t timer;
        uint32_t blue;
    } cases[] = {{96, 0}, {68, 0}, {67, 255}, {16, 255}, {15, 239}, {1, 15}};
    for (const auto& c : cases) {
        e.timer = c.timer;
        Paint(0);
        EXPECT_EQ(Pixel(100, 150) & 0xff, c.blue) << c.timer;
    }
    e.index = 512;  // no such hostile slot
    e.timer = 40;
    Paint(0);
    EXPECT_EQ(Pixel(100, 150), 0u);
}

TEST_F(StageFrameTest, FadeInAndTheEditorsShorterFrame) {
    // Every glyph is a white block, so the HUD numbers show up in the red channel.
    SheetHandles[SheetWin1][0] = SolidGraph(160, 480, 0, 0, 200);
    SheetHandles[SheetWin1 + 2][0] = SheetHandles[SheetWin1][0];  // the editor's tier
    for (int& h : GlyphHandles) h = SolidGraph(20, 32, 255, 255, 255);
    Heroine.value = 0;
    SceneFrame = 0;
    Paint(0);
    EXPECT_EQ(Pixel(10, 10), 0xffffffu);
    // The start banner's white opening covers the screen until frame 24, so the fade-in is
    // read from the call record: the last call, an additive white box over the whole screen.
    const auto lastCall = [] {
        headless::RecordKitCalls(true);
        PaintStage(0);
        const headless::KitCall last = headless::KitCalls().back();
        headless::RecordKitCalls(false);
        return last;
    };
    // At frame 8 the fade is an additive box at 127 over 640 by 480. By frame 16 it is gone.
    SceneFrame = 8;
    headless::KitCall fade = lastCall();
    EXPECT_EQ(fade.op, headless::CallDrawBox);
    EXPECT_EQ(fade.blendMode, DX_BLENDMODE_ADD);
    EXPECT_EQ(fade.blendParam, 127);
    EXPECT_EQ(fade.x2, 640);
    EXPECT_EQ(fade.y2, 480);
    SceneFrame = 16;
    fade = lastCall();
    EXPECT_FALSE(fade.op == headless::CallDrawBox && fade.blendMode == DX_BLENDMODE_ADD && fade.x2 == 640);

    SceneFrame = 400;
    Paint(0);
    EXPECT_NE(Pixel(587 + 10, 202 + 16) & 0xff0000, 0u) << "the HUD numbers";
    EXPECT_NE(Pixel(630, 300) & 0xff, 0u) << "the panel";
    SceneId = SceneMapEditor;
    SceneFrame = 0;
    Paint(0);
    EXPECT_EQ(Pixel(10, 10), 0u) << "no fade-in in the editor";
    SceneFrame = 400;
    Paint(0);
    EXPECT_EQ(Pixel(587 + 10, 202 + 16) & 0xff0000, 0u) << "no HUD numbers in the editor";
    EXPECT_NE(Pixel(630, 300) & 0xff, 0u);
}

TEST_F(StageFrameTest, BilinearLeftOffAndTheDrawingAreaWhole) {
    // Bilinear is on and the draw area is 10 by 10 before painting. A box at (300, 300) must still
    // show afterwards.
    SettingsBlock.Bilinear = 1;
    SetDrawArea(0, 0, 10, 10);
    Paint(0);
    ClearDrawScreen();
    DrawBox(300, 300, 310, 310, ColourWhite, 1);
    Show();
    EXPECT_EQ(Pixel(305, 305), 0xffffffu) << "the drawing area is the whole screen again";
    // A scaled draw after the frame samples nearest: a 2 x 1 graph of two colours stays hard.
    SheetHandles[SheetPl00][0] = -1;
    ClearDrawScreen();
    DrawBox(0, 0, 1, 1, GetColor(255, 0, 0), 1);
    DrawBox(1, 0, 2, 1, GetColor(0, 0, 255), 1);
    const int graph = MakeGraph(2, 1);
    GetDrawScreenGraph(0, 0, 2, 1, graph);
    ClearDrawScreen();
    PaintStage(0);
    // Scaled 40 times, the 2 x 1 graph spans x 280 to 359, red then blue. Exact colours at 300 and
    // 338 mean the two texels did not blend.
    DrawRotaGraph(320, 240, 40.0, 0, graph, 0);
    Show();
    EXPECT_EQ(Pixel(300, 240), 0xff0000u);
    EXPECT_EQ(Pixel(338, 240), 0x0000ffu);
}

TEST_F(StageFrameTest, PaintingChangesNoState) {
    SheetHandles[SheetPl00][0] = -1;
    Heroine.state = 4;
    Heroine.kind = 1;
    Partner.state = 4;
    Partner.kind = 5;
    Partner.timer = 100;
    EmoteSlots[0].state = 1;
    EmoteSlots[0].timer = 30;
    ShakeCounter = 9;
    SceneFrame = 5;
    const ObjectRecord heroine = Heroine, partner = Partner;
    StagePaintingOff = 1;
    DrawStage();
    const uint64_t unpainted = StageStateHash();
    Show();
    EXPECT_EQ(Pixel(300, 290), 0u);
    // The actors and shake go back to their earlier copies and the camera fields to 0. Then
    // DrawStage paints, and its hash must equal the unpainted one.
    Heroine = heroine;
    Partner = partner;
    ShakeCounter = 9;
    CameraX = CameraY = CameraTargetX = CameraTargetY = 0;
    StagePaintingOff = 0;
    DrawStage();
    EXPECT_EQ(StageStateHash(), unpainted);
}

}  // namespace
