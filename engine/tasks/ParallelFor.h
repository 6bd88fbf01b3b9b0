#pragma once
#include <cstddef>
#include <functional>

namespace engine {

/// Runs `work(i)` for every i below `count` on up to `threads` threads, the calling one
/// among them, and returns when all are done. Items are taken in order, one at a time, so
/// that the longest ones are best put first. The first exception thrown is rethrown here
/// once every thread has stopped; the items not yet taken then do not run.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& work, unsigned threads);

} // namespace engine
