// Temporary entry until the frame loop lands: a black window that ends on Esc or close.
#include "platform/DxLib.h"

int WinMain() {
    ChangeWindowMode(1);
    SetWindowText("Zanthira");
    if (DxLib_Init() == -1) return -1;
    SetDrawScreen(DX_SCREEN_BACK);
    while (ProcessMessage() == 0 && CheckHitKey(KEY_INPUT_ESCAPE) == 0) {
        ClsDrawScreen();
        ScreenFlip();
        WaitTimer(16);
    }
    DxLib_End();
    return 0;
}
