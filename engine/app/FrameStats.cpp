/*
 * Appends per-frame figures to a text file through one owned handle; that handle being null means
 * closed, which turns recording into a no-op.
 */
#include "engine/app/FrameStats.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace engine {

FrameStats::~FrameStats() { close(); }

bool FrameStats::open(const std::string& path, std::string& error) {
    // Closing first lets an open instance move to another path without leaking the handle; a
    // failed open leaves it closed.
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write frame statistics to " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fprintf(file_, "%s\n", kHeader);
    return true;
}

void FrameStats::record(uint64_t frame, double cpuMs, double gpuWaitMs, int drawCalls, uint64_t triangles, bool drawn) {
    if (!file_) return;
    std::fprintf(file_, "%" PRIu64 " %.3f %.3f %d %" PRIu64 " %d\n", frame, cpuMs, gpuWaitMs, drawCalls, triangles,
                 drawn ? 1 : 0);
    // Line by line: a tool can follow the figures while the game runs.
    std::fflush(file_);
}

void FrameStats::close() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
}

} // namespace engine
