/*
 * Lets the player turn an image file into a board, on an overlay that outlives scene changes.
 * update() keeps the last dropped path until no Splash is left, then open() loads the file and
 * shows either a message or the card of choices. The choices change size_, colours_ and
 * keepBackdrop_ and redraw the preview from image_; make() imports with the same values, closes
 * the card and loads the new scene. Buttons reach their handlers through the names in methods(),
 * so those names and the onClick strings must agree.
 */
#include "game/levels/ImportCard.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "game/picture/MyPictures.h"
#include "game/levels/PhotoPicker.h"
#include "game/picture/Picture.h"
#include "game/picture/PictureMaker.h"
#include "game/picture/PictureThumbnails.h"
#include "game/shell/Splash.h"
#include "game/theme/CardColours.h"
#include "game/theme/PlainCard.h"

namespace game {

namespace {

using engine::UiFactory;
namespace ui = engine::ui;

constexpr glm::vec4 kPick = CardColours::kPick;
constexpr glm::vec4 kPlain = CardColours::kPlain;
const glm::vec4 kWell{0.95f, 0.93f, 0.96f, 1};

// The choices are placed down from the card's top and the make and cancel buttons up from its
// bottom, so a change here opens or closes the gap between them.
constexpr float kCardHeight = 1080;

std::string tr(const char* key) { return engine::Localization::text(key); }

engine::UiNode line(const std::string& name, const std::string& text, float size, glm::vec2 at, glm::vec2 box) {
    return PlainCard::line(name, text, size, at, box);
}

engine::UiNode cardButton(const std::string& name, const std::string& text, glm::vec4 color) {
    return PlainCard::button(name, text, color);
}

/// The grid size a long side gives this image (the aspect kept, at most 3:1).
std::string sizeText(const engine::ImageFile& image, int longSide) {
    // A side more than three times the other is first cut to that. With longSide 40, an image of
    // 4000 by 3000 gives 40×30, while 6000 by 1000 counts as 3000 by 1000 and gives 40×13. A
    // square takes longSide both ways.
    double w = image.width, h = image.height;
    if (w > 3 * h) w = 3 * h;
    if (h > 3 * w) h = 3 * w;
    const int cols = w >= h ? longSide : static_cast<int>(std::lround(longSide * w / h));
    const int rows = h >= w ? longSide : static_cast<int>(std::lround(longSide * h / w));
    return std::to_string(cols) + "\u00d7" + std::to_string(rows);
}

} // namespace

void ImportCard::install() {
    // The overlay survives scene loads, so a second install finds the first and leaves it alone.
    if (engine::find(kOverlayName)) return;
    engine::GameObject* root = UiFactory::canvas(kOverlayName);
    root->getComponent<engine::Canvas>()->setSortingOrder(kOverlayOrder);
    root->addComponent<ImportCard>();
    root->addComponent<PhotoPicker>();
    engine::dontDestroyOnLoad(root);
}

void ImportCard::update() {
    const auto& dropped = engine::Input::state().droppedFiles();
    // Of several files the last wins, and a newer drop replaces one still waiting.
    if (!dropped.empty()) pending_ = dropped.back();
    // Until start-up hands over, a board opened here would sit under the consent dialog and
    // skip it: the file waits for the main menu.
    if (!pending_.empty() && !engine::findObjectOfType<Splash>()) open(std::exchange(pending_, {}));
    if (note_ && (noteLeft_ -= engine::Time::deltaTime()) <= 0) {
        engine::destroy(note_.get());
        note_ = nullptr;
    }
}

const engine::MethodTable& ImportCard::methods() const {
    static const engine::MethodTable table{
        engine::method("chooseSize", &ImportCard::chooseSize),
        engine::method("chooseColours", &ImportCard::chooseColours),
        engine::method("toggleBackdrop", &ImportCard::toggleBackdrop),
        engine::method("make", &ImportCard::make),
        engine::method("close", &ImportCard::close),
    };
    return table;
}

void ImportCard::openCard(std::vector<engine::UiNode> parts) {
    // One card at a time: the choices and the message replace each other here. Building with this
    // object as the controller connects the onClick names and fills the members given to bind().
    if (card_) engine::destroy(card_.get());
    const engine::UiNode card = PlainCard::node(kCardName, {640, kCardHeight}, std::move(parts));
    card_ = engine::UiBuilder("ImportCard", UiFactory::theme()).controller(this).build(&transform(), card).root;
}

void ImportCard::open(const std::string& path) {
    std::string error;
    engine::ImageFile image;
    if (!engine::ImageFile::load(path, image, error)) {
        engine::Log::warning("Pictures: " + path + ": " + error);
        buildMessage(error);
        return;
    }
    image_ = std::move(image);
    title_ = std::filesystem::path(path).stem().string();
    keepBackdrop_ = false;
    // A trial run at the smallest side and colour count, made only to learn whether there is a
    // backdrop; buildChoice() adds the backdrop button on that answer. size_ and colours_ are not
    // reset here, so they carry over from the previous file, while keepBackdrop_ starts afresh.
    backdropFound_ =
        PictureMaker::make(image_, PictureMaker::kMinSide, PictureMaker::kMinColours, title_).backdropCells > 0;
    buildChoice();
}

// Serves both a file that will not load and an import that fails. Its one button calls close(),
// which also lets go of any image still held.
void ImportCard::buildMessage(const std::string& text) {
    openCard({
        line("title", tr("import.bad"), 40, {0, -60}, {580, 60}).bold(),
        line(kMessage, text, 30, {0, -140}, {560, 300}),
        cardButton(kCancel, tr("common.ok"), kPick).at({0.5f, 0.0f}, {0, 70}, {300, 92}).onClick("close"),
    });
}

void ImportCard::buildChoice() {
    // A row of four choices: the sizes, then the colour counts.
    auto choices = [&](const char* rowName, const char* name, const int(&values)[4],
                       std::array<engine::Ref<engine::Image>, 4> ImportCard::*buttons, const char* handler, float y,
                       auto caption) {
        // values[i] and the i-th bound button must stay paired, as refreshChoice() matches them by
        // index. The value goes to the handler as text. Four buttons of 136 with three gaps of 14
        // make the row 586 wide.
        std::vector<engine::UiNode> row;
        for (size_t i = 0; i < 4; ++i)
            row.push_back(cardButton(name + std::to_string(values[i]), caption(values[i]), kPlain)
                              .at({0.5f, 1.0f}, {0, 0}, {136, 80})
                              .onClick(handler, std::to_string(values[i]))
                              .bind(buttons, i));
        return ui::row(rowName, 14).at({0.5f, 1.0f}, {0, y}, {4 * 136 + 3 * 14, 80}).children(std::move(row));
    };
    std::vector<engine::UiNode> parts{
        line("title", tr("import.title"), 42, {0, -40}, {580, 60}).bold(),
        line("file", title_ + "  (" + std::to_string(image_.width) + "\u00d7" + std::to_string(image_.height) + ")", 26,
             {0, -104}, {580, 40}),
        // The board the choices make, drawn as the level select draws its tiles.
        ui::image("preview well")
            .color(kWell)
            .radius(20)
            .at({0.5f, 1.0f}, {0, -160}, {580, 330})
            .children({
                ui::image(kPreview)
                    .color({1, 1, 1, 1})
                    .stretch({12, 12, 12, 12})
                    .preserveAspect()
                    .passThrough()
                    .bind(&ImportCard::preview_),
            }),
        line("size label", tr("import.size"), 30, {0, -510}, {580, 44}),
        choices("sizes", "size", MyPictures::kSizes, &ImportCard::sizeButtons_, "chooseSize", -560,
                [this](int side) { return sizeText(image_, side); }),
        line("colours label", tr("import.colours"), 30, {0, -660}, {580, 44}),
        choices("colour counts", "colours", MyPictures::kColourCounts, &ImportCard::colourButtons_, "chooseColours",
                -710, [](int n) { return std::to_string(n); }),
    };
    if (backdropFound_)
        parts.push_back(cardButton(kBackdrop, tr("import.backdrop.empty"), kPlain)
                            .at({0.5f, 1.0f}, {0, -815}, {560, 76})
                            .onClick("toggleBackdrop")
                            .bind(&ImportCard::backdropText_));
    parts.push_back(cardButton(kMake, tr("import.make"), kPick).at({0.5f, 0.0f}, {130, 44}, {260, 92}).onClick("make"));
    parts.push_back(
        cardButton(kCancel, tr("common.cancel"), kPlain).at({0.5f, 0.0f}, {-150, 44}, {220, 92}).onClick("close"));
    openCard(std::move(parts));
    // Must follow openCard(), since the buttons it colours and the preview it paints exist only
    // once the card is built.
    refreshChoice();
}

void ImportCard::refreshChoice() {
    if (!card_) return;
    for (size_t i = 0; i < sizeButtons_.size(); ++i)
        if (engine::Image* b = sizeButtons_[i].get()) b->setColor(MyPictures::kSizes[i] == size_ ? kPick : kPlain);
    for (size_t i = 0; i < colourButtons_.size(); ++i)
        if (engine::Image* b = colourButtons_[i].get())
            b->setColor(MyPictures::kColourCounts[i] == colours_ ? kPick : kPlain);
    if (engine::Text* label = backdropText_.get())
        label->setText(tr(keepBackdrop_ ? "import.backdrop.tiles" : "import.backdrop.empty"));
    refreshPreview();
}

void ImportCard::refreshPreview() {
    engine::Image* image = card_ ? preview_.get() : nullptr;
    if (!image || image_.rgba.empty()) return;
    // The picture is made as text, parsed and drawn, from the same image, title and choices that
    // make() passes to the import. If making or parsing fails the preview is emptied, so it does
    // not go on showing an earlier choice.
    PictureMaker::Result made = PictureMaker::make(image_, size_, colours_, title_, keepBackdrop_);
    PictureResult parsed = made.ok ? Picture::parse(made.text, title_) : PictureResult{};
    if (!parsed) {
        image->setSprite(nullptr);
        return;
    }
    image->setSprite(PictureThumbnails::draw(*parsed.picture, "import preview"));
}

void ImportCard::chooseSize(int longSide) {
    size_ = longSide;
    refreshChoice();
}

void ImportCard::chooseColours(int colours) {
    colours_ = colours;
    refreshChoice();
}

void ImportCard::toggleBackdrop() {
    keepBackdrop_ = !keepBackdrop_;
    refreshChoice();
}

void ImportCard::make() {
    // close() empties the image, so a press that arrives after it does nothing.
    if (image_.rgba.empty()) return;
    MyPictures::Imported done = MyPictures::importImage(image_, title_, size_, colours_, keepBackdrop_);
    if (!done.ok) {
        buildMessage(done.message);
        return;
    }
    // The import is over and done holds its results, so the image can go now; after a failure it
    // is kept until the message is closed.
    close();
    // Where it went, for a few seconds over the new board, clear of the bars and their buttons.
    const engine::UiNode note = ui::image("saved note")
                                    .color({1, 1, 1, 0.94f})
                                    .radius(22)
                                    .at({0.5f, 1.0f}, {0, -330}, {600, 72})
                                    .passThrough()
                                    .children({line(kMessage, done.message, 26, {}, {}).stretch({16, 6, 16, 6})});
    // Built under the overlay, which is not destroyed with the old scene, so the note lasts
    // through the load below until update() removes it. It has no buttons and so needs no
    // controller.
    note_ = engine::UiBuilder("ImportCard", UiFactory::theme()).build(&transform(), note).root;
    noteLeft_ = kNoteSeconds;
    engine::SceneManager::loadScene(done.scene);
}

void ImportCard::close() {
    if (card_) engine::destroy(card_.get());
    // Cleared at once, so refreshChoice() and refreshPreview() see that no card is left.
    card_ = nullptr;
    image_ = engine::ImageFile{};
}

} // namespace game
