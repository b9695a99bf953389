// Placeholder bodies for the system area until it is written.
#include "platform/DxLib.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Each system function returns -1, nullptr or nothing regardless of input; none touches the
// window, input devices or clock.
void SetPlatformBackend(int backend) {}
int GetPlatformBackend() { return -1; }
int SetWindowIconID(int id) { return -1; }
int SetGraphMode(int width, int height, int colorBitDepth, int refreshRate) { return -1; }
int ChangeWindowMode(int windowed) { return -1; }
int SetMouseDispFlag(int show) { return -1; }
int SetWindowText(const char* gbkTitle) { return -1; }
int SetMainWindowText(const char* gbkTitle) { return -1; }
int SetWaitVSyncFlag(int flag) { return -1; }
int DxLib_Init() { return -1; }
int DxLib_End() { return -1; }
int ProcessMessage() { return -1; }
int InitMask() { return -1; }
int DxActiveWait() { return -1; }
// Gives -1 on every call, so the gap between two readings is always 0, for example -1 minus -1.
int GetNowCount() { return -1; }
// Returns at once; no time passes for any ms.
int WaitTimer(int ms) { return -1; }
// The DATEDATA target is never written.
int GetDateTime(DATEDATA* out) { return -1; }
int SetDrawScreen(int screen) { return -1; }
int ClsDrawScreen() { return -1; }
int ClearDrawScreen() { return -1; }
int ScreenFlip() { return -1; }
int GetJoypadInputState(int inputType) { return -1; }
int CheckHitKey(int keyCode) { return -1; }
int GetMouseInput() { return -1; }
// x and y keep their values.
int GetMousePoint(int* x, int* y) { return -1; }
int SetMousePoint(int x, int y) { return -1; }
int GetMouseWheelRotVol(int clearFlag) { return -1; }
// Hands back nullptr for every size, zero included; DxFree ignores any pointer it gets.
void* DxAlloc(size_t size, const char* file, int line) { return nullptr; }
void DxFree(void* memory) {}
int ErrorLogAdd(const char* gbkText) { return -1; }
int FileTimeToLocalDate(uint64_t fileTime, int* year, int* month, int* day, int* hour, int* minute, int* second) { return -1; }
// The copy, fill and move helpers leave dest unchanged.
void CopyString(char* dest, const char* src) {}
void FillBytes(void* dest, int value, size_t size) {}
void CopyBytes(void* dest, const void* src, size_t size) {}
void MoveBytes(void* dest, const void* src, size_t size) {}
// Both comparisons return -1, a nonzero value, even for equal inputs.
int BytesDiffer(const void* a, const void* b, size_t size) { return -1; }
int StringsDiffer(const char* a, const char* b) { return -1; }
const char* FindByteMultiByte(const char* text, char byte) { return nullptr; }
void UpperCaseAscii(char* text) {}
