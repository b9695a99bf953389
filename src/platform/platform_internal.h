// Seams between the platform's own files: the image record the readers fill,
// the back screen, the renderer entry for text coverage, the backend switch.
// Game code never includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform_wiring.h"

// A decoded image: width x height pixels, 0xAARRGGBB, not premultiplied,
// rows top first. Readers fill it; the graph store keys and converts it.
struct BaseImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// ---- renderer (draw.cpp, graph.cpp)
// The back screen: 640 x 480, 0x00RRGGBB per pixel. Draws are recorded when called
// and painted here, before the pointer is returned: fetch it again after later draws.
uint32_t* BackScreen();
// Forgets the recorded draws not painted yet (a clear, a reset); once the workers paint
// beside the recording, some may be painted already.
void DropPending();
// Drops them and records a clear of the whole screen, painted band by band with the
// frame (so each band's rows start in the cache of the thread that paints them).
void ClearBackScreen();
// Tests: the rows of a painting band (0: about four bands per worker).
void SetPaintBandHeight(int rows);
// Makes a graph from a decoded image. keyGreen: pure (0,255,0) becomes transparent.
int CreateGraphFromImage(const BaseImage& image, bool keyGreen);
// The same from the w x h cell at (x, y) of an image; -1 when the cell leaves the image.
int CreateGraphFromRect(const BaseImage& image, int x, int y, int w, int h, bool keyGreen);
// The same, converting the image's own texels into the graph's (no second copy of a
// large picture); the image is emptied when the graph is made.
int CreateGraphFromImageInPlace(BaseImage* image, bool keyGreen);
// Draws an 8-bit coverage mask in one colour under the current blend mode,
// brightness and clip (text glyphs).
void DrawCoverage(int x, int y, int width, int height, const uint8_t* coverage, int stride, uint32_t rgb);
void ResetDrawState();   // at DxLib_Init: clip, blend, bright, mode, trans colour
void ReleaseAllGraphs(); // InitGraph and DxLib_End

// ---- image readers (image.cpp)
// Runs the reader chain on a path through the stream layer; false when no reader takes it.
bool LoadImageFile(const char* path, BaseImage* out);
// The same chain on a file already read whole; it touches no stream and nothing shared,
// so it may run on any thread. The registered raw reader takes part only through its
// memory form.
bool DecodeImageBytes(const uint8_t* data, size_t size, BaseImage* out);
// Writes 0x00RRGGBB (or ARGB with alpha) pixels as PNG to a game path ("\" separators).
bool WritePng(const char* gamePath, int width, int height, const uint32_t* pixels, bool withAlpha,
              int compressionLevel);
bool TransColorIsSet();

// ---- paths (stream.cpp)
// Turns a game path ("Data\\x.sav") into a relative POSIX path ("Data/x.sav").
void ToHostPath(const char* gamePath, char* out, size_t outSize);
// The pieces of it (host_path.cpp): "\" to "/" without splitting GBK characters, and a
// path whose missing components are matched ignoring case (unchanged when nothing matches).
std::string SlashGamePath(const char* gamePath);
std::string MatchPathCase(const std::string& hostPath);

// ---- text (text.cpp)
void ReleaseAllFonts();

// ---- sound (sound.cpp)
void StartSoundDevice(bool realDevice);
void StopSoundDevice();

}  // namespace platform

namespace platform {

// ---- file layer (stream.cpp): the hooks set by SetFileLayerHooks, run by DxLib_Init / DxLib_End.
int RunFileLayerStart();
int RunFileLayerEnd();

}  // namespace platform
