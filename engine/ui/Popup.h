#pragma once
#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class GameObject;

/// A dialog window shown by a PopupOpener: it opens with a short animation (growing from
/// slightly smaller while fading in) over a dimmed backdrop that takes the presses aimed at
/// what lies behind, and close() plays the reverse and then removes the dialog and its
/// backdrop. Dialog code closes itself with `gameObject()->getComponent<Popup>()->close()`.
class Popup final : public Behaviour {
    GM_COMPONENT(Popup)
public:
    Popup() = default;
    /// Copies keep the settings, not the state.
    Popup(const Popup& other);

    /// Plays the open animation (the opener calls it).
    void open();
    /// Plays the closing animation, then destroys the dialog. Safe to call twice.
    void close();
    /// True while the closing animation plays.
    bool closing() const { return state_ == State::Closing; }
    /// True from open() until close().
    bool opened() const { return state_ == State::Opening || state_ == State::Shown; }

    /// Darken what lies behind the dialog (on by default).
    void setDimBackground(bool on) { dim_ = on; }
    bool dimBackground() const { return dim_; }
    void setBackdropColor(glm::vec4 c) { backdropColor_ = c; }
    /// Lengths of the open and close animations.
    static constexpr float kOpenSeconds = 0.25f;
    static constexpr float kCloseSeconds = 0.18f;

    /// Told when the closing animation has ended, just before the dialog is destroyed.
    UiEvent<> onClosed;

protected:
    void update() override;
    void onDestroy() override;

private:
    enum class State { Idle, Opening, Shown, Closing };
    void applyProgress(float p);
    void makeBackdrop();

    bool dim_ = true;
    glm::vec4 backdropColor_{0.1f, 0.07f, 0.16f, 0.5f};
    State state_ = State::Idle;
    float elapsed_ = 0;
    Ref<GameObject> backdrop_;
};

} // namespace engine
