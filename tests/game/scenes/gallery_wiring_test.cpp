// The gallery's built-from-data cards reach their controller: the music slider moves both
// percentages, the language drop-down switches the texts.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/SceneTable.h"

namespace {

// Finds a component by the object's path below "Canvas". A missing canvas or object gives null,
// which the ASSERT on the first three widgets turns into a plain failure.
template <class T>
T* at(const char* path) {
    engine::GameObject* canvas = engine::find("Canvas");
    engine::Transform* t = canvas ? canvas->transform().find(path) : nullptr;
    return t ? t->gameObject()->getComponent<T>() : nullptr;
}

TEST(GalleryWiring, SliderAndLanguageReachTheirHandlers) {
    // The test's own store goes in before the scenes are registered and the gallery loads, so the
    // language change is made against it.
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    game::SceneTable::registerAll();
    engine::HeadlessRunner run;
    engine::UiSystem::current().setScreenSizeOverride({720, 1280});
    ASSERT_TRUE(run.loadScene("WidgetGalleryEn"));
    run.step(2);
    const char* card = "Page/Viewport/Content/Controls/";
    auto* music = at<engine::Slider>((std::string(card) + "Music").c_str());
    auto* percent = at<engine::Text>((std::string(card) + "Percent").c_str());
    auto* barPercent = at<engine::Text>("Page/Viewport/Content/Progress/progress_text");
    ASSERT_TRUE(music && percent && barPercent);
    // The label's value before the slider moves. Without this check, a label that always read 30%
    // would pass the next ones.
    EXPECT_EQ(percent->text(), "65%");
    music->setValue(0.3f);
    EXPECT_EQ(percent->text(), "30%");
    EXPECT_EQ(barPercent->text(), "30%");

    auto* title = at<engine::Text>((std::string(card) + "Title").c_str());
    // Copied, because the title's text is about to change and the old wording is needed for the
    // comparison.
    const std::string english = title->text();
    // Selects by index, and index 1 must lead to Chinese. The title is only required to differ, so
    // its translation can be reworded freely.
    at<engine::Dropdown>((std::string(card) + "Language").c_str())->setValue(1);
    run.step();
    EXPECT_EQ(engine::Localization::language(), engine::Localization::kChinese);
    EXPECT_NE(title->text(), english);
}

} // namespace
