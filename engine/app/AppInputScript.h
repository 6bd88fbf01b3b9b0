#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameHook.h"

struct _SDL_Joystick;

namespace engine {

class Window;

/// Scripted input for end-to-end tests, pushed into SDL's event queue at the start of the
/// frames it names, so it takes the same path as a player's input. One event per line,
/// frames counted from 1, '#' starts a comment; positions are window pixels with the origin
/// at the bottom-left corner:
///
///     <frame> down X Y                 primary button pressed
///     <frame> move X Y
///     <frame> up X Y
///     <frame> drag X0 Y0 X1 Y1 STEPS   down, STEPS moves one frame apart, then up
///     <frame> key NAME                 Escape, Back (the phone's back key), or an SDL key name
///     <frame> pad BUTTON               a gamepad's button pressed, let go the next frame: a, b,
///                                      start, leftshoulder, rightshoulder, dpup, dpdown, dpleft,
///                                      dpright (SDL's names); the gamepad is SDL's virtual one,
///                                      plugged in at the first frame of a script that uses it
///     <frame> quit                     as if the window were closed
///
/// Frames run from 1 to 2,592,000, positions from -100,000 to 100,000, a drag takes 1 to
/// 10,000 steps and a script at most 200,000 events; anything else is an error naming its line.
class AppInputScript : public FrameHook {
public:
    struct Event {
        enum class Kind { Down, Move, Up, Key, Pad, Quit };
        uint64_t frame = 0;
        Kind kind = Kind::Move;
        glm::vec2 position{0.0f};
        int key = 0;
    };

    AppInputScript() = default;
    ~AppInputScript() override;
    AppInputScript(const AppInputScript&) = delete;
    AppInputScript& operator=(const AppInputScript&) = delete;

    /// Reads a script file; false with `error` naming the file and line on a bad one.
    static bool load(const std::string& path, AppInputScript& out, std::string& error);
    static bool parse(std::string_view text, const std::string& source, AppInputScript& out, std::string& error);

    /// The window the events are sent to (needed before the first frame).
    void setWindow(const Window* window) { window_ = window; }
    const std::vector<Event>& events() const { return events_; }

    /// Pushes the events of the engine's current frame.
    void onInput() override;

private:
    std::vector<Event> events_;
    size_t next_ = 0;
    const Window* window_ = nullptr;
    bool held_ = false;
    /// The virtual gamepad (made at the first frame when the script presses its buttons), and
    /// the buttons to let go at the next frame.
    ::_SDL_Joystick* pad_ = nullptr;
    int padIndex_ = -1;
    std::vector<int> padRelease_;
};

} // namespace engine
