#pragma once
#include <glm/vec2.hpp>
#include <string>
#include <unordered_set>

namespace engine {

/// Key codes the engine names itself; any other key uses its SDL keycode.
namespace keys {
inline constexpr int Escape = 27;
inline constexpr int AcBack = 0x4000010E; ///< the phone's back button (SDLK_AC_BACK)
inline constexpr int Return = 13;
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Left = 0x40000050;
inline constexpr int Right = 0x4000004F;
inline constexpr int Delete = 127;
} // namespace keys

/// The input of one frame. Back ends (SDL, tests) feed events at any time; beginFrame()
/// latches what came in since the last frame.
class InputState {
public:
    /// Movement axes are pixels times this.
    static constexpr float kAxisSensitivity = 0.1f;

    void feedPointerDown(glm::vec2 pos);
    void feedPointerMove(glm::vec2 pos);
    void feedPointerUp(glm::vec2 pos);
    void feedKeyDown(int keycode);
    void feedWheel(float dy);
    void feedText(const std::string& utf8);
    void feedTextEditing(const std::string& utf8, int cursor);

    /// Latches the fed events as this frame's input (the engine calls it).
    void beginFrame();

    bool pointerHeld() const { return held_; }
    bool pointerDown() const { return down_; }
    bool pointerUp() const { return up_; }
    /// Window pixels, origin bottom-left, y up.
    glm::vec2 pointerPosition() const { return position_; }
    glm::vec2 pointerDelta() const { return delta_; }
    /// "Mouse X" / "Mouse Y": this frame's movement in pixels × 0.1, up positive; else 0.
    float axis(std::string_view name) const;
    bool keyDown(int keycode) const { return keysDown_.count(keycode) > 0; }
    /// Escape or the phone's back button went down this frame.
    bool backKeyDown() const { return keyDown(keys::Escape) || keyDown(keys::AcBack); }
    float wheel() const { return wheel_; }
    const std::string& text() const { return text_; }
    const std::string& composition() const { return composition_; }
    int compositionCursor() const { return compositionCursor_; }

private:
    // Fed since the last frame.
    bool pendingHeld_ = false;
    bool pendingDown_ = false;
    bool pendingUp_ = false;
    glm::vec2 pendingPosition_{0.0f};
    std::unordered_set<int> pendingKeys_;
    float pendingWheel_ = 0;
    std::string pendingText_;
    std::string pendingComposition_;
    int pendingCursor_ = 0;

    // This frame.
    bool held_ = false;
    bool down_ = false;
    bool up_ = false;
    glm::vec2 position_{0.0f};
    glm::vec2 delta_{0.0f};
    std::unordered_set<int> keysDown_;
    float wheel_ = 0;
    std::string text_;
    std::string composition_;
    int compositionCursor_ = 0;
};

} // namespace engine
