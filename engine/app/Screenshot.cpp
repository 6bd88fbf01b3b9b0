/*
 * Turns the framebuffer into a PNG in two separate steps: capture() returns pixels in top-first
 * order, and writePng() encodes such a buffer.
 */
#include "engine/app/Screenshot.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stb_image_write.h>

namespace engine {

std::vector<uint8_t> Screenshot::capture(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows must be tightly packed to fit the buffer: with an alignment of 8, a row 3 pixels wide
    // would take 16 bytes, not 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    flipRows(rgba, width, height);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

void Screenshot::flipRows(std::vector<uint8_t>& rgba, int width, int height) {
    size_t row = static_cast<size_t>(width) * 4;
    if (rgba.size() < row * static_cast<size_t>(height)) return;
    // Swaps rows pairwise from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places,
    // and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + row * static_cast<size_t>(y);
        uint8_t* b = rgba.data() + row * static_cast<size_t>(height - 1 - y);
        std::swap_ranges(a, a + row, b);
    }
}

bool Screenshot::writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
                          std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "cannot write screenshot " + path + ": no picture";
        return false;
    }
    // Cleared so that an older error is not reported; if it is still 0 after a failure, the
    // message carries no reason.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write screenshot " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    return true;
}

} // namespace engine
