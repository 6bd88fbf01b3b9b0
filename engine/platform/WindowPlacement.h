#pragma once
#include <string_view>
#include <vector>

namespace engine {

/// A rectangle of the desktop, in window coordinates (x, y top-left).
struct DesktopRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const DesktopRect&) const = default;
};

/// Where the game's window opens: the first time, the largest 9 : 16 window that fits 90 % of
/// the display's usable area (the desktop without its panels), centred on it; after that
/// where the player left it (size, position, display and fullscreen, kept in the preference
/// store), as long as it still fits a display's usable area.
class WindowPlacement {
public:
    /// Preference keys, written when the game ends.
    static constexpr std::string_view kX = "windowX";
    static constexpr std::string_view kY = "windowY";
    static constexpr std::string_view kWidth = "windowWidth";
    static constexpr std::string_view kHeight = "windowHeight";
    static constexpr std::string_view kDisplay = "windowDisplay";
    /// 1 when the window was fullscreen.
    static constexpr std::string_view kFullscreen = "windowFullscreen";
    /// Part of the usable area the first window may take, and the smallest size kept.
    static constexpr float kShareOfDisplay = 0.9f;
    static constexpr int kSmallest = 160;

    DesktopRect rect;
    int display = 0;
    bool fullscreen = false;
    /// False when nothing was kept (or what was kept is no size at all).
    bool valid = false;

    /// The first window on a display of this usable area.
    static DesktopRect firstWindow(const DesktopRect& usable);
    /// Where to open: the kept placement when its rectangle lies wholly within the usable area
    /// of its display (or of any display when that one is gone), else the first window on the
    /// kept display (or the first display). `usable` lists each display's usable area.
    static WindowPlacement choose(const WindowPlacement& kept, const std::vector<DesktopRect>& usable);

    /// Reads the kept placement from the preference store.
    static WindowPlacement load();
    /// Keeps it (the store is written when the game ends).
    void save() const;
};

} // namespace engine
