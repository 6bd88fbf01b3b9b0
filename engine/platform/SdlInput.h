#pragma once
#include <SDL2/SDL.h>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <utility>
#include <vector>

#include "engine/core/FrameHook.h"

namespace engine {

class Engine;
class Window;

/// Feeds SDL's events into the engine's input at the start of every frame: the window's size,
/// mouse button 0 and the first touch as the primary pointer (window pixels, origin
/// bottom-left, y up; a double click counted), the right button as the secondary one, every
/// finger as a touch,
/// keys that went down (Escape and the phone's back key are the back key), the wheel, text
/// input, files dropped on the window, and a quit request when the window closes.
///
/// Gamepads (SDL's game controllers, plugged in at any time) play as the keyboard does: the
/// left stick drives the pen (InputState::stick), A is Space (it holds the pen down and
/// presses the widget in the keyboard's ring), B the back key, the shoulder buttons [ and ]
/// (the palette number), the D-pad moves the keyboard's ring (everywhere, a board too), the
/// right stick is the arrow keys (the ring in menus, the view on a board), the triggers + and -
/// (zoom), Start Return.
///
/// A stop signal (SIGINT, SIGTERM; see StopSignals), whenever it came, asks for the same
/// orderly quit as closing the window (saves kept, dump written), and the signal is
/// remembered so that the program can end with the status of a stopped program instead of
/// that of a finished one. A second stop signal ends the program at once.
class SdlInput : public FrameHook {
public:
    SdlInput(Engine& engine, const Window& window);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Drains SDL's event queue.
    void onInput() override;
    /// Feeds one event.
    void handle(const SDL_Event& event);
    /// The stop signal that ended the run (SIGINT, SIGTERM), or 0 when none came.
    int stopSignal() const { return stopSignal_; }
    /// Whether a stop signal came that the next frame has yet to take (a sleeping loop wakes).
    static bool stopPending();
    /// Events taken in the last onInput (0: the player did nothing).
    int eventsLastFrame() const { return events_; }
    /// Whether the window is minimised or hidden.
    bool hidden() const { return hidden_; }
    /// Whether the window has the keyboard focus.
    bool focused() const { return focused_; }
    /// True once after the window was exposed, resized or shown again: its picture must be
    /// drawn afresh.
    bool takeRedraw() { return std::exchange(redraw_, false); }
    /// Runs on F11 and on Alt+Enter (the app toggles fullscreen).
    std::function<void()> onToggleFullscreen;
    /// Runs when the window is hidden or shown, or loses or gains the focus: (hidden, focused).
    std::function<void(bool hidden, bool focused)> onBackgroundChange;

private:
    glm::vec2 toEngine(float x, float y) const;
    void gamepadKey(int key, bool down);
    void gamepadAxis(uint8_t axis, int16_t value);

    Engine& engine_;
    const Window& window_;
    bool mouseHeld_ = false;
    bool touchHeld_ = false;
    SDL_FingerID finger_ = 0;
    int stopSignal_ = 0;
    int events_ = 0;
    bool hidden_ = false;
    bool focused_ = true;
    bool redraw_ = false;
    std::vector<SDL_GameController*> pads_;
    glm::vec2 stick_{0.0f};
    /// Keys the right stick and the triggers hold down (one each way), 0 for none.
    int rightX_ = 0, rightY_ = 0, leftTrigger_ = 0, rightTrigger_ = 0;
};

} // namespace engine
