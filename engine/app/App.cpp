#include "engine/app/App.h"

#include <SDL2/SDL.h>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/app/AppInputScript.h"
#include "engine/app/SceneDump.h"
#include "engine/app/Screenshot.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"
#include "engine/render/GlesBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

constexpr float kFixedStep = 1.0f / 60.0f;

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

std::string sceneList() {
    std::string out;
    for (const auto& n : SceneManager::sceneNames()) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

} // namespace

int App::run() {
    Log::setVerbose(options_.verbose);

    std::string scene = options_.scene;
    if (scene.empty()) {
        auto names = SceneManager::sceneNames();
        if (names.empty()) {
            Log::error("no scenes are registered");
            return 1;
        }
        scene = names.front();
    } else if (!SceneManager::hasScene(scene)) {
        Log::error("unknown scene \"" + scene + "\"; scenes: " + sceneList());
        return 2;
    }

    std::unique_ptr<AppInputScript> script;
    if (!options_.inputScript.empty()) {
        script = std::make_unique<AppInputScript>();
        std::string error;
        if (!AppInputScript::load(options_.inputScript, *script, error)) {
            Log::error(error);
            return 2;
        }
    }

    WindowConfig config;
    config.width = options_.width;
    config.height = options_.height;
    config.title = title_;
    std::string error;
    std::unique_ptr<Window> window = Window::open(config, error);
    if (!window) {
        Log::error(error);
        return 1;
    }
    Log::info("window " + std::to_string(options_.width) + "x" + std::to_string(options_.height) + ", " +
              window->glDescription());

    int exitCode = 0;
    {
        Engine engine;
        Renderer& renderer = engine.service<Renderer>();
        std::unique_ptr<GlesBackend> backend = GlesBackend::create(error);
        if (!backend) {
            Log::error("the renderer cannot start: " + error);
            return 1;
        }
        renderer.setBackend(std::move(backend));
        renderer.setScreenSize(window->size(), window->drawableSize());

        if (script) {
            script->setWindow(window.get());
            engine.addHook(script.get());
        }
        // Text fields ask for the platform's text input (and the IME's candidate box near them).
        Window* win = window.get();
        UiSystem::current().textInputHook = [win](bool on, UiRect r) {
            if (!on) {
                SDL_StopTextInput();
                return;
            }
            // UI rectangles have their origin at the bottom-left; SDL's is at the top-left.
            SDL_Rect rect{static_cast<int>(r.x), static_cast<int>(win->size().y - (r.y + r.height)),
                          static_cast<int>(r.width), static_cast<int>(r.height)};
            SDL_SetTextInputRect(&rect);
            SDL_StartTextInput();
        };
        SdlInput input(engine, *window);
        engine.addHook(&input);
        ScreenshotHook shot(engine, *window, options_.screenshotPath, static_cast<uint64_t>(options_.frames));
        engine.addHook(&shot);

        if (startup_) startup_(engine);
        SceneManager::loadScene(scene);
        if (!options_.importPath.empty()) engine.input().feedDroppedFile(options_.importPath);

        const bool fixed = options_.fixedStep();
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        while (!engine.quitRequested()) {
            renderer.setScreenSize(window->size(), window->drawableSize());
            auto start = Clock::now();
            float dt = fixed ? kFixedStep : std::chrono::duration<float>(start - last).count();
            last = start;
            engine.frame(dt);
            if (shot.failed()) exitCode = 1;
            if (options_.dumpAtFrame > 0 && engine.frameCount() == static_cast<uint64_t>(options_.dumpAtFrame) &&
                !SceneDump::write(options_.dumpScenePath))
                exitCode = 1;
            if (options_.frames > 0 && engine.frameCount() >= static_cast<uint64_t>(options_.frames)) break;
            window->swap();
            if (!fixed && !window->vsync()) {
                // No vsync (offscreen, or the driver refused): hold the pace near 60 frames a second.
                auto due = start + std::chrono::microseconds(16667);
                if (Clock::now() < due) std::this_thread::sleep_until(due);
            }
        }
        if (!options_.dumpScenePath.empty() && options_.dumpAtFrame == 0 && !SceneDump::write(options_.dumpScenePath))
            exitCode = 1;
        engine.removeHook(&shot);
        engine.removeHook(&input);
        if (script) engine.removeHook(script.get());
    }
    return exitCode;
}

} // namespace engine
