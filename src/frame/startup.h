// The start-up steps after the kit is running, shared by WinMain and the stage harness so
// both prepare the game the same way.
#pragma once

// Archive key and extension, every resource, the fonts, and the start-up steps the layers
// above registered (the message tables).
void LoadStartupResources();
// The back screen as target, the capture graph, both glyph sheets and the nine colours.
void PrepareStartupScreen();
