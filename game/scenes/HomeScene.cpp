/*
 * Builds the main menu's object tree and wires it to its controller. The build first has each
 * title picture made in a slice of its own, then creates the camera with the Home controller, and
 * last turns one declarative tree of UiNode values into objects under a canvas. Nodes name the
 * Home fields they fill through member pointers, so the controller has to exist before the tree is
 * built. Dialog templates are part of the same tree, and openers refer to them by name, so a
 * renamed template must be changed wherever it is opened.
 */
#include "game/scenes/HomeScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/AppFacilities.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/PopupOpener.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "game/dialogs/DialogTemplates.h"
#include "game/dialogs/Dialog_Feedback.h"
#include "game/dialogs/Dialog_Setting.h"
#include "game/dialogs/Dialog_Share.h"
#include "game/theme/GameTheme.h"
#include "game/scenes/TitleArt.h"
#include "game/shell/Home.h"

namespace game {

namespace {

using engine::GameObject;
using engine::UiNode;
using engine::UiTone;
namespace ui = engine::ui;

/// A navigation bar button: a round badge with a glyph over its caption.
UiNode navButton(const char* name, engine::Ref<engine::Button> Home::*field, const char* glyph, const char* key,
                 glm::vec4 tint) {
    // The button's own colour has zero alpha and its text is empty, so what shows is the badge and
    // the caption. The badge lets input through, so a tap on it still reaches the button. The
    // glyph is literal text, while the caption is given by key. The node is returned by value,
    // which lets the caller chain an opener onto it; the quit button is the one made without.
    return ui::button(name)
        .bind(field)
        .text("")
        .color({1, 1, 1, 0})
        .preferred(128, 128)
        .children({
            ui::image("badge")
                .color(tint)
                .radius(34)
                .passThrough()
                .at({0.5f, 1}, {0, -6}, {68, 68})
                .children({
                    ui::label("glyph").text(glyph).fontSize(34).bold().textTone(UiTone::OnColor).wrap(false).stretch(),
                }),
            ui::label("caption")
                .key(key)
                .fontSize(22)
                .bold()
                .textTone(UiTone::Text)
                .wrap(false)
                .at({0.5f, 0}, {0, 10}, {132, 34}),
        });
}

// Describes the tree without creating any objects; the builder does that later. Order among the
// children matters: the side pictures come before the middle one so that it covers their inner
// edges, and the dialogs come last, above the rest of the screen. The nav panel starts inactive
// and is bound to Home::nav, which gives the controller a handle on it.
UiNode screen() {
    const engine::UiTheme& t = GameTheme::get();
    const std::string version = "v" + engine::AppFacilities::versionText();
    return ui::object("HomeScreen")
        .stretch()
        .children({
            TitleArt::background("bg"),
            TitleArt::title(96),
            // Two pictures behind the main one, peeking out at the sides.
            TitleArt::pictureCard("artLeft", "level28", {0.5f, 0.5f}, {-190, 160}, 230),
            TitleArt::pictureCard("artRight", "Vip9", {0.5f, 0.5f}, {190, 120}, 230),
            TitleArt::pictureCard("art", "Vip10", {0.5f, 0.5f}, {0, 112}, 316),
            ui::button("playBtn")
                .bind(&Home::playBtn)
                .key("home.play")
                .fontSize(56)
                .tone(UiTone::Primary)
                .radius(60)
                .shadow({0.8f, 0.2f, 0.4f, 0.45f}, {0, -8}, 16)
                .at({0.5f, 0}, {0, 380}, {460, 128}),
            ui::button("settingBtn")
                .bind(&Home::settingBtn)
                .key("home.settingsButton")
                .fontSize(36)
                .tone(UiTone::Secondary)
                .radius(44)
                .at({0.5f, 0}, {0, 272}, {340, 88})
                .opener(Dialog_Setting::kTemplateName),
            ui::panel("nav")
                .bind(&Home::nav)
                .at({0.5f, 0}, {0, 46}, {680, 164})
                .inactive()
                .layout({.type = engine::UiLayout::Type::Row,
                         .padding = {10, 10, 18, 18},
                         .spacing = 4,
                         .controlWidth = true,
                         .controlHeight = true,
                         .expandWidth = true})
                .children({
                    navButton("infoBtn", &Home::infoBtn, "i", "home.nav.about", t.secondary)
                        .opener("Dialog_Messages_Portrait"),
                    navButton("yinsiBtn", &Home::yinsiBtn, "\u2605", "home.nav.privacy", t.primary)
                        .opener("Dialog_Messages_Portrait"),
                    navButton("xieyiBtn", &Home::xieyiBtn, "\u2261", "home.nav.agreement", t.accent)
                        .opener("Dialog_Messages_Portrait"),
                    navButton("feedbackBtn", &Home::feedbackBtn, "\u270E", "home.nav.feedback", t.success)
                        .opener(Dialog_Feedback::kTemplateName),
                    navButton("quitBtn", &Home::quitBtn, "\u23FB", "home.nav.quit", t.mutedText),
                }),
            // Sharing the game with friends, in the top right corner.
            ui::button("shareBtn")
                .key("hud.share")
                .fontSize(28)
                .tone(UiTone::Accent)
                .radius(32)
                .at({1, 1}, {-24, -24}, {150, 64})
                .opens(Dialog_Share::kTemplateName),
            // The version line: a tap shows the about page on every channel.
            ui::button("versionBtn")
                .text(version)
                .fontSize(22)
                .color({1, 1, 1, 0})
                .textTone(UiTone::MutedText)
                .at({0.5f, 0}, {0, 6}, {240, 40})
                .opens("Dialog_Messages"),
            ui::object(Home::kUpdateOpener).at({0.5f, 0.5f}, {0, 0}, {1, 1}).opener("Dialog_Update"),
            ui::object("dialogs").stretch().children(homeDialogTemplates()),
        });
}

} // namespace

// Makes a fresh set of nodes on each call, so a caller may alter its copy freely. The quit
// template must stay in the list, because the scene build looks it up by path once the tree
// exists.
std::vector<UiNode> homeDialogTemplates() {
    return {
        DialogTemplates::messagesPortrait(),
        DialogTemplates::messages("gywm"),
        DialogTemplates::quit(),
        DialogTemplates::update(),
        DialogTemplates::setting(),
        DialogTemplates::feedback(),
        DialogTemplates::share(),
    };
}

engine::SceneBuild buildHomeScene() {
    // These names match the three picture cards in the screen tree. A card added there should be
    // listed here too, or its picture is not prepared in a slice of its own.
    const char* pictures[] = {"level28", "Vip9", "Vip10"};
    float done = 0;
    for (const char* p : pictures) {
        TitleArt::gemPicture(p);
        // Progress runs 0.25, 0.5, 0.75 over the three pictures, which leaves the last quarter for
        // the screen. A fourth picture would reach 1.0 before the screen is built, so the step
        // must shrink if the list grows.
        co_yield (done += 0.25f);
    }
    // No yield follows from here on, so the camera, controller and screen are made in one slice
    // and the build never pauses with a half-made menu.
    GameObject* camera = GameObject::create("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<engine::Camera>()->setBackgroundColor({0.93f, 0.86f, 0.98f, 1.0f});
    auto* home = camera->addComponent<Home>();

    GameObject* canvas = engine::UiFactory::canvas("Canvas");
    // The controller passed here is the object whose fields the bind calls in the tree refer to.
    engine::UiBuild built =
        engine::UiBuilder(kHomeScene, GameTheme::get()).controller(home).build(&canvas->transform(), screen());
    // Has to follow the build, since the lookup needs the finished tree. The path starts at the
    // "dialogs" object, so renaming that node or the quit template breaks it.
    camera->addComponent<engine::PopupOpener>(built.get("dialogs/Dialog_Quit"));
    co_return;
}

} // namespace game
