/*
 * Describes the click-sound picker as a tree of UI nodes and builds it on the canvas in one go.
 * One icon is made for each sound set that AnimalSound names, each with a lock over its picture
 * and its name below, and the icons go into the grid of a panel that starts hidden. The
 * AnimalSound controller sits on the root and receives the button, the panel and the grid through
 * the bindings, so behaviour after the build, such as opening the panel, is not decided here.
 */
#include "game/scenes/AnimalSoundPanel.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBuilder.h"
#include "game/levels/AnimalSound.h"
#include "game/theme/GameTheme.h"

namespace game {

namespace {

using engine::UiNode;
using engine::UiTone;
namespace ui = engine::ui;

constexpr float kButton = 88;
// The panel's size follows from this. Across, four icons and three gaps take 4 * 112 + 3 * 26 =
// 526 of the 600 - 64 = 536 inside the insets. Down, two rows take 2 * 112 + 62 = 286, plus 40 for
// the last row's names: 326, exactly 442 - 24 - 92. Bigger icons or a third row need a taller
// panel.
constexpr float kIcon = 112;
// Beside the HUD's next-level button, in the second row of the top bar: above the board's
// top edge, so it covers no tile the pen can reach.
constexpr float kButtonTop = 124;
// The next-level button's right margin and width plus a gap of 16, so this must follow if that
// button in BoardHud is moved or widened.
constexpr float kButtonRight = 24 + 172 + 16;

/// A lock over a closed set: a dimmed cover with a white badge holding a gold padlock.
UiNode lockMark() {
    // The padlock is made of plain rounded boxes. The hole repeats the badge's white so that the
    // shackle looks like a ring, and the body comes after the shackle to cover its lower end: the
    // shackle spans -8 to 26 around the badge's middle, the body -24 to 6. Each part lets presses
    // through to the icon button underneath.
    const glm::vec4 gold{1.0f, 0.757f, 0.271f, 1.0f};
    const glm::vec4 white{1, 1, 1, 1};
    // The icon's first child, under its name.
    return ui::image("lock")
        .color({0.16f, 0.1f, 0.26f, 0.45f})
        .radius(26)
        .passThrough()
        .stretch()
        .firstSibling()
        .children({
            ui::image("badge")
                .color(white)
                .radius(34)
                .shadow({0, 0, 0, 0.25f}, {0, -2}, 6)
                .passThrough()
                .at({0.5f, 0.5f}, {0, 0}, {68, 68})
                .children({
                    ui::image("shackle")
                        .color(gold)
                        .radius(13)
                        .passThrough()
                        .at({0.5f, 0.5f}, {0, 9}, {30, 34})
                        .children({
                            ui::image("hole").color(white).radius(8).passThrough().at({0.5f, 0.5f}, {0, 2}, {16, 26}),
                        }),
                    ui::image("body")
                        .color(gold)
                        .radius(7)
                        .shading(0.2f)
                        .passThrough()
                        .at({0.5f, 0.5f}, {0, -9}, {42, 30})
                        .children({
                            ui::image("keyhole")
                                .color({0.55f, 0.36f, 0.08f, 1})
                                .radius(3)
                                .passThrough()
                                .at({0.5f, 0.5f}, {0, 0}, {7, 13}),
                        }),
                }),
        });
}

// The set's name serves three times: as the object's name, as the end of its picture path and in
// its text key, so a new set needs a picture and an "animal." text to match. The label hangs in
// the 62-pixel gap between rows.
UiNode icon(const std::string& set) {
    return ui::button(set)
        .text("")
        .color({1, 1, 1, 1})
        .sprite(AnimalSound::kPicturePath + set)
        .children({
            lockMark(),
            ui::label("Name")
                .key("animal." + set)
                .fontSize(24)
                .textTone(UiTone::Text)
                .wrap(false)
                .at({0.5f, 0}, {0, -40}, {150, 36}),
        });
}

} // namespace

engine::GameObject* AnimalSoundPanel::build(engine::Transform* canvas) {
    std::vector<UiNode> icons;
    for (const std::string& set : AnimalSound::setNames()) icons.push_back(icon(set));
    // The root spans the canvas, so the corner offsets below count from the screen's top right.
    // The button covers 124 to 212 down from the top, and the panel starts 14 below it, at 226.
    UiNode picker = ui::object(AnimalSound::kObjectName)
                        .stretch()
                        .controller<AnimalSound>()
                        .children({
                            ui::button("animalSoundBtn")
                                .bind(&AnimalSound::animalSoundBtn)
                                .text("")
                                .color({1, 1, 1, 1})
                                .sprite(AnimalSound::kPicturePath + std::string("pig"))
                                .at({1, 1}, {-kButtonRight, -kButtonTop}, {kButton, kButton})
                                .children({
                                    ui::image("Badge")
                                        .tone(UiTone::Secondary)
                                        .radius(20)
                                        .outline({1, 1, 1, 1}, 4)
                                        .passThrough()
                                        .at({0, 0}, {-8, -8}, {40, 40})
                                        .children({
                                            ui::label("Note")
                                                .text("\u266A")
                                                .fontSize(26)
                                                .bold()
                                                .textTone(UiTone::OnColor)
                                                .stretch(),
                                        }),
                                }),
                            ui::panel("animalIcons")
                                .bind(&AnimalSound::animalIcons)
                                .at({1, 1}, {-24, -(kButtonTop + kButton + 14)}, {600, 442})
                                .inactive()
                                .children({
                                    ui::label("Title")
                                        .key("animal.title")
                                        .fontSize(34)
                                        .bold()
                                        .wrap(false)
                                        .at({0.5f, 1}, {0, -22}, {520, 52}),
                                    ui::grid("content", {kIcon, kIcon}, {26, 62}, 4)
                                        .stretch({32, 24, 32, 92})
                                        .bind(&AnimalSound::animalIconContent)
                                        .children(std::move(icons)),
                                }),
                        });
    engine::UiBuild built = engine::UiBuilder("animalSound", GameTheme::get()).build(canvas, picker);
    // This is the full-canvas object that carries AnimalSound, not the round button.
    return built.root;
}

} // namespace game
