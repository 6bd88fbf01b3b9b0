/*
 * Lays out a page whose three buttons open dialogs, with the templates of those dialogs in the
 * same tree. The whole page is first described as one UiNode tree; UiBuilder then makes the
 * objects from it under a fresh canvas. A press finds its way to the page's controller by the
 * method name "click", so only that string ties the buttons to the sound.
 */
#include "game/scenes/DialogsScene.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "game/audio/AudioManager.h"
#include "game/dialogs/DialogTemplates.h"
#include "game/dialogs/Dialog_Feedback.h"
#include "game/dialogs/Dialog_Setting.h"
#include "game/dialogs/Dialog_Share.h"
#include "game/scenes/GameTheme.h"

namespace game {

namespace {

using engine::UiNode;
using engine::UiTone;
namespace ui = engine::ui;

/// The page's buttons play the press sound before their dialog opens.
class DialogsPage final : public engine::Behaviour {
    GM_COMPONENT(DialogsPage)
public:
    void click() {
        // With no AudioManager alive the press is just silent.
        if (AudioManager* audio = AudioManager::instance.get()) audio->Play("click2");
    }
    // The key here must stay the same as the name given to onClick in opener. The table is static,
    // so it is built once and shared.
    const engine::MethodTable& methods() const override {
        static const engine::MethodTable table{engine::method("click", &DialogsPage::click)};
        return table;
    }
};

UiNode opener(const char* name, const char* key, UiTone tone, const char* dialog) {
    return ui::button(name).key(key).tone(tone).fontSize(36).radius(46).size(480, 108).preferred(480, 108).onClick("click").opens(dialog);
}

} // namespace

void DialogsScene::build() {
    engine::GameObject* canvas = engine::UiFactory::canvas();
    // The header's gradient multiplies its violet tone: 0.486 x 2.06, 0.361 x 1.16 and 1 x 0.545
    // give about 1, 0.42 and 0.545, the theme's pink. The column is as high as three buttons of
    // 108 and two gaps of 36, 396 in all, so a fourth button needs a new height.
    UiNode page = ui::object("DialogsPage").stretch().controller<DialogsPage>().children({
        ui::image("Background").tone(UiTone::Background).gradient({1, 1, 1, 1}, {0.97f, 0.93f, 1.0f, 1}).passThrough().stretch(),
        ui::image("Header").tone(UiTone::Secondary).gradient({1, 1, 1, 1}, {2.06f, 1.16f, 0.545f, 1}).passThrough()
            .place(engine::UiPlace::topBand(220)).children({
                ui::label("Title").key("dialogs.title").fontSize(52).bold().textTone(UiTone::OnColor).wrap(false)
                    .at({0.5f, 0.5f}, {0, 0}, {640, 80}),
            }),
        ui::image("Art").sprite("Image/animal_sound_pig").passThrough().at({0.5f, 1}, {0, -290}, {160, 160}),
        ui::column("Buttons", 36).at({0.5f, 0.5f}, {0, -120}, {480, 3 * 108 + 2 * 36}).children({
            opener("settingBtn", "home.settings", UiTone::Primary, Dialog_Setting::kTemplateName),
            opener("feedbackBtn", "home.feedback", UiTone::Secondary, Dialog_Feedback::kTemplateName),
            opener("shareBtn", "hud.share", UiTone::Accent, Dialog_Share::kTemplateName),
        }),
        DialogTemplates::setting(),
        DialogTemplates::feedback(),
        DialogTemplates::share(),
    });
    engine::UiBuilder("Dialogs", GameTheme::get()).build(&canvas->transform(), page);
}

} // namespace game
