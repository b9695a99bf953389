// The game's top layer: it wires the subsystems together by registering each scene's
// handler with the frame. It may call every library; no library calls it.
#pragma once

// Registers the handler of every scene that has one; called once before WinMain.
void RegisterGameScenes();
