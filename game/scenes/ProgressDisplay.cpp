#include "game/scenes/ProgressDisplay.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"

namespace game {

using engine::UiFactory;

engine::GameObject* ProgressDisplay::make(engine::Transform* canvas, const char* name) {
    const engine::UiTheme& theme = engine::UiTheme::standard();
    // The veil takes every press, so nothing below can be pressed while a board loads.
    engine::Image* veil = UiFactory::image(canvas, name, {0.16f, 0.09f, 0.25f, 0.62f});
    UiFactory::rect(veil)->stretch();
    engine::GameObject* root = veil->gameObject();

    engine::Image* card = UiFactory::panel(&root->transform(), "card");
    UiFactory::rect(card)->place({0.5f, 0.5f}, {0, 0}, {560, 300});

    engine::Text* title = UiFactory::label(&card->transform(), "title", "", 40, theme.text);
    title->setBold(true);
    title->gameObject()->addComponent<engine::LocalizedText>("common.loading");
    UiFactory::rect(title)->place({0.5f, 1}, {0, -70}, {500, 60});

    engine::Animator* bar = UiFactory::progressBar(&card->transform(), "track", theme.secondary);
    UiFactory::rect(bar)->stretch();
    UiFactory::rect(bar->transform().parent()->gameObject())->place({0.5f, 0.5f}, {0, -10}, {460, 36});

    engine::Text* percent = UiFactory::label(&card->transform(), "progress_text", "0%", 36, theme.secondary);
    percent->setBold(true);
    UiFactory::rect(percent)->place({0.5f, 0}, {0, 64}, {300, 56});

    root->setActive(false);
    return root;
}

} // namespace game
