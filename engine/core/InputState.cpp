#include "engine/core/InputState.h"

#include <algorithm>
#include <glm/common.hpp>

namespace engine {

void InputState::feedPointerDown(glm::vec2 pos, int clicks) {
    pendingHeld_ = true;
    pendingDown_ = true;
    pendingClicks_ = clicks;
    pendingPosition_ = pos;
}

void InputState::feedPointerMove(glm::vec2 pos) { pendingPosition_ = pos; }

void InputState::feedPointerUp(glm::vec2 pos) {
    pendingHeld_ = false;
    // pendingDown_ stays set, so a press and release between two frames reports down and up
    // together, with held false.
    pendingUp_ = true;
    pendingPosition_ = pos;
}

void InputState::feedSecondaryDown(glm::vec2 pos) {
    pendingSecondary_ = true;
    pendingPosition_ = pos;
}

void InputState::feedSecondaryUp(glm::vec2 pos) {
    pendingSecondary_ = false;
    pendingPosition_ = pos;
}

void InputState::feedTouchDown(int64_t id, glm::vec2 pos) {
    if (!pendingTouches_.count(id)) touchOrder_.push_back(id);
    pendingTouches_[id] = pos;
}

void InputState::feedTouchMove(int64_t id, glm::vec2 pos) {
    if (auto it = pendingTouches_.find(id); it != pendingTouches_.end()) it->second = pos;
}

void InputState::feedTouchUp(int64_t id) {
    pendingTouches_.erase(id);
    std::erase(touchOrder_, id);
}

void InputState::feedKeyDown(int keycode) {
    pendingKeys_.insert(keycode);
    keysHeld_.insert(keycode);
}
void InputState::feedKeyUp(int keycode) { keysHeld_.erase(keycode); }
void InputState::releaseKeys() {
    keysHeld_.clear();
    stick_ = glm::vec2(0.0f);
}
void InputState::feedWheel(float dy) { pendingWheel_ += dy; }
void InputState::feedText(const std::string& utf8) { pendingText_ += utf8; }

void InputState::feedTextEditing(const std::string& utf8, int cursor) {
    pendingComposition_ = utf8;
    pendingCursor_ = cursor;
}

// At least one pixel each way keeps referenceScale() above zero, since axis() divides by it.
void InputState::setScreenSize(glm::vec2 size) { screen_ = glm::max(size, glm::vec2(1.0f)); }

void InputState::setViewZoom(glm::vec2 zoom) { zoom_ = glm::max(zoom, glm::vec2(1e-4f)); }

float InputState::referenceScale() const {
    return std::min(screen_.x / kReferenceSize.x, screen_.y / kReferenceSize.y);
}

void InputState::feedDroppedFile(const std::string& path) { pendingDropped_.push_back(path); }

void InputState::beginFrame() {
    // A press that started this frame reports no movement from wherever the pointer was.
    delta_ = pendingDown_ ? glm::vec2(0.0f) : pendingPosition_ - position_;
    position_ = pendingPosition_;
    // A new press starts unclaimed; a released one lets go of its claim and gesture.
    if (pendingDown_ || (!pendingHeld_ && !held_)) claimed_ = false;
    // Overwritten only after the claim test, which needs last frame's value: a claim lasts through
    // the frame of the release and falls in the next.
    held_ = pendingHeld_;
    down_ = pendingDown_;
    up_ = pendingUp_;
    clicks_ = pendingClicks_;
    secondaryHeld_ = pendingSecondary_;

    std::vector<Touch> now;
    for (int64_t id : touchOrder_) {
        glm::vec2 p = pendingTouches_[id];
        glm::vec2 d{0.0f};
        for (const Touch& t : touches_)
            if (t.id == id) d = p - t.position;
        now.push_back({id, p, d});
    }
    touches_.swap(now);
    // Two fingers make a gesture that the pointer's press keeps until every finger is up.
    if (touches_.size() >= 2) gesture_ = true;
    else if (touches_.empty()) gesture_ = false;

    keysDown_.swap(pendingKeys_);
    pendingKeys_.clear();
    wheel_ = pendingWheel_;
    text_.swap(pendingText_);
    pendingText_.clear();
    dropped_.swap(pendingDropped_);
    pendingDropped_.clear();
    composition_ = pendingComposition_;
    compositionCursor_ = pendingCursor_;
    pendingDown_ = pendingUp_ = false;
    pendingClicks_ = 1;
    pendingWheel_ = 0;
}

float InputState::axis(std::string_view name) const {
    if (pointerClaimed()) return 0.0f;
    // In a 540 x 960 window the scale is 0.75, so 30 pixels of movement read 30 * 0.08 / 0.75 =
    // 3.2 at zoom 1, and 1.6 at zoom 2.
    const float perPixel = kAxisSensitivity / referenceScale();
    if (name == "Mouse X") return delta_.x * perPixel / zoom_.x;
    if (name == "Mouse Y") return delta_.y * perPixel / zoom_.y;
    return 0.0f;
}

} // namespace engine
