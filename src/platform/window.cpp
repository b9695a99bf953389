// The window settings the game makes before and after DxLib_Init, and the SDL window
// that shows the 640 x 480 back screen scaled to fit, letterboxed on black. Scaling is
// sharp-bilinear: nearest neighbour to the largest whole factor that fits, then one linear
// step for the rest, so pixels stay square and crisp and the screen is still filled.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/DxLib.h"
#include "platform/gbk.h"
#include "platform/platform_internal.h"
#include "platform/system_state.h"

namespace platform {
namespace {

SDL_Window* Window = nullptr;
SDL_Renderer* Renderer = nullptr;
SDL_Texture* ScreenTexture = nullptr;
// The back screen blown up by a whole factor (nearest), drawn on to the screen linearly;
// made when a whole factor alone does not fill the fitted picture.
SDL_Texture* SharpTexture = nullptr;
int SharpFactor = 0;

bool WindowExists() { return UsingSdl() && Window != nullptr; }

// Where the picture lands inside an area of w x h: the largest 4:3 rectangle, centred.
SDL_Rect FitPicture(int w, int h) {
    SDL_Rect r;
    if (static_cast<int64_t>(w) * kScreenHeight > static_cast<int64_t>(h) * kScreenWidth) {
        r.h = h;
        r.w = static_cast<int>(static_cast<int64_t>(h) * kScreenWidth / kScreenHeight);
    } else {
        r.w = w;
        r.h = static_cast<int>(static_cast<int64_t>(w) * kScreenHeight / kScreenWidth);
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

bool MakeRenderer() {
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (System.waitVSync ? SDL_RENDERER_PRESENTVSYNC : 0);
    Renderer = SDL_CreateRenderer(Window, -1, flags);
    if (!Renderer) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    if (!Renderer) {
        std::fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
        return false;
    }
    ScreenTexture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      kScreenWidth, kScreenHeight);
    if (!ScreenTexture) {
        std::fprintf(stderr, "SDL_CreateTexture: %s\n", SDL_GetError());
        return false;
    }
    // The back screen's top byte is not alpha: show it opaque.
    SDL_SetTextureBlendMode(ScreenTexture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(ScreenTexture, SDL_ScaleModeNearest);
    return true;
}

void DropSharpTexture() {
    if (SharpTexture) SDL_DestroyTexture(SharpTexture);
    SharpTexture = nullptr;
    SharpFactor = 0;
}

// The whole-factor picture for `factor`, made on first need; nullptr when the renderer
// cannot draw into textures (the picture then goes straight to the screen, linearly).
SDL_Texture* SharpTextureFor(int factor) {
    if (SharpTexture && SharpFactor == factor) return SharpTexture;
    DropSharpTexture();
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(Renderer, &info) != 0 || (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) return nullptr;
    SharpTexture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     kScreenWidth * factor, kScreenHeight * factor);
    if (!SharpTexture) return nullptr;
    SDL_SetTextureBlendMode(SharpTexture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(SharpTexture, SDL_ScaleModeLinear);
    SharpFactor = factor;
    return SharpTexture;
}

// The texture to draw the picture with: the uploaded back screen itself when a whole factor
// fills it (nearest alone) or no factor of 2 or more fits (linear alone), else the back
// screen blown up by the whole factor, drawn linearly for the rest.
SDL_Texture* SharpSource(const ScreenScale& scale) {
    SDL_SetTextureScaleMode(ScreenTexture, scale.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (!scale.linear || scale.factor < 2) return ScreenTexture;
    SDL_Texture* sharp = SharpTextureFor(scale.factor);
    if (!sharp || SDL_SetRenderTarget(Renderer, sharp) != 0) return ScreenTexture;
    SDL_SetTextureScaleMode(ScreenTexture, SDL_ScaleModeNearest);
    SDL_RenderCopy(Renderer, ScreenTexture, nullptr, nullptr);
    SDL_SetRenderTarget(Renderer, nullptr);
    return sharp;
}

}  // namespace

ScreenScale ChooseScreenScale(int w, int h) {
    const SDL_Rect r = FitPicture(w, h);
    ScreenScale s{r.x, r.y, r.w, r.h, r.w / kScreenWidth, true};
    s.linear = s.factor < 1 || r.w != kScreenWidth * s.factor || r.h != kScreenHeight * s.factor;
    return s;
}

bool OpenWindow() {
    const std::string title = GbkToUtf8(System.title);
    Uint32 flags = SDL_WINDOW_SHOWN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = kScreenWidth, h = kScreenHeight;
    SDL_Rect desktop;
    if (!System.windowed) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the desktop's size, so it covers the screen also where no window
        // manager honours the full-screen request.
        if (SDL_GetDisplayBounds(0, &desktop) == 0) {
            x = desktop.x;
            y = desktop.y;
            w = desktop.w;
            h = desktop.h;
        }
    }
    Window = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
    if (!Window) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return false;
    }
    if (!MakeRenderer()) {
        CloseWindow();
        return false;
    }
    ApplyCursor();
    // The game reads keys, never text: keep an input method from taking the letter keys.
    SDL_StopTextInput();
    return true;
}

void CloseWindow() {
    DropSharpTexture();
    if (ScreenTexture) SDL_DestroyTexture(ScreenTexture);
    if (Renderer) SDL_DestroyRenderer(Renderer);
    if (Window) SDL_DestroyWindow(Window);
    ScreenTexture = nullptr;
    Renderer = nullptr;
    Window = nullptr;
}

void PresentFrame(const uint32_t* pixels) {
    if (!Renderer) return;
    SDL_UpdateTexture(ScreenTexture, nullptr, pixels, kScreenWidth * 4);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(Renderer, &w, &h);
    const ScreenScale scale = ChooseScreenScale(w, h);
    const SDL_Rect dest{scale.x, scale.y, scale.w, scale.h};
    SDL_Texture* source = SharpSource(scale);  // before the clear: it may draw into its own target
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, source, nullptr, &dest);
    SDL_RenderPresent(Renderer);
}

void ApplyWindowTitle() {
    if (WindowExists()) SDL_SetWindowTitle(Window, GbkToUtf8(System.title).c_str());
}

void ApplyWindowMode() {
    if (WindowExists()) SDL_SetWindowFullscreen(Window, System.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void ApplyVSync() {
    if (WindowExists() && Renderer) SDL_RenderSetVSync(Renderer, System.waitVSync ? 1 : 0);
}

void ApplyCursor() {
    if (WindowExists()) SDL_ShowCursor(System.showCursor ? SDL_ENABLE : SDL_DISABLE);
}

void MapWindowPoint(int windowWidth, int windowHeight, int wx, int wy, int* x, int* y) {
    const SDL_Rect r = FitPicture(windowWidth, windowHeight);
    if (r.w <= 0 || r.h <= 0) {
        *x = *y = 0;
        return;
    }
    *x = static_cast<int>(std::floor(static_cast<double>(wx - r.x) * kScreenWidth / r.w));
    *y = static_cast<int>(std::floor(static_cast<double>(wy - r.y) * kScreenHeight / r.h));
}

void WindowToLogical(int wx, int wy, int* x, int* y) {
    int w = kScreenWidth, h = kScreenHeight;
    if (WindowExists()) SDL_GetWindowSize(Window, &w, &h);
    MapWindowPoint(w, h, wx, wy, x, y);
}

void LogicalToWindow(int x, int y, int* wx, int* wy) {
    int w = kScreenWidth, h = kScreenHeight;
    if (WindowExists()) SDL_GetWindowSize(Window, &w, &h);
    const SDL_Rect r = FitPicture(w, h);
    *wx = r.x + static_cast<int>(std::floor((x + 0.5) * r.w / kScreenWidth));
    *wy = r.y + static_cast<int>(std::floor((y + 0.5) * r.h / kScreenHeight));
}

bool WindowOrigin(int* x, int* y) {
    if (!WindowExists()) return false;
    SDL_GetWindowPosition(Window, x, y);
    return true;
}

void WarpMouseGlobal(int x, int y) {
    if (WindowExists()) SDL_WarpMouseGlobal(x, y);
}

}  // namespace platform

using platform::System;

// The program has no icon resources on this system; the id is kept for the record.
int SetWindowIconID(int id) {
    System.iconId = id;
    return 0;
}

// The picture is always 640 x 480 at 32 bits; a 16-bit request still renders 32-bit.
int SetGraphMode(int width, int height, int colorBitDepth, int refreshRate) {
    System.graphWidth = width;
    System.graphHeight = height;
    System.colorDepth = colorBitDepth;
    System.refreshRate = refreshRate;
    return 0;
}

int ChangeWindowMode(int windowed) {
    System.windowed = windowed != 0;
    platform::ApplyWindowMode();
    return 0;
}

int SetMouseDispFlag(int show) {
    System.showCursor = show != 0;
    platform::ApplyCursor();
    return 0;
}

int SetWindowText(const char* gbkTitle) {
    System.title = gbkTitle ? gbkTitle : "";
    platform::ApplyWindowTitle();
    return 0;
}

int SetMainWindowText(const char* gbkTitle) { return SetWindowText(gbkTitle); }

int SetWaitVSyncFlag(int flag) {
    System.waitVSync = flag != 0;
    platform::ApplyVSync();
    return 0;
}
