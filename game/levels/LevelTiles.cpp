/*
 * Describes the level select's tiles as UiNode trees; no object exists until a UiBuilder is given
 * one, as makeLevelTile does for a free level. Each tree holds the artwork of all its states at
 * once, and the controllers on its root switch parts on and off through the bound fields. Node
 * names matter as well, because other code finds tiles and their icons by name.
 */
#include "game/levels/LevelTiles.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/theme/GameTheme.h"
#include "game/levels/LevelItem.h"
#include "game/levels/LockedTileHint.h"
#include "game/levels/VipItem.h"
#include "game/picture/PictureThumbnails.h"
#include "game/levels/TileProgress.h"

namespace game {

namespace {

using engine::GameObject;
using engine::UiNode;
using engine::UiTone;
namespace ui = engine::ui;

// Gap between the card's edge and the background on all four sides: in a tile of 204 x 276 the
// background measures 188 x 260.
constexpr float kInset = 8;
constexpr float kBadgeHeight = 56;
const glm::vec4 kLockMetal{0.83f, 0.43f, 0.94f, 1.0f};
const glm::vec4 kLockFill{0.36f, 0.27f, 0.5f, 1.0f};

/// Where the board's picture goes: kept in proportion, above the number badge.
UiNode picture(glm::vec4 tint, const engine::SpritePtr& sprite) {
    // The lower margin keeps the picture off the badge. It is 56 + 16 = 72 inside a background
    // that itself starts 8 above the card's foot, so the picture begins at 80, while the badge
    // ends at 16 + 56 = 72.
    return ui::image("picture")
        .color(tint)
        .passThrough()
        .stretch({14, kBadgeHeight + 16, 14, 14})
        .sprite(sprite)
        .preserveAspect();
}

// Lets presses through, since the card underneath is the node that takes them; a background that
// caught them would leave the tile's button dead.
UiNode background(const char* name, glm::vec4 fill, glm::vec4 edge, float edgeWidth) {
    return ui::image(name)
        .color(fill)
        .radius(24)
        .outline(edge, edgeWidth)
        .passThrough()
        .stretch({kInset, kInset, kInset, kInset});
}

/// A padlock drawn from shapes: the shackle (a ring: a disc with a hole of the background's
/// colour) above the body with its keyhole.
UiNode padlock() {
    // The body fills the lower 60 of the 100 units and the shackle the upper 64, so they overlap
    // by 24 and the body, listed later, covers the shackle's lower end. The hole is 32 wide in a
    // shackle of 56, which leaves sides 12 thick. It is painted rather than cut out, so a new
    // kLockFill needs a new hole colour too.
    return ui::object("padlock")
        .at({0.5f, 0.5f}, {0, 24}, {84, 100})
        .children({
            ui::image("shackle")
                .color(kLockMetal)
                .radius(28)
                .passThrough()
                .at({0.5f, 1}, {0, 0}, {56, 64})
                .children({
                    ui::image("hole")
                        .color({0.33f, 0.25f, 0.46f, 1.0f})
                        .radius(16)
                        .passThrough()
                        .at({0.5f, 1}, {0, -11}, {32, 50}),
                }),
            ui::image("body")
                .color(kLockMetal)
                .radius(12)
                .shading(0.25f)
                .shadow({0.1f, 0.05f, 0.15f, 0.4f}, {0, -3}, 6)
                .passThrough()
                .at({0.5f, 0}, {0, 0}, {84, 60})
                .children({
                    ui::image("keyhole")
                        .color({0.36f, 0.2f, 0.45f, 1.0f})
                        .radius(7)
                        .passThrough()
                        .at({0.5f, 0.5f}, {0, 2}, {14, 26}),
                }),
        });
}

/// The mark of a passed level: a green disc with a star at the top-right corner (hidden until
/// the tile's progress shows the board finished).
UiNode doneMark() {
    // The radius of 25 is half the side of 50, which turns the square into a disc.
    return ui::image(LevelTiles::kPassedMark)
        .inactive()
        .color({0.2f, 0.77f, 0.4f, 1.0f})
        .radius(25)
        .outline({1, 1, 1, 1}, 4)
        .shadow({0, 0.25f, 0.05f, 0.35f}, {0, -2}, 6)
        .passThrough()
        .at({1, 1}, {-2, -2}, {50, 50})
        .children({
            ui::label("star").text("\u2605").fontSize(30).textColor({1, 1, 1, 1}).stretch(),
        });
}

} // namespace

// Left unbound, so that the caller can tie it to its own component's button field, as levelTile
// does with LevelItem::levelItem.
UiNode LevelTiles::card() {
    return ui::image("levelItem")
        .color({1, 1, 1, 1})
        .radius(30)
        .shading(0.06f)
        .shadow({0.3f, 0.12f, 0.4f, 0.28f}, {0, -6}, 14)
        .stretch()
        .clickable();
}

UiNode LevelTiles::nameBadge() {
    // A radius of half the height, 28, makes the ends of the badge full half circles.
    return ui::image("badge")
        .color({0.2f, 0.13f, 0.32f, 0.92f})
        .radius(kBadgeHeight * 0.5f)
        .passThrough()
        .at({0.5f, 0}, {0, 16}, {112, kBadgeHeight});
}

// The label is laid over the badge as a sibling, not placed inside it, so its anchor, offset and
// size repeat the badge's. Moving or resizing one means changing the other as well.
UiNode LevelTiles::nameLabel(const std::string& text, glm::vec4 colour) {
    return ui::label("levelName")
        .text(text)
        .fontSize(40)
        .bold()
        .textColor(colour)
        .at({0.5f, 0}, {0, 16}, {112, kBadgeHeight});
}

UiNode LevelTiles::levelTile(int number) {
    const std::string name = std::to_string(number);
    // Key for the thumbnail and the stored progress, in lower case ("level7"), the form
    // LevelWelcome also uses to read level 1. The scene that LevelItem loads is spelled "Level7".
    const std::string scene = "level" + name;
    const engine::SpritePtr sprite = PictureThumbnails::finished(scene);
    UiNode card = LevelTiles::card().bind(&LevelItem::levelItem);
    // The three backgrounds fill the same area and LevelItem::Init leaves one of them shown. Badge
    // and label follow them in the list, so the number stays on top in every state. All three
    // pictures use the same sprite; the locked one is only tinted dark and half transparent.
    card.children({
        background("lockBg", kLockFill, {0.27f, 0.19f, 0.39f, 1.0f}, 3)
            .gradient({1.1f, 1.1f, 1.15f, 1}, {0.85f, 0.85f, 0.9f, 1})
            .bind(&LevelItem::lockBg)
            .children({picture({0.12f, 0.08f, 0.2f, 0.45f}, sprite), padlock()}),
        background("unlockBg", {1.0f, 0.97f, 0.9f, 1.0f}, {1.0f, 0.69f, 0.07f, 1.0f}, 4)
            .bind(&LevelItem::unlockBg)
            .children({picture({1, 1, 1, 1}, sprite), doneMark()}),
        background("selectBg", {0.91f, 1.0f, 0.94f, 1.0f}, {0.1f, 0.96f, 0.38f, 1.0f}, 7)
            .shadow({0.1f, 0.96f, 0.38f, 0.55f}, {0, 0}, 12)
            .bind(&LevelItem::selectBg)
            .children({picture({1, 1, 1, 1}, sprite)}),
        nameBadge(),
        nameLabel(name, {1, 1, 1, 1}).bind(&LevelItem::levelName),
    });
    // The board as painted so far; a press on the locked tile answers.
    return ui::object(name)
        .size(kWidth, kHeight)
        .controller<LevelItem>()
        .controller<TileProgress>(scene)
        .controller<LockedTileHint>()
        .children({card});
}

UiNode LevelTiles::vipTile(int number) {
    const std::string name = std::to_string(number);
    // Bonus boards use a key with a capital, "Vip3", unlike the free ones.
    const std::string scene = "Vip" + name;
    const glm::vec4 violet{0.49f, 0.36f, 1.0f, 1.0f};
    UiNode card = ui::image("levelItem")
                      .color({1, 1, 1, 1})
                      .radius(30)
                      .gradient({1.0f, 0.93f, 0.75f, 1}, {1.0f, 0.8f, 0.55f, 1})
                      .shadow({0.45f, 0.25f, 0.1f, 0.3f}, {0, -6}, 14)
                      .stretch()
                      .clickable()
                      .bind(&VipItem::levelItem);
    // Being locked is an overlay here and not a background of its own, so one picture serves both
    // states. "ad_video_icon" is the last child and lies over the rest; hiding that one object
    // removes the veil and the icon together.
    card.children({
        background("frame", {1.0f, 0.98f, 0.94f, 1.0f}, violet, 4)
            .children({picture({1, 1, 1, 1}, PictureThumbnails::finished(scene))}),
        ui::image("crown")
            .color(violet)
            .radius(22)
            .outline({1, 1, 1, 1}, 3)
            .passThrough()
            .at({0, 1}, {2, -2}, {44, 44})
            .children({
                ui::label("star").text("\u2605").fontSize(26).textColor({1.0f, 0.82f, 0.3f, 1}).stretch(),
            }),
        nameBadge(),
        nameLabel(name, {1.0f, 0.76f, 0.27f, 1}),
        // Shown while the level is locked: a veil over the picture and the video icon.
        ui::object("ad_video_icon")
            .stretch({kInset, kInset, kInset, kInset})
            .bind(&VipItem::ad_video_icon)
            .children({
                ui::image("veil").color({0.16f, 0.09f, 0.25f, 0.5f}).radius(24).passThrough().stretch(),
                ui::image("icon")
                    .tone(UiTone::Primary)
                    .radius(18)
                    .shading(0.15f)
                    .outline({1, 1, 1, 1}, 4)
                    .shadow({0.3f, 0.05f, 0.15f, 0.45f}, {0, -4}, 8)
                    .passThrough()
                    .at({0.5f, 0.5f}, {0, 30}, {96, 70})
                    .children({
                        ui::label("play").text("\u25B6").fontSize(36).textColor({1, 1, 1, 1}).stretch({6, 0, 0, 0}),
                    }),
            }),
    });
    // The bare number is the name Level::refreshVipAfterAdVideo searches for, before it looks for
    // "ad_video_icon" inside the tile. A change to either name has to be made there too.
    return ui::object(name)
        .size(kWidth, kHeight)
        .controller<VipItem>()
        .controller<TileProgress>(scene)
        .children({card});
}

GameObject* LevelTiles::makeLevelTile(engine::Transform* parent, int number) {
    // Returns the outer object named by the number, not the card inside it. None of the three
    // backgrounds starts inactive, so the tile shows a proper state only after LevelItem::Init.
    return engine::UiBuilder("Level", GameTheme::get()).build(parent, levelTile(number)).root;
}

} // namespace game
