#pragma once
#include <functional>
#include <string>

#include "engine/app/AppOptions.h"

namespace engine {

class Engine;

/// The windowed game: opens the window (SDL2, OpenGL ES 3.0), makes the engine with the
/// GLES renderer and SDL input, loads the first scene and runs frames on real time until
/// the window closes. Screenshot runs step frames at 1/60 s, write the PNG and quit.
class App {
public:
    explicit App(AppOptions options) : options_(std::move(options)) {}

    /// Runs once the engine and its renderer exist, before the first scene loads (the game
    /// installs its services here).
    void setStartup(std::function<void(Engine&)> startup) { startup_ = std::move(startup); }
    /// The window's title (the game's product name).
    void setTitle(std::string title) { title_ = std::move(title); }

    /// Runs the game; returns the process exit code: 0 after a normal quit, 1 when the
    /// window, the GL context or the screenshot fails, 2 for a bad scene name or script,
    /// 128 + the signal's number when SIGINT or SIGTERM stopped it (after an orderly quit).
    int run();

private:
    AppOptions options_;
    std::function<void(Engine&)> startup_;
    std::string title_;
};

} // namespace engine
