#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include "engine/ui/Text.h"

namespace game {

/// The scene "HostAdPreview": a page of buttons that ask the host for each of its calls the
/// way the game's screens do (a splash, an interstitial, an "AutoFill" reward video, a page,
/// the exit), and a line that counts what the host answered. For looking at the desktop
/// host's cards and for the windowed tests.
class HostAdPreview final : public engine::Component {
    GM_COMPONENT(HostAdPreview)
public:
    static constexpr const char* kSceneName = "HostAdPreview";
    /// Registers the scene.
    static void registerScene();
    /// Builds the scene's objects into the scene being built.
    static void build();

    explicit HostAdPreview(engine::Text* status = nullptr) : status_(status) {}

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
