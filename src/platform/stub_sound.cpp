// Placeholder bodies for the sound area until it is written.
#include "platform/DxLib.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Each sound function returns -1 for any handle or path; no file is opened and nothing plays,
// stops or changes volume.
int SetCreateSoundDataType(int type) { return -1; }
int LoadSoundMem(const char* path, int bufferNum, int unionHandle) { return -1; }
int LoadSoundMem2(const char* introPath, const char* loopPath) { return -1; }
int PlaySoundMem(int sound, int playType, int topPositionFlag) { return -1; }
int StopSoundMem(int sound) { return -1; }
// Gives -1 for every sound, the same value whether or not a load was attempted.
int CheckSoundMem(int sound) { return -1; }
int ChangeVolumeSoundMem(int volume, int sound) { return -1; }
int DeleteSoundMem(int sound, int logOutFlag) { return -1; }
int InitSoundMem(int logOutFlag) { return -1; }
int StopMusic() { return -1; }
int StopSoundFile() { return -1; }
