#include "engine/platform/SdlInput.h"

#include <csignal>
#include <iterator>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM};
volatile std::sig_atomic_t pendingStop = 0;
struct sigaction formerActions[std::size(kStopSignals)];

extern "C" void onStopSignal(int sig) {
    if (pendingStop != 0) {
        // The orderly quit did not come in time: a second request ends the program now.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    pendingStop = sig;
}

std::string signalName(int sig) {
    if (sig == SIGINT) return "SIGINT";
    if (sig == SIGTERM) return "SIGTERM";
    return "signal " + std::to_string(sig);
}

} // namespace

SdlInput::SdlInput(Engine& engine, const Window& window) : engine_(engine), window_(window) {
    // SDL would turn these signals into SDL_QUIT, the same event as closing the window: the
    // program could not tell a run that was stopped from one that finished.
    pendingStop = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &action, &formerActions[i]);
}

SdlInput::~SdlInput() {
    for (size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &formerActions[i], nullptr);
}

glm::vec2 SdlInput::toEngine(float x, float y) const {
    // SDL counts from the top-left corner; the engine from the bottom-left, y up.
    return {x, static_cast<float>(window_.size().y) - y};
}

void SdlInput::onInput() {
    if (pendingStop != 0 && stopSignal_ == 0) {
        stopSignal_ = pendingStop;
        Log::warning("stopped by " + signalName(stopSignal_) + " at frame " + std::to_string(engine_.frameCount()) +
                     "; quitting");
        engine_.requestQuit();
    }
    engine_.input().setScreenSize(window_.size());
    events_ = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ++events_;
        handle(e);
    }
}

bool SdlInput::stopPending() { return pendingStop != 0; }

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
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F11 ||
            ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
            if (onToggleFullscreen) onToggleFullscreen();
            break;
        }
        in.feedKeyDown(static_cast<int>(e.key.keysym.sym));
        break;
    case SDL_KEYUP: in.feedKeyUp(static_cast<int>(e.key.keysym.sym)); break;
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
    case SDL_WINDOWEVENT: {
        // Losing the window mid-drag must not leave the pointer held forever.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && (mouseHeld_ || touchHeld_)) {
            mouseHeld_ = touchHeld_ = false;
            in.feedPointerUp(in.pointerPosition());
            in.feedSecondaryUp(in.pointerPosition());
        }
        // Keys let go while another window has the keyboard arrive there, not here.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.releaseKeys();
        const bool wasHidden = hidden_, wasFocused = focused_;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            hidden_ = false;
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: redraw_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        default: break;
        }
        if ((wasHidden != hidden_ || wasFocused != focused_) && onBackgroundChange) onBackgroundChange(hidden_, focused_);
        break;
    }
    default: break;
    }
}

} // namespace engine
