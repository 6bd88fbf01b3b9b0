/*
 * Brings up SDL video, a window and an OpenGL ES 3 context, and hands them out as one object that
 * takes them down again. Opening runs in a fixed order: a cheap look at the environment, SDL's
 * video start, the GL attributes, the window, then the context. A failure at a stage ends the
 * opening with a reason in the error text. Afterwards the object answers size queries, swaps
 * buffers, passes the context between threads and switches fullscreen. The windowed rectangle is
 * remembered across a fullscreen spell, so that it can still be reported for keeping.
 */
#include "engine/platform/Window.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

constexpr const char* kOffscreenHint = "to run without a display set SDL_VIDEODRIVER=offscreen";

bool offscreenRequested() {
    const char* v = std::getenv("SDL_VIDEODRIVER");
    return v && strcasecmp(v, "offscreen") == 0;
}

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Whether a window system looks reachable. Asked before SDL starts, so that the libraries
// SDL probes do not print their own complaints first.
#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(int, pageViewWidth, (), { return Math.max(1, Math.round(window.innerWidth)); });
// clang-format on
// clang-format off
EM_JS(int, pageViewHeight, (), { return Math.max(1, Math.round(window.innerHeight)); });
// clang-format on
#endif

bool displayLikely() {
#ifdef __EMSCRIPTEN__
    return true; // the page's canvas
#endif
    if (envSet("SDL_VIDEODRIVER") || envSet("DISPLAY") || envSet("WAYLAND_DISPLAY")) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A Wayland session can run with WAYLAND_DISPLAY unset; wayland-0 is the socket name clients
    // then fall back to.
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0");
}

std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    // glGetString gives null when it fails, as it does without a current context, and a
    // std::string must not be built from null.
    return s ? s : "";
}

// "OpenGL ES 3.2 Mesa ..." -> 3
int esMajorVersion(const std::string& version) {
    const char* prefix = "OpenGL ES ";
    // Searching from position 0 only tests the start of the text, so an ES 1.x string such as
    // "OpenGL ES-CM 1.1" yields 0.
    if (version.rfind(prefix, 0) != 0) return 0;
    return std::atoi(version.c_str() + std::strlen(prefix));
}

/// The OpenGL ES version the driver gives a window when 3.0 is refused ("OpenGL ES 2.0 Mesa
/// ..."), from a context made only to ask; empty when it gives none at all.
std::string offeredVersion(SDL_Window* window) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // Creating a context also makes it current, which is what lets glString() read the version
    // next.
    SDL_GLContext probe = SDL_GL_CreateContext(window);
    if (!probe) return {};
    std::string version = glString(GL_VERSION);
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(probe);
    // A string that is not an OpenGL ES version counts as no offer, so open() falls back to SDL's
    // own error text.
    return esMajorVersion(version) > 0 ? version : std::string();
}

} // namespace

void Window::nameWindows(const std::string& appId) {
    if (appId.empty()) return;
    // The last argument 0 leaves a variable that is already set untouched.
    setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
}

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string& error) {
    if (!displayLikely()) {
        error = std::string("no display found (DISPLAY and WAYLAND_DISPLAY are not set); ") + kOffscreenHint;
        return nullptr;
    }
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    const auto atStart = Clock::now();
    // The name the desktop shows in its list of programs holding off the screensaver.
    if (!config.title.empty()) SDL_SetHint(SDL_HINT_APP_NAME, config.title.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: cannot start SDL video (") + SDL_GetError() + "); " + kOffscreenHint;
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
    if (offscreen && !offscreenRequested()) {
        // SDL falls back to its offscreen driver by itself; a player would see nothing.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = std::string("no display found (DISPLAY and WAYLAND_DISPLAY are not set); ") + kOffscreenHint;
        return nullptr;
    }

    // These attributes are global to SDL and shape the windows and contexts created later. The
    // reset also clears the 2.0 request that offeredVersion() leaves behind after a failed
    // opening.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // From here on the destructor undoes whatever was reached, the video start included, so a
    // failure only has to drop `w`. The returns above come before the object exists and must
    // balance SDL_InitSubSystem themselves.
    std::unique_ptr<Window> w(new Window());
    w->offscreen_ = offscreen;
    const auto atVideo = Clock::now();
    int width = config.width > 0 ? config.width : 540;
    int height = config.height > 0 ? config.height : 960;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    bool fullscreen = false;
#ifdef __EMSCRIPTEN__
    // A page's window is its canvas, which fills the browser's view (in CSS pixels; the
    // drawing buffer follows the device pixel ratio).
    if (config.fitDisplay) {
        width = pageViewWidth();
        height = pageViewHeight();
    }
#else
    if (config.fitDisplay && !offscreen) {
        std::vector<DesktopRect> usable;
        for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
            SDL_Rect r{};
            // The full bounds stand in when the usable area cannot be read; a display is skipped
            // only when both calls fail.
            if (SDL_GetDisplayUsableBounds(d, &r) != 0 && SDL_GetDisplayBounds(d, &r) != 0) continue;
            usable.push_back({r.x, r.y, r.w, r.h});
        }
        const WindowPlacement p = WindowPlacement::choose(config.kept, usable);
        x = p.rect.x;
        y = p.rect.y;
        width = p.rect.width;
        height = p.rect.height;
        fullscreen = p.fullscreen;
    }
#endif
    w->window_ = SDL_CreateWindow(config.title.c_str(), x, y, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = std::string("cannot open an OpenGL ES 3.0 window: ") + SDL_GetError();
        return nullptr;
    }
    // The pixel buffer must match the size exactly: an iconSize of 64 needs 64 * 64 * 4 = 16384
    // bytes. A mismatch leaves the window without this icon instead of letting SDL read past the
    // buffer.
    if (!config.iconRgba.empty() && config.iconSize > 0 &&
        config.iconRgba.size() == static_cast<size_t>(config.iconSize) * static_cast<size_t>(config.iconSize) * 4) {
        // The surface borrows the pixels of `config` without copying them, with a row length of
        // iconSize * 4 bytes. SDL_SetWindowIcon makes its own copy, so the surface can be freed
        // straight after.
        SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(config.iconRgba.data()), config.iconSize,
                                               config.iconSize, 32, config.iconSize * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon) {
            SDL_SetWindowIcon(w->window_, icon);
            SDL_FreeSurface(icon);
        }
    }
    // The window is created windowed and switched afterwards, so that toggleFullscreen() records
    // the windowed rectangle for placement() to report.
    if (fullscreen) w->toggleFullscreen();
    const auto atWindow = Clock::now();
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        // Copied before the probe runs, because the probe's own SDL calls can replace the error
        // text.
        const std::string why = SDL_GetError();
        const std::string offered = offeredVersion(w->window_);
        error = offered.empty() ? "no OpenGL ES 3.0 context: " + why
                                : "the graphics driver offers only " + offered + "; the game needs OpenGL ES 3.0";
        return nullptr;
    }
    std::string version = glString(GL_VERSION);
    if (esMajorVersion(version) < 3) {
        error = "the graphics driver offers only " + version + "; the game needs OpenGL ES 3.0";
        return nullptr;
    }
    w->glDescription_ = version + " (" + glString(GL_RENDERER) + ")";
    // The swap interval belongs to the current context, so it is set after the context exists.
    // Offscreen it is still requested, but vsync_ stays false because no display paces the swaps.
    if (config.vsync) w->vsync_ = SDL_GL_SetSwapInterval(1) == 0 && !offscreen;
    else SDL_GL_SetSwapInterval(0);
    w->openTimes_ = {ms(atStart, atVideo), ms(atVideo, atWindow), ms(atWindow, Clock::now())};
    return w;
}

// Tears down in the reverse order of open(): the context needs its window, and the window needs
// the video subsystem. The null checks serve an object dropped halfway through open(). The final
// call pairs with the one SDL_InitSubSystem that came before this object was made.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

// Unbinds the context without destroying it. A context can be current on only one thread at a
// time, so this has to happen before makeContextCurrent() is called on another.
void Window::releaseContext() { SDL_GL_MakeCurrent(window_, nullptr); }

bool Window::makeContextCurrent(std::string& error) {
    if (SDL_GL_MakeCurrent(window_, context_) == 0) return true;
    error = std::string("cannot take the OpenGL ES context: ") + SDL_GetError();
    return false;
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the bit of SDL_WINDOW_FULLSCREEN, so testing for non-zero
// recognises both kinds of fullscreen.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::toggleFullscreen() {
    if (fullscreen()) {
        SDL_SetWindowFullscreen(window_, 0);
        return;
    }
    // Taken before the switch, while placement() still reads the live window; afterwards SDL would
    // report the fullscreen size.
    windowed_ = placement().rect;
    haveWindowed_ = true;
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

WindowPlacement Window::placement() const {
    WindowPlacement p;
    p.valid = true;
    p.fullscreen = fullscreen();
    // SDL answers with a negative index on failure, which becomes display 0.
    p.display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    // Without a remembered rectangle even a fullscreen window reports its live geometry.
    if (p.fullscreen && haveWindowed_) {
        p.rect = windowed_;
    } else {
        SDL_GetWindowPosition(window_, &p.rect.x, &p.rect.y);
        SDL_GetWindowSize(window_, &p.rect.width, &p.rect.height);
        // A window opens with its frame where it is asked to: kept is where the frame was, so
        // that the window does not creep by its title bar at every start.
        int top = 0, left = 0;
        // SDL reports the position of the client area, inside the frame. With a title bar of 37
        // and a client area at y 137, the kept y is 100. Where the borders cannot be read, the
        // position stays as reported.
        if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
            p.rect.x -= left;
            p.rect.y -= top;
        }
    }
    return p;
}

} // namespace engine
