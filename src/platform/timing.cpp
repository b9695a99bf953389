// The millisecond clock, waits and the local date. The clock counts from system boot
// and is masked to 31 bits; tests may swap in a virtual clock that only waits move.
#include <cerrno>
#include <ctime>

#include "platform/DxLib.h"
#include "platform/system_state.h"

namespace {

constexpr uint32_t kClockMask = 0x7FFFFFFF;
// A wait computed across a clock wrap could ask for weeks; no single wait runs this long.
constexpr int kLongestWait = 2000;

uint64_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace

using platform::System;

int GetNowCount() {
    if (System.virtualClock) return static_cast<int>(System.virtualNow & kClockMask);
    return static_cast<int>(MonotonicMs() & kClockMask);
}

int WaitTimer(int ms) {
    if (ms < 0) ms = 0;
    if (ms > kLongestWait) ms = kLongestWait;
    if (System.virtualClock) {
        System.virtualNow = (System.virtualNow + static_cast<uint32_t>(ms)) & kClockMask;
        return 0;
    }
    if (ms == 0) return 0;
    // Wait in whole ticks of the millisecond clock: the wait ends when GetNowCount has moved on
    // by `ms`, so a pass paced to 17 ticks lasts 17 ms on average instead of 17 ms plus the
    // part of a tick already gone and the sleep's overshoot.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t tickNs = 1000000;
    const int64_t nowNs = static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    const int64_t untilNs = (nowNs / tickNs + ms) * tickNs;
    timespec until{};
    until.tv_sec = static_cast<time_t>(untilNs / 1000000000LL);
    until.tv_nsec = static_cast<long>(untilNs % 1000000000LL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    return 0;
}

int GetDateTime(DATEDATA* out) {
    if (!out) return -1;
    const time_t now = time(nullptr);
    tm local{};
    if (!localtime_r(&now, &local)) return -1;
    out->Year = local.tm_year + 1900;
    out->Mon = local.tm_mon + 1;
    out->Day = local.tm_mday;
    out->Hour = local.tm_hour;
    out->Min = local.tm_min;
    out->Sec = local.tm_sec;
    return 0;
}
