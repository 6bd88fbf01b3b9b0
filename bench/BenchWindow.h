#pragma once
// The offscreen window the drawing benchmarks share: made once, on first use.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/Window.h"

namespace bench {

/// The benchmark program's window (SDL's offscreen driver unless another is set), or null
/// with one line naming `program` and the reason.
inline engine::Window* window(const char* program) {
    static std::unique_ptr<engine::Window> w = [program] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowConfig config;
        config.vsync = false;
        std::string error;
        auto made = engine::Window::open(config, error);
        if (!made) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return made;
    }();
    return w.get();
}

} // namespace bench
