#include "game/game_wiring.h"

#include "frame/frame_loop.h"
#include "messages/message_window.h"

void InstallGame() {
    // The news tables are built at start-up, and an open event dialogue holds the game.
    InstallMessages();
    // The logo, title, stage, results and menu screens register here as their
    // subsystems land; until then those scenes draw nothing.
}
