// GBK text helpers: the game keeps its texts as GBK bytes; sources hold them as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 to GBK bytes. Characters GBK cannot hold become '?'.
std::string Utf8ToGbk(std::string_view utf8);
// GBK bytes to UTF-8 (for the window title and logs); an invalid byte becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
// Copies the GBK form of a UTF-8 text into a fixed field, NUL-terminated, never splitting a
// two-byte character. Returns false when the text did not fit whole.
bool CopyUtf8ToGbkField(char* field, std::size_t fieldSize, std::string_view utf8);
