// The multimedia kit the game is written against: window, timing, drawing,
// images, text, sound, input, soft images and the file-stream entry points.
// Game code includes only this header to reach the machine; the SDL and the
// headless backends live behind it in src/platform/.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- constants
#define DX_SCREEN_BACK (-2)
#define DX_SCREEN_FRONT (-4)

#define DX_BLENDMODE_NOBLEND 0
#define DX_BLENDMODE_ALPHA 1
#define DX_BLENDMODE_ADD 2
#define DX_BLENDMODE_SUB 3
#define DX_BLENDMODE_MUL 11

#define DX_DRAWMODE_NEAREST 0
#define DX_DRAWMODE_BILINEAR 1

#define DX_PLAYTYPE_NORMAL 0
#define DX_PLAYTYPE_BACK 1
#define DX_PLAYTYPE_LOOP 3

#define DX_SOUNDDATATYPE_MEMNOPRESS 0
#define DX_SOUNDDATATYPE_MEMPRESS 2

#define DX_FONTTYPE_NORMAL 0
#define DX_FONTTYPE_EDGE 1
#define DX_FONTTYPE_ANTIALIASING 2
#define DX_FONTTYPE_ANTIALIASING_EDGE 3

#define DX_INPUT_KEY_PAD1 0x1001

#define PAD_INPUT_DOWN 0x00000001
#define PAD_INPUT_LEFT 0x00000002
#define PAD_INPUT_RIGHT 0x00000004
#define PAD_INPUT_UP 0x00000008
#define PAD_INPUT_1 0x00000010
#define PAD_INPUT_2 0x00000020
#define PAD_INPUT_3 0x00000040
#define PAD_INPUT_4 0x00000080
#define PAD_INPUT_5 0x00000100
#define PAD_INPUT_6 0x00000200
#define PAD_INPUT_7 0x00000400
#define PAD_INPUT_8 0x00000800
#define PAD_INPUT_9 0x00001000
#define PAD_INPUT_10 0x00002000

#define MOUSE_INPUT_LEFT 0x0001
#define MOUSE_INPUT_RIGHT 0x0002
#define MOUSE_INPUT_MIDDLE 0x0004

// Key codes of CheckHitKey (scan-code numbering).
#define KEY_INPUT_ESCAPE 0x01
#define KEY_INPUT_1 0x02
#define KEY_INPUT_2 0x03
#define KEY_INPUT_3 0x04
#define KEY_INPUT_4 0x05
#define KEY_INPUT_5 0x06
#define KEY_INPUT_6 0x07
#define KEY_INPUT_7 0x08
#define KEY_INPUT_8 0x09
#define KEY_INPUT_9 0x0A
#define KEY_INPUT_0 0x0B
#define KEY_INPUT_MINUS 0x0C
#define KEY_INPUT_BACK 0x0E
#define KEY_INPUT_TAB 0x0F
#define KEY_INPUT_Q 0x10
#define KEY_INPUT_W 0x11
#define KEY_INPUT_E 0x12
#define KEY_INPUT_R 0x13
#define KEY_INPUT_T 0x14
#define KEY_INPUT_Y 0x15
#define KEY_INPUT_U 0x16
#define KEY_INPUT_I 0x17
#define KEY_INPUT_O 0x18
#define KEY_INPUT_P 0x19
#define KEY_INPUT_RETURN 0x1C
#define KEY_INPUT_LCONTROL 0x1D
#define KEY_INPUT_A 0x1E
#define KEY_INPUT_S 0x1F
#define KEY_INPUT_D 0x20
#define KEY_INPUT_F 0x21
#define KEY_INPUT_G 0x22
#define KEY_INPUT_H 0x23
#define KEY_INPUT_J 0x24
#define KEY_INPUT_K 0x25
#define KEY_INPUT_L 0x26
#define KEY_INPUT_LSHIFT 0x2A
#define KEY_INPUT_Z 0x2C
#define KEY_INPUT_X 0x2D
#define KEY_INPUT_C 0x2E
#define KEY_INPUT_V 0x2F
#define KEY_INPUT_B 0x30
#define KEY_INPUT_N 0x31
#define KEY_INPUT_M 0x32
#define KEY_INPUT_RSHIFT 0x36
#define KEY_INPUT_LALT 0x38
#define KEY_INPUT_SPACE 0x39
#define KEY_INPUT_F1 0x3B
#define KEY_INPUT_F2 0x3C
#define KEY_INPUT_F3 0x3D
#define KEY_INPUT_F4 0x3E
#define KEY_INPUT_F5 0x3F
#define KEY_INPUT_F6 0x40
#define KEY_INPUT_F7 0x41
#define KEY_INPUT_F8 0x42
#define KEY_INPUT_F9 0x43
#define KEY_INPUT_F10 0x44
#define KEY_INPUT_NUMPAD7 0x47
#define KEY_INPUT_NUMPAD8 0x48
#define KEY_INPUT_NUMPAD9 0x49
#define KEY_INPUT_NUMPAD4 0x4B
#define KEY_INPUT_NUMPAD5 0x4C
#define KEY_INPUT_NUMPAD6 0x4D
#define KEY_INPUT_NUMPAD1 0x4F
#define KEY_INPUT_NUMPAD2 0x50
#define KEY_INPUT_NUMPAD3 0x51
#define KEY_INPUT_F11 0x57
#define KEY_INPUT_F12 0x58
#define KEY_INPUT_RCONTROL 0x9D
#define KEY_INPUT_UP 0xC8
#define KEY_INPUT_LEFT 0xCB
#define KEY_INPUT_RIGHT 0xCD
#define KEY_INPUT_DOWN 0xD0
#define KEY_INPUT_DELETE 0xD3

// ---------------------------------------------------------------- types
struct DATEDATA {
    int Year, Mon, Day, Hour, Min, Sec;
};

// ---------------------------------------------------------------- backend
// Chosen once, before DxLib_Init. The executable runs on SDL; tests run headless.
enum PlatformBackend { PLATFORM_BACKEND_SDL = 0, PLATFORM_BACKEND_HEADLESS = 1 };
void SetPlatformBackend(int backend);
int GetPlatformBackend();

// ---------------------------------------------------------------- window, start-up
int SetWindowIconID(int id);
int SetGraphMode(int width, int height, int colorBitDepth, int refreshRate = 60);
int ChangeWindowMode(int windowed);
int SetMouseDispFlag(int show);
int SetWindowText(const char* gbkTitle);
int SetMainWindowText(const char* gbkTitle);
int SetWaitVSyncFlag(int flag);
int DxLib_Init();
int DxLib_End();
int ProcessMessage();
int InitMask();
int DxActiveWait();

// ---------------------------------------------------------------- timing
int GetNowCount();
int WaitTimer(int ms);
int GetDateTime(DATEDATA* out);

// ---------------------------------------------------------------- screens
int SetDrawScreen(int screen);
int ClsDrawScreen();
int ClearDrawScreen();
int ScreenFlip();
int SetDrawArea(int x1, int y1, int x2, int y2);
int MakeGraph(int width, int height);
int GetDrawScreenGraph(int x1, int y1, int x2, int y2, int graph);
int SaveDrawScreenToPNG(int x1, int y1, int x2, int y2, const char* path, int compressionLevel = -1);

// ---------------------------------------------------------------- drawing state
int SetDrawMode(int mode);
int SetDrawBlendMode(int mode, int param);
int SetDrawBright(int r, int g, int b);
unsigned int GetColor(int r, int g, int b);

// ---------------------------------------------------------------- graph drawing
int DrawGraph(int x, int y, int graph, int trans);
int DrawGraphF(float x, float y, int graph, int trans);
int DrawRotaGraph(int x, int y, double scale, double angle, int graph, int trans, int turn = 0);
int DrawRotaGraph2(int x, int y, int cx, int cy, double scale, double angle, int graph, int trans, int turn = 0);
int DrawRectGraph(int destX, int destY, int srcX, int srcY, int width, int height, int graph, int trans, int turn);
int DrawCircleGauge(int cx, int cy, double percent, int graph, double startPercent = 0.0);

// ---------------------------------------------------------------- primitives
int DrawBox(int x1, int y1, int x2, int y2, unsigned int color, int fill);
int DrawCircle(int x, int y, int r, unsigned int color, int fill = 1);

// ---------------------------------------------------------------- rule-image blend
int LoadBlendGraph(const char* path);
int SetBlendGraph(int blendGraph, int borderParam, int borderRange);
int DrawBlendGraph(int x, int y, int graph, int trans, int blendGraph, int borderParam, int borderRange);
void BuildBlendTable(int borderParam, int borderRange);
int SetBlendTextureParam(int borderParam, int borderRange);

// ---------------------------------------------------------------- images
int SetTransColor(int r, int g, int b);
int SetGraphDataShavedMode(int mode);
int LoadGraph(const char* path, int notUse3DFlag = 0);
int LoadDivGraph(const char* path, int allNum, int xNum, int yNum, int xSize, int ySize, int* handles,
                 int notUse3DFlag = 0);
int DeleteGraph(int graph, int logOutFlag = 0);
int InitGraph(int logOutFlag = 0);
int GetGraphSize(int graph, int* width, int* height);

// ---------------------------------------------------------------- text
int CreateFontToHandle(const char* fontName, int size, int thick, int fontType = -1, int charSet = -1,
                       int edgeSize = -1, int italic = 0, int handle = -1);
int DeleteFontToHandle(int font);
int SetFontSize(int size);
int SetFontThickness(int thick);
int ChangeFontType(int fontType);
int DrawString(int x, int y, const char* gbkText, unsigned int color, unsigned int edgeColor = 0);
int DrawFormatString(int x, int y, unsigned int color, const char* gbkFormat, ...);
int DrawFormatStringToHandle(int x, int y, unsigned int color, int font, const char* gbkFormat, ...);

// ---------------------------------------------------------------- sound
int SetCreateSoundDataType(int type);
int LoadSoundMem(const char* path, int bufferNum = 3, int unionHandle = -1);
int LoadSoundMem2(const char* introPath, const char* loopPath);
int PlaySoundMem(int sound, int playType, int topPositionFlag = 1);
int StopSoundMem(int sound);
int CheckSoundMem(int sound);
int ChangeVolumeSoundMem(int volume, int sound);
int DeleteSoundMem(int sound, int logOutFlag = 0);
int InitSoundMem(int logOutFlag = 0);
int StopMusic();
int StopSoundFile();

// ---------------------------------------------------------------- input
int GetJoypadInputState(int inputType);
int CheckHitKey(int keyCode);
int GetMouseInput();
int GetMousePoint(int* x, int* y);
int SetMousePoint(int x, int y);
int GetMouseWheelRotVol(int clearFlag = 1);

// ---------------------------------------------------------------- soft images
int LoadSoftImage(const char* path);
int MakeSoftImage(int width, int height);
int GetSoftImageSize(int softImage, int* width, int* height);
int SaveSoftImageToPng(const char* path, int softImage, int compressionLevel);
int DeleteSoftImage(int softImage);
int InitSoftImage();

// ---------------------------------------------------------------- kit services
void* DxAlloc(size_t size, const char* file = "", int line = 0);
void DxFree(void* memory);
int ErrorLogAdd(const char* gbkText);
// A file time is 100-ns intervals since 1601-01-01 UTC, as the file layer keeps it.
int FileTimeToLocalDate(uint64_t fileTime, int* year, int* month, int* day, int* hour, int* minute, int* second);
void CopyString(char* dest, const char* src);
void FillBytes(void* dest, int value, size_t size);
void CopyBytes(void* dest, const void* src, size_t size);
void MoveBytes(void* dest, const void* src, size_t size);
int BytesDiffer(const void* a, const void* b, size_t size);  // 0 equal, 1 different
int StringsDiffer(const char* a, const char* b);              // 0 equal, 1 different
// GBK-aware: steps over two-byte characters (lead byte 0x81 or above).
const char* FindByteMultiByte(const char* text, char byte);
void UpperCaseAscii(char* text);

// ---------------------------------------------------------------- file-stream layer
// Every loader reads through the current StreamFunctionTable. A stream handle is
// 64 bits wide (it may hold a pointer); 0 means failure.
typedef uint64_t DWORD_PTR_T;
typedef DWORD_PTR_T StreamHandle;

struct FindInfo {
    char name[260];
    int32_t directory;
    int64_t size;
    int32_t creationTime[6];
    int32_t lastWriteTime[6];
};

struct StreamFunctionTable {
    StreamHandle (*Open)(const char* path, int cacheFlag, int unused, int asyncFlag);
    int (*Close)(StreamHandle handle);
    int64_t (*Tell)(StreamHandle handle);
    int (*Seek)(StreamHandle handle, int64_t offset, int origin);
    size_t (*Read)(void* buffer, size_t blockSize, size_t count, StreamHandle handle);
    int (*Eof)(StreamHandle handle);
    int (*IdleCheck)(StreamHandle handle);
    int (*ChangeDirectory)(const char* path);
    int (*GetDirectory)(char* buffer);
    int64_t (*FindFirst)(const char* pattern, FindInfo* info);
    int (*FindNext)(int64_t findHandle, FindInfo* info);
    int (*FindClose)(int64_t findHandle);
};

// The table every loader goes through. It starts with the platform's own plain
// set; the archive layer installs its archive-aware set during DxLib_Init.
extern StreamFunctionTable StreamFunctions;
const StreamFunctionTable* PlatformPlainStreamFunctions();

StreamHandle StreamOpen(const char* path, int cacheFlag, int unused, int asyncFlag);
int StreamClose(StreamHandle handle);
int64_t StreamTell(StreamHandle handle);
int StreamSeek(StreamHandle handle, int64_t offset, int origin);
size_t StreamRead(void* buffer, size_t blockSize, size_t count, StreamHandle handle);
int StreamEof(StreamHandle handle);
int StreamIdleCheck(StreamHandle handle);

// The file layer hooks in before DxLib_Init: start is called inside DxLib_Init
// (after the window is up), end inside DxLib_End.
void SetFileLayerHooks(int (*start)(), int (*end)());

// An extra image reader for the chain (the kit's raw format). It reads from an
// open stream into a non-premultiplied ARGB image and returns 0 on success.
struct BaseImage;
typedef int (*ImageReaderFunction)(StreamHandle handle, BaseImage* out);
void SetRawImageReader(ImageReaderFunction reader);
