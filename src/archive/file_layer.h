// The file layer's public face: installing the archive-aware file layer beneath
// the kit's loaders, and the two archive settings the game hands over at start-up.
#pragma once

// Registers the file layer's start and end hooks and the raw image reader with the
// kit. Call once, before DxLib_Init.
void InstallArchiveLayer();

// The archive key string: none (or an empty string) clears it; longer strings keep
// their first 12 bytes. Returns 0.
int SetDXArchiveKeyString(const char* keyString);
// The archive extension ("vxa"): an empty one, none, or one of 64 bytes or more
// falls back to "DXA". Returns 0.
int SetDXArchiveExtension(const char* extension);
