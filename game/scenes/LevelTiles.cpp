/*
 * Builds one level tile as a tree of UI objects: a pressable card that carries three stacked faces
 * (locked, unlocked, selected), with a number badge and label above them. The helpers at the top
 * each add one part under a given parent and turn off its raycast target, so that presses go
 * through to the card's button. makeLevelTile assembles the parts, hands the faces and the label
 * to a LevelItem on the root, and wakes the tile last.
 */
#include "game/scenes/LevelTiles.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/levels/LevelItem.h"
#include "game/scenes/PictureThumbnails.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Image;
using engine::Transform;
using engine::UiFactory;

// The rim of the card that stays visible round each face.
constexpr float kInset = 8;
constexpr float kBadgeHeight = 56;

/// The board's picture, kept in proportion, above the number badge.
Image* picture(Transform* parent, const engine::SpritePtr& sprite, glm::vec4 tint) {
    Image* img = UiFactory::image(parent, "picture", tint);
    img->setSprite(sprite);
    img->setPreserveAspect(true);
    img->setRaycastTarget(false);
    // The bottom inset clears the badge: the badge starts 16 above the card's edge and is 56 high,
    // so it ends at 72. The picture's parent is itself inset by 8, which puts the picture's lower
    // edge at 80.
    UiFactory::rect(img)->stretch({14, kBadgeHeight + 16, 14, 14});
    return img;
}

Image* background(Transform* parent, const std::string& name, glm::vec4 fill, glm::vec4 edge, float edgeWidth) {
    Image* bg = UiFactory::image(parent, name, fill, 24);
    UiFactory::rect(bg)->stretch({kInset, kInset, kInset, kInset});
    bg->setOutline(edge, edgeWidth);
    bg->setRaycastTarget(false);
    return bg;
}

/// A padlock drawn from shapes: the shackle (a ring: a disc with a hole of the background's
/// colour) above the body with its keyhole.
void padlock(Transform* parent, glm::vec4 behind) {
    // The shackle and the body are 64 and 60 high in a box of 100, so they overlap by 24. The body
    // is created after the shackle and covers its lower end, and the hole's too.
    const glm::vec4 metal{0.83f, 0.43f, 0.94f, 1.0f};
    GameObject* lock = UiFactory::object(parent, "padlock");
    UiFactory::rect(lock)->place({0.5f, 0.5f}, {0, 24}, {84, 100});
    Image* shackle = UiFactory::image(&lock->transform(), "shackle", metal, 28);
    UiFactory::rect(shackle)->place({0.5f, 1}, {0, 0}, {56, 64});
    shackle->setRaycastTarget(false);
    // The hole is painted, not cut out, so `behind` has to stay close to the fill of the face
    // under the lock, or the hole shows as a patch.
    Image* hole = UiFactory::image(&shackle->transform(), "hole", behind, 16);
    UiFactory::rect(hole)->place({0.5f, 1}, {0, -11}, {32, 50});
    hole->setRaycastTarget(false);
    Image* body = UiFactory::image(&lock->transform(), "body", metal, 12);
    UiFactory::rect(body)->place({0.5f, 0}, {0, 0}, {84, 60});
    body->setShading(0.25f);
    body->setShadow({0.1f, 0.05f, 0.15f, 0.4f}, {0, -3}, 6);
    body->setRaycastTarget(false);
    Image* keyhole = UiFactory::image(&body->transform(), "keyhole", {0.36f, 0.2f, 0.45f, 1.0f}, 7);
    UiFactory::rect(keyhole)->place({0.5f, 0.5f}, {0, 2}, {14, 26});
    keyhole->setRaycastTarget(false);
}

/// The mark of a passed level: a green disc with a star at the top-right corner.
void doneMark(Transform* parent) {
    Image* disc = UiFactory::image(parent, "done", {0.2f, 0.77f, 0.4f, 1.0f}, 25);
    UiFactory::rect(disc)->place({1, 1}, {-2, -2}, {50, 50});
    disc->setOutline({1, 1, 1, 1}, 4);
    disc->setShadow({0, 0.25f, 0.05f, 0.35f}, {0, -2}, 6);
    disc->setRaycastTarget(false);
    engine::Text* tick = UiFactory::label(&disc->transform(), "star", "\u2605", 30, {1, 1, 1, 1});
    UiFactory::rect(tick)->stretch();
}

} // namespace

// The root is named with the plain number, and the same number picks the picture: tile 7 is called
// "7" and asks for "level7".
GameObject* LevelTiles::makeLevelTile(Transform* parent, int number) {
    const std::string name = std::to_string(number);
    GameObject* root = UiFactory::object(parent, name);
    // Built hidden, so that the tile wakes with its fields set even in a running scene.
    root->setActive(false);
    UiFactory::rect(root)->setSizeDelta({kWidth, kHeight});
    auto* item = root->addComponent<LevelItem>();

    // The pressable card.
    Image* card = UiFactory::image(&root->transform(), "levelItem", {1, 1, 1, 1}, 30);
    UiFactory::rect(card)->stretch();
    card->setShading(0.06f);
    card->setShadow({0.3f, 0.12f, 0.4f, 0.28f}, {0, -6}, 14);
    auto* button = card->gameObject()->addComponent<engine::Button>();
    Transform* face = &button->transform();

    // Fetched once and shared by the three faces, which differ only in tint and surroundings.
    const engine::SpritePtr sprite = PictureThumbnails::finished("level" + name);

    // The locked face draws the picture in a dark, partly transparent tint, so it shows as a
    // shadow behind the padlock. The colour given to the padlock goes with this fill: change them
    // together.
    Image* lockBg = background(face, "lockBg", {0.36f, 0.27f, 0.5f, 1.0f}, {0.27f, 0.19f, 0.39f, 1.0f}, 3);
    lockBg->setGradient({1.1f, 1.1f, 1.15f, 1}, {0.85f, 0.85f, 0.9f, 1});
    picture(&lockBg->transform(), sprite, {0.12f, 0.08f, 0.2f, 0.45f});
    padlock(&lockBg->transform(), {0.33f, 0.25f, 0.46f, 1.0f});

    Image* unlockBg = background(face, "unlockBg", {1.0f, 0.97f, 0.9f, 1.0f}, {1.0f, 0.69f, 0.07f, 1.0f}, 4);
    picture(&unlockBg->transform(), sprite, {1, 1, 1, 1});
    doneMark(&unlockBg->transform());

    Image* selectBg = background(face, "selectBg", {0.91f, 1.0f, 0.94f, 1.0f}, {0.1f, 0.96f, 0.38f, 1.0f}, 7);
    selectBg->setShadow({0.1f, 0.96f, 0.38f, 0.55f}, {0, 0}, 12);
    picture(&selectBg->transform(), sprite, {1, 1, 1, 1});

    // Badge and label hang on the card and not on a face, and are made after the faces, so they
    // stay on top whichever face shows. The corner radius is half the height, which makes the ends
    // round.
    Image* badge = UiFactory::image(face, "badge", {0.2f, 0.13f, 0.32f, 0.92f}, kBadgeHeight * 0.5f);
    UiFactory::rect(badge)->place({0.5f, 0}, {0, 16}, {112, kBadgeHeight});
    badge->setRaycastTarget(false);
    engine::Text* label = UiFactory::label(face, "levelName", name, 40, {1, 1, 1, 1});
    label->setBold(true);
    UiFactory::rect(label)->place({0.5f, 0}, {0, 16}, {112, kBadgeHeight});

    // All three faces are still active here; this method does not choose between them, it only
    // gives LevelItem the objects.
    item->levelItem = button->gameObject();
    item->lockBg = lockBg->gameObject();
    item->unlockBg = unlockBg->gameObject();
    item->selectBg = selectBg->gameObject();
    item->levelName = label;
    root->setActive(true);
    return root;
}

} // namespace game
