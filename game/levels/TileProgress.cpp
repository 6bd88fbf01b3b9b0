/*
 * Paints a level tile's picture as far as the player has got and marks how much is done. On start
 * it loads the picture, turns the saved steps into one flag per coloured cell, and derives the
 * state and percentage from them. draw() makes a sprite from those flags, which goes to the images
 * named "picture" below the tile. A started or finished level also gets a pill with its percentage
 * or a tick.
 */
#include "game/levels/TileProgress.h"

#include <algorithm>
#include <cstdint>

#include "engine/ui/UiBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/board/BoardLook.h"
#include "game/lookup/SceneSearch.h"
#include "game/levels/BoardProgress.h"
#include "game/levels/LevelTiles.h"
#include "game/picture/MyPictures.h"
#include "game/picture/Picture.h"
#include "game/picture/PictureLibrary.h"
#include "game/picture/PictureThumbnails.h"

namespace game {

namespace {

// Clamps to 0..1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Without the clamp, a
// value out of range would not fit the byte.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The library is asked first, so its picture wins over a player's picture of the same name. If
// neither has it, the result carries an error and no picture.
PictureResult pictureOf(const std::string& scene) {
    if (PictureLibrary::find(scene)) return PictureLibrary::load(scene);
    for (const MyPictures::Entry& e : MyPictures::all())
        if (e.name == scene) return Picture::load(e.path);
    PictureResult none;
    none.error = {scene, 0, 0, "no picture"};
    return none;
}

// Goes through the whole tree below root, and every image named "picture" gets the same sprite;
// root itself is not tested.
void setImages(engine::Transform& root, const engine::SpritePtr& sprite) {
    for (int i = 0; i < root.childCount(); ++i) {
        engine::Transform* c = root.child(i);
        if (c->gameObject()->name() == "picture")
            if (auto* img = c->gameObject()->getComponent<engine::Image>()) img->setSprite(sprite);
        setImages(*c, sprite);
    }
}

} // namespace

engine::SpritePtr TileProgress::draw(const Picture& picture, const std::vector<char>& painted, std::string name) {
    const int k = PictureThumbnails::cellPixels(picture);
    // At one or two pixels a cell, the seam would cover all or three quarters of it and darken the
    // whole picture.
    const bool seams = k > 2;
    const int w = picture.width() * k, h = picture.height() * k;
    auto texture = std::make_shared<engine::Texture>(w, h, engine::Texture::Format::Rgba8);
    std::uint8_t* px = texture->data();
    // Counts only coloured cells, row by row from the first row. Index n in painted means the n-th
    // such cell, so this order must agree with the tile numbers in the saved steps.
    size_t numbered = 0;
    for (int row = 0; row < picture.height(); ++row)
        for (int col = 0; col < picture.width(); ++col) {
            const Picture::Cell& cell = picture.cell(col, row);
            glm::vec4 face{240 / 255.0f, 237 / 255.0f, 232 / 255.0f, 1};
            if (cell.isColour()) {
                const Picture::Colour& c = picture.colour(cell.colour);
                face = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1};
                // Flags missing from a short list count as not painted, so an empty list draws the
                // whole picture as open tiles.
                const bool done = numbered < painted.size() && painted[numbered];
                ++numbered;
                if (!done) face = BoardLook::openTileColour(face);
            } else if (cell.kind == Picture::Cell::Kind::EmptyBoard) {
                face = {204 / 255.0f, 199 / 255.0f, 194 / 255.0f, 1};
            }
            for (int y = 0; y < k; ++y) {
                // Start of this pixel row within the cell, at four bytes a pixel. For k = 4, w =
                // 40, row 2, col 3 and y = 1 it is ((2 * 4 + 1) * 40 + 12) * 4 = 1488.
                std::uint8_t* line =
                    px + (static_cast<size_t>(row * k + y) * static_cast<size_t>(w) + static_cast<size_t>(col * k)) * 4;
                for (int x = 0; x < k; ++x) {
                    // Darkens the last column and last row of each cell, which draws a line
                    // between neighbours.
                    const float f = seams && (x == k - 1 || y == k - 1) ? 0.78f : 1.0f;
                    line[x * 4 + 0] = byte(face.r * f);
                    line[x * 4 + 1] = byte(face.g * f);
                    line[x * 4 + 2] = byte(face.b * f);
                    line[x * 4 + 3] = 255;
                }
            }
        }
    texture->markChanged();
    return std::make_shared<engine::Sprite>(std::move(name), std::move(texture));
}

void TileProgress::start() {
    PictureResult loaded = pictureOf(scene_);
    if (!loaded) return; // the tile keeps what it shows; the picture's own error is logged elsewhere
    const Picture& picture = *loaded.picture;
    int total = 0;
    // Colours are numbered from 1, so the loop runs up to and including colourCount().
    for (int n = 1; n <= picture.colourCount(); ++n) total += picture.tileCount(n);
    std::vector<char> painted(static_cast<size_t>(total), 0);
    std::string problem;
    auto record = BoardProgress::store().load(scene_, &problem);
    int placed = 0;
    // A record made for a different picture is ignored, since its tile numbers would point at
    // other cells; the tile then shows no progress.
    if (record && BoardProgress::difference(record->fingerprint, BoardProgress::fingerprintOf(picture)).empty()) {
        // Steps out of range are skipped and a repeated tile counts once, so placed cannot exceed
        // total.
        for (const auto& s : record->steps)
            if (s.tile >= 0 && s.tile < total && !painted[static_cast<size_t>(s.tile)]) {
                painted[static_cast<size_t>(s.tile)] = 1;
                ++placed;
            }
        // Finished needs both the record's flag and every tile placed; a flag with tiles missing
        // still counts as in progress.
        state_ = record->finished && placed == total ? State::Finished
                 : placed > 0                        ? State::InProgress
                                                     : State::Untouched;
    }
    // Whole-number division, kept within 1..99 while in progress: 1 of 300 gives 0 and shows 1,
    // and a full board not yet marked finished gives 100 and shows 99. The division is safe from
    // zero, as being in progress means at least one tile was placed.
    percent_ = state_ == State::Finished     ? 100
               : state_ == State::InProgress ? std::clamp(placed * 100 / total, 1, 99)
                                             : 0;
    setImages(transform(), draw(picture, painted, scene_ + " painted"));
    // A level counts as passed only once its board is finished, not when a reward opened it.
    if (auto* passed = SceneSearch::FindDeep<engine::GameObject>(transform(), LevelTiles::kPassedMark))
        passed->setActive(state_ == State::Finished);
    // An untouched level has its picture drawn by now and needs no pill.
    if (state_ == State::Untouched) return;

    // The pill goes on the card, the tile's first child, or on the tile itself when it has no
    // children.
    engine::Transform* card = transform().childCount() > 0 ? transform().child(0) : &transform();
    namespace ui = engine::ui;
    const bool done = state_ == State::Finished;
    const engine::UiNode pill = ui::image(kPill)
                                    .color(done ? glm::vec4{0.2f, 0.77f, 0.4f, 1} : glm::vec4{0.91f, 0.36f, 0.49f, 1})
                                    .radius(18)
                                    .at({0, 1}, {20, -20}, {done ? 52.0f : 86.0f, 40})
                                    .outline({1, 1, 1, 1}, 3)
                                    .passThrough()
                                    .children({
                                        ui::label("text")
                                            .text(done ? "\u2713" : std::to_string(percent_) + "%")
                                            .fontSize(26)
                                            .textColor({1, 1, 1, 1})
                                            .bold()
                                            .stretch(),
                                    });
    engine::UiBuilder("TileProgress", engine::UiFactory::theme()).build(card, pill);
}

} // namespace game
