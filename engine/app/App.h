#pragma once
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/app/AppOptions.h"

namespace engine {

class Engine;

/// The windowed game: opens the window (SDL2, OpenGL ES 3.0), makes the engine with the
/// GLES renderer and SDL input, loads the first scene and runs frames on real time until
/// the window closes. Screenshot runs step frames at 1/60 s, write the PNG and quit.
class App {
public:
    explicit App(AppOptions options) : options_(std::move(options)) {}
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Runs once the engine and its renderer exist, before the first scene loads (the game
    /// installs its services here).
    void setStartup(std::function<void(Engine&)> startup) { startup_ = std::move(startup); }
    /// Starts `work` at once on a thread of its own; run() waits for it before the start-up
    /// function. For work that needs neither the window nor the engine and only fills data
    /// the main thread reads later (synthesised sounds, fonts), so that it overlaps the
    /// window's opening. It must not touch objects, scenes or services.
    void preload(std::function<void()> work);
    /// The window's title (the game's product name).
    void setTitle(std::string title) { title_ = std::move(title); }
    /// The desktop entry's id (the window's class and app id). It writes the environment
    /// (Window::nameWindows): call it before anything starts a thread (preload, the sound).
    void setAppId(std::string id);
    /// The window's icon: the first of these square PNG files that reads.
    void setIconFiles(std::vector<std::string> paths) { iconFiles_ = std::move(paths); }
    /// Runs when the window is hidden or shown, or loses or gains the focus (the game pauses
    /// its sound in the background when the player chose so).
    void setBackgroundListener(std::function<void(bool hidden, bool focused)> listener) {
        backgroundListener_ = std::move(listener);
    }

    /// Runs the game; returns the process exit code: 0 after a normal quit, 1 when the
    /// window, the GL context or the screenshot fails, 2 for a bad scene name or script,
    /// 128 + the signal's number when SIGINT or SIGTERM stopped it (after an orderly quit).
    int run();
    /// In the web build run() never returns: the browser calls the frames. The App must live
    /// on the heap there (the call unwinds the stack under it).

private:
    /// The game's run as a coroutine: set-up, then frames until the game ends (its result is
    /// the exit code). The desktop runs it through at once; a page resumes it once a frame,
    /// and its state lives in the coroutine's frame, not on a stack the browser unwinds.
    struct Frames;
    Frames frames();

    AppOptions options_;
    std::function<void(Engine&)> startup_;
    std::vector<std::future<void>> preloads_;
    std::string title_;
    std::string appId_;
    std::vector<std::string> iconFiles_;
    std::function<void(bool, bool)> backgroundListener_;
};

} // namespace engine
