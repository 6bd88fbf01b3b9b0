/*
 * Builds one scrolling page of UI samples on a canvas. A function for each card returns a tree of
 * nodes with fixed positions, and buildGallery turns these trees into scene objects in a set
 * order: background, page, dialog template, dialogs card, header. A single GalleryControls
 * component on the canvas is the controller of those builds, so widgets in separate cards share
 * it: the slider in one card moves the bar in another. Handlers are named by string and references
 * are filled by bind, so the names in the nodes and in the method tables have to agree.
 */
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
#include "game/picture/PictureLibrary.h"
#include "game/theme/GameTheme.h"
#include "game/theme/HexColour.h"

namespace game {

namespace {

using engine::Button;
using engine::GameObject;
using engine::HorizontalAlign;
using engine::Image;
using engine::RectTransform;
using engine::Ref;
using engine::Text;
using engine::Transform;
using engine::UiFactory;
using engine::UiNode;
using engine::UiTone;
namespace ui = engine::ui;
using engine::VerticalAlign;

// Used twice: as the height of the header band and as the page's inset, so the scroll view begins
// where the header ends. The header's own texts and badge have fixed offsets and do not follow a
// change.
constexpr float kHeaderHeight = 200;
// Left edge of a card's contents. On a canvas 720 wide the page padding of 24 on each side leaves
// cards of 672, so contents 616 wide run from 28 to 644 and leave 28 on the right as well.
constexpr float kCardInset = 28;

const engine::UiTheme& theme() { return GameTheme::get(); }

/// A card of the page with a bold title and a coloured tab left of it, then `body`.
UiNode cardNode(std::string name, std::string titleKey, float height, std::vector<UiNode> body = {}) {
    // The page's column sets both sizes and expands the width, so a card asks only for a height.
    // That height is given by the caller, not measured from the body: a row added at the bottom
    // needs a larger number here.
    UiNode card = ui::panel(std::move(name))
                      .preferred(-1, height)
                      .children({
                          ui::label("Title")
                              .key(std::move(titleKey))
                              .fontSize(32)
                              .bold()
                              .wrap(false)
                              .align(HorizontalAlign::Left)
                              .topLeft(kCardInset, 20, 616, 46),
                          ui::image("Tab").tone(UiTone::Primary).radius(4).passThrough().topLeft(0, 28, 8, 30),
                      });
    for (UiNode& n : body) card.add(std::move(n));
    return card;
}

UiNode header() {
    UiNode header = ui::image("Header")
                        .tone(UiTone::Secondary)
                        .place(engine::UiPlace::topBand(kHeaderHeight))
                        // Violet at the top turning pink at the bottom (the multipliers take violet to pink).
                        .gradient({1.0f, 1.0f, 1.0f, 1.0f}, {2.06f, 1.16f, 0.545f, 1.0f})
                        .shadow({0.3f, 0.1f, 0.35f, 0.3f}, {0, -6}, 20);
    // Soft bubbles for a little sparkle.
    const glm::vec3 bubbles[] = {{610, -40, 90}, {690, -150, 60}, {520, -170, 36}, {40, -30, 50}};
    // Each entry is a centre x, a centre y counted upwards, and a radius, while topLeft counts
    // downwards from the corner. {610, -40, 90} becomes a square of 180 at (520, -50), partly
    // above the header's top edge; a corner radius of half the side makes it a circle.
    for (const auto& b : bubbles)
        header.add(ui::image("Bubble")
                       .color({1, 1, 1, 0.12f})
                       .radius(b.z)
                       .passThrough()
                       .topLeft(b.x - b.z, -b.y - b.z, 2 * b.z, 2 * b.z));
    header.add(ui::label("Title")
                   .key("gallery.title")
                   .fontSize(50)
                   .textTone(UiTone::OnColor)
                   .align(HorizontalAlign::Left)
                   .bold()
                   .wrap(false)
                   .topLeft(36, 58, 500, 64));
    header.add(ui::label("Subtitle")
                   .key("gallery.subtitle")
                   .fontSize(26)
                   .textColor({1, 1, 1, 0.88f})
                   .align(HorizontalAlign::Left)
                   .wrap(false)
                   .topLeft(38, 122, 520, 40));
    // The badge starts at 560, just right of the subtitle box, which ends at 38 + 520 = 558.
    header.add(ui::image("Badge").color({1, 1, 1, 1}).sprite("Image/animal_sound_candy").topLeft(560, 52, 112, 112));
    return header;
}

UiNode buttonsCard() {
    struct Sample {
        const char* name;
        const char* key;
        glm::vec4 color;
        bool interactable;
    };
    // Filled anew on each call, not static, so the colours are those of the theme at the time of
    // the build. The last entry shows how a button looks when it cannot be pressed.
    const Sample samples[] = {{"Play", "home.play", theme().primary, true},
                              {"Settings", "home.settings", theme().secondary, true},
                              {"Locked", "gallery.locked", theme().accent, false}};
    std::vector<UiNode> body;
    float x = kCardInset;
    for (const Sample& s : samples) {
        body.push_back(
            ui::button(s.name).key(s.key).color(s.color).topLeft(x, 84, 190, 84).interactable(s.interactable));
        // Button width 190 plus a gap of 23. The three start at 28, 241 and 454, and the last ends
        // at 644, in line with the other cards' contents.
        x += 213;
    }
    // A light button with a picture and a label.
    body.push_back(ui::button("CatSounds")
                       .key("gallery.catSounds")
                       .color(theme().panelAlt)
                       .topLeft(kCardInset, 190, 330, 80)
                       .radius(40)
                       .outline(theme().secondary * glm::vec4(1, 1, 1, 0.3f), 3)
                       .textColor(theme().text)
                       .textInsets({96, 0, 20, 0})
                       .children({
                           ui::image("Icon")
                               .color({1, 1, 1, 1})
                               .sprite("Image/animal_sound_cat", false)
                               .passThrough()
                               .at({0, 0.5f}, {10, 0}, {64, 64}),
                       }));
    // Round icon buttons.
    body.push_back(ui::button("Coins").text("+3").color(theme().accent).topLeft(392, 188, 84, 84).radius(42));
    // Radius 42 is half the side of 84, which turns the square into a circle; the two numbers have
    // to change together.
    body.push_back(
        ui::button("Star").text("\u2605").color(theme().success).topLeft(500, 188, 84, 84).radius(42).fontSize(40));
    return cardNode("Buttons", "gallery.buttons", 300, std::move(body));
}

UiNode textCard() {
    // The first two labels take their text by key and follow the language. The last has fixed
    // text, so its Latin, Chinese, bold and coloured runs look the same whichever language is
    // chosen.
    return cardNode("Text", "gallery.text", 316,
                    {
                        ui::label("Rich")
                            .key("gallery.richSample")
                            .fontSize(30)
                            .align(HorizontalAlign::Left)
                            .topLeft(kCardInset, 76, 616, 56),
                        ui::label("Paragraph")
                            .key("gallery.paragraph")
                            .fontSize(26)
                            .textTone(UiTone::MutedText)
                            .align(HorizontalAlign::Left, VerticalAlign::Top)
                            .lineSpacing(1.15f)
                            .topLeft(kCardInset, 140, 616, 110),
                        ui::label("Both")
                            .text("Gem Mosaic · <b>钻石画</b> · <color=#FF6B8B>v1.0.0</color>")
                            .fontSize(26)
                            .textTone(UiTone::Secondary)
                            .align(HorizontalAlign::Left)
                            .topLeft(kCardInset, 256, 616, 40),
                    });
}

/// The gallery's controller: keeps the music row's percentage and the progress bar in step
/// with the slider, and switches the language from the drop-down.
class GalleryControls final : public engine::Behaviour {
    GM_COMPONENT(GalleryControls)
public:
    // Filled by the bind calls in controlsCard and progressCard when the page is built. Each is
    // tested before use, so a card can be left out without breaking the rest.
    Ref<Text> percent;
    Ref<engine::Slider> music;
    Ref<Text> barPercent;
    Ref<engine::Animator> bar;

    // Takes a fraction from 0 to 1, the slider's range. Rounding gives the nearest whole
    // percentage: 0.656 shows as 66%, where a plain cast would cut it to 65%.
    void show(float v) {
        std::string p = std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
        if (Text* t = percent.get()) t->setText(p);
        if (Text* t = barPercent.get()) t->setText(p);
        // The bar gets the unrounded fraction, so it can move in finer steps than the text.
        if (engine::Animator* a = bar.get()) a->play("Idle", 0, v);
    }
    // The index is a position in Localization::languages(), the same list and order from which
    // controlsCard fills the drop-down.
    void onLanguage(int v) {
        const auto& languages = engine::Localization::languages();
        // The test for negative values has to come before the cast, since -1 turned into size_t
        // would be a huge number. An index outside the list leaves the language as it is.
        if (v >= 0 && static_cast<size_t>(v) < languages.size())
            engine::Localization::setLanguage(languages[static_cast<size_t>(v)].code, false);
    }
    const engine::MethodTable& methods() const override {
        // Built on the first call and then shared by all instances. The strings are what onChange
        // names in controlsCard; renaming one here without the other cuts the link, and the
        // compiler does not notice.
        static const engine::MethodTable table{
            engine::method("show", &GalleryControls::show),
            engine::method("onLanguage", &GalleryControls::onLanguage),
        };
        return table;
    }

protected:
    void start() override {
        // Both labels already carry the text "65%", but the bar's node has no value of its own, so
        // this first call puts it in step with the slider.
        if (engine::Slider* s = music.get()) show(s->value());
    }
};

UiNode rowLabelNode(std::string key, float y) {
    // The box is 64 tall, so a row's middle lies at y + 32, and the widget beside it is placed
    // around that line. For the effects row 156 + 32 = 188, which equals 162 + 26 for the toggle
    // of height 52.
    return ui::label("Label")
        .key(std::move(key))
        .fontSize(30)
        .align(HorizontalAlign::Left)
        .wrap(false)
        .topLeft(kCardInset, y, 260, 64);
}

UiNode controlsCard() {
    std::vector<std::string> languages;
    for (const auto& lang : engine::Localization::languages()) languages.push_back(lang.name);
    // A negative index, for a current language that is not in the list, becomes 0, so the
    // drop-down starts on its first entry.
    const int current = std::max(0, engine::Localization::indexOf(engine::Localization::language()));
    // The slider starts at 0.65 and its label at "65%"; change both together. The two toggles and
    // the checkbox have no handler here and only show their look and state.
    return cardNode("Controls", "gallery.controls", 480,
                    {
                        rowLabelNode("settings.music", 80),
                        ui::slider("Music")
                            .range(0, 1)
                            .value(0.65f)
                            .onChange("show")
                            .topLeft(244, 84, 300, 56)
                            .bind(&GalleryControls::music),
                        ui::label("Percent")
                            .text("65%")
                            .fontSize(28)
                            .textTone(UiTone::MutedText)
                            .align(HorizontalAlign::Right)
                            .topLeft(548, 84, 96, 56)
                            .bind(&GalleryControls::percent),
                        rowLabelNode("settings.effects", 156),
                        ui::toggle("Effects").on().topLeft(548, 162, 96, 52),
                        rowLabelNode("gallery.vibration", 232),
                        ui::toggle("Vibration").topLeft(548, 238, 96, 52),
                        rowLabelNode("settings.language", 314),
                        ui::dropdown("Language")
                            .options(std::move(languages))
                            .value(current)
                            .onChange("onLanguage")
                            .topLeft(384, 308, 260, 76),
                        ui::checkbox("Reset").key("settings.reset").topLeft(kCardInset, 398, 616, 56),
                    });
}

UiNode inputCard() {
    // One field is empty and shows its placeholder, limited to 16 characters; the other starts
    // with entered text in both scripts and has no limit set.
    return cardNode(
        "Input", "gallery.input", 268,
        {
            ui::inputField("Nickname")
                .key("gallery.namePlaceholder")
                .characterLimit(16)
                .topLeft(kCardInset, 80, 616, 76),
            ui::inputField("Filled").entered("Gem Mosaic \u94BB\u77F3\u753B").topLeft(kCardInset, 168, 616, 76),
        });
}

UiNode progressCard() {
    // Both widgets are bound to the controller that the music slider calls, so this card has no
    // handler of its own. Bar and text share a middle line: 92 + 15 = 82 + 25 = 107.
    return cardNode("Progress", "gallery.progress", 150,
                    {
                        ui::progressBar("ProgressBar").topLeft(kCardInset, 92, 500, 30).bind(&GalleryControls::bar),
                        ui::label("progress_text")
                            .text("65%")
                            .fontSize(28)
                            .textTone(UiTone::Text)
                            .align(HorizontalAlign::Right)
                            .bold()
                            .topLeft(540, 82, 104, 50)
                            .bind(&GalleryControls::barPercent),
                    });
}

UiNode levelsCard() {
    std::vector<UiNode> tiles;
    // A fixed sample state, not the player's progress: 1 to 4 get the open colours, 5 the current
    // ones with an outline, and 6 to 30 the locked ones.
    const int current = 5;
    for (int n = 1; n <= 30; ++n) {
        const bool locked = n > current;
        const glm::vec4 bg = locked ? hex(0xF1ECF8) : n == current ? hex(0xEFFFF4) : hex(0xFFF4DB);
        // The object keeps its number as its name even when its face shows "?", so locked tiles
        // can still be told apart by name.
        UiNode tile = ui::button(std::to_string(n))
                          .text(locked ? "?" : std::to_string(n))
                          .color(bg)
                          .radius(24)
                          .shading(0.04f)
                          .shadow(locked ? glm::vec4(0.3f, 0.2f, 0.4f, 0.12f) : theme().shadow, {0, -4}, 8)
                          .fontSize(40)
                          .textColor(locked         ? hex(0xD36EEF)
                                     : n == current ? hex(0x19F461)
                                                    : hex(0xFFB012));
        if (n == current) tile.outline(hex(0x19F461), 5);
        if (locked) tile.switchedOff();
        tiles.push_back(std::move(tile));
    }
    // Five cells of 104, four gaps of 20 and side padding of 16 add up to the view's width of 616.
    // Thirty tiles make six rows, 6 * 104 + 5 * 22 + 22 = 756 tall in a view of 272, so this list
    // scrolls inside the scrolling page.
    return cardNode("Levels", "gallery.levels", 380,
                    {
                        ui::scrollView("LevelList")
                            .topLeft(kCardInset, 80, 616, 272)
                            .layout({.type = engine::UiLayout::Type::Grid,
                                     .padding = {8, 8, 10, 12},
                                     .cellSize = {104, 104},
                                     .gridSpacing = {20, 22},
                                     .columns = 5})
                            .children(std::move(tiles)),
                    });
}

/// The sample dialog's controller: OK closes it.
class GalleryDialog final : public engine::Behaviour {
    GM_COMPONENT(GalleryDialog)
public:
    void ok() {
        // Looks for the popup on its own object, so an OK press closes only the copy it belongs
        // to.
        if (auto* popup = gameObject()->getComponent<engine::Popup>()) popup->close();
    }
    const engine::MethodTable& methods() const override {
        static const engine::MethodTable table{engine::method("ok", &GalleryDialog::ok)};
        return table;
    }
};

/// The dialog template: hidden under the canvas, copied by the opener; each copy's OK calls its
/// own controller.
UiNode dialogTemplate() {
    // The name is what the opening button refers to. Offsets run down from the top edge: the body
    // ends at 250 + 110 = 360, and the OK button, measured from the bottom, begins at 500 - 36 -
    // 88 = 376.
    return ui::panel(kGalleryDialog)
        .size(580, 500)
        .asTemplate()
        .controller<GalleryDialog>()
        .children({
            ui::image("Art").sprite("Image/animal_sound_pig", false).passThrough().at({0.5f, 1}, {0, -36}, {132, 132}),
            ui::label("Title").key("gallery.dialogTitle").fontSize(44).bold().at({0.5f, 1}, {0, -182}, {500, 60}),
            ui::label("Body")
                .key("gallery.dialogBody")
                .fontSize(28)
                .textTone(UiTone::MutedText)
                .lineSpacing(1.15f)
                .at({0.5f, 1}, {0, -250}, {480, 110}),
            ui::button("OK").key("common.ok").at({0.5f, 0}, {0, 36}, {300, 88}).onClick("ok"),
        });
}

UiNode dialogsCard() {
    return cardNode("Dialogs", "gallery.dialogs", 176)
        .add(ui::button("OpenDialog")
                 .key("gallery.openDialog")
                 .tone(UiTone::Secondary)
                 .topLeft(kCardInset, 80, 360, 80)
                 .opens(kGalleryDialog));
}

/// Opens the sample dialog when the scene starts.
class OpenAtStart final : public engine::Behaviour {
    GM_COMPONENT(OpenAtStart)
protected:
    void start() override {
        // Expects the opener on the same object, so this component belongs on the button that was
        // given opens().
        if (auto* o = gameObject()->getComponent<engine::PopupOpener>()) o->open();
    }
};

void buildGallery(bool openDialog) {
    GameObject* canvas = UiFactory::canvas();
    Transform* root = &canvas->transform();
    // Has to exist before the first build, because the builder needs it as the target of the
    // cards' bindings and handler names.
    auto* controls = canvas->addComponent<GalleryControls>();
    engine::UiBuilder builder("WidgetGallery", theme());
    builder.controller(controls);
    builder.build(root, ui::image("Background")
                            .tone(UiTone::Background)
                            .stretch()
                            .gradient({1.0f, 0.985f, 1.0f, 1.0f}, {0.97f, 0.94f, 1.0f, 1.0f}));
    // The page's cards in a column; the dialog card comes once its template is there to open.
    engine::UiBuild page = builder.build(
        root, ui::scrollView("Page")
                  .stretch({0, 0, 0, kHeaderHeight})
                  .layout({.type = engine::UiLayout::Type::Column,
                           .padding = {24, 24, 28, 40},
                           .spacing = 24,
                           .controlWidth = true,
                           .controlHeight = true,
                           .expandWidth = true})
                  .children({buttonsCard(), textCard(), controlsCard(), inputCard(), progressCard(), levelsCard()}));
    builder.build(root, dialogTemplate());
    // The scroll view keeps its children under this path. The dialogs card has to go in there, not
    // under the canvas, to be placed by the page's column; being added last, it stands below the
    // other six.
    Transform* content = &page.get("Viewport/Content")->transform();
    engine::UiBuild dialogs = builder.build(content, dialogsCard());
    builder.build(root, header());
    // Added after the build, when the button already has its opener.
    if (openDialog) dialogs.get("OpenDialog")->addComponent<OpenAtStart>();
}

} // namespace

// The node brings its own controller, so its OK button does not depend on GalleryControls.
UiNode galleryDialogTemplate() { return dialogTemplate(); }

void buildWidgetGallery(bool openDialog) { buildGallery(openDialog); }


} // namespace game
