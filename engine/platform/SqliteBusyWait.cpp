#include "engine/platform/SqliteBusyWait.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace engine {

namespace {

// The schedule: 50 retries 20 µs apart (1 ms), 90 retries 100 µs apart (9 ms more), then
// one a millisecond. The time waited is counted from the schedule, a lower bound of the
// time slept.
constexpr int kFineRetries = 50;
constexpr int kFineUs = 20;
constexpr int kMediumRetries = 90;
constexpr int kMediumUs = 100;
constexpr int kCoarseUs = 1000;

long long waitedUs(int count) {
    long long us = 0;
    const int fine = count < kFineRetries ? count : kFineRetries;
    us += static_cast<long long>(fine) * kFineUs;
    count -= fine;
    const int medium = count < kMediumRetries ? count : kMediumRetries;
    us += static_cast<long long>(medium) * kMediumUs;
    count -= medium;
    return us + static_cast<long long>(count) * kCoarseUs;
}

int handler(void* timeout, int count) {
    return SqliteBusyWait::wait(count, static_cast<int>(reinterpret_cast<std::intptr_t>(timeout))) ? 1 : 0;
}

} // namespace

bool SqliteBusyWait::wait(int count, int timeoutMs) {
    if (count < 0 || waitedUs(count) >= static_cast<long long>(timeoutMs) * 1000) return false;
    const int us = count < kFineRetries ? kFineUs : count < kFineRetries + kMediumRetries ? kMediumUs : kCoarseUs;
    std::this_thread::sleep_for(std::chrono::microseconds(us));
    return true;
}

void SqliteBusyWait::install(sqlite3* db, int timeoutMs) {
    sqlite3_busy_handler(db, handler, reinterpret_cast<void*>(static_cast<std::intptr_t>(timeoutMs)));
}

} // namespace engine
