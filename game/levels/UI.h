#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace game {

/// The in-game HUD on "Canvas" of every board scene: the charge counter with its hint
/// bubble, auto-fill and the reward video that pays for it, the rewards for sharing and the
/// content feed, the next level and the way back to the level select.
class UI final : public engine::Behaviour {
    GM_COMPONENT(UI)
public:
    engine::Ref<engine::Button> backBtn;
    engine::Ref<engine::Button> followBtn;
    engine::Ref<engine::Button> shortcutBtn;
    engine::Ref<engine::Button> shareBtn;
    engine::Ref<engine::Button> inviteBtn;
    engine::Ref<engine::Button> autoBtn;
    /// A reward video worth 3 charges, once per visit.
    engine::Ref<engine::Button> videoAdBtn;
    /// The content feed; its first child carries the icon.
    engine::Ref<engine::Button> kanBtn;
    /// Hides itself when pressed.
    engine::Ref<engine::Button> levelCompletedBtn;
    /// Where granted coins start flying from.
    engine::Ref<engine::RectTransform> coinStartPos;
    /// The video icon on the auto-fill button (no charge left, ads on).
    engine::Ref<engine::GameObject> icon_advideo2;
    /// The progress display of the next-level load.
    engine::Ref<engine::GameObject> loading;
    /// Controls of the short-video channel only.
    engine::Ref<engine::GameObject> douyin;
    /// The locked-next-bonus tip (an image; its descendant "tip_text" a second one).
    engine::Ref<engine::GameObject> tip;
    /// The video button's label while its reward can be claimed, and after.
    engine::Ref<engine::GameObject> text_hdjl;
    engine::Ref<engine::GameObject> text_yff;
    /// The bar and the percentage inside `loading`.
    engine::Ref<engine::Animator> loading_ani;
    engine::Ref<engine::Text> progress_Text;
    /// The pen tip (carries raycastingtoboard).
    engine::Ref<engine::GameObject> penTip;
    /// The content-feed icon after its first press.
    engine::SpritePtr kanBtn_down;

    /// Click handlers (registered at scene start). `auto` is a C++ keyword: auto_ is the
    /// handler the by-name table calls "auto".
    void back();
    void auto_();
    void videoAd();
    void share();
    void follow();
    void shortcut();
    void invite();
    void kan();
    void closeLevelCompleted();

    /// The next-level action (bound to a control of the scene). On a picture of the player's
    /// own it loads the next own picture, or goes back to the level select after the last.
    void nextlevel();
    /// Where the next-level action leads from this board.
    struct Next {
        enum class Kind { Load, Tip, Back };
        Kind kind = Kind::Back;
        std::string scene; ///< For Load: the board it loads.
        bool open = true; ///< For Load: whether that board is open (free levels up to "level").
    };
    Next next() const;
    /// Places the next-level controls: the HUD's only while the next board is open, the
    /// level-complete card's wherever the action does not load a locked level.
    void refreshNextButtons();
    /// Refreshes the hint bubble and, with `refreshCountText`, the counter.
    void initAd2Bubble(bool refreshCountText);
    /// Reward receiver for "AutoFill": grants the pending parameter's charges.
    void refreshUIAfterAdVideo();
    /// After a successful video share: 2 charges, the share button goes.
    void refreshUIAfterShare();
    /// Completion callbacks of the follow and shortcut actions.
    void OnFollowAwemeCallback();
    void OnFollowAwemeError(int errCode, const std::string& errMsg);
    void OnCreateShortcut(bool bSuccess);
    /// The tip that the next bonus level is locked; two seconds later, back().
    void showTip();
    /// Sets the pending reward event on the bridge and asks the ad facade for a reward video
    /// (a reward granted at once arrives before this returns).
    static void askRewardVideo(const std::string& eventName, const std::string& param);
    /// The HUD's scene loading task (not started).
    engine::Task loadSceneAsync(std::string sceneName);

    /// The scene names the HUD loads.
    static constexpr const char* kLevelSelect = "Level";
    /// The next-level controls under "Canvas": the HUD's and the level-complete card's.
    static constexpr const char* kNextButton = "nextBtn";
    static constexpr const char* kCardNextButton = "win/nextBtn";
    /// Bonus-flag count the next-level action assumes when none are stored.
    static constexpr int kNextLevelFlagDefault = 11;

    const engine::MethodTable& methods() const override;

protected:
    void start() override;

private:
    void grant(int amount);
    void startLoad(const std::string& sceneName);
};

} // namespace game
