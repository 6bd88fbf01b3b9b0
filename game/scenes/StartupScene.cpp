/*
 * Sets up the first scene: a camera object that also carries the Splash controller and the popup
 * opener, then a canvas with the title art and a hidden loading bar. Splash has to exist before
 * the tree is built, because the builder writes the bound widgets into its fields. The dialog
 * templates hang under "bg", and the opener is given the consent one by that path.
 */
#include "game/scenes/StartupScene.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/PopupOpener.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "game/theme/GameTheme.h"
#include "game/dialogs/DialogTemplates.h"
#include "game/scenes/TitleArt.h"
#include "game/shell/Splash.h"

namespace game {

// Makes new trees on each call, so the scene table can read their names while the scene uses up
// its own set.
std::vector<engine::UiNode> startupDialogTemplates() {
    return {DialogTemplates::yinSi(), DialogTemplates::messagesPortrait()};
}

namespace {

using engine::GameObject;
using engine::UiNode;
using engine::UiTone;
namespace ui = engine::ui;

// Takes the node by value and moves the templates into it, which is fine since nobody else holds
// these trees.
UiNode withDialogs(UiNode node) {
    for (UiNode& d : startupDialogTemplates()) node.add(std::move(d));
    return node;
}

// Each bind names a field of Splash, so this tree only fits a build whose controller is a Splash.
UiNode screen() {
    return ui::object("Startup").stretch().children({
        withDialogs(TitleArt::background("bg").children({
            TitleArt::title(150),
            TitleArt::pictureCard("art", "Vip10", {0.5f, 0.5f}, {0, -40}, 440),
            ui::label("tagline")
                .key("splash.tagline")
                .fontSize(30)
                .textTone(UiTone::MutedText)
                .wrap(false)
                .at({0.5f, 0}, {0, 236}, {640, 50}),
        })),
        // The loading bar, shown once the main menu starts loading.
        ui::object("progressBar")
            .bind(&Splash::progressBar)
            .at({0.5f, 0}, {0, 120}, {560, 110})
            .inactive()
            .children({
                ui::label("progressBarText")
                    .text("0%")
                    .fontSize(34)
                    .bold()
                    .textTone(UiTone::Secondary)
                    .wrap(false)
                    .at({0.5f, 1}, {0, -24}, {300, 48})
                    .bind(&Splash::progressBarText),
                ui::progressBar("track")
                    .tone(UiTone::Primary)
                    .value(0)
                    .at({0.5f, 0}, {0, 16}, {520, 34})
                    .bind(&Splash::loading_ani),
            }),
    });
}

} // namespace

void buildStartupScene() {
    GameObject* camera = GameObject::create("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<engine::Camera>()->setBackgroundColor({0.93f, 0.86f, 0.98f, 1.0f});
    auto* splash = camera->addComponent<Splash>();
    auto* opener = camera->addComponent<engine::PopupOpener>();

    GameObject* canvas = engine::UiFactory::canvas("Canvas");
    // Paths in the result start below the root object, which is why the lookup says
    // "bg/Dialog_YinSi" without "Startup".
    engine::UiBuild built =
        engine::UiBuilder(kStartupScene, GameTheme::get()).controller(splash).build(&canvas->transform(), screen());
    // Splash sets the template again when it opens the consent dialog.
    opener->setPopupTemplate(built.get("bg/Dialog_YinSi"));
}

} // namespace game
