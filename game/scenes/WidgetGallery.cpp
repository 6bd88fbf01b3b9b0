#include "game/scenes/WidgetGallery.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Popup.h"
#include "engine/ui/PopupOpener.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/theme/GameTheme.h"

namespace game {

namespace {

using engine::Button;
using engine::GameObject;
using engine::HorizontalAlign;
using engine::Image;
using engine::Ref;
using engine::RectTransform;
using engine::Text;
using engine::Transform;
using engine::UiFactory;
using engine::UiNode;
using engine::UiTone;
namespace ui = engine::ui;
using engine::VerticalAlign;

constexpr float kHeaderHeight = 200;
constexpr float kCardInset = 28;

const engine::UiTheme& theme() { return GameTheme::get(); }

glm::vec4 hex(unsigned rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f};
}

/// Gives a label the text of `key` in the current language, now and after every switch.
Text* localize(Text* text, const std::string& key) {
    text->gameObject()->addComponent<engine::LocalizedText>(key);
    return text;
}

Text* buttonLabel(Button* b) { return b->gameObject()->transform().find("Text")->gameObject()->getComponent<Text>(); }

/// Puts an element's top-left corner at (x, y) from its parent's top-left corner (y down).
void at(engine::Component* c, float x, float y, float w, float h) { UiFactory::rect(c)->place({0, 1}, {x, -y}, {w, h}); }
void at(GameObject* o, float x, float y, float w, float h) { UiFactory::rect(o)->place({0, 1}, {x, -y}, {w, h}); }

/// A card of the page with a bold title and a coloured tab left of it, then `body`.
UiNode cardNode(std::string name, std::string titleKey, float height, std::vector<UiNode> body = {}) {
    UiNode card = ui::panel(std::move(name)).preferred(-1, height).children({
        ui::label("Title").key(std::move(titleKey)).fontSize(32).bold().wrap(false).align(HorizontalAlign::Left)
            .topLeft(kCardInset, 20, 616, 46),
        ui::image("Tab").tone(UiTone::Primary).radius(4).passThrough().topLeft(0, 28, 8, 30),
    });
    for (UiNode& n : body) card.add(std::move(n));
    return card;
}

/// Builds a card on the page; returns it for the widgets built in code.
Image* card(Transform* page, const std::string& name, const std::string& titleKey, float height) {
    return engine::UiBuilder("WidgetGallery", theme()).build(page, cardNode(name, titleKey, height)).root->getComponent<Image>();
}

void buildHeader(Transform* root) {
    Image* header = UiFactory::image(root, "Header", theme().secondary);
    UiFactory::rect(header)->setAnchors({0, 1}, {1, 1});
    UiFactory::rect(header)->setPivot({0.5f, 1});
    UiFactory::rect(header)->setSizeDelta({0, kHeaderHeight});
    UiFactory::rect(header)->setAnchoredPosition({0, 0});
    // Violet at the top turning pink at the bottom (the multipliers take violet to pink).
    header->setGradient({1.0f, 1.0f, 1.0f, 1.0f}, {2.06f, 1.16f, 0.545f, 1.0f});
    header->setShadow({0.3f, 0.1f, 0.35f, 0.3f}, {0, -6}, 20);
    // Soft bubbles for a little sparkle.
    const glm::vec3 bubbles[] = {{610, -40, 90}, {690, -150, 60}, {520, -170, 36}, {40, -30, 50}};
    for (const auto& b : bubbles) {
        Image* bubble = UiFactory::image(&header->transform(), "Bubble", {1, 1, 1, 0.12f}, b.z);
        at(bubble, b.x - b.z, -b.y - b.z, 2 * b.z, 2 * b.z);
        bubble->setRaycastTarget(false);
    }
    Text* title = localize(UiFactory::label(&header->transform(), "Title", "", 50, theme().onColor, HorizontalAlign::Left),
                           "gallery.title");
    title->setBold(true);
    title->setWrap(false);
    at(title, 36, 58, 500, 64);
    Text* sub = localize(UiFactory::label(&header->transform(), "Subtitle", "", 26, {1, 1, 1, 0.88f}, HorizontalAlign::Left),
                         "gallery.subtitle");
    sub->setWrap(false);
    at(sub, 38, 122, 520, 40);
    Image* badge = UiFactory::image(&header->transform(), "Badge", {1, 1, 1, 1});
    badge->loadSprite("Image/animal_sound_candy");
    badge->setPreserveAspect(true);
    at(badge, 560, 52, 112, 112);
}

void buildButtons(Transform* page) {
    Image* c = card(page, "Buttons", "gallery.buttons", 300);
    Transform* t = &c->transform();
    struct Sample {
        const char* name;
        const char* key;
        glm::vec4 color;
        bool interactable;
    };
    const Sample samples[] = {{"Play", "home.play", theme().primary, true},
                          {"Settings", "home.settings", theme().secondary, true},
                          {"Locked", "gallery.locked", theme().accent, false}};
    float x = kCardInset;
    for (const Sample& s : samples) {
        Button* b = UiFactory::button(t, s.name, "", s.color);
        localize(buttonLabel(b), s.key);
        at(b, x, 84, 190, 84);
        b->setInteractable(s.interactable);
        x += 213;
    }
    // A light button with a picture and a label.
    Button* pill = UiFactory::button(t, "CatSounds", "", theme().panelAlt);
    at(pill, kCardInset, 190, 330, 80);
    pill->gameObject()->getComponent<Image>()->setCornerRadius(40);
    pill->gameObject()->getComponent<Image>()->setOutline(theme().secondary * glm::vec4(1, 1, 1, 0.3f), 3);
    Text* pillText = localize(buttonLabel(pill), "gallery.catSounds");
    pillText->setColor(theme().text);
    UiFactory::rect(pillText)->stretch({96, 0, 20, 0});
    Image* icon = UiFactory::image(&pill->transform(), "Icon", {1, 1, 1, 1});
    icon->loadSprite("Image/animal_sound_cat");
    icon->setRaycastTarget(false);
    UiFactory::rect(icon)->place({0, 0.5f}, {10, 0}, {64, 64});
    // Round icon buttons.
    Button* coin = UiFactory::button(t, "Coins", "+3", theme().accent);
    at(coin, 392, 188, 84, 84);
    coin->gameObject()->getComponent<Image>()->setCornerRadius(42);
    Button* star = UiFactory::button(t, "Star", "★", theme().success);
    at(star, 500, 188, 84, 84);
    star->gameObject()->getComponent<Image>()->setCornerRadius(42);
    buttonLabel(star)->setFontSize(40);
}

void buildText(Transform* page) {
    UiNode card = cardNode("Text", "gallery.text", 316, {
        ui::label("Rich").key("gallery.richSample").fontSize(30).align(HorizontalAlign::Left).topLeft(kCardInset, 76, 616, 56),
        ui::label("Paragraph").key("gallery.paragraph").fontSize(26).textTone(UiTone::MutedText)
            .align(HorizontalAlign::Left, VerticalAlign::Top).lineSpacing(1.15f).topLeft(kCardInset, 140, 616, 110),
        ui::label("Both").text("Gem Mosaic · <b>钻石画</b> · <color=#FF6B8B>v1.0.0</color>").fontSize(26)
            .textTone(UiTone::Secondary).align(HorizontalAlign::Left).topLeft(kCardInset, 256, 616, 40),
    });
    engine::UiBuilder("WidgetGallery", theme()).build(page, card);
}

/// The gallery's controller: keeps the music row's percentage and the progress bar in step
/// with the slider, and switches the language from the drop-down.
class GalleryControls final : public engine::Behaviour {
    GM_COMPONENT(GalleryControls)
public:
    Ref<Text> barPercent;
    Ref<engine::Animator> bar;

    void show(float v) {
        std::string p = std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
        if (Text* t = percent_.get()) t->setText(p);
        if (Text* t = barPercent.get()) t->setText(p);
        if (engine::Animator* a = bar.get()) a->play("Idle", 0, v);
    }
    void onLanguage(int v) {
        const auto& languages = engine::Localization::languages();
        if (v >= 0 && static_cast<size_t>(v) < languages.size())
            engine::Localization::setLanguage(languages[static_cast<size_t>(v)].code, false);
    }
    const engine::MethodTable& methods() const override {
        static const engine::MethodTable table{
            engine::method("show", &GalleryControls::show),
            engine::method("onLanguage", &GalleryControls::onLanguage),
        };
        return table;
    }

protected:
    void start() override {
        Transform* card = transform().find("Page/Viewport/Content/Controls");
        if (!card) return;
        if (Transform* t = card->find("Percent")) percent_ = t->gameObject()->getComponent<Text>();
        if (Transform* t = card->find("Music"))
            if (auto* s = t->gameObject()->getComponent<engine::Slider>()) show(s->value());
    }

private:
    Ref<Text> percent_;
};

UiNode rowLabelNode(std::string key, float y) {
    return ui::label("Label").key(std::move(key)).fontSize(30).align(HorizontalAlign::Left).wrap(false)
        .topLeft(kCardInset, y, 260, 64);
}

void buildControls(Transform* page, GalleryControls& controls) {
    std::vector<std::string> languages;
    for (const auto& lang : engine::Localization::languages()) languages.push_back(lang.name);
    const int current = std::max(0, engine::Localization::indexOf(engine::Localization::language()));
    UiNode card = cardNode("Controls", "gallery.controls", 480, {
        rowLabelNode("settings.music", 80),
        ui::slider("Music").range(0, 1).value(0.65f).onChange("show").topLeft(244, 84, 300, 56),
        ui::label("Percent").text("65%").fontSize(28).textTone(UiTone::MutedText).align(HorizontalAlign::Right)
            .topLeft(548, 84, 96, 56),
        rowLabelNode("settings.effects", 156),
        ui::toggle("Effects").on().topLeft(548, 162, 96, 52),
        rowLabelNode("gallery.vibration", 232),
        ui::toggle("Vibration").topLeft(548, 238, 96, 52),
        rowLabelNode("settings.language", 314),
        ui::dropdown("Language").options(std::move(languages)).value(current)
            .onChange("onLanguage").topLeft(384, 308, 260, 76),
        ui::checkbox("Reset").key("settings.reset").topLeft(kCardInset, 398, 616, 56),
    });
    engine::UiBuilder("WidgetGallery", theme()).controller(&controls).build(page, card);
}

void buildInput(Transform* page) {
    Image* c = card(page, "Input", "gallery.input", 220);
    Transform* t = &c->transform();
    engine::InputField* name = UiFactory::inputField(t, "Nickname", "");
    localize(name->gameObject()->transform().find("Text Area/Placeholder")->gameObject()->getComponent<Text>(),
             "gallery.namePlaceholder");
    name->setCharacterLimit(16);
    at(name, kCardInset, 80, 616, 76);
    engine::InputField* filled = UiFactory::inputField(t, "Filled", "");
    filled->setTextWithoutNotify("Gem Mosaic 钻石画");
    at(filled, kCardInset, 168, 616, 76);
    UiFactory::rect(c)->setSizeDelta({UiFactory::rect(c)->sizeDelta().x, 268});
    c->gameObject()->getComponent<engine::LayoutElement>()->setPreferredHeight(268);
}

void buildProgress(Transform* page, GalleryControls& controls) {
    Image* c = card(page, "Progress", "gallery.progress", 150);
    Transform* t = &c->transform();
    engine::Animator* bar = UiFactory::progressBar(t, "ProgressBar", theme().success);
    at(bar->transform().parent()->gameObject(), kCardInset, 92, 500, 30);
    Text* percent = UiFactory::label(t, "progress_text", "65%", 28, theme().text, HorizontalAlign::Right);
    percent->setBold(true);
    at(percent, 540, 82, 104, 50);
    controls.bar = bar;
    controls.barPercent = percent;
}

void buildLevels(Transform* page) {
    Image* c = card(page, "Levels", "gallery.levels", 380);
    Transform* t = &c->transform();
    engine::ScrollRect* scroll = UiFactory::scrollView(t, "LevelList");
    at(scroll, kCardInset, 80, 616, 272);
    RectTransform* content = scroll->content();
    auto* grid = content->gameObject()->addComponent<engine::GridLayoutGroup>();
    grid->setCellSize({104, 104});
    grid->setSpacing({20, 22});
    grid->setConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount, 5);
    grid->setPadding({8, 8, 10, 12});
    const int current = 5;
    for (int n = 1; n <= 30; ++n) {
        bool locked = n > current;
        glm::vec4 bg = locked ? hex(0xF1ECF8) : n == current ? hex(0xEFFFF4) : hex(0xFFF4DB);
        Button* tile = UiFactory::button(&content->transform(), std::to_string(n), locked ? "?" : std::to_string(n), bg);
        Image* img = tile->gameObject()->getComponent<Image>();
        img->setCornerRadius(24);
        img->setShading(0.04f);
        img->setShadow(locked ? glm::vec4(0.3f, 0.2f, 0.4f, 0.12f) : theme().shadow, {0, -4}, 8);
        if (n == current) img->setOutline(hex(0x19F461), 5);
        Text* label = buttonLabel(tile);
        label->setFontSize(40);
        label->setColor(locked ? hex(0xD36EEF) : n == current ? hex(0x19F461) : hex(0xFFB012));
        tile->setEnabled(!locked);
    }
}

/// The sample dialog's controller: OK closes it.
class GalleryDialog final : public engine::Behaviour {
    GM_COMPONENT(GalleryDialog)
public:
    void ok() {
        if (auto* popup = gameObject()->getComponent<engine::Popup>()) popup->close();
    }
    const engine::MethodTable& methods() const override {
        static const engine::MethodTable table{engine::method("ok", &GalleryDialog::ok)};
        return table;
    }
};

void buildDialogs(Transform* page, Transform* root) {
    // The dialog template: hidden under the canvas, copied by the opener; each copy's OK
    // calls its own controller.
    UiNode dialog = ui::panel(kGalleryDialog).size(580, 500).asTemplate().controller<GalleryDialog>().children({
        ui::image("Art").sprite("Image/animal_sound_pig", false).passThrough().at({0.5f, 1}, {0, -36}, {132, 132}),
        ui::label("Title").key("gallery.dialogTitle").fontSize(44).bold().at({0.5f, 1}, {0, -182}, {500, 60}),
        ui::label("Body").key("gallery.dialogBody").fontSize(28).textTone(UiTone::MutedText).lineSpacing(1.15f)
            .at({0.5f, 1}, {0, -250}, {480, 110}),
        ui::button("OK").key("common.ok").at({0.5f, 0}, {0, 36}, {300, 88}).onClick("ok"),
    });
    UiNode card = cardNode("Dialogs", "gallery.dialogs", 176).add(
        ui::button("OpenDialog").key("gallery.openDialog").tone(UiTone::Secondary).topLeft(kCardInset, 80, 360, 80)
            .opens(kGalleryDialog));
    engine::UiBuilder("WidgetGallery", theme()).build(root, dialog);
    engine::UiBuilder("WidgetGallery", theme()).build(page, card);
}

/// Opens the sample dialog when the scene starts.
class OpenAtStart final : public engine::Behaviour {
    GM_COMPONENT(OpenAtStart)
protected:
    void start() override {
        if (auto* o = gameObject()->getComponent<engine::PopupOpener>()) o->open();
    }
};

void buildGallery(bool openDialog) {
    GameObject* canvas = UiFactory::canvas();
    Transform* root = &canvas->transform();
    Image* bg = UiFactory::image(root, "Background", theme().background);
    UiFactory::rect(bg)->stretch();
    bg->setGradient({1.0f, 0.985f, 1.0f, 1.0f}, {0.97f, 0.94f, 1.0f, 1.0f});

    engine::ScrollRect* scroll = UiFactory::scrollView(root, "Page");
    UiFactory::rect(scroll)->stretch({0, 0, 0, kHeaderHeight});
    Transform* page = &scroll->content()->transform();
    auto* column = page->gameObject()->addComponent<engine::VerticalLayoutGroup>();
    column->setPadding({24, 24, 28, 40});
    column->setSpacing(24);
    column->setChildControlSize(true, true);
    column->setChildForceExpand(true, false);

    auto* controls = canvas->addComponent<GalleryControls>();
    buildButtons(page);
    buildText(page);
    buildControls(page, *controls);
    buildInput(page);
    buildProgress(page, *controls);
    buildLevels(page);
    buildDialogs(page, root);
    buildHeader(root);
    if (openDialog) page->find("Dialogs/OpenDialog")->gameObject()->addComponent<OpenAtStart>();
}

} // namespace

void buildWidgetGallery(bool openDialog) { buildGallery(openDialog); }


} // namespace game
