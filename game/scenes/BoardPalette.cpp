#include "game/scenes/BoardPalette.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "game/board/TilesLeft.h"
#include "game/board/buttontochange.h"
#include "game/theme/GameTheme.h"

namespace game {

namespace {

using namespace engine::ui;
using engine::UiNode;

// The strip along the bottom of the 720 x 1280 layout, and its buttons.
constexpr float kHeight = 190.0f;
constexpr float kButton = 118.0f;
const glm::vec4 kWhite{1, 1, 1, 1};

UiNode strip() {
    return scrollView("Scrollbar")
        .place({.anchorMin = {0, 0},
                .anchorMax = {1, 0},
                .pivot = {0.5f, 0},
                .position = {0, 0},
                .sizeDelta = {0, kHeight}})
        .color({1.0f, 1.0f, 1.0f, 0.92f})
        .radius(36)
        .shadow({0, 0, 0, 0.2f}, {0, 4}, 18)
        // The content is the row of buttons the board fills, as wide as they need.
        .sideways()
        .contentName("container")
        .layout({.type = engine::UiLayout::Type::Row,
                 .padding = {24, 24, 24, 24},
                 .spacing = 18,
                 .controlWidth = false,
                 .controlHeight = false});
}

UiNode button() {
    return engine::ui::button("button")
        .text("")
        .color(kWhite)
        .size(kButton, kButton + 18)
        .preferred(kButton, kButton + 18)
        .radius(28)
        .shading(0.22f)
        .outline({1, 1, 1, 0.85f}, 4)
        .shadow({0, 0, 0, 0.28f}, {0, -4}, 10)
        .fontSize(44)
        .bold()
        .textColor(kWhite)
        .controller<buttontochange>()
        .onClick("changediamond")
        .children({
            // Child 1 (after the number "Text"): progress towards finishing the number. It
            // shows progress; it is not dragged.
            slider("Slider").range(0, 1).value(0).at({0.5f, 0.0f}, {0, 22}, {kButton - 28, 14}).readOnly(),
            // The selection highlight, on the current number's button only: a gold badge with
            // a star on the upper right corner.
            image("Sparkle")
                .color({1.0f, 0.78f, 0.18f, 1.0f})
                .radius(22)
                .at({1, 1}, {10, 10}, {44, 44})
                .outline(kWhite, 4)
                .shadow({0.45f, 0.25f, 0.0f, 0.45f}, {0, -2}, 6)
                .passThrough()
                .inactive()
                .children({label("Star").text("\u2605").fontSize(30).textColor(kWhite).stretch()}),
            // How many tiles of the number are left, in a small pill on the upper left corner.
            image("Left pill")
                .color({1.0f, 1.0f, 1.0f, 0.94f})
                .radius(16)
                .at({0, 1}, {8, -8}, {58, 30})
                .shadow({0, 0, 0, 0.25f}, {0, -2}, 5)
                .passThrough()
                .children({label(TilesLeft::kButtonLabel)
                               .text("")
                               .fontSize(22)
                               .textColor({0.25f, 0.22f, 0.26f, 1})
                               .bold()
                               .wrap(false)
                               .stretch({3, 0, 3, 0})
                               // A big board's counts run to six digits: they shrink to one
                               // line in the pill.
                               .bestFit(11)}),
        })
        // The number fills the button above the progress bar.
        .textInsets({0, 30, 0, 0});
}

} // namespace

void BoardPalette::build(engine::GameObject& canvas) {
    engine::UiBuilder("board palette", GameTheme::get()).build(&canvas.transform(), strip());
}

engine::GameObject* BoardPalette::buttonTemplate(engine::Transform* parent) {
    return engine::UiBuilder("board palette", GameTheme::get()).build(parent, button()).root;
}

} // namespace game
