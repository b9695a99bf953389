/*
 * Runs UpdateStage and InitStage through the stage's phases and checks the globals they leave
 * behind. The fixture seeds the generator with 777 and runs one pass at SceneFrame 1, so the stage
 * starts on an empty map, then sets SceneFrame to 200. Tests set SceneFrame, HitStop and the scene
 * themselves to choose the phase a pass runs in. The tests cover the start reset, the editor's
 * entry, hit-stop, the end of special time, the clear hand-over, the return to the title, the
 * camera and shake, and the radar and play-time flag.
 */
#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_fixture.h"
#include "frame/miracles.h"
#include "stage/heroine.h"
#include "stage/message_window.h"
#include "stage/run_record.h"
#include "stage/stage.h"
#include "stage/stage_map.h"
#include "stage_fixture.h"

namespace {

class StageUpdateTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        BuildTrigTables();
        SeedRandom(777);
        SceneId = SceneStage;
        StageNumber = 1;
        SceneFrame = 1;
        UpdateStage();  // the start, on an empty map (no MapData folder)
        SceneFrame = 200;
    }
    // Counts live ambient records of kind 0; the start is expected to make 16.
    static int LiveAmbient() {
        int n = 0;
        for (const ObjectRecord& r : AmbientPool) n += r.state != 0 && r.kind == 0;
        return n;
    }
};

// Dirties pools and globals the way a stage left mid-message would. InitStage must zero them,
// start no effects, place the heroine at 3200,275 with value 500 and the partner at 3400,-25, and
// set BossIndex to 9999 and LapFrame to 48.
TEST_F(StageUpdateTest, StartClearsEveryPoolAndGlobalAndPlacesTheActors) {
    std::memset(HostilePool, 0x5a, sizeof HostilePool);
    std::memset(EffectPool, 0x5a, sizeof EffectPool);
    std::memset(SiteTable, 0x5a, sizeof SiteTable);
    std::memset(Actors, 0x5a, sizeof Actors);
    JumpHoldFrames = 9;
    FlashRemaining = 4;
    FlashLength = 4;
    CameraX = 300;
    CameraTargetY = 20;
    RoamingGroup = 3;
    SpecialTimer = -1;
    BossIndex = 4;
    HitStop = 5;
    RunFrames = 77;
    MessageState.EventPause = 1;
    MessageState.MessageOpen = 1;
    MessageState.MessageKind = 5;  // a stage left by F1 mid-message
    MessageState.MessageId = 2;
    MessageState.MessageLine = 7;
    MessageFrames = 40;
    MessageWindowOpening = 12;
    MessageWindowClosing = 3;
    MiracleBannerTimer = 30;
    StageNumber = 2;
    InitStage();

    const ObjectRecord zero{};
    EXPECT_EQ(std::memcmp(&HostilePool[300], &zero, sizeof zero), 0);
    EXPECT_EQ(SiteTable[10].state, 0);
    int liveEffects = 0;
    for (const ObjectRecord& e : EffectPool) liveEffects += e.state != 0;
    EXPECT_EQ(liveEffects, 0);
    EXPECT_EQ(LiveAmbient(), 16);
    EXPECT_EQ(Heroine.x, 3200.0f);
    EXPECT_EQ(Heroine.y, 275.0f);
    EXPECT_EQ(Heroine.facing, 1);
    EXPECT_EQ(Heroine.value, 500);
    EXPECT_EQ(Heroine.index, 0);
    EXPECT_EQ(Heroine.state, 0);
    EXPECT_EQ(Partner.x, 3400.0f);
    EXPECT_EQ(Partner.y, -25.0f);
    EXPECT_EQ(Partner.state, 1);
    EXPECT_EQ(Partner.index, 1);
    EXPECT_EQ(Partner.facing, 0);
    for (int32_t v : {JumpHoldFrames, FlashRemaining, FlashLength, SpecialTimer, HitStop, RunFrames,
                      MiracleBannerTimer, int32_t(RoamingGroup)})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(CameraX, 0.0f);
    EXPECT_EQ(CameraTargetY, 0.0f);
    EXPECT_EQ(BossIndex, 9999);
    EXPECT_EQ(LapFrame, 48);
    EXPECT_EQ(MessageState.EventPause, 0);
    EXPECT_EQ(MessageState.MessageOpen, 0);
    EXPECT_EQ(MessageState.MessageKind + MessageState.MessageId + MessageState.MessageLine, 0);
    EXPECT_EQ(MessageFrames, 0u);
    EXPECT_EQ(MessageWindowOpening + MessageWindowClosing, 0);
    EXPECT_EQ(CurrentRunRecord.avgFaith, 500);
}

// Each dirt must change StageStateHash, or the check proves nothing. Reseeding with 777 and
// restarting must then give back the clean hash, which shows the reset owns that field. The reseed
// keeps any draws the start makes the same on every run.
TEST_F(StageUpdateTest, TheStartUndoesAChangeToAnyFieldTheStageResetOwns) {
    const auto start = [] {
        SeedRandom(777);
        InitStage();
        return StageStateHash();
    };
    const uint64_t clean = start();
    for (const StageDirt& d : EveryStageDirt) {
        d.apply();
        EXPECT_NE(StageStateHash(), clean) << d.name << ": a change the hash does not see proves nothing";
        EXPECT_EQ(start(), clean) << d.name;
    }
}

TEST_F(StageUpdateTest, TheEditorsStageSkipsTheOpeningAndWaitsForThePlayTest) {
    // Switches left on by an earlier visit do not reach the new visit's first pass.
    SceneId = SceneMapEditor;
    EditorPlayTest = 1;
    EditorMouseOutside = 1;
    SceneFrame = 1;
    // The first editor pass starts at SceneFrame 180, skipping the opening, and clears both
    // switches.
    UpdateStage();
    EXPECT_EQ(SceneFrame, 180);
    EXPECT_EQ(RunFrames, 0);
    EXPECT_EQ(EditorPlayTest, 0);
    EXPECT_EQ(EditorMouseOutside, 0);
    // After that, RunFrames advances only on passes with EditorPlayTest set.
    for (int playTest : {0, 1}) {
        EditorPlayTest = static_cast<uint8_t>(playTest);
        const int32_t before = RunFrames;
        ++SceneFrame;
        UpdateStage();
        EXPECT_EQ(RunFrames, before + playTest) << "play-test " << playTest;
    }
    EditorPlayTest = 0;
}

TEST_F(StageUpdateTest, HitStopHoldsPlayButNotTheOpening) {
    // During the opening the effects still move.
    SceneFrame = 100;
    HitStop = 3;
    EffectPool[0] = ObjectRecord{};
    EffectPool[0].state = 1;
    EffectPool[0].kind = 14;
    EffectPool[0].timer = 10;
    UpdateStage();
    EXPECT_EQ(EffectPool[0].timer, 9);
    // In play nothing but the drawing happens.
    SceneFrame = 201;
    FlashRemaining = 5;
    SpecialTimer = 9;
    ClearCountdown = 4;
    BossPhase = 3;
    // Frame 201 is in play, so with HitStop 3 the flash, special timer, clear count, boss phase
    // and run frames all hold.
    const int32_t runFrames = RunFrames;
    UpdateStage();
    EXPECT_EQ(EffectPool[0].timer, 9);
    EXPECT_EQ(FlashRemaining, 5);
    EXPECT_EQ(SpecialTimer, 9);
    EXPECT_EQ(ClearCountdown, 4);
    EXPECT_EQ(BossPhase, 3);
    EXPECT_EQ(RunFrames, runFrames);
    // Once HitStop is 0, each moves one step: the flash and special timer count down, and the
    // clear count and boss phase count up.
    HitStop = 0;
    UpdateStage();
    EXPECT_EQ(FlashRemaining, 4);
    EXPECT_EQ(SpecialTimer, 8);
    EXPECT_EQ(ClearCountdown, 5);
    EXPECT_EQ(BossPhase, 4);
    EXPECT_EQ(RunFrames, runFrames + 1);
}

// When the timer expires, faith in Heroine.value drops: 1500 becomes 500 and 600 becomes 0. At 0
// the recovery timer and the heroine's counter end; above 0 they keep running. The tip message,
// kind 1 with id 4, opens on stage 1 but not on stage 0.
TEST_F(StageUpdateTest, SpecialTimeEnds) {
    const struct {
        int stage, faith, faithAfter;
        bool tip;
    } cases[] = {{1, 1500, 500, true}, {1, 600, 0, true}, {0, 600, 0, false}};
    for (const auto& c : cases) {
        StageNumber = c.stage;
        // Each case restarts the stage, which closes the message the previous case opened.
        SceneFrame = 1;
        UpdateStage();
        SceneFrame = 300;
        Heroine.value = c.faith;
        RecoveryTimer = 20;
        Heroine.counter = 20;
        SpecialTimer = 1;
        UpdateStage();
        EXPECT_EQ(SpecialTimer, -1);
        EXPECT_EQ(Heroine.value, c.faithAfter);
        const bool protectedStill = c.faithAfter > 0;
        EXPECT_EQ(RecoveryTimer > 0, protectedStill) << c.stage << " " << c.faith;
        EXPECT_EQ(Heroine.counter > 0, protectedStill);
        const bool tipOpen = MessageState.MessageOpen == 1 && MessageState.MessageKind == 1 &&
                             MessageState.MessageId == 4;
        EXPECT_EQ(tipOpen, c.tip) << c.stage;
    }
}

// The count runs upward. The pass that takes it from 179 to 180 switches to the results and zeroes
// ResultsFrame.
TEST_F(StageUpdateTest, ClearCountdownHandsOverOnce) {
    ClearCountdown = 178;
    UpdateStage();
    EXPECT_EQ(SceneId, SceneStage);
    ResultsFrame = 9;
    UpdateStage();
    EXPECT_EQ(ClearCountdown, 180);
    EXPECT_EQ(SceneId, SceneResults);
    EXPECT_EQ(ResultsFrame, 0);
    // Under the results the count goes on without a second hand-over.
    ResultsFrame = 7;
    UpdateStage();
    EXPECT_EQ(ClearCountdown, 181);
    EXPECT_EQ(ResultsFrame, 7);
}

// In playback, the step to 180 goes to the title with SceneFrame 0 and ends the replay, leaving
// ResultsFrame as it was.
TEST_F(StageUpdateTest, InPlaybackTheClearEndsAtTheTitle) {
    ReplayMode = ReplayPlayback;
    ClearCountdown = 179;
    ResultsFrame = 9;
    UpdateStage();
    EXPECT_EQ(SceneId, SceneTitle);
    EXPECT_EQ(SceneFrame, 0);
    EXPECT_EQ(ResultsFrame, 9);
    EXPECT_EQ(ReplayMode, ReplayNone);
}

// On every pass the shake counts down and the camera moves toward its target: in the opening, in
// play, under hit-stop and in the editor without play-test. No case changes the scene.
TEST_F(StageUpdateTest, EveryPassCountsTheShakeDownAndMovesTheCamera) {
    StageMap.SizeX = 60;
    StageMap.SizeY = 40;
    const struct {
        const char* name;
        int32_t scene, frame, hitStop;
    } cases[] = {
        {"opening", SceneStage, 100, 0},
        {"play", SceneStage, 300, 0},
        {"hit-stop", SceneStage, 300, 2},
        {"frozen editor", SceneMapEditor, 300, 0},
    };
    for (const auto& c : cases) {
        SceneId = c.scene;
        SceneFrame = c.frame;
        HitStop = c.hitStop;
        EditorPlayTest = 0;
        ShakeCounter = 6;
        CameraX = CameraY = 1000;
        CameraTargetX = CameraTargetY = 0;
        UpdateStage();
        EXPECT_EQ(ShakeCounter, 5) << c.name;
        EXPECT_LT(CameraX, 1000.0f) << c.name;
        EXPECT_LT(CameraY, 1000.0f) << c.name;
        EXPECT_EQ(SceneId, c.scene) << c.name;
    }
    SceneId = SceneStage;
    HitStop = 0;
}

// Pass 0 presses F1, and pass 1 clears StageSessionFlag during playback. Both go to the title with
// SceneFrame and HitStop zeroed and the shake counted down once. Both set StageSessionFlag,
// ReplayOverflow and ScreenCaptureRequest to 1, close the message and end any replay.
TEST_F(StageUpdateTest, F1OrAClearedSessionReturnsToTheTitle) {
    for (int how = 0; how < 2; ++how) {
        SceneId = SceneStage;
        SceneFrame = 500;
        HitStop = 3;
        ShakeCounter = 5;
        ReplayOverflow = 0;
        ScreenCaptureRequest = 0;
        MessageState.EventPause = 1;
        MessageState.MessageOpen = 1;
        if (how == 0)
            headless::SetKey(KEY_INPUT_F1, true);
        else
            StageSessionFlag = 0;
        ReplayMode = how == 1 ? ReplayPlayback : ReplayNone;
        UpdateStage();
        // Released before the checks, so F1 is not still held on later passes.
        headless::ReleaseAllKeys();
        EXPECT_EQ(SceneId, SceneTitle) << how;
        EXPECT_EQ(SceneFrame, 0);
        EXPECT_EQ(HitStop, 0);
        EXPECT_EQ(ShakeCounter, 4) << "counted down first";
        EXPECT_EQ(StageSessionFlag, 1);
        EXPECT_EQ(ReplayOverflow, 1);
        EXPECT_EQ(ScreenCaptureRequest, 1);
        EXPECT_EQ(MessageState.EventPause, 0);
        EXPECT_EQ(MessageState.MessageOpen, 0);
        EXPECT_EQ(ReplayMode, ReplayNone) << "a playback ends";
    }
    // Otherwise the stage stays.
    SceneId = SceneStage;
    SceneFrame = 500;
    HitStop = 3;
    UpdateStage();
    EXPECT_EQ(SceneId, SceneStage);
    EXPECT_EQ(SceneFrame, 500);
}

// Blips are filled only on odd frames: frame 200 leaves slot 0 empty and frame 201 fills it. With
// PlayFrames at 1080000 before that pass, miracle flag 18 is set.
TEST_F(StageUpdateTest, RadarOnOddFramesAndThePlayTimeMiracle) {
    ClearRadarBlips();
    SceneFrame = 200;
    UpdateStage();
    EXPECT_EQ(RadarBlips[0].kind, 0);
    EXPECT_EQ(ProgressBlock.MiracleFlags[18], 0);
    SceneFrame = 201;
    ProgressBlock.PlayFrames = 1080000;
    UpdateStage();
    EXPECT_NE(RadarBlips[0].kind, 0);
    EXPECT_EQ(ProgressBlock.MiracleFlags[18], 1);
}

}  // namespace
