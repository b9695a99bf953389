// The program's entry after the layers are wired: start-up, the frame loop until the game
// ends, and shut-down. Returns the process's exit status.
#pragma once

int WinMain();
