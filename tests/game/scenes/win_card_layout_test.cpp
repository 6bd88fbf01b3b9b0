// The level-complete card of an own picture ("Level Mine1"), with the line telling where the
// picture was saved: in a phone-shaped, a small landscape and a full-HD window, no two of its
// parts meet, the buttons stand well apart, and its texts keep a readable size.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/picture/Picture.h"
#include "game/scenes/BoardScene.h"
#include "game/scenes/SceneTable.h"

namespace {

// An upright box around one part of the card, in world coordinates; the name is the path it was
// found by and appears in failure messages.
struct Box {
    std::string name;
    glm::vec2 lo, hi;
};

Box boxOf(const char* path) {
    engine::GameObject* o = engine::find(path);
    EXPECT_NE(o, nullptr) << path;
    // The bounds start inside out, so the first corner sets both. A missing part keeps them and
    // then looks hugely far from the others, which leaves the failed lookup as its only report.
    Box b{path, glm::vec2(1e9f), glm::vec2(-1e9f)};
    if (!o) return b;
    for (glm::vec2 c : engine::RectTransform::of(*o)->worldCorners()) {
        b.lo = glm::min(b.lo, c);
        b.hi = glm::max(b.hi, c);
    }
    return b;
}

/// The space between two boxes (negative when they overlap).
float gap(const Box& a, const Box& b) {
    // One of the two differences is the free space along this axis: spans of 0 to 10 and 14 to 20
    // give the larger of -20 and 4, which is 4.
    const float across = std::max(a.lo.x - b.hi.x, b.lo.x - a.hi.x);
    const float up = std::max(a.lo.y - b.hi.y, b.lo.y - a.hi.y);
    // Boxes are apart as soon as one axis separates them, so the larger value decides.
    return std::max(across, up);
}

TEST(WinCardLayout, AnOwnPicturesCardWithItsSavedLineHasRoomAtEveryWindowSize) {
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    game::SceneTable::registerAll();
    auto parsed =
        game::Picture::parse("title: Mine\ncolour: 1 a #D03040\ncolour: 2 b #3050D0\ngrid:\naab\nabb\n", "Mine1");
    ASSERT_TRUE(parsed) << parsed.error.text();
    // The scene builder runs again for each window size, long after this line, so the lambda
    // shares ownership of the picture it builds from.
    auto pic = std::make_shared<game::Picture>(*parsed.picture);
    engine::SceneManager::registerScene("Mine1", [pic](engine::Scene& s) { return game::buildBoardScene(s, *pic); });

    for (glm::vec2 window : {glm::vec2(540, 960), glm::vec2(1280, 720), glm::vec2(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(int(window.x)) + " x " + std::to_string(int(window.y)));
        // A new runner for each window. The screen size is set before the scene loads, so the
        // scene is built for that size from the start.
        engine::HeadlessRunner run;
        engine::UiSystem::current().setScreenSizeOverride(window);
        ASSERT_TRUE(run.loadScene("Mine1"));
        run.step(3);
        engine::GameObject* card = engine::find("Canvas")->transform().find("win")->gameObject();
        // The card and its saved line are switched on by hand instead of by painting the picture;
        // the parts are looked up by path only afterwards.
        card->setActive(true);
        engine::GameObject* saved = card->transform().find("savedLabel")->gameObject();
        saved->getComponent<engine::Text>()->setText("Saved to ~/Pictures/Gem Mosaic - Mine (2).png");
        saved->setActive(true);
        run.runFor(1.0f); // the card's opening animation
        // The smaller ratio to a 720 x 1280 layout: 0.75 for 540 x 960, 0.5625 for 1280 x 720 and
        // 0.84375 for 1920 x 1080. The gaps demanded below shrink with it, so 8 units become 4.5
        // in the small landscape window.
        const float scale = std::min(window.x / 720.0f, window.y / 1280.0f);

        EXPECT_EQ(engine::find("win/LevelNumber")->getComponent<engine::Text>()->text(), "Mine1");
        const std::vector<Box> buttons = {boxOf("win/videoAdBtn"), boxOf("win/nextBtn"), boxOf("win/savePictureBtn"),
                                          boxOf("win/replayBtn"), boxOf("win/cancelVideoAdBtn")};
        const std::vector<Box> labels = {boxOf("win/LevelWord"), boxOf("win/LevelNumber"), boxOf("win/savedLabel"),
                                         boxOf("win/Ribbon")};
        // Starting j after i visits each pair once and never measures a box against itself.
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_GE(gap(buttons[i], buttons[j]), 8.0f * scale) << buttons[i].name << " and " << buttons[j].name;
        for (const Box& l : labels)
            for (const Box& other : buttons) EXPECT_GE(gap(l, other), 4.0f * scale) << l.name << " and " << other.name;
        // Labels may touch each other but not overlap, so zero is enough here.
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_GE(gap(labels[i], labels[j]), 0.0f) << labels[i].name << " and " << labels[j].name;

        // Each text on one line within its box, at a size that reads on this screen.
        for (const char* path : {"win/LevelWord", "win/LevelNumber", "win/savedLabel", "win/Ribbon/Title"}) {
            SCOPED_TRACE(path);
            engine::GameObject* o = engine::find(path);
            ASSERT_NE(o, nullptr);
            const engine::TextLayout& layout = o->getComponent<engine::Text>()->layout();
            EXPECT_EQ(layout.lines().size(), 1u);
            // Half a unit of slack absorbs rounding in the measured text width.
            EXPECT_LE(layout.contentSize().x, engine::RectTransform::of(*o)->width() + 0.5f);
            EXPECT_GE(layout.fontSize() * scale, 10.0f) << "pixels on screen";
            // In the small landscape window 18 units come to 10.1 pixels, so this limit implies
            // the one above at the three sizes tried.
            EXPECT_GE(layout.fontSize(), 18.0f) << "layout size";
        }
    }
}

} // namespace
