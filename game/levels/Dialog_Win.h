#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace game {

/// The level-complete dialog on the win panel ("win"): a reward video for 3 charges, or a
/// close that sets the finished picture sparkling and asks for an interstitial. It works as
/// soon as its object is shown; the popup on the same object closes it.
class Dialog_Win final : public engine::Behaviour {
    GM_COMPONENT(Dialog_Win)
public:
    engine::Ref<engine::Button> videoAdBtn;
    engine::Ref<engine::Button> cancelVideoAdBtn;
    engine::Ref<engine::Button> closeBtn;

    /// Asks for a reward video worth 3 charges; the dialog stays open.
    void videoAdClick();
    /// Closes the dialog, plays "close", replays the sparkle wave and asks for an interstitial.
    void closeClick();

    const engine::MethodTable& methods() const override;

protected:
    void onEnable() override;

private:
    bool registered_ = false;
};

} // namespace game
