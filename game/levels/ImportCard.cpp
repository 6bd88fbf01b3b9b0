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
#include "engine/ui/UiFactory.h"
#include "game/picture/MyPictures.h"
#include "game/levels/PhotoPicker.h"
#include "game/picture/Picture.h"
#include "game/picture/PictureMaker.h"
#include "game/picture/PictureThumbnails.h"
#include "game/shell/Splash.h"
#include "game/theme/CardColours.h"

namespace game {

namespace {

using engine::UiFactory;

constexpr glm::vec4 kInk = CardColours::kInk;
constexpr glm::vec4 kPick = CardColours::kPick;
constexpr glm::vec4 kPlain = CardColours::kPlain;
const glm::vec4 kWell{0.95f, 0.93f, 0.96f, 1};

constexpr float kCardHeight = 1080;

std::string tr(const char* key) { return engine::Localization::text(key); }

engine::Text* labelAt(engine::Transform* parent, const std::string& name, const std::string& text, float size,
                      glm::vec2 at, glm::vec2 box) {
    engine::Text* t = UiFactory::label(parent, name, text, size, kInk);
    UiFactory::rect(t)->place({0.5f, 1.0f}, at, box);
    return t;
}

/// The grid size a long side gives this image (the aspect kept, at most 3:1).
std::string sizeText(const engine::ImageFile& image, int longSide) {
    double w = image.width, h = image.height;
    if (w > 3 * h) w = 3 * h;
    if (h > 3 * w) h = 3 * w;
    const int cols = w >= h ? longSide : static_cast<int>(std::lround(longSide * w / h));
    const int rows = h >= w ? longSide : static_cast<int>(std::lround(longSide * h / w));
    return std::to_string(cols) + "\u00d7" + std::to_string(rows);
}

} // namespace

void ImportCard::install() {
    if (engine::find(kOverlayName)) return;
    engine::GameObject* root = UiFactory::canvas(kOverlayName);
    root->getComponent<engine::Canvas>()->setSortingOrder(kOverlayOrder);
    root->addComponent<ImportCard>();
    root->addComponent<PhotoPicker>();
    engine::dontDestroyOnLoad(root);
}

void ImportCard::update() {
    const auto& dropped = engine::Input::state().droppedFiles();
    if (!dropped.empty()) pending_ = dropped.back();
    // Until start-up hands over, a board opened here would sit under the consent dialog and
    // skip it: the file waits for the main menu.
    if (!pending_.empty() && !engine::findObjectOfType<Splash>()) open(std::exchange(pending_, {}));
    if (note_ && (noteLeft_ -= engine::Time::deltaTime()) <= 0) {
        engine::destroy(note_.get());
        note_ = nullptr;
    }
}

engine::GameObject* ImportCard::newCard() {
    if (card_) engine::destroy(card_.get());
    // A dim screen that takes the presses, and the card on it.
    engine::Image* dim = UiFactory::image(&transform(), kCardName, {0.1f, 0.08f, 0.12f, 0.55f});
    UiFactory::rect(dim)->stretch();
    card_ = dim->gameObject();
    engine::Image* card = UiFactory::image(&dim->transform(), "card", {1, 1, 1, 0.98f}, 36);
    UiFactory::rect(card)->place({0.5f, 0.5f}, {0, 0}, {640, kCardHeight});
    card->setShadow({0, 0, 0, 0.3f}, {0, -6}, 20);
    return card->gameObject();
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
    backdropFound_ = PictureMaker::make(image_, PictureMaker::kMinSide, PictureMaker::kMinColours, title_).backdropCells > 0;
    buildChoice();
}

void ImportCard::buildMessage(const std::string& text) {
    engine::GameObject* card = newCard();
    labelAt(&card->transform(), "title", tr("import.bad"), 40, {0, -60}, {580, 60})->setBold(true);
    engine::Text* message = labelAt(&card->transform(), kMessage, text, 30, {0, -140}, {560, 300});
    (void)message;
    engine::Button* ok = UiFactory::button(&card->transform(), kCancel, tr("common.ok"), kPick);
    UiFactory::rect(ok)->place({0.5f, 0.0f}, {0, 70}, {300, 92});
    ok->onClick.addListener(this, &ImportCard::close);
}

void ImportCard::buildChoice() {
    engine::GameObject* card = newCard();
    engine::Transform* c = &card->transform();
    labelAt(c, "title", tr("import.title"), 42, {0, -40}, {580, 60})->setBold(true);
    labelAt(c, "file", title_ + "  (" + std::to_string(image_.width) + "\u00d7" + std::to_string(image_.height) + ")",
            26, {0, -104}, {580, 40});
    // The board the choices make, drawn as the level select draws its tiles.
    engine::Image* well = UiFactory::image(c, "preview well", kWell, 20);
    UiFactory::rect(well)->place({0.5f, 1.0f}, {0, -160}, {580, 330});
    engine::Image* preview = UiFactory::image(&well->transform(), kPreview, {1, 1, 1, 1});
    UiFactory::rect(preview)->stretch({12, 12, 12, 12});
    preview->setPreserveAspect(true);
    preview->setRaycastTarget(false);
    labelAt(c, "size label", tr("import.size"), 30, {0, -510}, {580, 44});
    engine::Ref<ImportCard> self = this;
    for (int i = 0; i < 4; ++i) {
        const int side = MyPictures::kSizes[i];
        engine::Button* b = UiFactory::button(c, "size" + std::to_string(side), sizeText(image_, side), kPlain);
        UiFactory::rect(b)->place({0.5f, 1.0f}, {-225.0f + 150.0f * static_cast<float>(i), -560}, {136, 80});
        b->onClick.addListener([self, side] {
            if (self) self->chooseSize(side);
        });
    }
    labelAt(c, "colours label", tr("import.colours"), 30, {0, -660}, {580, 44});
    for (int i = 0; i < 4; ++i) {
        const int n = MyPictures::kColourCounts[i];
        engine::Button* b = UiFactory::button(c, "colours" + std::to_string(n), std::to_string(n), kPlain);
        UiFactory::rect(b)->place({0.5f, 1.0f}, {-225.0f + 150.0f * static_cast<float>(i), -710}, {136, 80});
        b->onClick.addListener([self, n] {
            if (self) self->chooseColours(n);
        });
    }
    if (backdropFound_) {
        engine::Button* b = UiFactory::button(c, kBackdrop, tr("import.backdrop.empty"), kPlain);
        UiFactory::rect(b)->place({0.5f, 1.0f}, {0, -815}, {560, 76});
        b->onClick.addListener(this, &ImportCard::toggleBackdrop);
    }
    engine::Button* makeIt = UiFactory::button(c, kMake, tr("import.make"), kPick);
    UiFactory::rect(makeIt)->place({0.5f, 0.0f}, {130, 44}, {260, 92});
    makeIt->onClick.addListener(this, &ImportCard::make);
    engine::Button* cancel = UiFactory::button(c, kCancel, tr("common.cancel"), kPlain);
    UiFactory::rect(cancel)->place({0.5f, 0.0f}, {-150, 44}, {220, 92});
    cancel->onClick.addListener(this, &ImportCard::close);
    refreshChoice();
}

void ImportCard::refreshChoice() {
    if (!card_) return;
    engine::Transform* c = card_->transform().find("card");
    if (!c) return;
    for (int side : MyPictures::kSizes)
        if (engine::Transform* b = c->find("size" + std::to_string(side)))
            b->gameObject()->getComponent<engine::Image>()->setColor(side == size_ ? kPick : kPlain);
    for (int n : MyPictures::kColourCounts)
        if (engine::Transform* b = c->find("colours" + std::to_string(n)))
            b->gameObject()->getComponent<engine::Image>()->setColor(n == colours_ ? kPick : kPlain);
    if (engine::Transform* label = c->find(std::string(kBackdrop) + "/Text"))
        label->gameObject()->getComponent<engine::Text>()->setText(
            tr(keepBackdrop_ ? "import.backdrop.tiles" : "import.backdrop.empty"));
    refreshPreview();
}

void ImportCard::refreshPreview() {
    engine::Transform* well = card_ ? card_->transform().find("card/preview well/" + std::string(kPreview)) : nullptr;
    if (!well || image_.rgba.empty()) return;
    PictureMaker::Result made = PictureMaker::make(image_, size_, colours_, title_, keepBackdrop_);
    PictureResult parsed = made.ok ? Picture::parse(made.text, title_) : PictureResult{};
    auto* image = well->gameObject()->getComponent<engine::Image>();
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
    if (image_.rgba.empty()) return;
    MyPictures::Imported done = MyPictures::importImage(image_, title_, size_, colours_, keepBackdrop_);
    if (!done.ok) {
        buildMessage(done.message);
        return;
    }
    close();
    // Where it went, for a few seconds over the new board, clear of the bars and their buttons.
    engine::Image* note = UiFactory::image(&transform(), "saved note", {1, 1, 1, 0.94f}, 22);
    UiFactory::rect(note)->place({0.5f, 1.0f}, {0, -330}, {600, 72});
    engine::Text* text = UiFactory::label(&note->transform(), kMessage, done.message, 26, kInk);
    UiFactory::rect(text)->stretch({16, 6, 16, 6});
    note->setRaycastTarget(false);
    note_ = note->gameObject();
    noteLeft_ = kNoteSeconds;
    engine::SceneManager::loadScene(done.scene);
}

void ImportCard::close() {
    if (card_) engine::destroy(card_.get());
    card_ = nullptr;
    image_ = engine::ImageFile{};
}

} // namespace game
