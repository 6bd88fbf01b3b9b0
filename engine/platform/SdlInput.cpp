/*
 * Turns SDL events into the engine's input, once a frame. onInput takes a pending stop signal,
 * hands over the window size, then drains the queue through handle, which sorts events by type and
 * feeds the engine's InputState. Mouse and touch share one primary pointer: mouseHeld_ and
 * touchHeld_ record which of them has it, and meanwhile a press from the other is not fed as a
 * pointer press. Gamepad buttons and axes pass through gamepadKey and gamepadAxis, which press and
 * release keys as a keyboard would.
 */
#include "engine/platform/SdlInput.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/StopSignals.h"
#include "engine/platform/Window.h"

namespace engine {

// Both arguments are kept as references, so the engine and the window must outlive this object.
SdlInput::SdlInput(Engine& engine, const Window& window) : engine_(engine), window_(window) {
    // SDL would turn the stop signals into SDL_QUIT, the same event as closing the window: the
    // program could not tell a run that was stopped from one that finished. A program takes
    // them first thing in main(); this is for one that did not.
    StopSignals::install();
    // Gamepads plugged in already arrive as "added" events, as later ones do.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::warning(std::string("gamepads are not available: ") + SDL_GetError());
}

SdlInput::~SdlInput() {
    // The pads are closed first, while the subsystem they belong to is still up.
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// In a window 600 high, SDL's y = 150 becomes 450. The height is read at each call, so a resize
// counts from the next position converted.
glm::vec2 SdlInput::toEngine(float x, float y) const {
    // SDL counts from the top-left corner; the engine from the bottom-left, y up.
    return {x, static_cast<float>(window_.size().y) - y};
}

void SdlInput::onInput() {
    // Once stopSignal_ is set, later frames skip this block, so the log line and the quit request
    // come once even while the signal stays pending.
    if (StopSignals::pending() != 0 && stopSignal_ == 0) {
        stopSignal_ = StopSignals::pending();
        Log::warning(std::string("stopped by ") + StopSignals::name(stopSignal_) + " at frame " +
                     std::to_string(engine_.frameCount()) + "; quitting");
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

bool SdlInput::stopPending() { return StopSignals::pending() != 0; }

// Key 0 stands for no key, so callers can pass an unmapped button or an empty slot without a check
// of their own.
void SdlInput::gamepadKey(int key, bool down) {
    if (key == 0) return;
    if (down) engine_.input().feedKeyDown(key);
    else engine_.input().feedKeyUp(key);
}

void SdlInput::gamepadAxis(uint8_t axis, int16_t value) {
    // Past a quarter of the way the stick counts; the left one in proportion beyond that.
    constexpr float kDead = 0.25f;
    // SDL's axes run from -32768 to 32767, so the lowest value divides to just under -1 and needs
    // the clamp.
    const float v = std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
    // The dead zone is subtracted before scaling, so the result starts from 0 at its edge instead
    // of jumping: v = 0.5 gives (0.5 - 0.25) / 0.75 = 0.33, v = -1 gives -1, v = 0.2 gives 0.
    const float live = std::abs(v) < kDead ? 0.0f : (v - std::copysign(kDead, v)) / (1.0f - kDead);
    // Moves a slot from the key it holds to another. A pushed axis sends many events, so an
    // unchanged key returns early and is pressed once; a flick from right to left lets Right go
    // before Left goes down.
    auto hold = [this](int& held, int key) {
        if (held == key) return;
        gamepadKey(held, false);
        held = key;
        gamepadKey(held, true);
    };
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: stick_.x = live; break;
        // SDL's sticks count down as positive; the engine's up.
        case SDL_CONTROLLER_AXIS_LEFTY: stick_.y = -live; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: hold(rightX_, live > 0 ? keys::Right : live < 0 ? keys::Left : 0); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: hold(rightY_, live > 0 ? keys::Down : live < 0 ? keys::Up : 0); break;
        // Triggers rest at 0 and go one way, so each needs a single key; it goes down past a
        // quarter of the travel.
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: hold(leftTrigger_, live > 0 ? keys::Minus : 0); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: hold(rightTrigger_, live > 0 ? keys::Plus : 0); break;
        default: break;
    }
    engine_.input().feedStick(stick_);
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
            in.feedPointerDown(toEngine(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                               e.button.clicks);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_RIGHT) {
                in.feedSecondaryUp(toEngine(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            }
            // A left release whose press was skipped during a touch, or which focus loss has
            // already released, is dropped here.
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
            // Finger positions come as fractions of the window: (0.5, 0.25) in an 800 by 600
            // window is (400, 150) in pixels and (400, 450) for the engine.
            glm::vec2 at = toEngine(e.tfinger.x * window_.size().x, e.tfinger.y * window_.size().y);
            in.feedTouchDown(static_cast<int64_t>(e.tfinger.fingerId), at);
            // Further fingers stay plain touches; the first keeps the pointer until it lifts or
            // the window loses the focus.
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
            // Auto-repeat is dropped, so a held key is fed as one press.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11 ||
                ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                 (e.key.keysym.mod & KMOD_ALT))) {
                if (onToggleFullscreen) onToggleFullscreen();
                break;
            }
            in.feedKeyDown(static_cast<int>(e.key.keysym.sym));
            break;
        case SDL_KEYUP: in.feedKeyUp(static_cast<int>(e.key.keysym.sym)); break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device the event's which is an index in SDL's device list; for a
            // removed one it is the instance id, so the search below compares ids.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                pads_.push_back(pad);
                Log::info(std::string("gamepad: ") +
                          (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed"));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads_.begin(); it != pads_.end(); ++it) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != e.cdevice.which) continue;
                SDL_GameControllerClose(*it);
                pads_.erase(it);
                // What it held lets go.
                in.releaseKeys();
                stick_ = glm::vec2(0.0f);
                rightX_ = rightY_ = leftTrigger_ = rightTrigger_ = 0;
                break;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // Unmapped buttons leave key at 0, which gamepadKey ignores. Press and release share
            // this table, so the key that goes down is the one that comes up.
            int key = 0;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: key = keys::Space; break;
                case SDL_CONTROLLER_BUTTON_B: key = keys::Escape; break;
                case SDL_CONTROLLER_BUTTON_START: key = keys::Return; break;
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: key = '['; break;
                case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: key = ']'; break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key = keys::FocusPrevious; break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key = keys::FocusNext; break;
                default: break;
            }
            gamepadKey(key, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: gamepadAxis(e.caxis.axis, e.caxis.value); break;
        case SDL_MOUSEWHEEL:
            in.feedWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY);
            break;
        case SDL_TEXTINPUT: in.feedText(e.text.text); break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                in.feedDroppedFile(e.drop.file);
                // SDL allocated the path and leaves it to the receiver of the event, so it is
                // freed here after the feed.
                SDL_free(e.drop.file);
            }
            break;
        case SDL_TEXTEDITING: in.feedTextEditing(e.edit.text, e.edit.start); break;
        case SDL_WINDOWEVENT: {
            // Losing the window mid-drag must not leave the pointer held forever.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && (mouseHeld_ || touchHeld_)) {
                // With the flags cleared, the real release, if it still comes, is not fed as a
                // second pointer release. Focus events carry no position, so the last known one
                // serves.
                mouseHeld_ = touchHeld_ = false;
                in.feedPointerUp(in.pointerPosition());
                in.feedSecondaryUp(in.pointerPosition());
            }
            // Keys let go while another window has the keyboard arrive there, not here.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.releaseKeys();
            // The old state is kept for comparison, so that onBackgroundChange runs on a change
            // and not again when, say, HIDDEN follows MINIMIZED.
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
            if ((wasHidden != hidden_ || wasFocused != focused_) && onBackgroundChange)
                onBackgroundChange(hidden_, focused_);
            break;
        }
        default: break;
    }
}

} // namespace engine
