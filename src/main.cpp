// The entry point: the top layer wires the subsystems into the frame, then WinMain runs.
#include "frame/winmain.h"
#include "game/game_wiring.h"

int main() {
    InstallGame();
    return WinMain();
}
