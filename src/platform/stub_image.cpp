// Placeholder bodies for the image area until it is written.
#include "platform/DxLib.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Every loader and saver here returns -1 without opening the path, so no file is read or written.
int SaveDrawScreenToPNG(int x1, int y1, int x2, int y2, const char* path, int compressionLevel) { return -1; }
int LoadBlendGraph(const char* path) { return -1; }
int SetTransColor(int r, int g, int b) { return -1; }
int SetGraphDataShavedMode(int mode) { return -1; }
int LoadGraph(const char* path, int notUse3DFlag) { return -1; }
// The handles array is never filled; its entries keep their prior values.
int LoadDivGraph(const char* path, int allNum, int xNum, int yNum, int xSize, int ySize, int* handles, int notUse3DFlag) { return -1; }
int LoadSoftImage(const char* path) { return -1; }
int MakeSoftImage(int width, int height) { return -1; }
// Width and height are left untouched.
int GetSoftImageSize(int softImage, int* width, int* height) { return -1; }
int SaveSoftImageToPng(const char* path, int softImage, int compressionLevel) { return -1; }
int DeleteSoftImage(int softImage) { return -1; }
int InitSoftImage() { return -1; }
// The reader is not stored, so setting one changes nothing.
void SetRawImageReader(ImageReaderFunction reader) {}
