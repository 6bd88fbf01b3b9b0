/*
 * Fills one set of widget colours on first use and gives that same set to readers and, on install,
 * to the widget factory.
 */
#include "game/theme/GameTheme.h"

#include "engine/ui/UiFactory.h"

namespace game {

const engine::UiTheme& GameTheme::get() {
    // The lambda runs once, on the first call; C++ guards this against several threads arriving
    // together.
    static const engine::UiTheme theme = [] {
        engine::UiTheme t;
        t.background = {1.0f, 0.957f, 0.918f, 1.0f}; // cream #FFF4EA
        t.panel = {1.0f, 1.0f, 1.0f, 1.0f};
        t.panelAlt = {0.973f, 0.957f, 1.0f, 1.0f}; // lilac white #F8F4FF
        // A channel is the hex byte over 255: 0x6B is 107, and 107 / 255 gives 0.42.
        t.primary = {1.0f, 0.42f, 0.545f, 1.0f}; // pink #FF6B8B
        t.secondary = {0.486f, 0.361f, 1.0f, 1.0f}; // violet #7C5CFF
        t.accent = {1.0f, 0.757f, 0.271f, 1.0f}; // gold #FFC145
        t.success = {0.2f, 0.769f, 0.506f, 1.0f}; // green #33C481
        t.text = {0.231f, 0.208f, 0.322f, 1.0f}; // ink #3B3552
        t.mutedText = {0.55f, 0.53f, 0.62f, 1.0f};
        t.onColor = {1.0f, 1.0f, 1.0f, 1.0f};
        t.track = {0.91f, 0.89f, 0.95f, 1.0f};
        t.field = {0.965f, 0.953f, 0.98f, 1.0f};
        t.shadow = {0.24f, 0.12f, 0.3f, 0.22f};
        return t;
    }();
    return theme;
}

void GameTheme::install() { engine::UiFactory::setTheme(get()); }

} // namespace game
