#include <gtest/gtest.h>

#include "engine/platform/WindowPlacement.h"

using engine::DesktopRect;
using engine::WindowPlacement;

namespace {

TEST(WindowPlacement, TheFirstWindowIsTheLargestPortraitThatFitsNinetyPercentCentred) {
    struct Case {
        DesktopRect usable;
        DesktopRect expected;
    };
    const Case cases[] = {
        // 1366 x 768 with a 32-pixel panel at the top: the height decides.
        {{0, 32, 1366, 736}, {497, 69, 372, 662}},
        {{0, 0, 1920, 1080}, {687, 54, 546, 972}},
        // A portrait screen: the width decides.
        {{0, 0, 800, 2000}, {40, 360, 720, 1280}},
        // A second display to the right.
        {{1920, 0, 1280, 1024}, {2301, 51, 518, 921}},
    };
    for (const Case& c : cases) {
        const DesktopRect r = WindowPlacement::firstWindow(c.usable);
        EXPECT_EQ(r, c.expected) << c.usable.width << "x" << c.usable.height << " -> " << r.x << "," << r.y << " "
                                 << r.width << "x" << r.height;
        EXPECT_NEAR(static_cast<double>(r.width) / r.height, 9.0 / 16.0, 0.01);
    }
}

TEST(WindowPlacement, AKeptWindowOpensWhereItWasOnlyWhereItStillFits) {
    const std::vector<DesktopRect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    WindowPlacement kept;
    kept.valid = true;
    kept.display = 1;
    kept.rect = {2000, 50, 500, 889};
    WindowPlacement p = WindowPlacement::choose(kept, two);
    EXPECT_EQ(p.rect, kept.rect);
    EXPECT_EQ(p.display, 1);

    // The second display is gone: the window no longer fits anywhere and opens anew on the first.
    p = WindowPlacement::choose(kept, {two[0]});
    EXPECT_EQ(p.rect, WindowPlacement::firstWindow(two[0]));
    EXPECT_EQ(p.display, 0);

    // Too tall for the smaller screen it now runs on.
    kept = {};
    kept.valid = true;
    kept.rect = {100, 100, 600, 1067};
    p = WindowPlacement::choose(kept, {{0, 0, 1366, 768}});
    EXPECT_EQ(p.rect, WindowPlacement::firstWindow({0, 0, 1366, 768}));

    // Fullscreen is kept even when the windowed size must change.
    kept.fullscreen = true;
    EXPECT_TRUE(WindowPlacement::choose(kept, {{0, 0, 1366, 768}}).fullscreen);

    // Nothing kept: the first window.
    p = WindowPlacement::choose(WindowPlacement{}, two);
    EXPECT_EQ(p.rect, WindowPlacement::firstWindow(two[0]));
    EXPECT_FALSE(p.fullscreen);
}

} // namespace
