// The text area's inner view for tests: whether a face was found and how many glyphs each
// font has rendered and kept (text.cpp owns the fonts, the glyph caches and the FreeType face).
#pragma once

namespace platform {

constexpr int kDefaultFontHandle = -1;

// True once a font file was found and opened (text draws nothing without one).
bool TextFaceAvailable();
// Glyphs cached for a font handle (kDefaultFontHandle: the default font); -1 for a dead handle.
int CachedGlyphCount(int font);

}  // namespace platform
