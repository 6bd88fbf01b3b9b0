#pragma once
#include <SDL2/SDL.h>
#include <glm/vec2.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/WindowPlacement.h"

namespace engine {

/// How the game's window opens.
struct WindowConfig {
    std::string title;
    /// Window size in window pixels (portrait by default).
    int width = 540;
    int height = 960;
    bool vsync = true;
    /// On a display (not offscreen): open where `kept` says, or fit the display the first
    /// time (see WindowPlacement), instead of the size above.
    bool fitDisplay = false;
    WindowPlacement kept;
    /// The desktop entry's id: the X window class and the Wayland app id.
    std::string appId;
    /// The window's icon, RGBA rows from the top (none when empty).
    std::vector<uint8_t> iconRgba;
    int iconSize = 0;
};

/// The game's desktop window: SDL2 with an OpenGL ES 3.0 context (EGL or GLX underneath;
/// Mesa's software renderer runs it). Resizable and high-DPI aware. With
/// SDL_VIDEODRIVER=offscreen it runs without any display.
class Window {
public:
    /// Opens the window and makes its context current on the calling thread. Null with a
    /// one-line `error` when there is no display (naming the offscreen option) or no OpenGL ES
    /// 3.0 context. May run on a thread of its own while the main thread does other work, as
    /// long as no other SDL video call runs meanwhile (the main thread takes the context after).
    static std::unique_ptr<Window> open(const WindowConfig& config, std::string& error);
    /// Names the program's windows after the desktop entry `appId` (the X class and the
    /// Wayland app id), so that the desktop shows its icon and name; one set by the player is
    /// kept. It writes the environment: call it on the main thread before any other starts.
    static void nameWindows(const std::string& appId);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size in window pixels (pointer and UI coordinates).
    glm::ivec2 size() const;
    /// Size of the framebuffer in pixels (larger than size() on high-DPI screens).
    glm::ivec2 drawableSize() const;
    /// Lets go of the GL context on the calling thread, so that another thread can take it.
    void releaseContext();
    /// Makes the GL context current on the calling thread; false with SDL's reason in `error`.
    bool makeContextCurrent(std::string& error);
    /// Shows the frame drawn since the last swap.
    void swap();
    /// True when swaps wait for the display's refresh.
    bool vsync() const { return vsync_; }
    /// True when running on SDL's offscreen driver (no display).
    bool offscreen() const { return offscreen_; }
    /// The GL driver's own description ("OpenGL ES 3.2 Mesa ... llvmpipe").
    const std::string& glDescription() const { return glDescription_; }
    /// What open() spent, in milliseconds: SDL's video start (the display connection), the
    /// window with the GL library and driver it loads, the context.
    struct OpenTimes {
        double video = 0;
        double window = 0;
        double context = 0;
    };
    const OpenTimes& openTimes() const { return openTimes_; }
    SDL_Window* handle() const { return window_; }
    /// Desktop fullscreen on or off (F11, Alt+Enter).
    void toggleFullscreen();
    bool fullscreen() const;
    /// Where the window is now, to be kept: its windowed size and place (also while it is
    /// fullscreen), its display, and whether it is fullscreen.
    WindowPlacement placement() const;
    uint32_t id() const { return SDL_GetWindowID(window_); }

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;
    bool offscreen_ = false;
    /// The windowed rectangle from before fullscreen.
    DesktopRect windowed_;
    bool haveWindowed_ = false;
    std::string glDescription_;
    OpenTimes openTimes_;
};

} // namespace engine
