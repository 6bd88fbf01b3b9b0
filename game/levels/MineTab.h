#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiNode.h"

namespace game {

/// The level select's "mine" tab: the player's own pictures (MyPictures), one tile each with
/// the picture as painted so far; a press opens its board. Sits beside the level select's
/// own two tabs: pressing it shows its list and hides theirs, pressing theirs hides it.
class MineTab : public engine::Behaviour {
    GM_COMPONENT(MineTab)
public:
    static constexpr const char* kButton = "mineBtn";
    static constexpr const char* kList = "mineScrollView";
    /// "Add a photo" under the list, and the note shown across the tab while it is empty.
    static constexpr const char* kAddPhoto = "addPhotoBtn";
    static constexpr const char* kEmptyNote = "mineEmpty";

    /// The tiles of the player's pictures.
    static std::vector<engine::UiNode> tiles();

    engine::Ref<engine::Button> mineBtn;
    engine::Ref<engine::Button> newBtn;
    engine::Ref<engine::Button> allBtn;
    engine::Ref<engine::GameObject> mineScrollView;
    engine::Ref<engine::Button> addPhotoBtn;
    engine::Ref<engine::GameObject> emptyNote;
    engine::Ref<engine::GameObject> newScrollView;
    engine::Ref<engine::GameObject> allScrollView;
    engine::Ref<engine::GameObject> unlockBtn;
    engine::Ref<engine::Image> yellowBtnBg;
    engine::Ref<engine::Image> purpleBtnBg;

    /// Shows the player's pictures.
    void loadMine();
    /// "Add a photo": the file chooser, whose photo goes to the import card.
    void addPhoto();
    /// The other tabs were pressed: hides the list.
    void leaveMine();

protected:
    void start() override;
};

} // namespace game
