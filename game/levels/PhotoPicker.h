#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/FileChooser.h"

namespace game {

/// "Add a photo": asks the player for a PNG or JPEG and hands it to the import card. The
/// desktop's own file dialog when it has one; otherwise a small browser of the game's own over
/// the home folder (folders to enter, "up", the photos to pick, hidden files left out).
/// Lives on the import card's overlay, beside the ImportCard.
class PhotoPicker : public engine::Behaviour {
    GM_COMPONENT(PhotoPicker)
public:
    /// The browser's name and the names in it: "up", "cancel", and one row per entry named
    /// after it ("folder:Pictures", "file:cat.png").
    static constexpr const char* kBrowserName = "photo browser";
    static constexpr const char* kUp = "up";
    static constexpr const char* kCancel = "cancel";
    static constexpr const char* kFolderLabel = "folder";

    /// Starts choosing in `folder` (the home folder when empty).
    void choose(const std::filesystem::path& folder = {});
    /// The in-game browser: shows `folder`, goes up one, picks a file, closes.
    void browse(const std::filesystem::path& folder);
    void up();
    void pick(const std::string& name);
    void close();

    bool browsing() const { return static_cast<bool>(browser_); }
    const std::filesystem::path& folder() const { return folder_; }

protected:
    void update() override;
    void onDestroy() override;

private:
    void hand(const std::string& path);

    /// The desktop dialog while it is up (made anew for each choice).
    std::shared_ptr<engine::FileChooser> desktop_;
    engine::Ref<engine::GameObject> browser_;
    std::filesystem::path folder_;
    std::filesystem::path home_;
    /// The scene the browser was opened over: it closes when the player leaves that scene.
    std::string openedIn_;
};

} // namespace game
