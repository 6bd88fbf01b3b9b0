#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <filesystem>
#include <memory>

namespace game {

class Picture;

/// The level-complete dialog on the win panel ("win"): a reward video for 3 charges, or a
/// close that sets the finished picture sparkling and asks for an interstitial. It works as
/// soon as its object is shown; the popup on the same object closes it.
class Dialog_Win final : public engine::Behaviour {
    GM_COMPONENT(Dialog_Win)
public:
    engine::Ref<engine::Button> videoAdBtn;
    engine::Ref<engine::Button> cancelVideoAdBtn;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> savePictureBtn;
    engine::Ref<engine::Button> replayBtn;
    /// Where the last kept picture went (or why it could not be kept).
    engine::Ref<engine::Text> savedLabel;
    /// The smallest size that line shrinks to; a way to the file too long for it is shortened.
    static constexpr float kSavedLineMinSize = 20.0f;
    /// The finished picture, set by the board scene.
    std::shared_ptr<const Picture> picture;

    /// Asks for a reward video worth 3 charges; the dialog stays open.
    void videoAdClick();
    /// Closes the dialog, plays "close", replays the sparkle wave and asks for an interstitial.
    void closeClick();
    /// Keeps the finished picture as a new PNG in the pictures folder and shows where it went.
    void savePictureClick();
    /// Keeps the finished picture in `folder`; when that fails, says why (StorageNotice) and
    /// offers the game's data folder.
    void savePictureIn(const std::filesystem::path& folder);
    /// Re-paints the picture gem by gem in placement order (PictureReplay); pressed again
    /// while it runs, shows the whole picture at once.
    void replayClick();
    /// The file the last save wrote (empty before, or when it failed).
    const std::filesystem::path& savedPath() const { return savedPath_; }

    const engine::MethodTable& methods() const override;

protected:
    void onEnable() override;

private:
    bool registered_ = false;
    std::filesystem::path savedPath_;
};

} // namespace game
