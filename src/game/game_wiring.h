// The game's top layer: it wires the subsystems together, registering each scene's
// handler and each start-up step with the frame. It may call every library; no library
// calls it.
#pragma once

// Plugs every subsystem into the frame; called once before WinMain (and by fixtures
// that run whole passes).
void InstallGame();
