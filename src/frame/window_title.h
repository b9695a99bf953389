// The window titles: the product name with one of 33 subtitles (TitleSubtitles),
// picked by a random number 0..35, and the version suffix.
#pragma once

#include <cstddef>

constexpr int TitleSubtitleCount = 33;
// The subtitle texts (UTF-8 here; the window gets GBK). Random values 0..3 all pick the first.
extern const char* const TitleSubtitles[TitleSubtitleCount];
int SubtitleOfRandom(int r);
// The GBK window title for random value r (0..35): subtitle text + " [ver1.00]".
void MakeWindowTitle(int r, char* out, std::size_t outSize);
