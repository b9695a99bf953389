/* Preloaded into the real executable by first_frame.sh: notes when the window and
   its renderer are created and when the game's first frame is presented (wall clock, nanoseconds),
   then ends the process at once. The first present is the black screen start-up
   shows with the window; the game's first ScreenFlip is the second. The game itself
   knows nothing of this. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

static long long NowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

void* SDL_CreateWindow(const char* title, int x, int y, int w, int h, unsigned flags) {
    static void* (*next)(const char*, int, int, int, int, unsigned);
    if (!next) next = (void* (*)(const char*, int, int, int, int, unsigned))dlsym(RTLD_NEXT, "SDL_CreateWindow");
    void* window = next(title, x, y, w, h, flags);
    fprintf(stderr, "first-frame-shim window %lld\n", NowNs());
    return window;
}

void* SDL_CreateRenderer(void* window, int index, unsigned flags) {
    static void* (*next)(void*, int, unsigned);
    if (!next) next = (void* (*)(void*, int, unsigned))dlsym(RTLD_NEXT, "SDL_CreateRenderer");
    void* renderer = next(window, index, flags);
    fprintf(stderr, "first-frame-shim renderer %lld\n", NowNs());
    return renderer;
}

void SDL_RenderPresent(void* renderer) {
    static void (*next)(void*);
    if (!next) next = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    static int presents;
    next(renderer);
    if (++presents < 2) return;
    fprintf(stderr, "first-frame-shim frame %lld\n", NowNs());
    fflush(stderr);
    _exit(0);
}
