#include "game/scenes/StartupScene.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/PopupOpener.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "game/theme/GameTheme.h"
#include "game/scenes/ShellDialogs.h"
#include "game/scenes/TitleArt.h"
#include "game/shell/Splash.h"

namespace game {

namespace {

using engine::GameObject;
using engine::UiNode;
using engine::UiTone;
namespace ui = engine::ui;

UiNode screen() {
    return ui::object("Startup").stretch().children({
        TitleArt::background("bg").children({
            TitleArt::title(150),
            TitleArt::pictureCard("art", "Vip10", {0.5f, 0.5f}, {0, -40}, 440),
            ui::label("tagline").key("splash.tagline").fontSize(30).textTone(UiTone::MutedText).wrap(false)
                .at({0.5f, 0}, {0, 236}, {640, 50}),
            ShellDialogs::yinSi(),
            ShellDialogs::messagesPortrait(),
        }),
        // The loading bar, shown once the main menu starts loading.
        ui::object("progressBar").at({0.5f, 0}, {0, 120}, {560, 110}).inactive().children({
            ui::label("progressBarText").text("0%").fontSize(34).bold().textTone(UiTone::Secondary).wrap(false)
                .at({0.5f, 1}, {0, -24}, {300, 48}),
            ui::progressBar("track").tone(UiTone::Primary).value(0).at({0.5f, 0}, {0, 16}, {520, 34}),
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
    engine::UiBuild built = engine::UiBuilder(kStartupScene, GameTheme::get()).build(&canvas->transform(), screen());
    engine::Transform& root = built.root->transform();
    if (engine::Transform* bar = root.find("progressBar")) {
        splash->progressBar = bar->gameObject();
        if (engine::Transform* t = bar->find("progressBarText")) splash->progressBarText = t->gameObject()->getComponent<engine::Text>();
        if (engine::Transform* b = bar->find("track/Bar")) splash->loading_ani = b->gameObject()->getComponent<engine::Animator>();
    }
    // Splash sets the template again when it opens the consent dialog.
    if (engine::Transform* t = root.find("bg/Dialog_YinSi")) opener->setPopupTemplate(t->gameObject());
}

} // namespace game
