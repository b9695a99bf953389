// Placeholder bodies for the draw area until it is written.
#include "platform/DxLib.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Each draw-area function here ignores its arguments and returns -1 whatever the coordinates or
// handle, so a caller gets the same result for a valid and an invalid request.
int SetDrawArea(int x1, int y1, int x2, int y2) { return -1; }
int MakeGraph(int width, int height) { return -1; }
int GetDrawScreenGraph(int x1, int y1, int x2, int y2, int graph) { return -1; }
int SetDrawMode(int mode) { return -1; }
int SetDrawBlendMode(int mode, int param) { return -1; }
int SetDrawBright(int r, int g, int b) { return -1; }
// GetColor returns 0 rather than -1, so any color built with it and passed to DrawBox or
// DrawCircle is 0 for every r, g and b.
unsigned int GetColor(int r, int g, int b) { return 0; }
int DrawGraph(int x, int y, int graph, int trans) { return -1; }
int DrawGraphF(float x, float y, int graph, int trans) { return -1; }
int DrawRotaGraph(int x, int y, double scale, double angle, int graph, int trans, int turn) { return -1; }
int DrawRotaGraph2(int x, int y, int cx, int cy, double scale, double angle, int graph, int trans, int turn) { return -1; }
int DrawRectGraph(int destX, int destY, int srcX, int srcY, int width, int height, int graph, int trans, int turn) { return -1; }
int DrawCircleGauge(int cx, int cy, double percent, int graph, double startPercent) { return -1; }
int DrawBox(int x1, int y1, int x2, int y2, unsigned int color, int fill) { return -1; }
int DrawCircle(int x, int y, int r, unsigned int color, int fill) { return -1; }
int SetBlendGraph(int blendGraph, int borderParam, int borderRange) { return -1; }
int DrawBlendGraph(int x, int y, int graph, int trans, int blendGraph, int borderParam, int borderRange) { return -1; }
// Builds no table; both border values are dropped.
void BuildBlendTable(int borderParam, int borderRange) {}
int SetBlendTextureParam(int borderParam, int borderRange) { return -1; }
int DeleteGraph(int graph, int logOutFlag) { return -1; }
int InitGraph(int logOutFlag) { return -1; }
// The width and height targets are never written and keep whatever the caller stored there.
int GetGraphSize(int graph, int* width, int* height) { return -1; }
