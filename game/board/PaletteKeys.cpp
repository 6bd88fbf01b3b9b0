/*
 * Turns a key press into a click on a palette button, so the keyboard takes the same path as the
 * pointer.
 */
#include "game/board/PaletteKeys.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/board/raycastingtoboard.h"

namespace game {

void PaletteKeys::update() {
    static constexpr int kKeys[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '[', ']'};
    int key = 0;
    // If several keys go down in one frame, the last in the list wins.
    for (const int k : kKeys)
        if (engine::Input::keyDown(k)) key = k;
    if (key == 0) return;
    engine::GameObject* container = engine::find("container");
    engine::GameObject* tip = engine::find("pen tip");
    auto* ray = tip ? tip->getComponent<raycastingtoboard>() : nullptr;
    if (!container || !ray) return;
    engine::Transform& palette = container->transform();
    auto button = [&](int n) -> engine::Button* {
        engine::Transform* t = n >= 1 && n <= palette.childCount() ? palette.child(n - 1) : nullptr;
        return t ? t->gameObject()->getComponent<engine::Button>() : nullptr;
    };
    // A missing button counts as not open.
    auto open = [&](int n) {
        engine::Button* b = button(n);
        return b && b->isInteractable();
    };
    const int n = pick(key, ray->presentdiamond, palette.childCount(), open);
    // pick returns a number only after open accepted it, so button(n) isn't null here.
    if (n > 0) button(n)->click();
}

} // namespace game
