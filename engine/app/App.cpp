#include "engine/app/App.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <coroutine>
#include <exception>
#include <future>
#include <malloc.h>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/app/AppInputScript.h"
#include "engine/app/FramePacer.h"
#include "engine/app/PageHooks.h"
#include "engine/app/FrameStats.h"
#include "engine/app/SceneDump.h"
#include "engine/app/Screenshot.h"
#include "engine/platform/Http.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowPlacement.h"
#include "engine/render/GlesBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ImageFile.h"
#include "engine/ui/UiSystem.h"

namespace engine {

struct App::Frames {
    struct promise_type {
        int exitCode = 0;
        Frames get_return_object() { return Frames{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // The set-up runs within the call; the frames are resumed by the caller.
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_value(int code) { exitCode = code; }
        void unhandled_exception() { std::rethrow_exception(std::current_exception()); }
    };
    explicit Frames(std::coroutine_handle<promise_type> h) : handle(h) {}
    Frames(Frames&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;
    ~Frames() {
        if (handle) handle.destroy();
    }
    std::coroutine_handle<promise_type> handle;
};

namespace {

constexpr float kFixedStep = 1.0f / 60.0f;

// Close to the start of the process: statics are made before main() runs.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

/// Takes the picture at the end of the draw phase of the chosen frame, before the swap.
class ScreenshotHook : public FrameHook {
public:
    ScreenshotHook(Engine& engine, const Window& window, std::string path, uint64_t frame)
        : engine_(engine), window_(window), path_(std::move(path)), frame_(frame) {}

    void onDraw() override {
        if (path_.empty() || engine_.frameCount() != frame_) return;
        glm::ivec2 size = window_.drawableSize();
        std::vector<uint8_t> pixels = Screenshot::capture(size.x, size.y);
        std::string error;
        if (Screenshot::writePng(path_, pixels, size.x, size.y, error)) {
            Log::info("screenshot written to " + path_);
            written_ = true;
        } else {
            Log::error(error);
        }
        failed_ = !written_;
    }
    bool failed() const { return failed_; }

private:
    Engine& engine_;
    const Window& window_;
    std::string path_;
    uint64_t frame_;
    bool written_ = false;
    bool failed_ = false;
};

#ifndef __EMSCRIPTEN__
/// Sleeps until an event arrives, a stop signal comes or `seconds` pass; true when it slept
/// at all.
bool sleepOnEvents(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    bool slept = false;
    while (!SdlInput::stopPending()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) break;
        slept = true;
        // In slices: a stop signal does not wake SDL's wait.
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<long long>(left, 100))) == 1) break;
    }
    return slept;
}
#endif

std::string sceneList() {
    std::string out;
    for (const auto& n : SceneManager::sceneNames()) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

} // namespace

namespace {

double msSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
}

/// What the window's thread hands back: the window with its context let go, and the
/// renderer's back end with every shader compiled and as many kinds of drawing warmed as
/// there was time for; or the reason it failed.
struct GlStart {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlesBackend> backend;
    std::string error;
    double atWindow = 0;
    double atShaders = 0;
    double atWarm = 0;
};

/// `handOver` turns true once the main thread wants the context: the warm-up stops after the
/// step it is in, and the main thread makes what its first frame needs of the rest.
GlStart startGl(const WindowConfig& config, const std::atomic<bool>& handOver) {
    // SDL keeps per-thread data (its error text) for threads it did not start; this thread
    // ends at the hand-over, so that data goes with it on every way out.
    struct SdlThreadData {
        ~SdlThreadData() { SDL_TLSCleanup(); }
    } sdlThreadData;
    GlStart s;
    s.window = Window::open(config, s.error);
    s.atWindow = msSinceStart();
    if (!s.window) return s;
    s.backend = GlesBackend::create(s.error);
    s.atShaders = msSinceStart();
    if (!s.backend) {
        s.error = "the renderer cannot start: " + s.error;
    } else {
        // The driver's first draws compile its shaders: made here while the main thread is
        // still busy, never in the middle of a frame.
        while (!handOver.load() && s.backend->warmNext(s.window->size(), s.window->drawableSize())) {
        }
    }
    s.atWarm = msSinceStart();
    s.window->releaseContext();
    return s;
}

} // namespace

App::~App() {
    for (auto& p : preloads_)
        if (p.valid()) p.wait();
    // Threads started ahead for the sound system and the web library end here, however the
    // run ended: one still starting a library while the process exits crashes in its exit.
    AudioDevice::closeAhead();
    Http::finishPreload();
}

void App::preload(std::function<void()> work) {
#ifdef __EMSCRIPTEN__
    // A page's worker cannot start threads of its own while the main thread waits for it
    // (a new thread needs the main thread's event loop): the work runs here, at once.
    work();
#else
    preloads_.push_back(std::async(std::launch::async, std::move(work)));
#endif
}

void App::setAppId(std::string id) {
    appId_ = std::move(id);
    Window::nameWindows(appId_);
}

App::Frames App::frames() {
    Log::setVerbose(options_.verbose);
    const double atRun = msSinceStart();

    std::string scene = options_.scene;
    if (scene.empty()) {
        auto names = SceneManager::sceneNames();
        if (names.empty()) {
            Log::error("no scenes are registered");
            co_return 1;
        }
        scene = names.front();
    } else if (!SceneManager::hasScene(scene)) {
        Log::error("unknown scene \"" + scene + "\"; scenes: " + sceneList());
        co_return 2;
    }

    std::string error;
    std::unique_ptr<AppInputScript> script;
    if (!options_.inputScript.empty()) {
        script = std::make_unique<AppInputScript>();
        if (!AppInputScript::load(options_.inputScript, *script, error)) {
            Log::error(error);
            co_return 2;
        }
    }

    FrameStats frameStats;
    if (!options_.frameStatsPath.empty() && !frameStats.open(options_.frameStatsPath, error)) {
        Log::error(error);
        co_return 2;
    }

    WindowConfig config;
    config.width = options_.width;
    config.height = options_.height;
    config.title = title_;
    config.appId = appId_;
    config.fitDisplay = !options_.sizeGiven;
    if (config.fitDisplay) config.kept = WindowPlacement::load();
    for (const std::string& path : iconFiles_) {
        ImageFile icon;
        std::string why;
        if (!ImageFile::load(path, icon, why) || icon.width != icon.height) continue;
        config.iconRgba = std::move(icon.rgba);
        config.iconSize = icon.width;
        break;
    }
    // The window, the GL context and every shader start on a thread of their own while this
    // thread installs the services and builds the first scene; it takes the context after.
    const double atWindow = msSinceStart();
    std::atomic<bool> handOver{false};
#ifdef __EMSCRIPTEN__
    // A page has its GL context on the main thread only: opened here, before the scene, with
    // every kind of drawing warmed now (a warm-up after a frame would draw over the frame the
    // page shows: a page presents whatever its frame callback left in the canvas).
    std::promise<GlStart> glOpened;
    glOpened.set_value(startGl(config, handOver));
    std::future<GlStart> gl = glOpened.get_future();
#else
    std::future<GlStart> gl = std::async(std::launch::async, startGl, config, std::cref(handOver));
#endif
    std::unique_ptr<Window> window;

    int exitCode = 0;
    {
        Engine engine;
        Renderer& renderer = engine.service<Renderer>();
        // Laid out for the size asked for until the window tells its own.
        renderer.setScreenSize({config.width, config.height}, {config.width, config.height});
        // Held back until the window is known to open: a run that cannot start says only why.
        auto held = std::make_unique<LogCapture>(true);
        for (auto& p : preloads_) p.get();
        preloads_.clear();
        if (startup_) startup_(engine);
        const double atScene = msSinceStart();
        SceneManager::loadScene(scene);
        // Built before the first frame, so that the first frame shown draws the scene; its
        // interface is laid out once, so that its fonts and glyphs are made before that frame.
        engine.switchScenesNow();
        const double atBuilt = msSinceStart();
        // Its starts run here too, while the window still opens: what they add (a board's held
        // gem, its counts) is drawn by the upload below, and the first frame has none to run.
        engine.runStartsNow();
        const double atStarted = msSinceStart();
        UiSystem::current().layoutNow();
        const double atLaidOut = msSinceStart();

        handOver = true;
        GlStart started = gl.get();
        // What the window's thread freed (the compilers' scratch) goes back to the system
        // instead of staying in that thread's heap.
#ifndef __EMSCRIPTEN__
        malloc_trim(0);
#endif
        const double atJoined = msSinceStart();
        std::vector<LogLine> lines = held->lines();
        held.reset();
        window = std::move(started.window);
        if (window && started.backend && !window->makeContextCurrent(started.error)) started.backend.reset();
        if (!window || !started.backend) {
            Log::error(started.error);
            co_return 1;
        }
        Log::info("window " + std::to_string(window->size().x) + "x" + std::to_string(window->size().y) +
                  " (drawn at " + std::to_string(window->drawableSize().x) + "x" +
                  std::to_string(window->drawableSize().y) + "), " + window->glDescription());
        for (const LogLine& line : lines) Log::print(line.level, line.text);
        GlesBackend* gles = started.backend.get();
        renderer.setBackend(std::move(started.backend));
        renderer.setScreenSize(window->size(), window->drawableSize());

        if (script) {
            script->setWindow(window.get());
            engine.addHook(script.get());
        }
        // Text fields ask for the platform's text input (and the IME's candidate box near them).
        Window* win = window.get();
        UiSystem::current().textInputHook = [win](bool on, UiRect r) {
            if (!on) {
#ifdef __EMSCRIPTEN__
                pageTextField(false, 0, 0, 0, 0);
#endif
                SDL_StopTextInput();
                return;
            }
            // UI rectangles have their origin at the bottom-left; SDL's is at the top-left.
            SDL_Rect rect{static_cast<int>(r.x), static_cast<int>(win->size().y - (r.y + r.height)),
                          static_cast<int>(r.width), static_cast<int>(r.height)};
#ifdef __EMSCRIPTEN__
            // A page has no input method of SDL's: the page's own input stands over the field.
            pageTextField(true, rect.x, rect.y, rect.w, rect.h);
#endif
            SDL_SetTextInputRect(&rect);
            SDL_StartTextInput();
        };
        SdlInput input(engine, *window);
        engine.addHook(&input);
        input.onToggleFullscreen = [win] { win->toggleFullscreen(); };
        input.onBackgroundChange = backgroundListener_;
        ScreenshotHook shot(engine, *window, options_.screenshotPath, static_cast<uint64_t>(options_.frames));
        engine.addHook(&shot);

        const int warmedEarly = gles->warmed();
        // The scene is drawn once into a single pixel, out of sight: its meshes and textures go
        // to the GPU and whatever it draws with is compiled, without filling a whole frame
        // that nobody sees.
        gles->setOutOfSight(true);
        renderer.onDraw();
        renderer.backend()->finish();
        gles->setOutOfSight(false);
        // The first frame is shown whatever that upload saw.
        renderer.requestRedraw();
        const double atReady = msSinceStart();
        auto ms = [](double a, double b) { return std::to_string(static_cast<int>(b - a + 0.5)); };
        Log::info("start-up (ms): before the app " + ms(0, atRun) + ", options " + ms(atRun, atWindow) +
                  "; on the window's thread: window " + ms(atWindow, started.atWindow) + " (display " +
                  ms(0, window->openTimes().video) + ", window and driver " + ms(0, window->openTimes().window) +
                  ", context " + ms(0, window->openTimes().context) + "), shaders " +
                  ms(started.atWindow, started.atShaders) + ", warm draw " + ms(started.atShaders, started.atWarm) +
                  " (" + std::to_string(warmedEarly) + " of " + std::to_string(GlesBackend::kWarmSteps) + " kinds)" +
                  "; meanwhile here: services " + ms(atWindow, atScene) + ", scene " + ms(atScene, atBuilt) +
                  ", starts " + ms(atBuilt, atStarted) + ", layout " + ms(atStarted, atLaidOut) + ", then waited " +
                  ms(atLaidOut, atJoined) + "; first upload " + ms(atJoined, atReady));
        if (!options_.importPath.empty()) engine.input().feedDroppedFile(options_.importPath);

        const bool fixed = options_.fixedStep();
        // A scripted run plays frame by frame as it was planned: a background load builds a
        // frame's share by its steps, not by the machine's speed, so the frames it takes do not
        // depend on how busy the machine is.
        if (fixed) engine.buildSliceBudget = std::chrono::hours(1);
        // Offscreen the swap does not wait for the drawing: wait for it here, so that a run
        // without a display keeps the pace and the memory of a real window.
        const bool waitForGpu = window->offscreen() || frameStats.isOpen();
        using Clock = std::chrono::steady_clock;
        using Ms = std::chrono::duration<double, std::milli>;
        auto last = Clock::now();
        // Kinds of drawing the start-up had no time for are warmed one a frame, after the
        // frame is shown; that time goes into the next frame's figures.
        double warmMs = 0;
        // A frame is drawn only when it would look different from the one shown; a still
        // screen sleeps on the window's events (see FramePacer).
        renderer.setDrawOnlyChanges(true);
        FramePacer pacer;
        bool slept = false;
        // SDL holds the screensaver off from the window's start; the pacer decides instead.
        bool screenSaverHeld = true;
        // One frame: true while the loop goes on.
        auto step = [&]() -> bool {
            renderer.setScreenSize(window->size(), window->drawableSize());
            if (input.takeRedraw()) renderer.requestRedraw();
            // The screenshot's frame is drawn whatever changed.
            if (!options_.screenshotPath.empty() && engine.frameCount() + 1 == static_cast<uint64_t>(options_.frames))
                renderer.requestRedraw();
            renderer.setShimmer(pacer.shimmer());
            renderer.setHidden(input.hidden());
            auto start = Clock::now();
            float dt = fixed ? kFixedStep : std::chrono::duration<float>(start - last).count();
            last = start;
            if (slept) {
                // Nothing moved while the loop slept: the clock jumps over the sleep, so that
                // waits in seconds come due on time, and the frame itself is a short one.
                engine.passIdleTime(static_cast<double>(dt) - kFixedStep);
                dt = std::min(dt, kFixedStep);
            }
            engine.frame(dt);
            auto stepped = Clock::now();
            const bool drew = renderer.drewLastFrame();
            if (drew && waitForGpu && renderer.backend()) renderer.backend()->finish();
            auto drawn = Clock::now();
            frameStats.record(engine.frameCount(), Ms(stepped - start).count() + warmMs, Ms(drawn - stepped).count(),
                              drew ? renderer.stats().drawCalls : 0, drew ? renderer.stats().triangles : 0, drew);
            warmMs = 0;
            if (shot.failed()) exitCode = 1;
            if (options_.dumpAtFrame > 0 && engine.frameCount() == static_cast<uint64_t>(options_.dumpAtFrame) &&
                !SceneDump::write(options_.dumpScenePath))
                exitCode = 1;
            if (options_.frames > 0 && engine.frameCount() >= static_cast<uint64_t>(options_.frames)) return false;
            if (drew) window->swap();
            if (engine.frameCount() == 1)
                Log::info(
                    "first frame shown " +
                    std::to_string(
                        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - kProcessStart).count()) +
                    " ms after start");
            if (gles->warmed() < GlesBackend::kWarmSteps) {
                auto warmStart = Clock::now();
                gles->warmNext(window->size(), window->drawableSize());
                warmMs = Ms(Clock::now() - warmStart).count();
            }
            FramePacer::Frame seen;
            seen.now = engine.time();
            seen.input = input.eventsLastFrame() > 0;
            seen.changed = renderer.changedLastFrame();
            seen.particles = renderer.particlesLive();
            seen.gems = renderer.showsGems();
            seen.loading = engine.loading() || gles->warmed() < GlesBackend::kWarmSteps;
            seen.nextWake = engine.tasks().secondsToNextWake(FramePacer::kPollStep);
            seen.hidden = input.hidden();
            pacer.afterFrame(seen);
            if (pacer.holdsScreenSaver() != screenSaverHeld) {
                screenSaverHeld = pacer.holdsScreenSaver();
                if (screenSaverHeld) SDL_DisableScreenSaver();
                else SDL_EnableScreenSaver();
            }
            slept = false;
#ifdef __EMSCRIPTEN__
            // The browser calls the next frame at its own pace (the display's), and a page
            // never sleeps in a frame; a still screen simply draws nothing.
            (void)start;
#else
            if (fixed) return true;
            if (pacer.sleepFor() > 0) {
                slept = sleepOnEvents(pacer.sleepFor());
            } else if (!window->vsync() || !drew) {
                // No vsync (offscreen, the driver refused, or nothing was drawn to wait on):
                // hold the pace near 60 frames a second.
                auto due = start + std::chrono::microseconds(16667);
                if (Clock::now() < due) std::this_thread::sleep_until(due);
            }
#endif
            return true;
        };
        while (!engine.quitRequested() && step()) {
#ifdef __EMSCRIPTEN__
            // The browser calls the next frame.
            co_await std::suspend_always{};
#endif
        }
        if (!options_.dumpScenePath.empty() && options_.dumpAtFrame == 0 && !SceneDump::write(options_.dumpScenePath))
            exitCode = 1;
        // Where the player left the window is where it opens next time.
        if (config.fitDisplay && !window->offscreen()) window->placement().save();
        // A run stopped from outside ends as a stopped program does, after the same orderly quit.
        if (input.stopSignal() != 0 && exitCode == 0) exitCode = 128 + input.stopSignal();
        engine.removeHook(&shot);
        engine.removeHook(&input);
        if (script) engine.removeHook(script.get());
    }
    co_return exitCode;
}

int App::run() {
    Frames run = frames();
#ifdef __EMSCRIPTEN__
    if (!run.handle.done()) {
        // The browser's frame callback resumes the frames once a display frame; the call
        // below unwinds this stack and never returns, so the frames live on the heap.
        auto* running = new Frames(std::move(run));
        emscripten_set_main_loop_arg(
            [](void* frames) {
                auto& h = static_cast<Frames*>(frames)->handle;
                if (!h.done()) h.resume();
                if (h.done()) {
                    Log::info("the game has ended");
                    emscripten_cancel_main_loop();
                    // The page writes the saves to the browser's storage and says so.
                    // clang-format off
                    EM_ASM({
                        if (window.gemMosaic && gemMosaic.ended) gemMosaic.ended();
                    });
                    // clang-format on
                }
            },
            running, 0, 1);
        return 0; // not reached
    }
#endif
    return run.handle.promise().exitCode;
}

} // namespace engine
