#include "game/game_scenes.h"

#include "frame/frame_loop.h"

void RegisterGameScenes() {
    // The logo, title, stage, results and menu screens register here as their
    // subsystems land; until then those scenes draw nothing.
}
