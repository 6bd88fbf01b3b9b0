/*
 * Keeps one message panel on a canvas that outlives scenes. show() finds or makes that canvas by
 * name, replaces the panel and restarts the countdown, which update() runs down until the panel is
 * removed. Callers hold no pointer, since the static methods look the overlay up again on each
 * call.
 */
#include "game/shell/Notice.h"

#include "engine/ui/UiBuilder.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace game {

namespace {

Notice* overlay() {
    // An existing object of this name without a Notice gives null, and show() then does nothing.
    if (engine::GameObject* root = engine::find(Notice::kOverlayName)) return root->getComponent<Notice>();
    engine::GameObject* root = engine::UiFactory::canvas(Notice::kOverlayName);
    root->getComponent<engine::Canvas>()->setSortingOrder(Notice::kOverlayOrder);
    engine::dontDestroyOnLoad(root);
    return root->addComponent<Notice>();
}

} // namespace

void Notice::show(const std::string& text) {
    Notice* self = overlay();
    if (!self) return;
    // note_ is overwritten below, so the old panel must go first or nothing could remove it later.
    if (self->note_) engine::destroy(self->note_.get());
    namespace ui = engine::ui;
    // Below the top bar, clear of the board's buttons and palette.
    const engine::UiNode note =
        ui::image("note")
            .color({0.16f, 0.13f, 0.19f, 0.92f})
            .radius(30)
            .passThrough()
            .at({0.5f, 1.0f}, {0, -260}, {640, 100})
            .children({
                ui::label(kMessage).text(text).fontSize(28).textColor({1, 1, 1, 1}).wrap(true).stretch({20, 8, 20, 8}),
            });
    self->note_ = engine::UiBuilder("Notice", engine::UiFactory::theme()).build(&self->transform(), note).root;
    // A replacement gets its full time: shown 3 s into another message, it still stays 4 s.
    self->left_ = kSeconds;
}

void Notice::afterOpening(engine::AppFacilities::OpenResult result) {
    using R = engine::AppFacilities::OpenResult;
    if (result == R::Refused) show(engine::Localization::text("url.refused"));
    else if (result == R::NotStarted) show(engine::Localization::text("url.nobrowser"));
}

std::string Notice::shown() {
    engine::GameObject* root = engine::find(kOverlayName);
    Notice* self = root ? root->getComponent<Notice>() : nullptr;
    if (!self || !self->note_) return {};
    engine::Transform* label = self->note_->transform().find(kMessage);
    auto* text = label ? label->gameObject()->getComponent<engine::Text>() : nullptr;
    return text ? text->text() : std::string();
}

void Notice::update() {
    // Time is taken off only while a panel is up, because the test of note_ comes first.
    if (note_ && (left_ -= engine::Time::deltaTime()) <= 0) {
        engine::destroy(note_.get());
        // Clearing the reference stops the countdown and makes shown() return empty.
        note_ = nullptr;
    }
}

} // namespace game
