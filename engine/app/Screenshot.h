#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Pictures of the window: the framebuffer read back and written as PNG.
class Screenshot {
public:
    /// Reads the current GL framebuffer (width × height pixels) as opaque RGBA rows, top row
    /// first. Call after drawing and before the swap.
    static std::vector<uint8_t> capture(int width, int height);
    /// Reverses the order of the rows (GL reads bottom row first).
    static void flipRows(std::vector<uint8_t>& rgba, int width, int height);
    /// Writes RGBA rows (top first) as a PNG file; false with `error` set on failure.
    static bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
                         std::string& error);
};

} // namespace engine
