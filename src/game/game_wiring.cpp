#include "game/game_wiring.h"

#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "messages/message_tables.h"
#include "screens/screens.h"
#include "stage/message_window.h"
#include "stage/stage.h"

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
    RegisterSceneHandler(SceneResults, UpdateStage);
    // The records screen, where miracle points are spent.
    RegisterSceneHandler(SceneRecords, RecordsScreen);
    // The results and the other menu screens register here as they land; until then
    // those scenes draw nothing.
}
