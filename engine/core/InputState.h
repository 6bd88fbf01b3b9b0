#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

/// Key codes the engine names itself; any other key uses its SDL keycode.
namespace keys {
inline constexpr int Escape = 27;
inline constexpr int AcBack = 0x4000010E; ///< the phone's back button (SDLK_AC_BACK)
inline constexpr int Return = 13;
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Space = ' ';
inline constexpr int Left = 0x40000050;
inline constexpr int Right = 0x4000004F;
inline constexpr int Up = 0x40000052;
inline constexpr int Down = 0x40000051;
/// The keyboard's ring forward and back, everywhere (a gamepad's D-pad); no key of SDL's.
inline constexpr int FocusNext = 0x50000001;
inline constexpr int FocusPrevious = 0x50000002;
inline constexpr int Delete = 127;
inline constexpr int Plus = '+';
inline constexpr int Equals = '='; ///< the unshifted '+' key of most layouts
inline constexpr int Minus = '-';
inline constexpr int Zero = '0';
inline constexpr int KeypadPlus = 0x40000057;
inline constexpr int KeypadMinus = 0x40000056;
inline constexpr int KeypadZero = 0x40000062;
} // namespace keys

/// One finger on the screen this frame (window pixels, origin bottom-left).
struct Touch {
    int64_t id = 0;
    glm::vec2 position{0.0f};
    /// Movement since the last frame (0 in the frame it went down).
    glm::vec2 delta{0.0f};
};

/// The input of one frame. Back ends (SDL, tests) feed events at any time; beginFrame()
/// latches what came in since the last frame.
///
/// The movement axes "Mouse X" and "Mouse Y" are the primary pointer's movement this frame in
/// the canvas's reference pixels (the 720 x 1280 layout fitted to the screen, so the gain
/// does not change with the window size), times the axis sensitivity, divided by the view's
/// zoom (so that a view brought closer keeps the same feel on screen). They read 0 while the
/// press belongs to the interface (it began on a widget) or has become a two-finger gesture.
class InputState {
public:
    /// Axis units per reference pixel of movement, at view zoom 1: the project's setting,
    /// chosen so that, at 60 frames a second, a pen driven by the axes keeps up with the
    /// finger on a board of the game's full size framed whole.
    static constexpr float kAxisSensitivity = 0.08f;
    /// The layout the axes are measured in (the canvas's reference size).
    static constexpr glm::vec2 kReferenceSize{720.0f, 1280.0f};

    void feedPointerDown(glm::vec2 pos, int clicks = 1);
    void feedPointerMove(glm::vec2 pos);
    void feedPointerUp(glm::vec2 pos);
    /// The secondary (right) mouse button; it shares the pointer's position.
    void feedSecondaryDown(glm::vec2 pos);
    void feedSecondaryUp(glm::vec2 pos);
    /// Fingers by id; the back end feeds the first finger as the primary pointer too.
    void feedTouchDown(int64_t id, glm::vec2 pos);
    void feedTouchMove(int64_t id, glm::vec2 pos);
    void feedTouchUp(int64_t id);
    void feedKeyDown(int keycode);
    void feedKeyUp(int keycode);
    /// A gamepad's left stick, -1 to 1 on each axis (right and up positive; 0 at rest).
    void feedStick(glm::vec2 stick) { stick_ = stick; }
    /// Every held key lets go (the window lost the keyboard).
    void releaseKeys();
    void feedWheel(float dy);
    void feedText(const std::string& utf8);
    void feedTextEditing(const std::string& utf8, int cursor);
    /// A file dropped on the window (its path), or handed to the program to open as if dropped.
    void feedDroppedFile(const std::string& path);
    /// The window's size in pixels (the back end feeds it; 540 x 960 until then).
    void setScreenSize(glm::vec2 size);

    /// Latches the fed events as this frame's input (the engine calls it).
    void beginFrame();

    bool pointerHeld() const { return held_; }
    bool pointerDown() const { return down_; }
    bool pointerUp() const { return up_; }
    /// The primary button went down this frame as the second click of a double click.
    bool doubleClick() const { return down_ && clicks_ >= 2; }
    /// Window pixels, origin bottom-left, y up.
    glm::vec2 pointerPosition() const { return position_; }
    glm::vec2 pointerDelta() const { return delta_; }
    bool secondaryHeld() const { return secondaryHeld_; }
    /// The fingers on the screen this frame, in the order they went down.
    const std::vector<Touch>& touches() const { return touches_; }
    /// "Mouse X" / "Mouse Y" (see the class comment), up positive; 0 for other names.
    float axis(std::string_view name) const;
    bool keyDown(int keycode) const { return keysDown_.count(keycode) > 0; }
    /// Whether the key is held down now (from its press to its release).
    bool keyHeld(int keycode) const { return keysHeld_.count(keycode) > 0; }
    /// A gamepad's left stick now.
    glm::vec2 stick() const { return stick_; }
    /// Escape or the phone's back button went down this frame.
    bool backKeyDown() const { return keyDown(keys::Escape) || keyDown(keys::AcBack); }
    float wheel() const { return wheel_; }
    const std::string& text() const { return text_; }
    const std::string& composition() const { return composition_; }
    int compositionCursor() const { return compositionCursor_; }
    /// Files dropped on the window this frame, in the order they came.
    const std::vector<std::string>& droppedFiles() const { return dropped_; }

    /// Window pixels per reference pixel.
    float referenceScale() const;
    glm::vec2 screenSize() const { return screen_; }

    /// The view's magnification for the axes, per axis (1: the reference view). Set by
    /// whatever moves the view; kept until changed.
    void setViewZoom(glm::vec2 zoom);
    glm::vec2 viewZoom() const { return zoom_; }

    /// The interface takes the current press (it began on a widget): the axes read 0 until
    /// the pointer is released. The event system calls it.
    void claimPointer() { claimed_ = true; }
    /// Whether the current press belongs to the interface or to a two-finger gesture.
    bool pointerClaimed() const { return claimed_ || gesture_; }
    /// Whether the pointer is over a widget that takes pointer input (set by the event system).
    bool pointerOverInterface() const { return overInterface_; }
    void setPointerOverInterface(bool over) { overInterface_ = over; }

private:
    // Fed since the last frame.
    bool pendingHeld_ = false;
    bool pendingDown_ = false;
    bool pendingUp_ = false;
    int pendingClicks_ = 1;
    bool pendingSecondary_ = false;
    glm::vec2 pendingPosition_{0.0f};
    std::map<int64_t, glm::vec2> pendingTouches_;
    std::vector<int64_t> touchOrder_;
    std::unordered_set<int> pendingKeys_;
    float pendingWheel_ = 0;
    std::string pendingText_;
    std::string pendingComposition_;
    int pendingCursor_ = 0;
    std::vector<std::string> pendingDropped_;

    // This frame.
    bool held_ = false;
    bool down_ = false;
    bool up_ = false;
    int clicks_ = 1;
    bool secondaryHeld_ = false;
    glm::vec2 position_{0.0f};
    glm::vec2 delta_{0.0f};
    std::vector<Touch> touches_;
    std::unordered_set<int> keysDown_;
    std::unordered_set<int> keysHeld_;
    glm::vec2 stick_{0.0f};
    float wheel_ = 0;
    std::string text_;
    std::string composition_;
    int compositionCursor_ = 0;
    std::vector<std::string> dropped_;

    glm::vec2 screen_{540.0f, 960.0f};
    glm::vec2 zoom_{1.0f, 1.0f};
    bool claimed_ = false;
    bool gesture_ = false;
    bool overInterface_ = false;
};

} // namespace engine
