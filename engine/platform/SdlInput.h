#pragma once
#include <SDL2/SDL.h>
#include <cstdint>
#include <glm/vec2.hpp>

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

private:
    glm::vec2 toEngine(float x, float y) const;

    Engine& engine_;
    const Window& window_;
    bool mouseHeld_ = false;
    bool touchHeld_ = false;
    SDL_FingerID finger_ = 0;
    int stopSignal_ = 0;
};

} // namespace engine
