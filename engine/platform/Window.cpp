#include "engine/platform/Window.h"

#include <GLES3/gl3.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>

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
bool displayLikely() {
    if (envSet("SDL_VIDEODRIVER") || envSet("DISPLAY") || envSet("WAYLAND_DISPLAY")) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0");
}

std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

// "OpenGL ES 3.2 Mesa ..." -> 3
int esMajorVersion(const std::string& version) {
    const char* prefix = "OpenGL ES ";
    if (version.rfind(prefix, 0) != 0) return 0;
    return std::atoi(version.c_str() + std::strlen(prefix));
}

/// The OpenGL ES version the driver gives a window when 3.0 is refused ("OpenGL ES 2.0 Mesa
/// ..."), from a context made only to ask; empty when it gives none at all.
std::string offeredVersion(SDL_Window* window) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GLContext probe = SDL_GL_CreateContext(window);
    if (!probe) return {};
    std::string version = glString(GL_VERSION);
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(probe);
    return esMajorVersion(version) > 0 ? version : std::string();
}

} // namespace

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string& error) {
    if (!displayLikely()) {
        error = std::string("no display found (DISPLAY and WAYLAND_DISPLAY are not set); ") + kOffscreenHint;
        return nullptr;
    }
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    const auto atStart = Clock::now();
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

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    std::unique_ptr<Window> w(new Window());
    w->offscreen_ = offscreen;
    const auto atVideo = Clock::now();
    int width = config.width > 0 ? config.width : 540;
    int height = config.height > 0 ? config.height : 960;
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = std::string("cannot open an OpenGL ES 3.0 window: ") + SDL_GetError();
        return nullptr;
    }
    const auto atWindow = Clock::now();
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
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
    if (config.vsync) w->vsync_ = SDL_GL_SetSwapInterval(1) == 0 && !offscreen;
    else SDL_GL_SetSwapInterval(0);
    w->openTimes_ = {ms(atStart, atVideo), ms(atVideo, atWindow), ms(atWindow, Clock::now())};
    return w;
}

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

void Window::releaseContext() { SDL_GL_MakeCurrent(window_, nullptr); }

bool Window::makeContextCurrent(std::string& error) {
    if (SDL_GL_MakeCurrent(window_, context_) == 0) return true;
    error = std::string("cannot take the OpenGL ES context: ") + SDL_GetError();
    return false;
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

} // namespace engine
