// The title: the introduction, the press-start prompt, the six-item menu ring, the stage
// choice, and the ways out (a recorded run, the attract demo, the map editor, the menu
// screens, quit), with the replay-list scan of the replays item.
#include "screens/title.h"

#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/game_files.h"
#include "frame/resources.h"
#include "platform/DxLib.h"
#include "screens/screen_common.h"
#include "screens/screens.h"
#include "stage/effects.h"
#include "stage/stage_pools.h"

int32_t TitleMenuItem;
int32_t TitleCountdown;
int32_t TitleIdleFrames;
int32_t TitleItemFrames;
int32_t TitleSlide;

char ReplayListFileName[ReplayListSize][ReplayListNameSize];
uint32_t ReplayListNameGlyphs[ReplayListSize][3];
int32_t ReplayListScore[ReplayListSize];
int32_t ReplayListStage[ReplayListSize];
int32_t ReplayListCount;

namespace {

constexpr int32_t IntroductionFrames = 180;
constexpr int32_t AttractIdleFrames = 1800;
constexpr int32_t MenuCountdown = 12;
constexpr int32_t LongCountdown = 32;  // the prompt and a stage run

bool AddReplayRow(const char* name, void*) {
    // A name playback would refuse, or a file it would end the program on, is not offered.
    if (!IsReplayNameSafe(name)) return true;
    ReplayHeader header;
    if (!ReadPlayableReplayHeader(name, &header)) return true;
    const int row = ReplayListCount;
    std::strncpy(ReplayListFileName[row], name, ReplayListNameSize - 1);
    ReplayListFileName[row][ReplayListNameSize - 1] = '\0';
    for (int i = 0; i < 3; ++i) ReplayListNameGlyphs[row][i] = header.name[i];
    ReplayListScore[row] = header.score;
    ReplayListStage[row] = header.stage;
    ++ReplayListCount;
    return ReplayListCount < ReplayListSize;
}

void StartStageRun() {
    SceneId = SceneStage;
    SceneFrame = 0;
    TitleIdleFrames = 0;
    LoadGameResources(1);
    ReplayMode = ReplayRecording;
    BeginReplay(&ReplayMode, nullptr);
}

// Logged once per run of the program, however often the idle count comes round.
bool AttractDemoRefusalLogged;

// The demo only starts on a file its playback would take: a missing or broken demo1.dat
// would otherwise end the program under a player who did nothing.
bool AttractDemoPlayable() {
    ReplayHeader header;
    if (ReadPlayableReplayHeader(AttractDemoName, &header)) return true;
    if (!AttractDemoRefusalLogged) {
        ErrorLogAdd("Replay/demo1.dat is missing or no playable replay: the title shows no demo\n");
        AttractDemoRefusalLogged = true;
    }
    return false;
}

void StartAttractDemo() {
    SceneId = SceneStage;
    SceneFrame = 0;
    PlayMenuSound(MenuEnter);
    ReplayMode = ReplayPlayback;
    BeginReplay(&ReplayMode, AttractDemoName);
    TitleIdleFrames = 0;
    TitleCountdown = 0;  // a confirm still pending goes with the demo, or it would act after it
    LoadGameResources(1);  // after BeginReplay, so the demo's own stage is loaded
}

void OpenMapEditor() {
    SceneId = SceneMapEditor;
    SceneFrame = 0;
    PlayMenuSound(MenuEnter);
    ReplayMode = ReplayNone;
    LoadGameResources(1);
}

void ResetItemMotion() {
    TitleItemFrames = 0;
    TitleSlide = 0;
}

// Previous, next, F8 and cancel, in that order. False when the map editor opened.
bool MoveInMenu(int32_t bound) {
    if (PreviousPressed()) {
        TitleIdleFrames = 0;
        TitleItemFrames = 0;
        TitleSlide = -SlideStart;
        if (TitleMenuItem == TitleStageChoice) {
            if (--StageNumber == -1) StageNumber = bound;
        } else if (--TitleMenuItem == -1) {
            TitleMenuItem = TitleQuit;
        }
        PlayMenuSound(MenuSelect);
    }
    if (NextPressed()) {
        TitleIdleFrames = 0;
        TitleItemFrames = 0;
        TitleSlide = SlideStart;
        if (TitleMenuItem == TitleStageChoice) {
            if (++StageNumber > bound) StageNumber = 0;
        } else if (++TitleMenuItem == 6) {
            TitleMenuItem = TitleStart;
        }
        PlayMenuSound(MenuSelect);
    }
    if (CheckHitKey(KEY_INPUT_F8) != 0) {
        OpenMapEditor();
        return false;
    }
    if (CancelPressed()) {
        ResetItemMotion();
        TitleIdleFrames = 0;
        TitleMenuItem = TitleMenuItem == TitleStageChoice ? TitleStart : TitleQuit;
        PlayMenuSound(MenuCancel);
    }
    return true;
}

void Confirm() {
    PlayMenuSound(MenuEnter);
    switch (TitleMenuItem) {
        case TitlePrompt:
        case TitleStageChoice:
            TitleCountdown = LongCountdown;
            break;
        case TitleRecords:
            SaveDataFile("Data\\data.sav", 4);
            TitleCountdown = MenuCountdown;
            break;
        case TitleQuit:
            SceneId = SceneQuit;
            SceneFrame = 0;
            ScreenCaptureRequest = 1;
            break;
        default:
            TitleCountdown = MenuCountdown;
            break;
    }
}

// The confirmed item acts. True when the frame hands over to a menu screen and only draws.
bool Expire() {
    switch (TitleMenuItem) {
        case TitlePrompt:
            TitleMenuItem = TitleStart;
            ResetItemMotion();
            return false;
        case TitleStart:
            TitleMenuItem = TitleStageChoice;
            ResetItemMotion();
            return false;
        case TitleHighScores:
            SceneId = SceneHighScores;
            ResetItemMotion();
            return true;
        case TitleReplays:
            SceneId = SceneReplayList;
            ResetItemMotion();
            ScanReplayList();
            return false;
        case TitleSettings:
            SceneId = SceneConfig;
            ResetItemMotion();
            return true;
        case TitleRecords:
            SceneId = SceneRecords;
            ResetItemMotion();
            return true;
        case TitleStageChoice:
            StartStageRun();
            return false;
        default:
            return false;
    }
}

}  // namespace

static void ClearReplayList() {
    std::memset(ReplayListFileName, 0, sizeof ReplayListFileName);
    std::memset(ReplayListNameGlyphs, 0, sizeof ReplayListNameGlyphs);
    std::memset(ReplayListScore, 0, sizeof ReplayListScore);
    std::memset(ReplayListStage, 0, sizeof ReplayListStage);
    ReplayListCount = 0;
}

void ClearTitleState() {
    TitleMenuItem = 0;
    TitleCountdown = 0;
    TitleIdleFrames = 0;
    TitleItemFrames = 0;
    TitleSlide = 0;
    AttractDemoRefusalLogged = false;
    ClearReplayList();
}

int32_t StageChoiceBound() {
    for (int32_t s = 0; s < StageCount; ++s)
        if (ScoreTable[s].cleared == 0) return s;
    return StageCount - 1;
}

void ScanReplayList() {
    ClearReplayList();  // no field of an earlier scan survives
    ListGameFiles("Replay\\kvo_*.rep", AddReplayRow, nullptr);
}

void TitleScene() {
    const int32_t bound = StageChoiceBound();
    if (SceneFrame == 1) {
        SetMouseDispFlag(0);
        ClearAmbientPool();
        ResetItemMotion();
        TitleMenuItem = TitlePrompt;
        for (int i = 0; i < 16; ++i) SpawnTitleParticle(i % 4, i);
    }
    UpdateEffects();
    if (SceneFrame == 1) PlaySoundMem(BgmHandle, DX_PLAYTYPE_BACK, 1);
    if (SceneFrame <= IntroductionFrames) {
        DrawTitleBackdrop();
        return;
    }
    ++TitleIdleFrames;
    if (TitleMenuItem >= 0 && TitleCountdown == 0 && !MoveInMenu(bound)) return;  // the editor draws nothing
    if (TitleIdleFrames >= AttractIdleFrames && !AttractDemoPlayable()) TitleIdleFrames = 0;
    if (TitleIdleFrames >= AttractIdleFrames) {
        // The demo's progress and masks are in force now: no confirm, countdown or save may
        // act on them in this frame.
        StartAttractDemo();
        DrawTitleBackdrop();
        return;
    }
    if (TitleCountdown == 0 && ConfirmPressed()) Confirm();
    if (TitleCountdown > 0) {
        --TitleCountdown;
        if (TitleCountdown == 1 && TitleMenuItem == TitleStageChoice) ScreenCaptureRequest = 1;
        if (TitleCountdown == 0 && Expire()) {
            DrawTitleBackdrop();
            return;
        }
    }
    if (SceneId == SceneTitle && TitleMenuItem != TitleStageChoice) ++TitleItemFrames;
    TitleSlide = StepSlideTowardZero(TitleSlide);
    DrawTitleBackdrop();
}
