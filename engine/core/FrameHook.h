#pragma once

namespace engine {

/// A service's part in the frame. Register with Engine::addHook; hooks run in registration
/// order at their phase.
class FrameHook {
public:
    virtual ~FrameHook() = default;
    /// Read the platform's events and feed the input state.
    virtual void onInput() {}
    /// Route pointer events to widgets (button handlers run here).
    virtual void onUiEvents() {}
    /// Lay out the UI after all updates.
    virtual void onLayout() {}
    /// Draw the frame.
    virtual void onDraw() {}
    /// After deferred destroys and any scene switch.
    virtual void onFrameEnd() {}
    /// A scene switch is about to destroy the old scene's objects: a service can set aside an
    /// index that would otherwise be emptied one entry at a time.
    virtual void onSceneClearing() {}
};

} // namespace engine
