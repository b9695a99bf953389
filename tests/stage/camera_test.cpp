/*
 * Checks the stage camera on a 60 by 40 chip map, with the heroine at (800, 600). It covers the
 * shake offset, the eased step on one axis, the clamp to the map, the target and rate chosen by
 * mode and scene, and UpdateCamera, which combines them. The functions read globals set by the
 * fixture and the cases, so a row keeps whatever an earlier row left in a global it does not set.
 */
#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "stage/camera.h"
#include "stage/stage_map.h"
#include "stage_fixture.h"

namespace {

class CameraTest : public StageTest {
protected:
    // Starts each test on stage at frame 500, past the frames whose aim is pulled 70 further left,
    // with a full-rate display and no editor play-test.
    void SetUp() override {
        StageTest::SetUp();
        SceneId = SceneStage;
        SceneFrame = 500;
        DisplaySettings.HalfRate = 0;
        EditorPlayTest = 0;
        EditorMouseOutside = 0;
        std::memset(&StageMap, 0, sizeof StageMap);
        StageMap.SizeX = 60;  // the last screen starts at x 1280
        StageMap.SizeY = 40;  // and at y 800
        Heroine.x = 800;
        Heroine.y = 600;
    }
};

TEST_F(CameraTest, ShakeAlternatesAndFades) {
    // The size is counter / 2, rounded down. At full rate the sign flips with the counter's
    // parity: 24 gives 12 and 23 gives -11. At half rate it flips with the parity of counter / 2,
    // so 23 and 22 both give -11. Counters of 1 or less give 0.
    const struct { int32_t counter, offset, halfRate; } cases[] = {
        {24, 12, 0}, {23, -11, 0}, {22, 11, 0}, {21, -10, 0}, {2, 1, 0}, {1, 0, 0}, {0, 0, 0}, {-5, 0, 0},
        // Half rate: the sign holds for two frames.
        {24, 12, 1}, {23, -11, 1}, {22, -11, 1}, {21, 10, 1}, {20, 10, 1}, {2, -1, 1}, {1, 0, 1},
    };
    for (const auto& c : cases) {
        ShakeCounter = c.counter;
        DisplaySettings.HalfRate = c.halfRate;
        EXPECT_EQ(ShakeOffset(), c.offset) << c.counter << " half " << c.halfRate;
    }
}

TEST_F(CameraTest, AxisStepEasesWithAFloorAndSnaps) {
    // A step is (target - camera) / divisor, but never smaller than snap: 100 / 16 is 6.25 and 2 /
    // 16 becomes 0.25. A gap of 0.2 ends on the target.
    const struct { float camera, target; int32_t divisor; float snap, result; } cases[] = {
        {0, 100, 16, 0.25f, 6.25f},
        {100, 0, 16, 0.25f, 93.75f},
        {0, 2, 16, 0.25f, 0.25f},          // 0.125 raised to the floor
        {0, -2, 16, 0.25f, -0.25f},
        {99.8f, 100, 16, 0.25f, 100},     // steps past, then within 0.25: on the target
        {0, 0.2f, 16, 0.25f, 0.2f},
        {50, 50, 16, 0.25f, 50},
        {0, 100, 8, 0.25f, 12.5f},
        {0, 10, 4, 1.0f, 2.5f},
        {9.5f, 10, 4, 1.0f, 10},          // the editor's wider snap
        {9.5f, 10, 4, 0.25f, 9.75f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EaseCameraAxis(c.camera, c.target, c.divisor, c.snap), c.result)
            << c.camera << " -> " << c.target << " /" << c.divisor;
}

TEST_F(CameraTest, TargetClampsToTheMap) {
    // The expected values fit a range from 0 to (chips - screen) x 32, where the upper bound wins.
    // So 60 chips give at most 1280, and 19 chips give -32 even for a target of -5.
    const struct { float target; int32_t chips, screen; float result; } cases[] = {
        {-5, 60, 20, 0}, {300, 60, 20, 300}, {5000, 60, 20, 1280}, {1280.5f, 60, 20, 1280},
        {-5, 19, 20, -32}, {100, 20, 20, 0}, {0, 0, 15, -480},  // a map smaller than the screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampCameraAxis(c.target, c.chips, c.screen), c.result) << c.target << " " << c.chips;
}

TEST_F(CameraTest, TargetAndRateByMode) {
    Partner.x = 1000;
    Partner.y = 700;
    SiteTable[4].x = 1200;
    SiteTable[4].y = 500;
    Heroine.group = 4;
    CameraTargetX = 111;
    CameraTargetY = 222;
    const struct {
        uint16_t mode;
        int32_t scene, frame;
        uint8_t facing, state, playTest, mouseOutside;
        float x, y;
        int32_t divisor;
        bool jump;
    } cases[] = {
        {0, SceneStage, 500, 0, 1, 0, 0, 800 + 64 - 250, 320, 16, false},
        {0, SceneStage, 500, 1, 1, 0, 0, 800 - 64 - 250, 320, 16, false},
        {0, SceneStage, 139, 0, 1, 0, 0, 800 + 64 - 250 - 70, 320, 16, false},
        {0, SceneStage, 1, 0, 1, 0, 0, 800 + 64 - 250 - 70, 320, 16, true},
        {0, SceneResults, 1, 0, 1, 0, 0, 800 + 64 - 250 - 70, 320, 16, false},
        {0, SceneStage, 500, 0, 6, 0, 0, 111, 222, 16, false},  // defeated: the view stays
        {0, SceneMapEditor, 500, 0, 1, 0, 1, 800 - 250, 320, 16, false},
        {0, SceneMapEditor, 500, 0, 1, 0, 0, 111, 222, 4, false},
        {0, SceneMapEditor, 500, 0, 1, 1, 0, 800 + 64 - 250, 320, 16, false},
        {1, SceneStage, 500, 1, 1, 0, 0, 800 - 250, 360, 12, false},
        {2, SceneStage, 500, 0, 1, 0, 0, 1000 - 250, 460, 8, false},
        {3, SceneStage, 100, 0, 1, 0, 0, 1200 - 250 - 70, 260, 8, false},
    };
    // Mode 0 aims 64 ahead of the way she faces, 250 left of her and 280 up. Frames 139 and 1 pull
    // x 70 further left, and only frame 1 on stage asks for a jump. State 6, and the editor
    // without play-test or the mouse outside, keep the old target (111, 222). Modes 1, 2 and 3
    // drop the look-ahead, aim 240 up, and follow the heroine, the partner and her group's site at
    // divisors 12, 8 and 8.
    for (const auto& c : cases) {
        CameraMode = c.mode;
        SceneId = c.scene;
        SceneFrame = c.frame;
        Heroine.facing = c.facing;
        Heroine.state = c.state;
        EditorPlayTest = c.playTest;
        EditorMouseOutside = c.mouseOutside;
        const CameraAim aim = AimCamera();
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(aim.x, c.x) << row;
        EXPECT_EQ(aim.y, c.y) << row;
        EXPECT_EQ(aim.divisor, c.divisor) << row;
        EXPECT_EQ(aim.jump, c.jump) << row;
    }

    // Near a clear the followed point moves left again.
    CameraMode = 1;
    SceneId = SceneStage;
    SceneFrame = 500;
    ClearCountdown = 41;
    EXPECT_EQ(AimCamera().x, 800 - 250 - 70);
    ClearCountdown = 40;
    EXPECT_EQ(AimCamera().x, 800 - 250);
    // A taken site's slot outside the table leaves the target.
    CameraMode = 3;
    Heroine.group = 200;
    EXPECT_EQ(AimCamera().x, 111);
}

TEST_F(CameraTest, FirstFrameStandsOnTheClampedTargetThenGlides) {
    // Frame 0 puts the camera straight on the clamped target instead of easing from (7, 9).
    SceneFrame = 0;
    Heroine.x = 3000;  // past the right edge: the target stops at 1280
    Heroine.y = 100;   // above the top: 0
    CameraX = 7;
    CameraY = 9;
    UpdateCamera();
    EXPECT_EQ(CameraX, 1280);
    EXPECT_EQ(CameraY, 0);
    EXPECT_EQ(CameraTargetX, 1280);

    // Turning moves the look-ahead target by 128; the camera glides 1/16 of the way.
    SceneFrame = 500;
    Heroine.x = 800;
    Heroine.y = 600;
    CameraX = 614;
    CameraY = 320;
    Heroine.facing = 1;
    UpdateCamera();
    // 800 - 64 - 250 is 486. The camera covers (486 - 614) / 16, which is -8, and lands at 606.
    EXPECT_EQ(CameraTargetX, 486);
    EXPECT_EQ(CameraX, 606);
    EXPECT_EQ(CameraY, 320);
    int frames = 1;
    // Each later frame must close at least the 0.25 floor and reach 486 exactly within 200 frames,
    // so the ease cannot stall.
    while (CameraX != CameraTargetX && frames < 200) {
        const float before = CameraX;
        UpdateCamera();
        EXPECT_GE(before - CameraX, 0.25f);
        ++frames;
    }
    EXPECT_EQ(CameraX, 486);
    EXPECT_LT(frames, 200);

    // A map smaller than the screen keeps a finite, negative camera.
    StageMap.SizeX = 19;
    StageMap.SizeY = 14;
    // Frame 0 snaps again. 19 chips against a 20-chip screen and 14 against 15 both give -32.
    SceneFrame = 0;
    UpdateCamera();
    EXPECT_EQ(CameraX, -32);
    EXPECT_EQ(CameraY, -32);
}

}  // namespace
