// The kit's small services for the file layer: memory, the log file and file dates.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/DxLib.h"

namespace {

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
