/*
 * Describes the game's dialogs as UiNode trees. Helpers at the top make the recurring pieces
 * (titles, corner crosses, row captions, link labels), and each DialogTemplates function assembles
 * them into a card marked asTemplate with its controller attached. Nodes are tied to controller
 * fields through member pointers, so a renamed field fails to compile, while handler names and
 * text keys are plain strings the compiler can't check. No mutable state is shared: each call
 * returns a fresh tree. The language list is read later, by a callback that runs when the settings
 * dialog is built.
 */
#include "game/dialogs/DialogTemplates.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuilder.h"
#include "game/dialogs/Dialog_Feedback.h"
#include "game/dialogs/Dialog_Setting.h"
#include "game/dialogs/Dialog_Share.h"
#include "game/shell/AboutDocuments.h"
#include "game/shell/Dialog_Messages.h"
#include "game/shell/Dialog_Messages_Portrait.h"
#include "game/shell/Dialog_Quit.h"
#include "game/shell/Dialog_Update.h"
#include "game/shell/Dialog_YinSi.h"
#include "game/shell/LinkImageText.h"
#include "game/theme/GameTheme.h"

namespace game {

namespace {

using engine::HorizontalAlign;
using engine::UiNode;
using engine::UiTone;
using engine::VerticalAlign;
namespace ui = engine::ui;

// Left margin of the setting and feedback cards, both 620 wide. Several widths there are literals
// worked out from it, such as a control ending at 572 = 620 - 48, so changing this value alone
// leaves the right side uneven.
constexpr float kInset = 48;

/// The languages the game has texts for, each named in its own language.
std::vector<std::string> languageNames() {
    // The list is made afresh on each call and keeps the order of Localization::languages() with
    // nothing filtered out, so option i in the dropdown is language i. Sorting or skipping entries
    // here would break any code that maps a chosen index back to a language.
    std::vector<std::string> names;
    for (const auto& lang : engine::Localization::languages()) names.push_back(lang.name);
    return names;
}

// Returns the node without a binding, so a caller whose controller needs the label can chain one
// on: feedback() binds it to title_text, setting() leaves it unbound. Offsets count upwards, which
// is why a node hung from the top edge (anchor y = 1) has a negative y.
UiNode title(const char* key) {
    return ui::label("Title").key(key).fontSize(46).bold().wrap(false).at({0.5f, 1}, {0, -40}, {460, 70});
}

/// A short pink bar under the title.
UiNode underline() {
    // Its place is fixed to suit title(): both hang from the top centre, the title at -40 with a
    // height of 70, the bar at -114. A taller title needs this offset moved as well.
    return ui::image("Underline").tone(UiTone::Primary).radius(4).passThrough().at({0.5f, 1}, {0, -114}, {72, 8});
}

/// The round "×" in the top right corner.
UiNode cross(const char* name) {
    // The object name is a parameter because the cards differ: "close" in feedback(), "closeBtn"
    // in share(). The sign is set with text() and not key(), so it stays the same in every
    // language.
    return ui::button(name)
        .text("\u00D7")
        .tone(UiTone::PanelAlt)
        .textTone(UiTone::MutedText)
        .fontSize(48)
        .radius(36)
        .at({1, 1}, {-22, -22}, {72, 72});
}

/// A row's caption, left of its control; a long word in some language shrinks to keep clear of it.
UiNode rowLabel(const char* name, const char* key, float y) {
    // `y` is the distance from the card's top. The caption ends at 48 + 200 = 248, which leaves 14
    // units before a slider starting at 262. With wrapping off, a long word can't take a second
    // line, so bestFit(22) lets the size drop from 32 to no less than 22.
    return ui::label(name)
        .key(key)
        .fontSize(32)
        .align(HorizontalAlign::Left)
        .wrap(false)
        .bestFit(22)
        .topLeft(kInset, y, 200, 64);
}

UiNode volumeSlider(const char* name, float y) {
    // Takes the same `y` as its rowLabel: 4 units lower and 56 high against 64, so both are
    // centred on y + 32. For y = 160 the slider covers 164 to 220 and the caption 160 to 224, both
    // centred on 192. The right edge is 262 + 310 = 572, which leaves 48 on a 620 card. The 0.5 is
    // only the value the template starts with.
    return ui::slider(name).range(0, 1).value(0.5f).topLeft(262, y + 4, 310, 56);
}

/// A rich-text label with links, in the current language's text of `key`.
UiNode linkLabel(const char* name, const char* key, float fontSize, UiTone tone, HorizontalAlign align) {
    // Choosing LinkImageText as the text class is what sets this apart from a plain label, and the
    // rest is styling. Position and size are left out, so each caller must add its own topLeft and
    // binding. Text is aligned to the top, so a shorter translation leaves its spare room at the
    // bottom.
    return ui::label(name)
        .textAs<LinkImageText>()
        .key(key)
        .fontSize(fontSize)
        .textTone(tone)
        .align(align, VerticalAlign::Top)
        .wrap(true)
        .lineSpacing(1.2f);
}

/// The round "×" in a shell dialog's top-right corner.
UiNode closeCross() {
    // Unlike cross(), the object name is fixed and the offset is larger. Used by quit() and
    // update(), which each bind it to their own controller's closeBtn.
    return ui::button("closeBtn")
        .text("\u00D7")
        .fontSize(52)
        .tone(UiTone::PanelAlt)
        .textTone(UiTone::MutedText)
        .radius(36)
        .at({1, 1}, {-54, -54}, {72, 72});
}

/// A shell dialog card's title band.
UiNode titleLabel(const char* name) {
    // Sets neither text nor key: the caller has to chain key(), as quit() and update() do, or the
    // band has nothing to show.
    return ui::label(name).fontSize(42).bold().textTone(UiTone::Text).wrap(false).at({0.5f, 1}, {0, -62}, {480, 64});
}

/// The document dialogs: a title, the document in a scroll view, a close button.
template <class Dialog>
UiNode documentCard(UiNode root, glm::vec2 size) {
    // `root` must already carry a controller of the same class as `Dialog`, since the bindings
    // below point into that class; it needs the members title, content_text and closeBtn. Title
    // and rule follow the card's width: at 640 they are 480 and 560 wide, at 700 they are 540 and
    // 620. Neither title nor content_text gets a text or key here, so both are filled through the
    // bound fields. The content column controls its child's width and height, which lets a long
    // document grow and scroll.
    return root.size(size.x, size.y)
        .children({
            ui::label("title")
                .fontSize(42)
                .bold()
                .textTone(UiTone::Text)
                .wrap(false)
                .at({0.5f, 1}, {0, -62}, {size.x - 160, 64})
                .bind(&Dialog::title),
            ui::image("rule").tone(UiTone::Track).radius(2).passThrough().at({0.5f, 1}, {0, -122}, {size.x - 80, 4}),
            ui::scrollView("scroll")
                .stretch({36, 150, 36, 136})
                .layout({.type = engine::UiLayout::Type::Column,
                         .padding = {4, 4, 8, 24},
                         .spacing = 0,
                         .controlWidth = true,
                         .controlHeight = true,
                         .expandWidth = true})
                .children({
                    ui::label("content_text")
                        .fontSize(28)
                        .textTone(UiTone::Text)
                        .align(HorizontalAlign::Left, VerticalAlign::Top)
                        .wrap(true)
                        .lineSpacing(1.25f)
                        .bind(&Dialog::content_text),
                }),
            ui::button("closeBtn")
                .key("common.close")
                .fontSize(36)
                .tone(UiTone::Secondary)
                .at({0.5f, 0}, {0, 34}, {300, 92})
                .bind(&Dialog::closeBtn),
        });
}

} // namespace

// The first four rows are 102 units apart (160, 262, 364, 466), so a new row means shifting
// everything under it by hand. The pen and background captions don't use rowLabel because they
// need more than its 200 units: they end at 448 and 468, just short of the toggles at 472.
UiNode DialogTemplates::setting() {
    // Inside ResetBox the positions count from the box's own corner, not the card's: formatTg at
    // 440 in a box at 32 lands on 472, in line with the two toggles above, and 43 + 26 = 69
    // centres it in the height of 138. Those two toggles name a change handler, while formatTg is
    // only bound to its field. Save and close sit at -136 and 136, so their centres are 272 apart
    // and, at 244 wide, leave a gap of 28.
    return ui::panel(Dialog_Setting::kTemplateName)
        .size(620, 1080)
        .asTemplate()
        .controller<Dialog_Setting>()
        .children({
            title("settings.title"),
            underline(),
            rowLabel("GlobalLabel", "settings.volume", 160),
            volumeSlider("globalVolume_slider", 160).bind(&Dialog_Setting::globalVolume_slider),
            rowLabel("MusicLabel", "settings.music", 262),
            volumeSlider("bgVolume_slider", 262).bind(&Dialog_Setting::bgVolume_slider),
            rowLabel("EffectLabel", "settings.effects", 364),
            volumeSlider("effectVolume_slider", 364).bind(&Dialog_Setting::effectVolume_slider),
            rowLabel("LanguageLabel", "settings.language", 466),
            // The languages are read when the dialog is built, so that making the tree reads nothing.
            ui::dropdown("languageType_dropdown")
                .topLeft(322, 462, 250, 76)
                .bind(&Dialog_Setting::languageType_dropdown)
                .with([](engine::GameObject& o) {
                    // The lambda captures nothing, so it can safely run long after setting() has
                    // returned its tree. Without a Dropdown component on the object it does
                    // nothing, and the options stay unset.
                    if (auto* d = o.getComponent<engine::Dropdown>()) d->setOptions(languageNames());
                }),
            ui::label("PenLabel")
                .key("settings.penUnderPointer")
                .fontSize(32)
                .align(HorizontalAlign::Left)
                .wrap(false)
                .topLeft(kInset, 568, 400, 64),
            ui::toggle("penTg")
                .topLeft(472, 574, 96, 52)
                .bind(&Dialog_Setting::penTg)
                .onChange("PenUnderPointer_Toggle_ValueChanged"),
            ui::label("BackgroundLabel")
                .key("settings.pauseInBackground")
                .fontSize(32)
                .align(HorizontalAlign::Left)
                .wrap(false)
                .topLeft(kInset, 668, 420, 64),
            ui::toggle("pauseInBackground_toggle")
                .topLeft(472, 674, 96, 52)
                .bind(&Dialog_Setting::pauseInBackground_toggle)
                .onChange("PauseInBackground_Toggle_ValueChanged"),
            ui::image("ResetBox")
                .tone(UiTone::PanelAlt)
                .radius(24)
                .passThrough()
                .topLeft(32, 774, 556, 138)
                .children({
                    ui::label("ResetLabel")
                        .key("settings.reset")
                        .fontSize(32)
                        .bold()
                        .textTone(UiTone::Primary)
                        .align(HorizontalAlign::Left)
                        .wrap(false)
                        .topLeft(24, 16, 400, 48),
                    ui::label("ResetHint")
                        .key("settings.resetHint")
                        .fontSize(24)
                        .textTone(UiTone::MutedText)
                        .align(HorizontalAlign::Left, VerticalAlign::Top)
                        .topLeft(24, 66, 400, 64),
                    ui::toggle("formatTg").topLeft(440, 43, 96, 52).bind(&Dialog_Setting::formatTg),
                }),
            ui::button("saveBtn")
                .key("settings.save")
                .tone(UiTone::Primary)
                .at({0.5f, 0}, {-136, 44}, {244, 92})
                .bind(&Dialog_Setting::saveBtn),
            ui::button("closeBtn")
                .key("common.close")
                .tone(UiTone::Secondary)
                .at({0.5f, 0}, {136, 44}, {244, 92})
                .bind(&Dialog_Setting::closeBtn),
        });
}

// The fields and the tip start at kInset - 8 = 40 and are 540 wide, which leaves 40 on the right
// of the 620 card as well. The mail button is narrower but centred too: it starts at 68 and ends
// at 552.
UiNode DialogTemplates::feedback() {
    using D = Dialog_Feedback;
    // Several nodes are bound twice, such as `reset` to both reset and reset_text: one widget
    // serves two controller fields. Removing or splitting such a node therefore affects both.
    // Going down, the blocks end at 400, 512, 626 and 716, each just above the start of the next,
    // so making one taller means moving those below it. The limits of 300 and 32 characters belong
    // to the input fields themselves.
    return ui::panel(D::kTemplateName)
        .size(620, 900)
        .asTemplate()
        .controller<D>()
        .children({
            title("feedback.title").bind(&D::title_text),
            underline(),
            cross("close").bind(&D::close),
            ui::inputField("content")
                .key("feedback.message")
                .characterLimit(300)
                .topLeft(kInset - 8, 150, 540, 250)
                .multiLine()
                .align(HorizontalAlign::Left, VerticalAlign::Top)
                .wrap(true)
                .bind(&D::content)
                .bind(&D::content_holder_text),
            ui::inputField("phone")
                .key("feedback.phone")
                .characterLimit(32)
                .topLeft(kInset - 8, 424, 540, 88)
                .bind(&D::phone)
                .bind(&D::phone_holeder_text),
            ui::label("tip")
                .text("")
                .fontSize(28)
                .textTone(UiTone::Primary)
                .lineSpacing(1.1f)
                .topLeft(kInset - 8, 530, 540, 96)
                .bind(&D::tip),
            ui::button("reset")
                .key("feedback.reset")
                .tone(UiTone::Secondary)
                .at({0.5f, 0}, {-136, 44}, {244, 92})
                .bind(&D::reset)
                .bind(&D::reset_text),
            ui::button("submit")
                .key("feedback.send")
                .tone(UiTone::Primary)
                .at({0.5f, 0}, {136, 44}, {244, 92})
                .bind(&D::submit)
                .bind(&D::submit_text),
            ui::button("mail")
                .key("feedback.mail")
                .fontSize(30)
                .tone(UiTone::Accent)
                .topLeft(kInset + 20, 632, 484, 84)
                .bind(&D::mail)
                .onClick("mailClick"),
        });
}

UiNode DialogTemplates::share() {
    // One short name gives both the object name and the sprite path: "cat" becomes "Art_cat" and
    // "Image/animal_sound_cat". A new picture therefore needs a sprite that follows this naming.
    // `x` counts from the card's centre line, and `size` is used for both width and height.
    auto picture = [](const char* set, float x, float y, float size) {
        return ui::image(std::string("Art_") + set)
            .sprite(std::string("Image/animal_sound_") + set)
            .passThrough()
            .at({0.5f, 1}, {x, y}, {size, size});
    };
    // The side pictures span 62 to 178 units from the centre line and the candy reaches 75, so it
    // overlaps each of them by 13; enlarging it covers more of both. The title is written out
    // instead of using title(), because it has to sit below the pictures, at -226 and not -40.
    return ui::panel(Dialog_Share::kTemplateName)
        .size(580, 620)
        .asTemplate()
        .controller<Dialog_Share>()
        .children({
            cross("closeBtn").bind(&Dialog_Share::closeBtn),
            picture("cat", -120, -70, 116),
            picture("dog", 120, -70, 116),
            picture("candy", 0, -48, 150),
            ui::label("Title").key("share.title").fontSize(44).bold().wrap(false).at({0.5f, 1}, {0, -226}, {500, 64}),
            ui::label("Body")
                .key("share.body")
                .fontSize(28)
                .textTone(UiTone::MutedText)
                .lineSpacing(1.15f)
                .at({0.5f, 1}, {0, -300}, {470, 120}),
            ui::button("saveBtn")
                .key("share.done")
                .tone(UiTone::Primary)
                .at({0.5f, 0}, {0, 48}, {320, 92})
                .bind(&Dialog_Share::saveBtn),
        });
}

// The badge's positive y offset lifts it over the card's top edge, whereas the other nodes hung
// from the top have negative offsets and stay inside. The consent text starts at 48 and is 544
// wide, leaving 48 on the right of the 640 card. All three buttons are bound to separate fields,
// so the controller can tell them apart.
UiNode DialogTemplates::yinSi() {
    using D = Dialog_YinSi;
    return ui::panel("Dialog_YinSi")
        .size(640, 920)
        .asTemplate()
        .controller<D>()
        .children({
            ui::image("badge")
                .tone(UiTone::Secondary)
                .radius(48)
                .passThrough()
                .at({0.5f, 1}, {0, 40}, {96, 96})
                .children({
                    ui::label("lock").text("\u2714").fontSize(50).textTone(UiTone::OnColor).stretch(),
                }),
            ui::label("title")
                .key("consent.title")
                .fontSize(40)
                .bold()
                .textTone(UiTone::Text)
                .wrap(false)
                .at({0.5f, 1}, {0, -100}, {540, 60}),
            linkLabel("linkImageText", "consent.text", 28, UiTone::Text, HorizontalAlign::Left)
                .topLeft(48, 178, 544, 510)
                .bind(&D::linkImageText),
            ui::button("agreeBtn")
                .key("consent.agree")
                .fontSize(38)
                .tone(UiTone::Primary)
                .at({0.5f, 0}, {0, 140}, {480, 100})
                .bind(&D::agreeBtn),
            ui::button("quitBtn")
                .key("consent.quit")
                .fontSize(30)
                .tone(UiTone::PanelAlt)
                .textTone(UiTone::MutedText)
                .at({0.5f, 0}, {0, 44}, {480, 80})
                .bind(&D::quitBtn),
            // Its corner button ends the game as "Disagree and quit" does, and says so.
            ui::button("closeBtn")
                .key("consent.close")
                .fontSize(28)
                .tone(UiTone::PanelAlt)
                .textTone(UiTone::MutedText)
                .radius(26)
                .at({1, 1}, {-78, -36}, {128, 52})
                .bind(&D::closeBtn),
        });
}

// Dialog_Messages_Portrait is named twice on purpose: as the template argument it supplies the
// members to bind, and as the controller it puts the object owning them on the panel. The two must
// stay the same class.
UiNode DialogTemplates::messagesPortrait() {
    return documentCard<Dialog_Messages_Portrait>(
        ui::panel("Dialog_Messages_Portrait").asTemplate().controller<Dialog_Messages_Portrait>(), {640, 1060});
}

// `type` must not be null, because a std::string is built from it. That copy also means the
// caller's buffer need not outlive the call.
UiNode DialogTemplates::messages(const char* type) {
    // Two controllers share this panel: Dialog_Messages owns the card's fields, and AboutDocuments
    // owns the links row and its two buttons. Dropping the second would leave those three bindings
    // without an owner. The row is added after documentCard has set its children, so the shared
    // card stays the same for the portrait dialog. Its width is exactly used up: 270 + 20 + 270 =
    // 560, so a third button or a wider gap needs a wider row.
    return documentCard<Dialog_Messages>(
               ui::panel("Dialog_Messages").asTemplate().controller<Dialog_Messages>().controller<AboutDocuments>(),
               {700, 900})
        .set(&Dialog_Messages::type, std::string(type))
        // The privacy policy and the user agreement, for channels whose menu has no bar for them.
        .add(ui::object("links")
                 .at({0.5f, 0}, {0, 150}, {560, 84})
                 .bind(&AboutDocuments::links)
                 .layout(
                     {.type = engine::UiLayout::Type::Row, .spacing = 20, .controlWidth = true, .controlHeight = true})
                 .children({
                     ui::button("yinsiBtn")
                         .key("home.nav.privacy")
                         .fontSize(30)
                         .tone(UiTone::PanelAlt)
                         .textTone(UiTone::Text)
                         .preferred(270, 84)
                         .onClick("privacyClick")
                         .bind(&AboutDocuments::yinsiBtn),
                     ui::button("xieyiBtn")
                         .key("home.nav.agreement")
                         .fontSize(30)
                         .tone(UiTone::PanelAlt)
                         .textTone(UiTone::Text)
                         .preferred(270, 84)
                         .onClick("agreementClick")
                         .bind(&AboutDocuments::xieyiBtn),
                 }));
}

// The two messages are separate labels, so each has its own size, tone and field. The first covers
// 264 to 310 and the second starts at 318; a first message that wraps onto a second line would run
// out of its 46 units towards the second.
UiNode DialogTemplates::quit() {
    using D = Dialog_Quit;
    // Staying is the larger button in the primary tone and leaving the smaller, muted one. Each is
    // bound to a button field and a text field, so the controller reaches the caption through the
    // same node.
    return ui::panel("Dialog_Quit")
        .size(600, 680)
        .asTemplate()
        .controller<D>()
        .children({
            titleLabel("title_text").key("quit.title").bind(&D::title_text),
            // A speech bubble from the game.
            ui::image("bubble")
                .tone(UiTone::PanelAlt)
                .radius(30)
                .passThrough()
                .at({0.5f, 1}, {0, -150}, {520, 90})
                .children({
                    ui::label("bubble_text")
                        .key("quit.bubble")
                        .fontSize(28)
                        .bold()
                        .textTone(UiTone::Secondary)
                        .stretch({12, 0, 12, 0})
                        .bind(&D::bubble_text),
                }),
            linkLabel("intro_text", "quit.message", 28, UiTone::Text, HorizontalAlign::Center)
                .topLeft(50, 264, 500, 46)
                .bind(&D::intro_text),
            linkLabel("intro_text1", "quit.message1", 26, UiTone::MutedText, HorizontalAlign::Center)
                .topLeft(50, 318, 500, 80)
                .bind(&D::intro_text1),
            ui::button("noquitBtn")
                .key("quit.stay")
                .fontSize(38)
                .tone(UiTone::Primary)
                .at({0.5f, 0}, {0, 146}, {460, 100})
                .bind(&D::noquitBtn)
                .bind(&D::noquit_text),
            ui::button("quitBtn")
                .key("quit.leave")
                .fontSize(30)
                .tone(UiTone::PanelAlt)
                .textTone(UiTone::MutedText)
                .at({0.5f, 0}, {0, 46}, {460, 80})
                .bind(&D::quitBtn)
                .bind(&D::quit_text),
            closeCross().bind(&D::closeBtn),
        });
}

// updateText is given no key, unlike the title and the buttons, because its content isn't a fixed
// translation: it has to be set through the bound field. It wraps within 520 by 290 units and has
// no scroll view, so long notes have only that space.
UiNode DialogTemplates::update() {
    using D = Dialog_Update;
    return ui::panel("Dialog_Update")
        .size(620, 700)
        .asTemplate()
        .controller<D>()
        .children({
            titleLabel("title_text").key("update.title").bind(&D::title_text),
            ui::label("updateText")
                .fontSize(30)
                .textTone(UiTone::Text)
                .align(HorizontalAlign::Left, VerticalAlign::Top)
                .wrap(true)
                .lineSpacing(1.2f)
                .topLeft(50, 150, 520, 290)
                .bind(&D::updateText),
            ui::button("webBtn")
                .key("update.web")
                .fontSize(36)
                .tone(UiTone::Primary)
                .at({0.5f, 0}, {0, 146}, {460, 100})
                .bind(&D::webBtn)
                .bind(&D::web_btn_text),
            ui::button("marketBtn")
                .key("update.market")
                .fontSize(30)
                .tone(UiTone::PanelAlt)
                .textTone(UiTone::MutedText)
                .at({0.5f, 0}, {0, 46}, {460, 80})
                .bind(&D::marketBtn)
                .bind(&D::market_btn_text),
            closeCross().bind(&D::closeBtn),
        });
}

} // namespace game
