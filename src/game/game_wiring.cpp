#include "game/game_wiring.h"

#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "messages/message_tables.h"
#include "screens/screens.h"
#include "stage/message_window.h"
#include "stage/stage.h"

namespace {

// Scene 5: the stage goes on under the results overlay, and the overlay runs on every
// pass, even the one on which F1 sent the stage to the title.
void StageUnderResults() {
    UpdateStage();
    ResultsScene();
}

// Scene 50: the stage, frozen unless play-tested, with the map editor over it.
void MapEditorPass() {
    UpdateStage();
    MapEditorScene();
}

}  // namespace

void InstallGame() {
    // The news tables are built at start-up, and an open event dialogue holds the game.
    InstallMessages();
    InstallMessageWindow();
    // The program opens on the logo, which leads to the title; a failed run ends on the
    // ending picture and the last stage's clear on the credits.
    RegisterSceneHandler(SceneLogo, LogoScene);
    RegisterSceneHandler(SceneTitle, TitleScene);
    RegisterSceneHandler(SceneEndingPicture, EndingPictureScene);
    RegisterSceneHandler(SceneCredits, CreditsScene);
    // The title's high-score and replay items open their screens, which lead back to it.
    RegisterSceneHandler(SceneHighScores, HighScoreScene);
    RegisterSceneHandler(SceneReplayList, ReplayListScene);
    // The stage runs alone (4) and under the results overlay (5).
    RegisterSceneHandler(SceneStage, UpdateStage);
    RegisterSceneHandler(SceneResults, StageUnderResults);
    RegisterSceneHandler(SceneMapEditor, MapEditorPass);
    // The records screen, where miracle points are spent.
    RegisterSceneHandler(SceneRecords, RecordsScreen);
    // The settings screen and the key configuration it opens.
    RegisterSceneHandler(SceneConfig, ConfigScreen);
    RegisterSceneHandler(SceneKeyConfig, KeyConfigScreen);
}
