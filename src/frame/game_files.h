// Plain files beside the game (data files, replays, screenshots, maps, wallpapers):
// the game's "\" paths made relative "/" paths, reading, and saves that replace a
// file only once its new content is whole on disk.
#pragma once

#include <cstddef>
#include <cstdio>

// "Data\key.inf" -> "Data/key.inf". Two-byte GBK characters are copied whole. False when the
// path does not fit `outSize` or is empty.
bool MakePlainPath(const char* gamePath, char* out, std::size_t outSize);

// fopen on the plain form of a game path; nullptr when it cannot be opened or is there
// but is no regular file (a FIFO, a device, a folder).
std::FILE* OpenGameFile(const char* gamePath, const char* mode);

// Writes the pieces, in order, to a temporary file in the same folder and commits it
// over gamePath (win32::CommitFileOver: synced to the disk, then renamed). When anything fails the old file stays as it was and the
// temporary is removed. A temporary already there (a file or a link) is removed first and a
// new one created exclusively; a folder, FIFO or device at that name is left alone, and the
// save fails. Returns true when the new file is in place.
struct PlainFilePiece {
    const void* data;
    std::size_t size;
};
bool SavePlainFile(const char* gamePath, const PlainFilePiece* pieces, int pieceCount);

// Calls visit(name) for each regular file whose name matches the last component of a game
// pattern ("Replay\kvo_*.rep": "*" and "?", ASCII case ignored), in byte order of the names,
// until visit returns false. Folders and other non-files never reach visit. Gives the
// number of names visited.
int ListGameFiles(const char* gamePattern, bool (*visit)(const char* name, void* user), void* user);

// Removes what a wallpaper export or a screenshot cut short left behind: regular files named
// "<name>.png.tmpXXXXXX" (six letters or digits) in Wallpaper/ and ScreenShot/.
void SweepUnfinishedPictures();
