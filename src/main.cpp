// The entry point: the top layer registers the scenes, then everything starts in the
// frame's WinMain.
#include "game/game_scenes.h"

int WinMain();

int main() {
    RegisterGameScenes();
    return WinMain();
}
