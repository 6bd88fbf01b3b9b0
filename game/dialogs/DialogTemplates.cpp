#include "game/dialogs/DialogTemplates.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuilder.h"
#include "game/dialogs/Dialog_Feedback.h"
#include "game/dialogs/Dialog_Setting.h"
#include "game/dialogs/Dialog_Share.h"
#include "game/lookup/SceneSearch.h"

namespace game {

namespace {

using engine::HorizontalAlign;
using engine::UiNode;
using engine::UiTone;
using engine::VerticalAlign;
namespace ui = engine::ui;

constexpr float kInset = 48;

/// The languages the game has texts for, each named in its own language.
std::vector<std::string> languageNames() {
    std::vector<std::string> names;
    for (const auto& lang : engine::Localization::languages()) names.push_back(lang.name);
    return names;
}

UiNode title(const char* key) {
    return ui::label("Title").key(key).fontSize(46).bold().wrap(false).at({0.5f, 1}, {0, -40}, {460, 70});
}

/// A short pink bar under the title.
UiNode underline() { return ui::image("Underline").tone(UiTone::Primary).radius(4).passThrough().at({0.5f, 1}, {0, -114}, {72, 8}); }

/// The round "×" in the top right corner.
UiNode cross(const char* name) {
    return ui::button(name).text("\u00D7").tone(UiTone::PanelAlt).textTone(UiTone::MutedText).fontSize(48).radius(36)
        .at({1, 1}, {-22, -22}, {72, 72});
}

/// A row's caption, left of its control; a long word in some language shrinks to keep clear of it.
UiNode rowLabel(const char* name, const char* key, float y) {
    return ui::label(name).key(key).fontSize(32).align(HorizontalAlign::Left).wrap(false).topLeft(kInset, y, 200, 64)
        .with([](engine::GameObject& o) { o.getComponent<engine::Text>()->setBestFit(true, 22); });
}

UiNode volumeSlider(const char* name, float y) { return ui::slider(name).range(0, 1).value(0.5f).topLeft(262, y + 4, 310, 56); }

} // namespace

UiNode DialogTemplates::setting() {
    return ui::panel(Dialog_Setting::kTemplateName).size(620, 1080).asTemplate().controller<Dialog_Setting>().children({
        title("settings.title"),
        underline(),
        rowLabel("GlobalLabel", "settings.volume", 160),
        volumeSlider("globalVolume_slider", 160),
        rowLabel("MusicLabel", "settings.music", 262),
        volumeSlider("bgVolume_slider", 262),
        rowLabel("EffectLabel", "settings.effects", 364),
        volumeSlider("effectVolume_slider", 364),
        rowLabel("LanguageLabel", "settings.language", 466),
        // The languages are read when the dialog is built, so that making the tree reads nothing.
        ui::dropdown("languageType_dropdown").topLeft(322, 462, 250, 76).with([](engine::GameObject& o) {
            if (auto* d = o.getComponent<engine::Dropdown>()) d->setOptions(languageNames());
        }),
        ui::label("PenLabel").key("settings.penUnderPointer").fontSize(32).align(HorizontalAlign::Left).wrap(false)
            .topLeft(kInset, 568, 400, 64),
        ui::toggle("penTg").topLeft(472, 574, 96, 52),
        ui::label("BackgroundLabel").key("settings.pauseInBackground").fontSize(32).align(HorizontalAlign::Left)
            .wrap(false).topLeft(kInset, 668, 420, 64),
        ui::toggle("pauseInBackground_toggle").topLeft(472, 674, 96, 52),
        ui::image("ResetBox").tone(UiTone::PanelAlt).radius(24).passThrough().topLeft(32, 774, 556, 138).children({
            ui::label("ResetLabel").key("settings.reset").fontSize(32).bold().textTone(UiTone::Primary)
                .align(HorizontalAlign::Left).wrap(false).topLeft(24, 16, 400, 48),
            ui::label("ResetHint").key("settings.resetHint").fontSize(24).textTone(UiTone::MutedText)
                .align(HorizontalAlign::Left, VerticalAlign::Top).topLeft(24, 66, 400, 64),
            ui::toggle("formatTg").topLeft(440, 43, 96, 52),
        }),
        ui::button("saveBtn").key("settings.save").tone(UiTone::Primary).at({0.5f, 0}, {-136, 44}, {244, 92}),
        ui::button("closeBtn").key("common.close").tone(UiTone::Secondary).at({0.5f, 0}, {136, 44}, {244, 92}),
    }).with([](engine::GameObject& o) {
        auto* d = o.getComponent<Dialog_Setting>();
        d->globalVolume_slider = SceneSearch::AtPath<engine::Slider>(o, "globalVolume_slider");
        d->bgVolume_slider = SceneSearch::AtPath<engine::Slider>(o, "bgVolume_slider");
        d->effectVolume_slider = SceneSearch::AtPath<engine::Slider>(o, "effectVolume_slider");
        d->languageType_dropdown = SceneSearch::AtPath<engine::Dropdown>(o, "languageType_dropdown");
        d->saveBtn = SceneSearch::AtPath<engine::Button>(o, "saveBtn");
        d->closeBtn = SceneSearch::AtPath<engine::Button>(o, "closeBtn");
        d->formatTg = SceneSearch::AtPath<engine::Toggle>(o, "ResetBox/formatTg");
        d->penTg = SceneSearch::AtPath<engine::Toggle>(o, "penTg");
        d->pauseInBackground_toggle = SceneSearch::AtPath<engine::Toggle>(o, "pauseInBackground_toggle");
    });
}

UiNode DialogTemplates::feedback() {
    return ui::panel(Dialog_Feedback::kTemplateName).size(620, 900).asTemplate().controller<Dialog_Feedback>().children({
        title("feedback.title"),
        underline(),
        cross("close"),
        ui::inputField("content").key("feedback.message").characterLimit(300).topLeft(kInset - 8, 150, 540, 250)
            .with([](engine::GameObject& o) {
                auto* f = o.getComponent<engine::InputField>();
                f->setLineType(engine::InputField::LineType::MultiLine);
                for (const char* path : {"Text Area/Text", "Text Area/Placeholder"})
                    if (auto* t = SceneSearch::AtPath<engine::Text>(o, path)) {
                        t->setAlignment(HorizontalAlign::Left, VerticalAlign::Top);
                        t->setWrap(true);
                    }
            }),
        ui::inputField("phone").key("feedback.phone").characterLimit(32).topLeft(kInset - 8, 424, 540, 88),
        ui::label("tip").text("").fontSize(28).textTone(UiTone::Primary).lineSpacing(1.1f).topLeft(kInset - 8, 530, 540, 96),
        ui::button("reset").key("feedback.reset").tone(UiTone::Secondary).at({0.5f, 0}, {-136, 44}, {244, 92}),
        ui::button("submit").key("feedback.send").tone(UiTone::Primary).at({0.5f, 0}, {136, 44}, {244, 92}),
        ui::button("mail").key("feedback.mail").fontSize(30).tone(UiTone::Accent).topLeft(kInset + 20, 632, 484, 84),
    }).with([](engine::GameObject& o) {
        auto* d = o.getComponent<Dialog_Feedback>();
        d->content = SceneSearch::AtPath<engine::InputField>(o, "content");
        d->phone = SceneSearch::AtPath<engine::InputField>(o, "phone");
        d->submit = SceneSearch::AtPath<engine::Button>(o, "submit");
        d->reset = SceneSearch::AtPath<engine::Button>(o, "reset");
        d->close = SceneSearch::AtPath<engine::Button>(o, "close");
        d->mail = SceneSearch::AtPath<engine::Button>(o, "mail");
        d->tip = SceneSearch::AtPath<engine::Text>(o, "tip");
        d->title_text = SceneSearch::AtPath<engine::Text>(o, "Title");
        d->submit_text = SceneSearch::AtPath<engine::Text>(o, "submit/Text");
        d->reset_text = SceneSearch::AtPath<engine::Text>(o, "reset/Text");
        d->content_holder_text = SceneSearch::AtPath<engine::Text>(o, "content/Text Area/Placeholder");
        d->phone_holeder_text = SceneSearch::AtPath<engine::Text>(o, "phone/Text Area/Placeholder");
    });
}

UiNode DialogTemplates::share() {
    auto picture = [](const char* set, float x, float y, float size) {
        return ui::image(std::string("Art_") + set).sprite(std::string("Image/animal_sound_") + set).passThrough()
            .at({0.5f, 1}, {x, y}, {size, size});
    };
    return ui::panel(Dialog_Share::kTemplateName).size(580, 620).asTemplate().controller<Dialog_Share>().children({
        cross("closeBtn"),
        picture("cat", -120, -70, 116),
        picture("dog", 120, -70, 116),
        picture("candy", 0, -48, 150),
        ui::label("Title").key("share.title").fontSize(44).bold().wrap(false).at({0.5f, 1}, {0, -226}, {500, 64}),
        ui::label("Body").key("share.body").fontSize(28).textTone(UiTone::MutedText).lineSpacing(1.15f)
            .at({0.5f, 1}, {0, -300}, {470, 120}),
        ui::button("saveBtn").key("share.done").tone(UiTone::Primary).at({0.5f, 0}, {0, 48}, {320, 92}),
    }).with([](engine::GameObject& o) {
        auto* d = o.getComponent<Dialog_Share>();
        d->saveBtn = SceneSearch::AtPath<engine::Button>(o, "saveBtn");
        d->closeBtn = SceneSearch::AtPath<engine::Button>(o, "closeBtn");
    });
}

} // namespace game
