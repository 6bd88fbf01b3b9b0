#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/AppFacilities.h"

namespace game {

/// A short message to the player at the bottom of the screen, over every scene, for a few
/// seconds ("This web address is not valid"). A new message replaces the one shown. Lives on
/// a canvas of its own that survives scene changes and takes no presses.
class Notice : public engine::Behaviour {
    GM_COMPONENT(Notice)
public:
    /// The overlay's name and that of the message's label.
    static constexpr const char* kOverlayName = "notice";
    static constexpr const char* kMessage = "message";
    static constexpr int kOverlayOrder = 60;
    /// Seconds a message stays.
    static constexpr float kSeconds = 4.0f;

    /// Shows `text` (the overlay is made on first use).
    static void show(const std::string& text);
    /// Tells the player when a web page could not be opened: the address was refused, or no
    /// browser started. Nothing when it opened.
    static void afterOpening(engine::AppFacilities::OpenResult result);
    /// The message shown now, or empty.
    static std::string shown();

protected:
    void update() override;

private:
    engine::Ref<engine::GameObject> note_;
    float left_ = 0;
};

} // namespace game
