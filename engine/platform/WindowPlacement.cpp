/*
 * Works out the rectangle, display and fullscreen state a window should open with, and moves them
 * to and from the preference store. A stored placement is loaded, checked against the usable areas
 * of the displays, and either reused as it is or replaced by a centred portrait window. The
 * `valid` flag links the steps: it decides whether a loaded placement is considered and whether
 * one is saved.
 */
#include "engine/platform/WindowPlacement.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Prefs.h"

namespace engine {

namespace {

bool inside(const DesktopRect& r, const DesktopRect& area) {
    return r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
           r.y + r.height <= area.y + area.height;
}

} // namespace

DesktopRect WindowPlacement::firstWindow(const DesktopRect& usable) {
    // For a usable area of 1920 x 1040 the shares are 1728 and 936, so scale is min(192, 58.5) =
    // 58.5. The window becomes 526 x 936 at offset (697, 52).
    const float w = static_cast<float>(usable.width) * kShareOfDisplay;
    const float h = static_cast<float>(usable.height) * kShareOfDisplay;
    // Portrait 9 : 16, as large as the share allows in both directions.
    const float scale = std::min(w / 9.0f, h / 16.0f);
    DesktopRect r;
    r.width = std::max(kSmallest * 9 / 16, static_cast<int>(std::floor(9.0f * scale)));
    r.height = std::max(kSmallest, static_cast<int>(std::floor(16.0f * scale)));
    r.x = usable.x + (usable.width - r.width) / 2;
    r.y = usable.y + (usable.height - r.height) / 2;
    return r;
}

WindowPlacement WindowPlacement::choose(const WindowPlacement& kept, const std::vector<DesktopRect>& usable) {
    WindowPlacement out;
    out.valid = true;
    if (usable.empty()) {
        out.rect = {0, 0, 540, 960};
        return out;
    }
    // An index outside the current list falls back to the first display.
    const int display =
        kept.valid && kept.display >= 0 && kept.display < static_cast<int>(usable.size()) ? kept.display : 0;
    if (kept.valid) {
        // With four displays and a kept display of 2, the order tried is 2, 0, 1, 3.
        for (int i = 0; i < static_cast<int>(usable.size()); ++i) {
            // The kept display first, then any other where the window still fits.
            const int d = i == 0 ? display : (i <= display ? i - 1 : i);
            if (!inside(kept.rect, usable[static_cast<size_t>(d)])) continue;
            out.rect = kept.rect;
            out.display = d;
            out.fullscreen = kept.fullscreen;
            return out;
        }
    }
    out.display = display;
    out.rect = firstWindow(usable[static_cast<size_t>(display)]);
    // Fullscreen needs no room: it is kept even when the windowed size no longer fits.
    out.fullscreen = kept.valid && kept.fullscreen;
    return out;
}

WindowPlacement WindowPlacement::load() {
    WindowPlacement p;
    p.rect = {Prefs::getInt(kX, 0), Prefs::getInt(kY, 0), Prefs::getInt(kWidth, 0), Prefs::getInt(kHeight, 0)};
    p.display = Prefs::getInt(kDisplay, 0);
    p.fullscreen = Prefs::getInt(kFullscreen, 0) == 1;
    // Both sides must reach 160 * 9 / 16 = 90, so a stored size of zero counts as nothing kept.
    p.valid = p.rect.width >= kSmallest * 9 / 16 && p.rect.height >= kSmallest * 9 / 16;
    return p;
}

void WindowPlacement::save() const {
    if (!valid) return;
    Prefs::setInt(kX, rect.x);
    Prefs::setInt(kY, rect.y);
    Prefs::setInt(kWidth, rect.width);
    Prefs::setInt(kHeight, rect.height);
    Prefs::setInt(kDisplay, display);
    Prefs::setInt(kFullscreen, fullscreen ? 1 : 0);
}

} // namespace engine
