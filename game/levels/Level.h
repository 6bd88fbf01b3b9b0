#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
} // namespace engine

namespace game {

/// The level select's controller, on the scene's main camera: builds the bonus and the free
/// tiles from the saved state, switches between the "new" (bonus) and the "all" (free) tab,
/// asks for the reward videos that open levels and receives their rewards.
class Level : public engine::Behaviour {
    GM_COMPONENT(Level)
public:
    /// Back to the main menu (scene data).
    engine::Ref<engine::Button> backBtn;
    /// Opens the next block of free levels for a reward video (scene data).
    engine::Ref<engine::Button> unlockBtn;
    /// The tab buttons: "new" (bonus levels) and "all" (free levels) (scene data).
    engine::Ref<engine::Button> newBtn;
    engine::Ref<engine::Button> allBtn;
    /// The lists; each has a descendant "Content" with one tile per child (scene data).
    engine::Ref<engine::GameObject> newScrollView;
    engine::Ref<engine::GameObject> allScrollView;
    /// The looks of a tab that is not selected and of the selected one (scene data).
    engine::Ref<engine::Image> yellowBtnBg;
    engine::Ref<engine::Image> purpleBtnBg;

    /// Sets up the bonus tiles from "vipPP" (a video icon on each closed one).
    void genNew();
    /// Sets up the free tiles from "level"; at the last free level the unlock button is hidden.
    void genAll();
    /// Shows the "new" tab (the unlock button hidden).
    void loadNew();
    /// Shows the "all" tab (the unlock button shown).
    void loadAll();
    /// Replaces the scene by the main menu "Home" at once.
    void back();
    /// The unlock button: the click sound, then a reward video for "UnlockLevel".
    void unlock();
    /// Reward "UnlockLevel": opens free levels up to 10, 20 or the last one and rebuilds the free tiles.
    void refreshUIAfterAdVideo();
    /// Reward "UnlockVip": opens the bonus level named by the pending parameter and hides the
    /// video icon of its tile.
    void refreshVipAfterAdVideo();

    const engine::MethodTable& methods() const override;

protected:
    void start() override;
};

} // namespace game
