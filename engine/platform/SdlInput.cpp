#include "engine/platform/SdlInput.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/StopSignals.h"
#include "engine/platform/Window.h"

namespace engine {

SdlInput::SdlInput(Engine& engine, const Window& window) : engine_(engine), window_(window) {
    // SDL would turn the stop signals into SDL_QUIT, the same event as closing the window: the
    // program could not tell a run that was stopped from one that finished. A program takes
    // them first thing in main(); this is for one that did not.
    StopSignals::install();
}

SdlInput::~SdlInput() = default;

glm::vec2 SdlInput::toEngine(float x, float y) const {
    // SDL counts from the top-left corner; the engine from the bottom-left, y up.
    return {x, static_cast<float>(window_.size().y) - y};
}

void SdlInput::onInput() {
    if (StopSignals::pending() != 0 && stopSignal_ == 0) {
        stopSignal_ = StopSignals::pending();
        Log::warning(std::string("stopped by ") + StopSignals::name(stopSignal_) + " at frame " +
                     std::to_string(engine_.frameCount()) + "; quitting");
        engine_.requestQuit();
    }
    engine_.input().setScreenSize(window_.size());
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void SdlInput::handle(const SDL_Event& e) {
    InputState& in = engine_.input();
    switch (e.type) {
    case SDL_QUIT: engine_.requestQuit(); break;
    case SDL_MOUSEBUTTONDOWN:
        // Touches arrive on their own as finger events; SDL's copies as mouse events are skipped.
        if (e.button.which == SDL_TOUCH_MOUSEID || touchHeld_) break;
        if (e.button.button == SDL_BUTTON_RIGHT) {
            in.feedSecondaryDown(toEngine(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        }
        if (e.button.button != SDL_BUTTON_LEFT) break;
        mouseHeld_ = true;
        in.feedPointerDown(toEngine(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), e.button.clicks);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.button.button == SDL_BUTTON_RIGHT) {
            in.feedSecondaryUp(toEngine(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        }
        if (e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
        mouseHeld_ = false;
        in.feedPointerUp(toEngine(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || touchHeld_) break;
        in.feedPointerMove(toEngine(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_FINGERDOWN: {
        if (mouseHeld_) break;
        glm::vec2 at = toEngine(e.tfinger.x * window_.size().x, e.tfinger.y * window_.size().y);
        in.feedTouchDown(static_cast<int64_t>(e.tfinger.fingerId), at);
        if (touchHeld_) break;
        touchHeld_ = true;
        finger_ = e.tfinger.fingerId;
        glm::vec2 s = window_.size();
        in.feedPointerDown(toEngine(e.tfinger.x * s.x, e.tfinger.y * s.y));
        break;
    }
    case SDL_FINGERMOTION: {
        in.feedTouchMove(static_cast<int64_t>(e.tfinger.fingerId),
                         toEngine(e.tfinger.x * window_.size().x, e.tfinger.y * window_.size().y));
        if (!touchHeld_ || e.tfinger.fingerId != finger_) break;
        glm::vec2 s = window_.size();
        in.feedPointerMove(toEngine(e.tfinger.x * s.x, e.tfinger.y * s.y));
        break;
    }
    case SDL_FINGERUP: {
        in.feedTouchUp(static_cast<int64_t>(e.tfinger.fingerId));
        if (!touchHeld_ || e.tfinger.fingerId != finger_) break;
        touchHeld_ = false;
        glm::vec2 s = window_.size();
        in.feedPointerUp(toEngine(e.tfinger.x * s.x, e.tfinger.y * s.y));
        break;
    }
    case SDL_KEYDOWN:
        if (!e.key.repeat) in.feedKeyDown(static_cast<int>(e.key.keysym.sym));
        break;
    case SDL_MOUSEWHEEL:
        in.feedWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY);
        break;
    case SDL_TEXTINPUT: in.feedText(e.text.text); break;
    case SDL_DROPFILE:
        if (e.drop.file) {
            in.feedDroppedFile(e.drop.file);
            SDL_free(e.drop.file);
        }
        break;
    case SDL_TEXTEDITING: in.feedTextEditing(e.edit.text, e.edit.start); break;
    case SDL_WINDOWEVENT:
        // Losing the window mid-drag must not leave the pointer held forever.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && (mouseHeld_ || touchHeld_)) {
            mouseHeld_ = touchHeld_ = false;
            in.feedPointerUp(in.pointerPosition());
            in.feedSecondaryUp(in.pointerPosition());
        }
        break;
    default: break;
    }
}

} // namespace engine
