/*
 * Describes the consent, document, quit and update dialogs as widget trees. Each function returns
 * a panel marked as a template, with a controller and named children, and ends in a step that runs
 * on the built object and points the controller's fields at its widgets. That step finds widgets
 * by path, so the names in a tree and the paths below it have to change together. The two document
 * dialogs share one card and one binding function.
 */
#include "game/scenes/ShellDialogs.h"

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/theme/GameTheme.h"
#include "game/shell/AboutDocuments.h"
#include "game/shell/Dialog_Messages.h"
#include "game/shell/Dialog_Messages_Portrait.h"
#include "game/shell/Dialog_Quit.h"
#include "game/shell/Dialog_Update.h"
#include "game/shell/Dialog_YinSi.h"
#include "game/shell/LinkImageText.h"

namespace game {

namespace {

using engine::GameObject;
using engine::HorizontalAlign;
using engine::UiNode;
using engine::UiTone;
using engine::VerticalAlign;
namespace ui = engine::ui;

/// The component T of the object at `path` below `root`, or null.
template <class T>
T* part(GameObject& root, std::string_view path) {
    // Slashes in the path step down through children. The compiler can't check these paths: after
    // a rename the lookup gives null, and so does a widget that lacks the component T.
    engine::Transform* t = root.transform().find(path);
    return t ? t->gameObject()->getComponent<T>() : nullptr;
}

/// A rich-text label with links, in the current language's text of `key`.
UiNode linkLabel(const char* name, const char* key, float fontSize, glm::vec4 color, HorizontalAlign align) {
    // The callback holds key as a bare pointer until the object is built, so it has to point at
    // text that lasts, as the literals passed in this file do. The label carries a LinkImageText,
    // so the binding steps must ask for that type and not for engine::Text.
    return ui::object(name).with([key, fontSize, color, align](GameObject& o) {
        auto* text = o.addComponent<LinkImageText>();
        text->setFontSize(fontSize);
        text->setColor(color);
        text->setAlignment(align, VerticalAlign::Top);
        text->setWrap(true);
        text->setLineSpacing(1.2f);
        o.addComponent<engine::LocalizedText>(key);
    });
}

/// The round "×" in a dialog's top-right corner.
UiNode closeCross() {
    // A radius of 36 is half the 72 side, which turns the square into a circle. The binding steps
    // of the dialogs that use it look for the name "closeBtn".
    return ui::button("closeBtn").text("\u00D7").fontSize(52).tone(UiTone::PanelAlt).textTone(UiTone::MutedText).radius(36)
        .at({1, 1}, {-54, -54}, {72, 72});
}

/// A dialog card's title band.
UiNode titleLabel(const char* name) {
    // The caller adds the text key. Centred at 480 wide, the label leaves 60 units on each side of
    // the 600-wide quit card and 70 on the 620-wide update card.
    return ui::label(name).fontSize(42).bold().textTone(UiTone::Text).wrap(false).at({0.5f, 1}, {0, -62}, {480, 64});
}

/// The document dialogs: a title, the document in a scroll view, a close button.
UiNode documentCard(UiNode root, glm::vec2 size) {
    // The title and the rule follow the card's width: at 640 they are 480 and 560 wide, at 700
    // they are 540 and 620. The title and content_text get no text here, because the same card
    // serves different documents; only the close button has a fixed key. The column sets the
    // label's width and height, so the scrolled content follows the text.
    return root.size(size.x, size.y).children({
        ui::label("title").fontSize(42).bold().textTone(UiTone::Text).wrap(false).at({0.5f, 1}, {0, -62}, {size.x - 160, 64}),
        ui::image("rule").tone(UiTone::Track).radius(2).passThrough().at({0.5f, 1}, {0, -122}, {size.x - 80, 4}),
        ui::scrollView("scroll").stretch({36, 150, 36, 136})
            .layout({.type = engine::UiLayout::Type::Column, .padding = {4, 4, 8, 24}, .spacing = 0,
                     .controlWidth = true, .controlHeight = true, .expandWidth = true})
            .children({
                ui::label("content_text").fontSize(28).textTone(UiTone::Text).align(HorizontalAlign::Left, VerticalAlign::Top)
                    .wrap(true).lineSpacing(1.25f),
            }),
        ui::button("closeBtn").key("common.close").fontSize(36).tone(UiTone::Secondary).at({0.5f, 0}, {0, 34}, {300, 92}),
    });
}

// A template because the two dialog classes are bound separately; a class used here needs the
// fields title, content_text and closeBtn.
template <class Dialog>
void bindDocument(GameObject& o) {
    // The controller has to be on the object already, which the controller call on the panel sees
    // to; the result is used without a null test.
    auto* d = o.getComponent<Dialog>();
    d->title = part<engine::Text>(o, "title");
    // The scroll view puts Viewport and Content objects between itself and the children it was
    // given, so the path has two more steps than the tree above shows.
    d->content_text = part<engine::Text>(o, "scroll/Viewport/Content/content_text");
    d->closeBtn = part<engine::Button>(o, "closeBtn");
}

} // namespace

UiNode ShellDialogs::yinSi() {
    // linkLabel takes a plain colour, so this one is read from the theme at the moment the tree is
    // made, while the other widgets name a tone.
    const engine::UiTheme& t = GameTheme::get();
    // The badge's offset of +40 from the top edge lets it stick out above the card, and its radius
    // of 48 is half of 96, a circle. The consent text spans the card with equal margins: 48 + 544
    // + 48 = 640.
    return ui::panel("Dialog_YinSi").size(640, 920).asTemplate().controller<Dialog_YinSi>()
        .children({
            ui::image("badge").tone(UiTone::Secondary).radius(48).passThrough().at({0.5f, 1}, {0, 40}, {96, 96}).children({
                ui::label("lock").text("\u2714").fontSize(50).textTone(UiTone::OnColor).stretch(),
            }),
            ui::label("title").key("consent.title").fontSize(40).bold().textTone(UiTone::Text).wrap(false)
                .at({0.5f, 1}, {0, -100}, {540, 60}),
            linkLabel("linkImageText", "consent.text", 28, t.text, HorizontalAlign::Left).topLeft(48, 178, 544, 510),
            ui::button("agreeBtn").key("consent.agree").fontSize(38).tone(UiTone::Primary).at({0.5f, 0}, {0, 140}, {480, 100}),
            ui::button("quitBtn").key("consent.quit").fontSize(30).tone(UiTone::PanelAlt).textTone(UiTone::MutedText)
                .at({0.5f, 0}, {0, 44}, {480, 80}),
            // Its corner button ends the game as "Disagree and quit" does, and says so.
            ui::button("closeBtn").key("consent.close").fontSize(28).tone(UiTone::PanelAlt).textTone(UiTone::MutedText)
                .radius(26).at({1, 1}, {-78, -36}, {128, 52}),
        })
        .with([](GameObject& o) {
            auto* d = o.getComponent<Dialog_YinSi>();
            d->agreeBtn = part<engine::Button>(o, "agreeBtn");
            d->quitBtn = part<engine::Button>(o, "quitBtn");
            d->closeBtn = part<engine::Button>(o, "closeBtn");
            d->linkImageText = part<LinkImageText>(o, "linkImageText");
        });
}

UiNode ShellDialogs::messagesPortrait() {
    // Binding comes after documentCard, since the paths it looks up are those of the children
    // added there.
    return documentCard(ui::panel("Dialog_Messages_Portrait").asTemplate().controller<Dialog_Messages_Portrait>(), {640, 1060})
        .with(bindDocument<Dialog_Messages_Portrait>);
}

UiNode ShellDialogs::messages(const char* type) {
    // The row of links is added to the same root as the shared card. Its two buttons and the gap
    // fill it exactly: 270 + 20 + 270 = 560.
    return documentCard(ui::panel("Dialog_Messages").asTemplate().controller<Dialog_Messages>(), {700, 900})
        // The privacy policy and the user agreement, for channels whose menu has no bar for them.
        .add(ui::object("links").at({0.5f, 0}, {0, 150}, {560, 84})
                 .layout({.type = engine::UiLayout::Type::Row, .spacing = 20, .controlWidth = true, .controlHeight = true})
                 .children({
                     ui::button("yinsiBtn").key("home.nav.privacy").fontSize(30).tone(UiTone::PanelAlt)
                         .textTone(UiTone::Text).preferred(270, 84),
                     ui::button("xieyiBtn").key("home.nav.agreement").fontSize(30).tone(UiTone::PanelAlt)
                         .textTone(UiTone::Text).preferred(270, 84),
                 }))
        .with([type](GameObject& o) {
            // Binds the shared widgets first, then what only this dialog has. The callback keeps
            // type as a bare pointer until the template is built, so the caller's text has to last
            // that long.
            bindDocument<Dialog_Messages>(o);
            o.getComponent<Dialog_Messages>()->type = type;
            // A second component beside the controller looks after the links. It gets the row
            // object as well as the two buttons, whose paths start at the dialog and so include
            // "links/".
            auto* links = o.addComponent<AboutDocuments>();
            if (engine::Transform* row = o.transform().find("links")) links->links = row->gameObject();
            links->yinsiBtn = part<engine::Button>(o, "links/yinsiBtn");
            links->xieyiBtn = part<engine::Button>(o, "links/xieyiBtn");
        });
}

UiNode ShellDialogs::quit() {
    // Supplies the colours of the two link labels below, the second in the muted one. They sit one
    // under the other: the first ends at 264 + 46 = 310 and the next starts at 318.
    const engine::UiTheme& t = GameTheme::get();
    return ui::panel("Dialog_Quit").size(600, 680).asTemplate().controller<Dialog_Quit>()
        .children({
            titleLabel("title_text").key("quit.title"),
            // A speech bubble from the game.
            ui::image("bubble").tone(UiTone::PanelAlt).radius(30).passThrough().at({0.5f, 1}, {0, -150}, {520, 90}).children({
                ui::label("bubble_text").key("quit.bubble").fontSize(28).bold().textTone(UiTone::Secondary).stretch({12, 0, 12, 0}),
            }),
            linkLabel("intro_text", "quit.message", 28, t.text, HorizontalAlign::Center).topLeft(50, 264, 500, 46),
            linkLabel("intro_text1", "quit.message1", 26, t.mutedText, HorizontalAlign::Center).topLeft(50, 318, 500, 80),
            ui::button("noquitBtn").key("quit.stay").fontSize(38).tone(UiTone::Primary).at({0.5f, 0}, {0, 146}, {460, 100}),
            ui::button("quitBtn").key("quit.leave").fontSize(30).tone(UiTone::PanelAlt).textTone(UiTone::MutedText)
                .at({0.5f, 0}, {0, 46}, {460, 80}),
            closeCross(),
        })
        .with([](GameObject& o) {
            // A button keeps its caption in a child named "Text", hence "quitBtn/Text" for the
            // caption and "quitBtn" for the button itself. The bubble's label is nested too and
            // needs its parent in the path.
            auto* d = o.getComponent<Dialog_Quit>();
            d->title_text = part<engine::Text>(o, "title_text");
            d->bubble_text = part<engine::Text>(o, "bubble/bubble_text");
            d->quit_text = part<engine::Text>(o, "quitBtn/Text");
            d->noquit_text = part<engine::Text>(o, "noquitBtn/Text");
            d->quitBtn = part<engine::Button>(o, "quitBtn");
            d->noquitBtn = part<engine::Button>(o, "noquitBtn");
            d->closeBtn = part<engine::Button>(o, "closeBtn");
            d->intro_text = part<LinkImageText>(o, "intro_text");
            d->intro_text1 = part<LinkImageText>(o, "intro_text1");
        });
}

UiNode ShellDialogs::update() {
    // updateText has no key, unlike the title and the buttons, so it starts without words of its
    // own. Its box leaves equal margins: 50 + 520 + 50 = 620.
    return ui::panel("Dialog_Update").size(620, 700).asTemplate().controller<Dialog_Update>()
        .children({
            titleLabel("title_text").key("update.title"),
            ui::label("updateText").fontSize(30).textTone(UiTone::Text).align(HorizontalAlign::Left, VerticalAlign::Top)
                .wrap(true).lineSpacing(1.2f).topLeft(50, 150, 520, 290),
            ui::button("webBtn").key("update.web").fontSize(36).tone(UiTone::Primary).at({0.5f, 0}, {0, 146}, {460, 100}),
            ui::button("marketBtn").key("update.market").fontSize(30).tone(UiTone::PanelAlt).textTone(UiTone::MutedText)
                .at({0.5f, 0}, {0, 46}, {460, 80}),
            closeCross(),
        })
        .with([](GameObject& o) {
            // The captions are bound apart from their buttons, which gives the controller both the
            // text and the button of each choice.
            auto* d = o.getComponent<Dialog_Update>();
            d->title_text = part<engine::Text>(o, "title_text");
            d->updateText = part<engine::Text>(o, "updateText");
            d->web_btn_text = part<engine::Text>(o, "webBtn/Text");
            d->market_btn_text = part<engine::Text>(o, "marketBtn/Text");
            d->webBtn = part<engine::Button>(o, "webBtn");
            d->marketBtn = part<engine::Button>(o, "marketBtn");
            d->closeBtn = part<engine::Button>(o, "closeBtn");
        });
}

} // namespace game
