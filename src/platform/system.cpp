// Start and end of the kit, the backend switch, the event pump entry and the
// back-screen presentation (clear, flip). The SDL window itself lives in window.cpp.
#include <SDL.h>

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/DxLib.h"
#include "platform/platform_internal.h"
#include "platform/system_state.h"
#include "platform/workers.h"

namespace platform {

SystemState System;

bool UsingSdl() { return System.backend == PLATFORM_BACKEND_SDL; }

namespace {

// SDL's drivers that show nothing. Without a reachable display SDL falls back on one of
// them and the game would run unseen; they are used only when SDL_VIDEODRIVER names them.
bool ShowsNothing(const char* driver) {
    for (const char* name : {"offscreen", "dummy", "evdev"})
        if (strcasecmp(driver, name) == 0) return true;
    return false;
}

bool DriverAskedFor(const char* driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked) return false;
    std::string list = asked;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = list.find(',', start);
        const std::string name = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (strcasecmp(name.c_str(), driver) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// One line on stderr and in the log saying why there is no window.
void SayNoDisplay() {
    const char* display = std::getenv("DISPLAY");
    std::string line = display && *display ? "No display: \"" + std::string(display) + "\" cannot be opened"
                                           : std::string("No display: DISPLAY is not set");
    line += ", so there is nowhere to show the game\n";
    std::fputs(line.c_str(), stderr);
    ErrorLogAdd(line.c_str());
}

}  // namespace

}  // namespace platform

using platform::System;

void SetPlatformBackend(int backend) {
    // The backend cannot change under a running kit.
    if (System.initialized) return;
    if (backend == PLATFORM_BACKEND_SDL || backend == PLATFORM_BACKEND_HEADLESS) System.backend = backend;
}

int GetPlatformBackend() { return System.backend; }

int DxLib_Init() {
    if (System.initialized) return 0;

    // A fresh log for every run.
    if (FILE* log = std::fopen("Log.txt", "wb")) std::fclose(log);
    platform::StartWorkers();

    // Headless input and the close request are the test's: they stand as it set them.
    if (platform::UsingSdl()) {
        System.windowClosed = false;
        platform::ClearInputState();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
            std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
            return -1;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && platform::ShowsNothing(driver) && !platform::DriverAskedFor(driver)) {
            platform::SayNoDisplay();
            SDL_Quit();
            return -1;
        }
        if (!platform::OpenWindow()) {
            SDL_Quit();
            return -1;
        }
        platform::OpenFirstController();
    }
    System.initialized = true;

    platform::ResetDrawState();
    ClsDrawScreen();
    if (platform::UsingSdl()) platform::PresentFrame(platform::BackScreen());
    // The mixer opens the audio device itself; without a sound card it runs silent.
    platform::StartSoundDevice(platform::UsingSdl());
    platform::RunFileLayerStart();
    return 0;
}

int DxLib_End() {
    if (!System.initialized) return -1;
    platform::StopSoundDevice();
    platform::RunFileLayerEnd();
    platform::ReleaseAllFonts();
    platform::ReleaseAllGraphs();
    if (platform::UsingSdl()) {
        platform::CloseController();
        platform::CloseWindow();
        SDL_Quit();
    }
    System.initialized = false;
    return 0;
}

int ProcessMessage() {
    if (platform::UsingSdl()) {
        if (!System.initialized) return -1;
        platform::PumpEvents(true);
    } else if (System.messageHook) {
        System.messageHook(++System.messageCount, System.messageHookUser);
    }
    return System.windowClosed ? -1 : 0;
}

// The game makes no masks, so there is nothing to release.
int InitMask() { return 0; }

// The game keeps running when its window loses the focus: replays and pacing stay as they are.
int DxActiveWait() { return 0; }

int SetDrawScreen(int screen) { return screen == DX_SCREEN_BACK ? 0 : -1; }

int ClsDrawScreen() {
    // The clear covers every pixel: draws not yet painted need not be.
    platform::ClearBackScreen();
    return 0;
}

int ClearDrawScreen() { return ClsDrawScreen(); }

int ScreenFlip() {
    const uint32_t* back = platform::BackScreen();
    if (platform::UsingSdl()) {
        if (!System.initialized) return -1;
        platform::PresentFrame(back);
        return 0;
    }
    System.front.assign(back, back + platform::kScreenWidth * platform::kScreenHeight);
    ++System.flipCount;
    if (System.flipHook) System.flipHook(System.flipCount, System.flipHookUser);
    return 0;
}
