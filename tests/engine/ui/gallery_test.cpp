// The widget gallery drawn by the real renderer in a window (SDL's offscreen driver), in
// English and in Chinese. The pictures land in the test build folder for people to look at.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "engine/app/App.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "game/scenes/SceneTable.h"
#include "game/scenes/WidgetGallery.h"

namespace {

struct Shot {
    int exitCode = -1;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

Shot shoot(const std::string& scene, const std::string& file, const std::string& script = {}) {
    engine::Prefs::install(std::make_unique<engine::PrefStore>(""));
    game::SceneTable::registerAll();
    std::string png = std::string(GM_TEST_BINARY_DIR) + "/" + file;
    std::filesystem::remove(png);
    engine::AppOptions options;
    options.scene = scene;
    options.screenshotPath = png;
    options.frames = 60;
    options.width = 720;
    options.height = 1280;
    if (!script.empty()) {
        options.inputScript = std::string(GM_TEST_BINARY_DIR) + "/" + file + ".input.txt";
        std::ofstream(options.inputScript) << script;
    }
    Shot shot;
    shot.exitCode = engine::App(options).run();
    int channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &shot.width, &shot.height, &channels, 4);
    if (pixels) {
        shot.rgba.assign(pixels, pixels + static_cast<size_t>(shot.width) * shot.height * 4);
        stbi_image_free(pixels);
    }
    return shot;
}

/// Distinct colours (5 bits a channel) in a band of rows.
size_t colours(const Shot& s, int y0, int y1) {
    std::set<uint32_t> seen;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < s.width; ++x) {
            const unsigned char* p = s.at(x, y);
            seen.insert(static_cast<uint32_t>(p[0] >> 3) << 10 | static_cast<uint32_t>(p[1] >> 3) << 5 | (p[2] >> 3));
        }
    return seen.size();
}

TEST(WidgetGallery, DrawsEveryCardInEnglishAndChinese) {
    for (const char* lang : {"En", "Zh"}) {
        Shot s = shoot(std::string("WidgetGallery") + lang, std::string("ui-gallery-") + lang + ".png");
        ASSERT_EQ(s.exitCode, 0) << lang;
        ASSERT_EQ(s.width, 720);
        ASSERT_EQ(s.height, 1280);
        // The header is violet turning pink; the page below is light with many shades (text, widgets).
        const unsigned char* top = s.at(20, 10);
        EXPECT_GT(top[2], top[1] + 60) << "violet header";
        EXPECT_GT(colours(s, 220, 1280), 200u) << lang;
    }
}

TEST(WidgetGallery, ScrollsToTheLowerCardsAndOpensTheDialog) {
    // A fling upwards: the page scrolls to its end and settles there.
    Shot lower = shoot("WidgetGalleryEn", "ui-gallery-lower.png", "5 drag 90 200 90 1100 8\n");
    ASSERT_EQ(lower.exitCode, 0);
    ASSERT_EQ(lower.height, 1280);
    EXPECT_GT(colours(lower, 220, 1280), 200u);

    Shot dialog = shoot("WidgetGalleryDialog", "ui-gallery-dialog.png");
    ASSERT_EQ(dialog.exitCode, 0);
    ASSERT_EQ(dialog.height, 1280);
    // The backdrop dims the page around the dialog; the dialog's card in the middle is white.
    const unsigned char* corner = dialog.at(30, 1250);
    EXPECT_LT(corner[0], 160) << "dimmed page";
    const unsigned char* middle = dialog.at(360, 560);
    EXPECT_GT(middle[0], 230);
    EXPECT_GT(middle[2], 230);
}

} // namespace
