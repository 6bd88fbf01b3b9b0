/*
 * Describes the loading display as a tree of UI nodes: a veil over the whole parent, and on it a
 * card with title, bar and percentage. Both forms of node() come through make(), which differs
 * between them only in the binders it gets.
 */
#include "game/scenes/ProgressDisplay.h"

#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"

namespace game {

namespace ui = engine::ui;
using engine::UiTone;

engine::UiNode ProgressDisplay::make(const char* name, const Bind& veil, const Bind& bar, const Bind& percent) {
    // Applies a binder and returns the node, so binding fits inside the chained description. The
    // plain node() passes empty binders, and calling an empty std::function would throw, hence the
    // test.
    auto bound = [](engine::UiNode n, const Bind& bind) {
        if (bind) bind(n);
        return n;
    };
    // The veil starts inactive, which keeps the card under it hidden as well.
    return bound(ui::image(name).color({0.16f, 0.09f, 0.25f, 0.62f}).stretch().inactive(), veil)
        .children({
            ui::panel("card")
                .at({0.5f, 0.5f}, {0, 0}, {560, 300})
                .children({
                    ui::label("title")
                        .key("common.loading")
                        .fontSize(40)
                        .bold()
                        .textTone(UiTone::Text)
                        .at({0.5f, 1}, {0, -70}, {500, 60}),
                    bound(
                        ui::progressBar("track").tone(UiTone::Secondary).value(0).at({0.5f, 0.5f}, {0, -10}, {460, 36}),
                        bar),
                    bound(ui::label("progress_text")
                              .text("0%")
                              .fontSize(36)
                              .bold()
                              .textTone(UiTone::Secondary)
                              .at({0.5f, 0}, {0, 64}, {300, 56}),
                          percent),
                }),
        });
}

} // namespace game
