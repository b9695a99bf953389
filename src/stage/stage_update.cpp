// The stage scene: its reset and start, and its update, one plain list of calls in the play
// order, ending with the camera, the return to the title and the painting.
#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/miracles.h"
#include "frame/resources.h"
#include "platform/DxLib.h"
#include "stage/camera.h"
#include "stage/effects.h"
#include "stage/emotes.h"
#include "stage/heroine.h"
#include "stage/items.h"
#include "stage/hostiles.h"
#include "stage/message_window.h"
#include "stage/partner.h"
#include "stage/player_objects.h"
#include "stage/radar.h"
#include "stage/run_record.h"
#include "stage/sites.h"
#include "stage/stage.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_pools.h"

namespace {

struct StartPoint {
    float heroineX, heroineY, partnerX, partnerY;
    uint8_t facing;  // 1: she starts facing left
};

const StartPoint StartPoints[8] = {
    {128, 950, 596, 410, 0},      {128, 160, -72, -140, 0},   {3200, 275, 3400, -25, 1},
    {1750, 420, 1950, 120, 1},    {84, 1060, -116, 760, 0},   {628, 480, 428, 180, 0},
    {1900, 1700, 2100, 1400, 1},  {1040, 300, 840, 0, 0},
};

constexpr int32_t OpeningEnd = 180;     // first frame of play
constexpr int32_t MusicStartFrame = 60;
constexpr int32_t ClearHandOver = 180;
constexpr uint32_t PlayTimeMiracleFrames = 1080000;  // five hours of play

void EndSpecialTime() {
    Heroine.value -= 1000;
    if (Heroine.value < 0) {
        Heroine.value = 0;
        RecoveryTimer = 0;
        Heroine.counter = 0;
    }
    SpecialTimer = -1;
    StopSoundMem(SecondBgmHandle);
    PlaySoundMem(BgmHandle, DX_PLAYTYPE_BACK, 0);
    if (StageNumber == 1) TriggerMessage(1, 4);
}

// The play steps of every pass, after the update whatever held it (the opening, hit-stop,
// the frozen editor): the shake counted down, the camera moved, and on F1 or a cleared
// session the return to the title. True when the stage was left.
bool EndStagePass() {
    if (ShakeCounter > 0) --ShakeCounter;
    UpdateCamera();
    if (CheckHitKey(KEY_INPUT_F1) == 1 || StageSessionFlag == 0) {
        ReturnToTitle();
        return true;
    }
    return false;
}

}  // namespace

void ReturnToTitle() {
    HitStop = 0;
    SceneId = SceneTitle;
    SceneFrame = 0;
    StageSessionFlag = 1;
    ReplayOverflow = 1;  // a recording takes no more input
    StopSoundMem(BgmHandle);
    StopSoundFile();
    LoadGameResources(1);
    MessageState.EventPause = 0;
    MessageState.MessageOpen = 0;
    ScreenCaptureRequest = 1;
    if (ReplayMode == ReplayPlayback) EndReplay(&ReplayMode);
}

void ClearStage() {
    ClearHostilePool();
    ClearPlayerSidePool();
    ClearItemPool();
    ClearEffectPool();
    ClearAmbientPool();
    ClearActors();
    ClearSiteTable();
    ClearRadarBlips();
    ClearEmoteSlots();
    // Every stage global, not only the listed ones: a run depends on seed, input and map alone.
    ClearStageGlobals();
    // The editor's switches start off: a visit after one that ended mid play-test starts
    // frozen, and no visit reaches the hash of a later run.
    EditorPlayTest = 0;
    EditorMouseOutside = 0;
    // The window's state of a stage left mid-message would otherwise reach the hash.
    MessageState = MessageStateRecord{};
    MessageFrames = 0;
    MessageWindowOpening = 0;
    MessageWindowClosing = 0;
}

void InitStage() {
    ClearStage();

    const StartPoint& start = StartPoints[StageNumber >= 0 && StageNumber < 8 ? StageNumber : 0];
    Heroine.x = start.heroineX;
    Heroine.y = start.heroineY;
    Heroine.facing = start.facing;
    Partner.x = start.partnerX;
    Partner.y = start.partnerY;
    Heroine.value = 500;
    Partner.state = PartnerIdle;
    Partner.index = 1;
    RunFrames = 0;

    BeginStageRecord();
    ClearMiracleBanner();
    HitStop = 0;

    for (int i = 0; i < 16; ++i) SpawnAmbientParticle(i % 4, i);

    LoadStageMap(StageNumber);
    SpawnTileObjects();
    BuildStageMessages();
}

void UpdateStage() {
    if (SceneFrame == 1) {
        InitStage();
        // The editor's stage skips the opening.
        if (SceneId == SceneMapEditor) SceneFrame = OpeningEnd;
    }
    const bool frozen = SceneId == SceneMapEditor && EditorPlayTest == 0;

    if (SceneFrame < OpeningEnd) {
        // The opening: she takes no input yet; hit-stop and the editor are not consulted.
        UpdateHeroine(Heroine);
        UpdatePartner(Partner);
        UpdateEffects();
        if (SceneFrame == MusicStartFrame) PlaySoundMem(BgmHandle, DX_PLAYTYPE_BACK, 1);
    } else if (HitStop == 0 && !frozen) {
        UpdateHeroine(Heroine);
        UpdatePartner(Partner);
        UpdatePlayerSideObjects();
        UpdateSites();
        UpdateHostiles();
        UpdateItems();
        UpdateEffects();
        UpdateEmotes();
        UpdateRunStats();
        TickMiracleBanner();
        UpdateMessageWindow();
        if (SceneFrame % 2 == 1) BuildRadarBlips();
        if (FlashRemaining > 0) FlashRemaining -= 1;
        if (SpecialTimer > 0) {
            SpecialTimer -= 1;
            if (SpecialTimer == 0) EndSpecialTime();
        }
        if (Heroine.state == HeroineDefeated && Heroine.timer >= 60) StunAllHostiles();
        if (BossPhase > 1) BossPhase += 1;
        if (ClearCountdown > 0) {
            ClearCountdown += 1;
            if (ClearCountdown == ClearHandOver) {
                // A playback ends at the title instead of the results.
                if (ReplayMode == ReplayPlayback) {
                    StageSessionFlag = 0;
                } else {
                    SceneId = SceneResults;
                    ResultsFrame = 0;
                }
            }
        }
        if (ProgressBlock.PlayFrames >= PlayTimeMiracleFrames) UnlockMiracle(MiracleLongPlay);
    }

    if (EndStagePass())
        DrawLeavingFrame();
    else
        DrawStage();
}
