#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

/// The scene "HostAdPreview": a page of buttons that ask the host for each of its calls the
/// way the game's screens do (a splash, an interstitial, an "AutoFill" reward video, a page,
/// the exit), and a line that counts what the host answered. For looking at the desktop
/// host's cards and for the windowed tests. It sits on the page's "Canvas" (where rewards of
/// "AutoFill" are routed) and on the main camera (where the splash hands over).
class HostAdPreview final : public engine::Component {
    GM_COMPONENT(HostAdPreview)
public:
    static constexpr const char* kSceneName = "HostAdPreview";
    /// Builds the scene's objects (its entry in the scene table).
    static void build();

    /// Button handlers: each asks for one host call.
    void splash();
    void interstitial();
    void rewardVideo();
    void openPage();
    void exit();
    /// The reward routed to this page's "Canvas" (the HUD's place): counts it.
    void refreshUIAfterAdVideo();
    /// The splash is over (the host calls it on the main camera).
    void goToHomeSence();

    const engine::MethodTable& methods() const override;

private:
    void show();

    engine::Ref<engine::Text> status_;
    static inline int rewards_ = 0;
    static inline int splashesOver_ = 0;
};

} // namespace game
