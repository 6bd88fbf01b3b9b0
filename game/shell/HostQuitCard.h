#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace game {

/// The desktop host's question before it leaves the game, as a phone's game centre asks:
/// "Quit Gem Mosaic?" with "Stay" and "Quit" over the dimmed game. When a text field on
/// screen holds typing that was not sent, the card says it will be lost.
class HostQuitCard final : public engine::Behaviour {
    GM_COMPONENT(HostQuitCard)
public:
    using QuitFn = std::function<void()>;

    /// Builds the card under `overlay` (a canvas root) in front of its other children.
    static HostQuitCard* open(engine::Transform& overlay, QuitFn onQuit);
    /// Whether an active input field in a loaded scene holds text.
    static bool unsentTyping();

    HostQuitCard() = default;
    explicit HostQuitCard(QuitFn onQuit) : onQuit_(std::move(onQuit)) {}

    engine::Button* stayButton() const { return stay_.get(); }
    engine::Button* quitButton() const { return quit_.get(); }
    /// Whether the card warned about unsent typing.
    bool warnsOfTyping() const { return warns_; }

    /// The card closes and the game goes on.
    void stay();
    /// The card closes and the host leaves the game.
    void quit();

    const engine::MethodTable& methods() const override;

private:
    void build();
    void end();

    QuitFn onQuit_;
    bool over_ = false;
    bool warns_ = false;
    engine::Ref<engine::Button> stay_;
    engine::Ref<engine::Button> quit_;
};

} // namespace game
