#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

/// One line of figures per frame, written to a text file for benchmarks and the README's
/// measurements. The first line is a header starting with '#'; each further line holds, split
/// by single spaces: the frame number (from 1), the CPU time of the frame's steps in
/// milliseconds, the time spent waiting for the GPU to finish the frame's drawing in
/// milliseconds, the draw calls and the triangles drawn, and 1 when the frame was drawn or 0
/// when it looked like the one shown and was left alone. A still screen's loop sleeps between
/// frames; the sleep belongs to no frame.
class FrameStats {
public:
    /// The header line, without its line end.
    static constexpr const char* kHeader = "# frame cpu_ms gpu_wait_ms draw_calls triangles drawn";

    FrameStats() = default;
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    /// Creates (or truncates) the file and writes the header; false with `error` set when the
    /// file cannot be written.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    /// Appends one frame's line (does nothing when not open).
    void record(uint64_t frame, double cpuMs, double gpuWaitMs, int drawCalls, uint64_t triangles, bool drawn = true);
    /// Flushes and closes the file.
    void close();

private:
    std::FILE* file_ = nullptr;
};

} // namespace engine
