// Placeholder bodies for the text area until it is written.
#include "platform/DxLib.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Font creation returns -1 for any name or size, and the font settings below are not kept.
int CreateFontToHandle(const char* fontName, int size, int thick, int fontType, int charSet, int edgeSize, int italic, int handle) { return -1; }
int DeleteFontToHandle(int font) { return -1; }
int SetFontSize(int size) { return -1; }
int SetFontThickness(int thick) { return -1; }
int ChangeFontType(int fontType) { return -1; }
// Draws nothing, in either color.
int DrawString(int x, int y, const char* gbkText, unsigned int color, unsigned int edgeColor) { return -1; }
// The format string and the values after it are never read, and nothing is drawn.
int DrawFormatString(int x, int y, unsigned int color, const char* gbkFormat, ...) { return -1; }
int DrawFormatStringToHandle(int x, int y, unsigned int color, int font, const char* gbkFormat, ...) { return -1; }
