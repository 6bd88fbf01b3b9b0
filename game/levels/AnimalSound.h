#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace game {

/// The click-sound picker of the board's HUD, on the scene object "animalSound": a button
/// showing the chosen set's picture opens a panel of the eight sets; an open set is chosen
/// with one press, a locked one (its lock mark shown) offers a reward video that opens and
/// chooses it. The choice is stored under "curAnimalSound", the open flags under
/// "animalSoundPP".
class AnimalSound final : public engine::Behaviour {
    GM_COMPONENT(AnimalSound)
public:
    /// The object the reward routing addresses.
    static constexpr const char* kObjectName = "animalSound";
    /// Where the sets' pictures lie: this path followed by a set name.
    static constexpr const char* kPicturePath = "Image/animal_sound_";

    /// The picker button; its image shows the chosen set's picture.
    engine::Ref<engine::Button> animalSoundBtn;
    /// The panel of the set icons (hidden at start-up).
    engine::Ref<engine::GameObject> animalIcons;
    /// The container of the icons: its first eight children, in list order, each named as
    /// its set, with a button and its lock mark as first child.
    engine::Ref<engine::GameObject> animalIconContent;
    /// The eight set names, built at start-up.
    std::vector<std::string> animalNameList;
    /// Position in animalNameList of the set being bought with a reward video (-1: none).
    int cur_animal_index = -1;

    /// The eight set names in picker order ("candy" first).
    static const std::vector<std::string>& setNames();

    /// Opens the panel or closes it (playing "click2" either way).
    void animalSoundBtnClick();
    /// Shows each icon's lock mark from the stored flags and attaches its press.
    void initAnimalSoundIcons();
    /// Removes the presses this picker attached to the icons.
    void removeAnimalIconListener();
    /// Chooses a set: its sound, an interstitial request, the store, the picture, panel closed.
    void setAnimalSound(const std::string& curAnimalSound);
    /// Asks for a reward video that opens the set `curAnimalSound`.
    void videoAd(const std::string& curAnimalSound);
    /// The reward: opens the set asked for and chooses it. Stores nothing when no known set
    /// was asked for.
    void refreshUIAfterAdVideo();

    const engine::MethodTable& methods() const override;

protected:
    void start() override;

private:
    void showPicture(const std::string& name);
    static void play(const std::string& sound);

    /// Press handlers attached to the icons: the icon's button and the listener id.
    std::vector<std::pair<engine::Ref<engine::Button>, int>> iconListeners_;
};

} // namespace game
