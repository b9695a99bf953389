// The kit's small services for the file layer: memory, the log file, file dates and
// byte/string helpers. The GBK-aware helpers never split a two-byte character.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/DxLib.h"

namespace {

// A GBK lead byte starts a two-byte character.
bool IsLeadByte(unsigned char c) { return c >= 0x81; }

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeEpochSeconds = 11644473600LL;

}  // namespace

void* DxAlloc(size_t size, const char* /*file*/, int /*line*/) {
    // A zero-byte request still gets a distinct block, so null always means failure.
    return std::malloc(size ? size : 1);
}

void DxFree(void* memory) { std::free(memory); }

int ErrorLogAdd(const char* gbkText) {
    if (!gbkText) return -1;
    FILE* log = std::fopen("Log.txt", "ab");
    if (!log) return -1;
    const size_t length = std::strlen(gbkText);
    const bool written = std::fwrite(gbkText, 1, length, log) == length;
    std::fclose(log);
    return written ? 0 : -1;
}

int FileTimeToLocalDate(uint64_t fileTime, int* year, int* month, int* day, int* hour, int* minute,
                        int* second) {
    const time_t seconds = static_cast<time_t>(static_cast<int64_t>(fileTime / 10000000u) - kFileTimeEpochSeconds);
    tm local{};
    if (!localtime_r(&seconds, &local)) return -1;
    if (year) *year = local.tm_year + 1900;
    if (month) *month = local.tm_mon + 1;
    if (day) *day = local.tm_mday;
    if (hour) *hour = local.tm_hour;
    if (minute) *minute = local.tm_min;
    if (second) *second = local.tm_sec;
    return 0;
}

void CopyString(char* dest, const char* src) { std::strcpy(dest, src); }

void FillBytes(void* dest, int value, size_t size) {
    if (size) std::memset(dest, value, size);
}

void CopyBytes(void* dest, const void* src, size_t size) {
    if (size) std::memcpy(dest, src, size);
}

void MoveBytes(void* dest, const void* src, size_t size) {
    if (size) std::memmove(dest, src, size);
}

int BytesDiffer(const void* a, const void* b, size_t size) {
    if (!size) return 0;
    return std::memcmp(a, b, size) != 0 ? 1 : 0;
}

int StringsDiffer(const char* a, const char* b) { return std::strcmp(a, b) != 0 ? 1 : 0; }

const char* FindByteMultiByte(const char* text, char byte) {
    for (const char* p = text;; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (IsLeadByte(c)) {
            // A lead byte with nothing after it ends the string.
            if (p[1] == '\0') return byte == '\0' ? p + 1 : nullptr;
            ++p;
            continue;
        }
        if (*p == byte) return p;
        if (c == 0) return nullptr;
    }
}

void UpperCaseAscii(char* text) {
    for (char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (IsLeadByte(c)) {
            if (p[1] == '\0') return;
            ++p;
            continue;
        }
        if (c >= 'a' && c <= 'z') *p = static_cast<char>(c - 'a' + 'A');
    }
}
