#include "engine/core/InputState.h"

namespace engine {

void InputState::feedPointerDown(glm::vec2 pos) {
    pendingHeld_ = true;
    pendingDown_ = true;
    pendingPosition_ = pos;
}

void InputState::feedPointerMove(glm::vec2 pos) { pendingPosition_ = pos; }

void InputState::feedPointerUp(glm::vec2 pos) {
    pendingHeld_ = false;
    pendingUp_ = true;
    pendingPosition_ = pos;
}

void InputState::feedKeyDown(int keycode) { pendingKeys_.insert(keycode); }
void InputState::feedWheel(float dy) { pendingWheel_ += dy; }
void InputState::feedText(const std::string& utf8) { pendingText_ += utf8; }

void InputState::feedTextEditing(const std::string& utf8, int cursor) {
    pendingComposition_ = utf8;
    pendingCursor_ = cursor;
}

void InputState::beginFrame() {
    // A press that started this frame reports no movement from wherever the pointer was.
    delta_ = pendingDown_ ? glm::vec2(0.0f) : pendingPosition_ - position_;
    position_ = pendingPosition_;
    held_ = pendingHeld_;
    down_ = pendingDown_;
    up_ = pendingUp_;
    keysDown_.swap(pendingKeys_);
    pendingKeys_.clear();
    wheel_ = pendingWheel_;
    text_.swap(pendingText_);
    pendingText_.clear();
    composition_ = pendingComposition_;
    compositionCursor_ = pendingCursor_;
    pendingDown_ = pendingUp_ = false;
    pendingWheel_ = 0;
}

float InputState::axis(std::string_view name) const {
    if (name == "Mouse X") return delta_.x * kAxisSensitivity;
    if (name == "Mouse Y") return delta_.y * kAxisSensitivity;
    return 0.0f;
}

} // namespace engine
