// The multimedia kit the game is written against: window, timing, drawing,
// images, text, sound, input, soft images and the file-stream entry points.
// Game code includes only this header to reach the machine; the SDL and the
// headless backends live behind it in src/platform/, wired up through platform_wiring.h.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- constants
#define DX_SCREEN_BACK (-2)
// These are the values SetDrawScreen takes; WinMain selects DX_SCREEN_BACK as the draw target.
#define DX_SCREEN_FRONT (-4)

// Modes of SetDrawBlendMode; the values are not consecutive, so a mode must be passed by name and
// not counted.
#define DX_BLENDMODE_NOBLEND 0
#define DX_BLENDMODE_ALPHA 1
#define DX_BLENDMODE_ADD 2
#define DX_BLENDMODE_SUB 3
#define DX_BLENDMODE_MUL 11

// Modes of SetDrawMode: nearest-pixel or bilinear sampling when graphs are scaled or rotated.
#define DX_DRAWMODE_NEAREST 0
#define DX_DRAWMODE_BILINEAR 1

// Play types of PlaySoundMem; value 2 is not defined, and looping is 3.
#define DX_PLAYTYPE_NORMAL 0
#define DX_PLAYTYPE_BACK 1
#define DX_PLAYTYPE_LOOP 3

// Types of SetCreateSoundDataType; LoadGameResources switches to the uncompressed type for effects
// and then back to the compressed one.
#define DX_SOUNDDATATYPE_MEMNOPRESS 0
#define DX_SOUNDDATATYPE_MEMPRESS 2

// The two edge types are odd and the two antialiasing types are 2 or above, so ANTIALIASING_EDGE
// (3) combines the bits of EDGE (1) and ANTIALIASING (2).
#define DX_FONTTYPE_NORMAL 0
#define DX_FONTTYPE_EDGE 1
#define DX_FONTTYPE_ANTIALIASING 2
#define DX_FONTTYPE_ANTIALIASING_EDGE 3

// The input type passed to GetJoypadInputState.
#define DX_INPUT_KEY_PAD1 0x1001

// Each button is its own bit, so a state is an OR of them: down with button 1 held reads 0x11.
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

// Bits of the GetMouseInput result; several can be set at once.
#define MOUSE_INPUT_LEFT 0x0001
#define MOUSE_INPUT_RIGHT 0x0002
#define MOUSE_INPUT_MIDDLE 0x0004

// Key codes of CheckHitKey: PC scan-code numbering, keys sent after an 0xE0 prefix + 0x80.
// Each is listed once, with the SDL scan code the SDL backend reads it from.
#define DX_KEY_CODE_LIST(KEY) \
    KEY(ESCAPE,       0x01, ESCAPE) \
    KEY(1,            0x02, 1) \
    KEY(2,            0x03, 2) \
    KEY(3,            0x04, 3) \
    KEY(4,            0x05, 4) \
    KEY(5,            0x06, 5) \
    KEY(6,            0x07, 6) \
    KEY(7,            0x08, 7) \
    KEY(8,            0x09, 8) \
    KEY(9,            0x0A, 9) \
    KEY(0,            0x0B, 0) \
    KEY(MINUS,        0x0C, MINUS) \
    KEY(EQUALS,       0x0D, EQUALS) \
    KEY(BACK,         0x0E, BACKSPACE) \
    KEY(TAB,          0x0F, TAB) \
    KEY(Q,            0x10, Q) \
    KEY(W,            0x11, W) \
    KEY(E,            0x12, E) \
    KEY(R,            0x13, R) \
    KEY(T,            0x14, T) \
    KEY(Y,            0x15, Y) \
    KEY(U,            0x16, U) \
    KEY(I,            0x17, I) \
    KEY(O,            0x18, O) \
    KEY(P,            0x19, P) \
    KEY(LBRACKET,     0x1A, LEFTBRACKET) \
    KEY(RBRACKET,     0x1B, RIGHTBRACKET) \
    KEY(RETURN,       0x1C, RETURN) \
    KEY(LCONTROL,     0x1D, LCTRL) \
    KEY(A,            0x1E, A) \
    KEY(S,            0x1F, S) \
    KEY(D,            0x20, D) \
    KEY(F,            0x21, F) \
    KEY(G,            0x22, G) \
    KEY(H,            0x23, H) \
    KEY(J,            0x24, J) \
    KEY(K,            0x25, K) \
    KEY(L,            0x26, L) \
    KEY(SEMICOLON,    0x27, SEMICOLON) \
    KEY(APOSTROPHE,   0x28, APOSTROPHE) \
    KEY(GRAVE,        0x29, GRAVE) \
    KEY(LSHIFT,       0x2A, LSHIFT) \
    KEY(BACKSLASH,    0x2B, BACKSLASH) \
    KEY(Z,            0x2C, Z) \
    KEY(X,            0x2D, X) \
    KEY(C,            0x2E, C) \
    KEY(V,            0x2F, V) \
    KEY(B,            0x30, B) \
    KEY(N,            0x31, N) \
    KEY(M,            0x32, M) \
    KEY(COMMA,        0x33, COMMA) \
    KEY(PERIOD,       0x34, PERIOD) \
    KEY(SLASH,        0x35, SLASH) \
    KEY(RSHIFT,       0x36, RSHIFT) \
    KEY(MULTIPLY,     0x37, KP_MULTIPLY) \
    KEY(LALT,         0x38, LALT) \
    KEY(SPACE,        0x39, SPACE) \
    KEY(CAPSLOCK,     0x3A, CAPSLOCK) \
    KEY(F1,           0x3B, F1) \
    KEY(F2,           0x3C, F2) \
    KEY(F3,           0x3D, F3) \
    KEY(F4,           0x3E, F4) \
    KEY(F5,           0x3F, F5) \
    KEY(F6,           0x40, F6) \
    KEY(F7,           0x41, F7) \
    KEY(F8,           0x42, F8) \
    KEY(F9,           0x43, F9) \
    KEY(F10,          0x44, F10) \
    KEY(NUMLOCK,      0x45, NUMLOCKCLEAR) \
    KEY(SCROLL,       0x46, SCROLLLOCK) \
    KEY(NUMPAD7,      0x47, KP_7) \
    KEY(NUMPAD8,      0x48, KP_8) \
    KEY(NUMPAD9,      0x49, KP_9) \
    KEY(SUBTRACT,     0x4A, KP_MINUS) \
    KEY(NUMPAD4,      0x4B, KP_4) \
    KEY(NUMPAD5,      0x4C, KP_5) \
    KEY(NUMPAD6,      0x4D, KP_6) \
    KEY(ADD,          0x4E, KP_PLUS) \
    KEY(NUMPAD1,      0x4F, KP_1) \
    KEY(NUMPAD2,      0x50, KP_2) \
    KEY(NUMPAD3,      0x51, KP_3) \
    KEY(NUMPAD0,      0x52, KP_0) \
    KEY(DECIMAL,      0x53, KP_PERIOD) \
    KEY(OEM_102,      0x56, NONUSBACKSLASH) \
    KEY(F11,          0x57, F11) \
    KEY(F12,          0x58, F12) \
    KEY(F13,          0x64, F13) \
    KEY(F14,          0x65, F14) \
    KEY(F15,          0x66, F15) \
    KEY(KANA,         0x70, INTERNATIONAL2) \
    KEY(ABNT_C1,      0x73, INTERNATIONAL1) \
    KEY(CONVERT,      0x79, INTERNATIONAL4) \
    KEY(NOCONVERT,    0x7B, INTERNATIONAL5) \
    KEY(YEN,          0x7D, INTERNATIONAL3) \
    KEY(NUMPADEQUALS, 0x8D, KP_EQUALS) \
    KEY(NUMPADENTER,  0x9C, KP_ENTER) \
    KEY(RCONTROL,     0x9D, RCTRL) \
    KEY(NUMPADCOMMA,  0xB3, KP_COMMA) \
    KEY(DIVIDE,       0xB5, KP_DIVIDE) \
    KEY(SYSRQ,        0xB7, PRINTSCREEN) \
    KEY(RALT,         0xB8, RALT) \
    KEY(PAUSE,        0xC5, PAUSE) \
    KEY(HOME,         0xC7, HOME) \
    KEY(UP,           0xC8, UP) \
    KEY(PGUP,         0xC9, PAGEUP) \
    KEY(LEFT,         0xCB, LEFT) \
    KEY(RIGHT,        0xCD, RIGHT) \
    KEY(END,          0xCF, END) \
    KEY(DOWN,         0xD0, DOWN) \
    KEY(PGDN,         0xD1, PAGEDOWN) \
    KEY(INSERT,       0xD2, INSERT) \
    KEY(DELETE,       0xD3, DELETE) \
    KEY(LWIN,         0xDB, LGUI) \
    KEY(RWIN,         0xDC, RGUI) \
    KEY(APPS,         0xDD, APPLICATION)

// Each list entry becomes KEY_INPUT_<name> = code, and the SDL column is not used here:
// KEY_INPUT_ESCAPE is 0x01, and KEY_INPUT_UP is 0xC8, that is 0x48 + 0x80 for a key sent after the
// 0xE0 prefix.
enum KeyInputCode : int {
#define DX_KEY_CODE_NAME(name, code, sdlName) KEY_INPUT_##name = code,
    DX_KEY_CODE_LIST(DX_KEY_CODE_NAME)
#undef DX_KEY_CODE_NAME
};

// ---------------------------------------------------------------- types
struct DATEDATA {
    // Filled by GetDateTime, one int per field.
    int Year, Mon, Day, Hour, Min, Sec;
};

// ---------------------------------------------------------------- window, start-up
int SetWindowIconID(int id);
// refreshRate defaults to 60, the rate WinMain also passes.
int SetGraphMode(int width, int height, int colorBitDepth, int refreshRate = 60);
int ChangeWindowMode(int windowed);
int SetMouseDispFlag(int show);
// Takes GBK text, so UTF-8 titles must be converted first, as WinMain does.
int SetWindowText(const char* gbkTitle);
int SetMainWindowText(const char* gbkTitle);
int SetWaitVSyncFlag(int flag);
// A result of -1 means the kit did not start, and WinMain then returns at once.
int DxLib_Init();
int DxLib_End();
int ProcessMessage();
int InitMask();
int DxActiveWait();

// ---------------------------------------------------------------- timing
int GetNowCount();
// The wait is given in milliseconds.
int WaitTimer(int ms);
int GetDateTime(DATEDATA* out);

// ---------------------------------------------------------------- screens
int SetDrawScreen(int screen);
int ClsDrawScreen();
int ClearDrawScreen();
int ScreenFlip();
// The corners are given as x1, y1 and then x2, y2; WinMain passes 0, 0, 640, 480.
int SetDrawArea(int x1, int y1, int x2, int y2);
// Returns the handle of a blank graph of the given size; CaptureGraph is made at 640x480.
int MakeGraph(int width, int height);
int GetDrawScreenGraph(int x1, int y1, int x2, int y2, int graph);
// compressionLevel defaults to -1.
int SaveDrawScreenToPNG(int x1, int y1, int x2, int y2, const char* path, int compressionLevel = -1);

// ---------------------------------------------------------------- drawing state
int SetDrawMode(int mode);
// param goes with the mode passed in mode.
int SetDrawBlendMode(int mode, int param);
int SetDrawBright(int r, int g, int b);
// Packs the three components into the colour value that the drawing calls take.
unsigned int GetColor(int r, int g, int b);

// ---------------------------------------------------------------- graph drawing
int DrawGraph(int x, int y, int graph, int trans);
int DrawGraphF(float x, float y, int graph, int trans);
// The angle is in radians; 256-step turns are converted with AngleStep before they reach the kit.
int DrawRotaGraph(int x, int y, double scale, double angle, int graph, int trans, int turn = 0);
int DrawRotaGraph2(int x, int y, int cx, int cy, double scale, double angle, int graph, int trans, int turn = 0);
int DrawRectGraph(int destX, int destY, int srcX, int srcY, int width, int height, int graph, int trans, int turn);
// percent gives how much of the gauge is drawn and startPercent where it begins.
int DrawCircleGauge(int cx, int cy, double percent, int graph, double startPercent = 0.0);

// ---------------------------------------------------------------- primitives
int DrawBox(int x1, int y1, int x2, int y2, unsigned int color, int fill);
int DrawCircle(int x, int y, int r, unsigned int color, int fill = 1);

// ---------------------------------------------------------------- rule-image blend
int LoadBlendGraph(const char* path);
// borderParam and borderRange go with the rule image passed as blendGraph.
int SetBlendGraph(int blendGraph, int borderParam, int borderRange);
int DrawBlendGraph(int x, int y, int graph, int trans, int blendGraph, int borderParam, int borderRange);
void BuildBlendTable(int borderParam, int borderRange);
int SetBlendTextureParam(int borderParam, int borderRange);

// ---------------------------------------------------------------- images
int SetTransColor(int r, int g, int b);
// LoadGameResources sets 0 before it loads any picture.
int SetGraphDataShavedMode(int mode);
int LoadGraph(const char* path, int notUse3DFlag = 0);
// allNum handles are written to handles, so the array must hold at least allNum: a row of
// SheetHandles holds 256.
int LoadDivGraph(const char* path, int allNum, int xNum, int yNum, int xSize, int ySize, int* handles,
                 int notUse3DFlag = 0);
// LoadGameResources passes every stored handle here, including rows that were never loaded.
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
// The text is GBK; the edge colour defaults to 0.
int DrawString(int x, int y, const char* gbkText, unsigned int color, unsigned int edgeColor = 0);
// The format string and its expanded text are GBK.
int DrawFormatString(int x, int y, unsigned int color, const char* gbkFormat, ...);
int DrawFormatStringToHandle(int x, int y, unsigned int color, int font, const char* gbkFormat, ...);

// ---------------------------------------------------------------- sound
int SetCreateSoundDataType(int type);
// bufferNum defaults to 3, the number LoadGameResources also passes.
int LoadSoundMem(const char* path, int bufferNum = 3, int unionHandle = -1);
// The intro and loop paths give one handle, the one BgmHandle keeps.
int LoadSoundMem2(const char* introPath, const char* loopPath);
int PlaySoundMem(int sound, int playType, int topPositionFlag = 1);
int StopSoundMem(int sound);
int CheckSoundMem(int sound);
// The volume comes first and the handle second.
int ChangeVolumeSoundMem(int volume, int sound);
int DeleteSoundMem(int sound, int logOutFlag = 0);
// Called on each resource load and again at shut-down.
int InitSoundMem(int logOutFlag = 0);
int StopMusic();
int StopSoundFile();

// ---------------------------------------------------------------- input
int GetJoypadInputState(int inputType);
// Takes a KEY_INPUT_ code; WinMain treats a result of 0 as the key not being held.
int CheckHitKey(int keyCode);
int GetMouseInput();
int GetMousePoint(int* x, int* y);
int SetMousePoint(int x, int y);
// clearFlag defaults to 1.
int GetMouseWheelRotVol(int clearFlag = 1);

// ---------------------------------------------------------------- soft images
int LoadSoftImage(const char* path);
int MakeSoftImage(int width, int height);
int GetSoftImageSize(int softImage, int* width, int* height);
// compressionLevel is passed on for the saved PNG.
int SaveSoftImageToPng(const char* path, int softImage, int compressionLevel);
int DeleteSoftImage(int softImage);
int InitSoftImage();

// ---------------------------------------------------------------- kit services
void* DxAlloc(size_t size, const char* file = "", int line = 0);
// Frees memory obtained from DxAlloc.
void DxFree(void* memory);
// Takes GBK text.
int ErrorLogAdd(const char* gbkText);
// A file time is 100-ns intervals since 1601-01-01 UTC, as the file layer keeps it.
int FileTimeToLocalDate(uint64_t fileTime, int* year, int* month, int* day, int* hour, int* minute, int* second);

// ---------------------------------------------------------------- file-stream layer
// Every loader reads through the stream table the platform wires up (plain files, or the
// archive layer's). A stream handle is 64 bits wide (it may hold a pointer); 0 means failure.
typedef uint64_t DWORD_PTR_T;
// A stream handle is 64 bits wide, matching DWORD_PTR_T.
typedef DWORD_PTR_T StreamHandle;

// unused is taken but carries no meaning.
StreamHandle StreamOpen(const char* path, int cacheFlag, int unused, int asyncFlag);
int StreamClose(StreamHandle handle);
int64_t StreamTell(StreamHandle handle);
int StreamSeek(StreamHandle handle, int64_t offset, int origin);
// Arguments come in the order of fread: buffer, block size, count, then the handle.
size_t StreamRead(void* buffer, size_t blockSize, size_t count, StreamHandle handle);
int StreamEof(StreamHandle handle);
int StreamIdleCheck(StreamHandle handle);
