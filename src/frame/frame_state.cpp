// Storage of the frame's shared state.
#include "frame/frame_state.h"

int32_t SceneId = SceneLogo;
int32_t SceneFrame = 0;
uint32_t GlobalFrame = 0;
int32_t FrameStartTime = 0;
int32_t HitStop = 0;
int32_t SlowMotion = 0;
uint8_t FrameSkip = 0;
int32_t StageSessionFlag = 1;
int32_t QuitFlag = 0;
uint8_t ScreenCaptureRequest = 0;
int32_t ZoomFadeTimer = 0;
int CaptureGraph = -1;
int32_t StageNumber = 0;

unsigned int ColourWhite, ColourBlack, ColourRed, ColourGreen, ColourBlue, ColourYellow, ColourViolet,
    ColourCyan, ColourPink;

int MessageFont = -1;
int GlyphHandles[GlyphCellCount];
int SmallDigitHandles[10];

int GlyphCell(int32_t cell) { return cell >= 0 && cell < GlyphCellCount ? GlyphHandles[cell] : -1; }
