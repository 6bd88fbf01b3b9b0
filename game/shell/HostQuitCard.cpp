/*
 * Asks the player whether to leave the game and runs a callback if the answer is yes. open()
 * creates the root object and build() lays out the card, taller when typed text would be lost.
 * Both buttons call back by name into stay() or quit(), which share end() to remove the card; the
 * first answer counts and later ones are ignored.
 */
#include "game/shell/HostQuitCard.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "game/theme/GameTheme.h"
#include "game/shell/Constant.h"

namespace game {

namespace {

constexpr float kCardWidth = 600;
constexpr float kInset = 36;
// 600 - 2 * 36 = 528, the width shared by the texts and the row of buttons.
constexpr float kInner = kCardWidth - 2 * kInset;

std::string titleText() {
    std::string text = engine::Localization::text("host.quit.title");
    // The 6 is the length of "{name}". Only the first marker is replaced, and a translation
    // without one is used unchanged.
    if (size_t at = text.find("{name}"); at != std::string::npos) text.replace(at, 6, Constant::PRODUCT_NAME);
    return text;
}

} // namespace

HostQuitCard* HostQuitCard::open(engine::Transform& overlay, QuitFn onQuit) {
    engine::GameObject* root = engine::UiFactory::object(&overlay, "HostQuitCard");
    engine::UiFactory::rect(root)->stretch();
    auto* card = root->addComponent<HostQuitCard>(std::move(onQuit));
    card->build();
    return card;
}

bool HostQuitCard::unsentTyping() {
    // One input field with any text in it is enough, whichever screen it belongs to; spaces count
    // as text too.
    for (engine::InputField* field : engine::findObjectsOfType<engine::InputField>())
        if (!field->text().empty()) return true;
    return false;
}

const engine::MethodTable& HostQuitCard::methods() const {
    static const engine::MethodTable table{engine::method("stay", &HostQuitCard::stay),
                                           engine::method("quit", &HostQuitCard::quit)};
    return table;
}

void HostQuitCard::build() {
    using namespace engine::ui;
    using engine::UiTone;
    // Looked up once, while the card is being built; the layout does not follow later changes in
    // the fields.
    warns_ = unsentTyping();
    const float height = warns_ ? 480 : 380;
    UiNode card = panel("Card")
                      .at({0.5f, 0.5f}, {0, 0}, {kCardWidth, height})
                      .children({
                          label("Title")
                              .text(titleText())
                              .fontSize(42)
                              .bold()
                              .textTone(UiTone::Text)
                              .topLeft(kInset, 44, kInner, 64),
                          label("Saved")
                              .key("host.quit.saved")
                              .fontSize(28)
                              .textTone(UiTone::MutedText)
                              .topLeft(kInset, 118, kInner, 44),
                      });
    if (warns_)
        card.add(label("Unsent")
                     .key("host.quit.unsent")
                     .fontSize(28)
                     .bold()
                     .textTone(UiTone::Text)
                     .wrap(true)
                     .topLeft(kInset, 170, kInner, 90));
    // Measured from the bottom edge, so the buttons keep 52 units below them at either height:
    // they start at 332 on the tall card and 232 on the short one. The warning ends at 260, which
    // is why it needs the tall card.
    const float buttonsTop = height - 148;
    // Two buttons and a gap of 24 fill the inner width: (528 - 24) / 2 = 252. The second starts at
    // 36 + 252 + 24 = 312 and ends at 564, the right inset.
    const float half = (kInner - 24) / 2;
    card.add(engine::ui::button("StayButton")
                 .key("host.quit.stay")
                 .tone(UiTone::Primary)
                 .topLeft(kInset, buttonsTop, half, 96)
                 .onClick("stay")
                 .bind(&HostQuitCard::stay_));
    card.add(engine::ui::button("QuitButton")
                 .key("host.quit.quit")
                 .tone(UiTone::PanelAlt)
                 .textTone(UiTone::Text)
                 .topLeft(kInset + half + 24, buttonsTop, half, 96)
                 .onClick("quit")
                 .bind(&HostQuitCard::quit_));

    UiNode tree = object("Content").stretch().children({
        // The dimmed game behind takes no presses while the question is up.
        image("Dim").color({0.12f, 0.07f, 0.2f, 0.74f}).stretch(),
        card,
    });
    engine::UiBuilder("HostQuitCard", GameTheme::get()).controller(this).build(&gameObject()->transform(), tree);
}

void HostQuitCard::end() {
    // Marks the card as answered before it is destroyed, so another press that still arrives does
    // nothing.
    over_ = true;
    engine::destroy(gameObject());
}

void HostQuitCard::stay() {
    if (over_) return;
    end();
}

void HostQuitCard::quit() {
    if (over_) return;
    // The card is ended before the callback runs, so a callback that leads back here finds it
    // already over. onQuit_ is read after this call, so the component must outlive destroy() until
    // quit() returns.
    end();
    if (onQuit_) onQuit_();
}

} // namespace game
