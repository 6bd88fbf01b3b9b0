#pragma once

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

/// The click-sound picker of a board scene's HUD: the object "animalSound" with its
/// `AnimalSound`, a round picture button in the top right corner under the HUD's own
/// buttons, and the panel of the eight set icons that opens below it.
class AnimalSoundPanel {
public:
    /// Builds the picker on `canvas` (the board scene's "Canvas"); returns "animalSound".
    static engine::GameObject* build(engine::Transform* canvas);
};

} // namespace game
