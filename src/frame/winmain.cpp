// The program's entry: the fixed start-up order, the frame loop, and shut-down.
#include <cstdio>
#include <string>

#include "archive/file_layer.h"
#include "frame/data_files.h"
#include "frame/frame_loop.h"
#include "frame/frame_seams.h"
#include "frame/frame_state.h"
#include "frame/game_files.h"
#include "frame/resources.h"
#include "frame/startup.h"
#include "frame/trig_random.h"
#include "frame/window_title.h"
#include "frame/winmain.h"
#include "platform/DxLib.h"
#include "platform/gbk.h"

// The archive key and extension are set before LoadGameResources, so every file it reads is looked
// up with them.
void LoadStartupResources() {
    SetDXArchiveKeyString(ZANTHIRA_ARCHIVE_KEY);
    SetDXArchiveExtension("vxa");

    // The argument is unused by LoadGameResources.
    LoadGameResources(1);

    // The message font gets its own handle (size 14); the default text settings below (size 12) do
    // not affect it.
    MessageFont = CreateFontToHandle(nullptr, 14, 6, DX_FONTTYPE_ANTIALIASING_EDGE, -1, -1, 0);
    SetFontSize(12);
    SetFontThickness(6);
    // The draw area covers the whole 640x480 mode set in WinMain.
    SetDrawArea(0, 0, 640, 480);
    ChangeFontType(DX_FONTTYPE_ANTIALIASING_EDGE);

    // The layers above register theirs (the message tables); nothing here draws.
    RunStartupSteps();
}

void PrepareStartupScreen() {
    SetDrawScreen(DX_SCREEN_BACK);
    // The capture graph has the same size as the screen.
    CaptureGraph = MakeGraph(640, 480);
    LoadDivGraph(GlyphSheet.path, GlyphSheet.frames, GlyphSheet.columns, GlyphSheet.rows, GlyphSheet.cellWidth,
                 GlyphSheet.cellHeight, GlyphHandles);
    LoadDivGraph(SmallDigitSheet.path, SmallDigitSheet.frames, SmallDigitSheet.columns, SmallDigitSheet.rows,
                 SmallDigitSheet.cellWidth, SmallDigitSheet.cellHeight, SmallDigitHandles);

    MakeFrameColours();
}

int WinMain() {
    ResetFrameState();
    SetWindowIconID(WindowIconId);
    LoadStartupDataFiles();
    SweepUnfinishedPictures();

    // Any nonzero Colour16 picks 16-bit colour, otherwise 32-bit, at 60 Hz; the mode is set before
    // DxLib_Init.
    SetGraphMode(640, 480, DisplaySettings.Colour16 != 0 ? 16 : 32, 60);
    ChangeWindowMode(DisplaySettings.Windowed);
    SetMouseDispFlag(0);
    // It is converted to GBK once and kept, since SetWindowText takes GBK text.
    static const std::string starting = Utf8ToGbk("＊初始化中＊");
    SetWindowText(starting.c_str());

    InstallArchiveLayer();
    // When the kit fails to start, the program returns -1 without any shut-down step.
    if (DxLib_Init() == -1) return -1;
    // The kit's own seeding: the millisecond clock, already 31 bits.
    SRand(GetNowCount());

    // Only a value of exactly 1 turns the vertical-blank wait off.
    SetWaitVSyncFlag(DisplaySettings.NoVSync == 1 ? 0 : 1);
    SetMouseDispFlag(0);
    LoadStartupResources();
    char title[160];
    // GetRand(35) gives 0..35, the range SubtitleOfRandom expects, and takes the first word of the
    // clock-seeded generator.
    MakeWindowTitle(GetRand(35), title, sizeof title);
    SetWindowText(title);
    PrepareStartupScreen();

    // Holding Escape while the game starts skips the frame loop and goes straight to shut-down.
    if (CheckHitKey(KEY_INPUT_ESCAPE) == 0) RunFrameLoop();

    // Music, graphs, sounds and masks are released before DxLib_End closes the kit.
    StopMusic();
    InitGraph();
    InitSoundMem();
    InitMask();
    DxLib_End();
    return 0;
}
