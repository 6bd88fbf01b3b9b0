#pragma once

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

/// The palette of a board scene: a strip along the bottom of the screen that scrolls
/// sideways, holding one button per colour number (made by the board from the template).
class BoardPalette {
public:
    /// "Scrollbar" with its "container" (a row of buttons) on the canvas.
    static void build(engine::GameObject& canvas);
    /// The button template, under `parent`: the number (child 0), the progress slider
    /// (child 1), the "Sparkle" badge of the current number, the "Left pill" with the tiles
    /// left, and `buttontochange` wired to the click.
    static engine::GameObject* buttonTemplate(engine::Transform* parent);
};

} // namespace game
