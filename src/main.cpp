// The entry point: the top layer wires the subsystems into the frame, then WinMain runs.
#include "game/game_wiring.h"

int WinMain();

int main() {
    InstallGame();
    return WinMain();
}
