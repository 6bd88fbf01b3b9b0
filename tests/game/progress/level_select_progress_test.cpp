#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ProgressStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/levels/BoardProgress.h"
#include "game/levels/LevelWelcome.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "game/levels/ImportCard.h"
#include "game/levels/MineTab.h"
#include "game/levels/PhotoPicker.h"
#include "game/picture/MyPictures.h"
#include "game/picture/PictureLibrary.h"
#include "game/scenes/SceneTable.h"
#include "game/levels/TileProgress.h"

#include "engine/prefs/PrefsTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/InputState.h"
#include "engine/core/Scene.h"
#include "game/import/ImageMakers.h"
#include "support/ProgressPainter.h"

#include <stb_image_write.h>

using game::BoardProgress;
using game::TileProgress;

namespace {

// Looks the tile up by its full path, such as "LevelScreen/allScrollView/Viewport/Content/1". A
// missing canvas or tile gives null, so callers assert the result before using it.
TileProgress* tileOf(const std::string& list, const std::string& tile) {
    engine::GameObject* view = engine::find("Canvas");
    engine::Transform* t = view ? view->transform().find("LevelScreen/" + list + "/Viewport/Content/" + tile) : nullptr;
    return t ? t->gameObject()->getComponent<TileProgress>() : nullptr;
}

// An absent tile or text object also gives "", so an empty result alone does not prove that the
// pill exists.
std::string pillText(TileProgress* tile) {
    engine::Transform* t = tile ? tile->transform().find("levelItem/progress/text") : nullptr;
    return t ? t->gameObject()->getComponent<engine::Text>()->text() : "";
}

// Places the gems between two steps, so they all fall in one frame; the last step lets the board
// process them. The fixed seed keeps runs repeatable. A failed assertion here ends only this
// helper, not the calling test.
void paint(engine::HeadlessRunner& run, const std::string& scene, int gems) {
    ASSERT_TRUE(run.loadScene(scene));
    run.step(1);
    std::mt19937 random(1);
    for (int i = 0; i < gems; ++i) progress_test::placeOne(random);
    run.step(1);
}

/// A data folder of its own (the player's pictures live there), with the scenes registered.
class LevelSelectProgress : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(dir / "prefs.db"));
        BoardProgress::install(nullptr);
        game::SceneTable::registerAll();
    }
    void TearDown() override {
        BoardProgress::install(nullptr);
        engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    }
    /// Imports a drawn face of that size as the player's next picture; its scene's name.
    std::string importFace(int width, int height) {
        const engine::ImageFile face = import_test::face(width, height);
        const auto png = dir / "face.png";
        if (!stbi_write_png(png.c_str(), face.width, face.height, 4, face.rgba.data(), face.width * 4)) return {};
        return game::MyPictures::importFile(png, 32, 12).scene;
    }
    prefs_test::TempDir dir;
};

// Until level 1 is finished, the level select shows a new player where the free pictures are:
// a badge on the "all" tab, and a pointer over the bonus list that goes with that list.
TEST_F(LevelSelectProgress, ANewPlayerIsShownWhereTheFreePicturesAreUntilLevelOneIsFinished) {
    engine::HeadlessRunner run;
    auto shown = [](const char* name) { return engine::find(name) != nullptr; };
    ASSERT_TRUE(run.loadScene("Level"));
    run.step(2);
    EXPECT_TRUE(shown("startHere"));
    EXPECT_TRUE(shown("startPointer")) << "the screen opens on the bonus list";
    engine::find("allBtn")->getComponent<engine::Button>()->click();
    run.step(2);
    EXPECT_TRUE(shown("startHere"));
    EXPECT_FALSE(shown("startPointer")) << "the pointer goes with the bonus list";

    paint(run, "level1", 20);
    ASSERT_TRUE(run.loadScene("Level"));
    run.step(2);
    EXPECT_TRUE(shown("startHere")) << "begun is not finished";

    paint(run, "level1", 10000);
    EXPECT_TRUE(game::LevelWelcome::levelOneFinished());
    ASSERT_TRUE(run.loadScene("Level"));
    run.step(2);
    EXPECT_FALSE(shown("startHere"));
    EXPECT_FALSE(shown("startPointer"));
}

// The tiles show each board as its record has it: finished, in progress with its share, or
// untouched; the "mine" tab lists the player's pictures and opens them.
TEST_F(LevelSelectProgress, TilesShowHowFarEachBoardIsPaintedAndMineListsOwnPictures) {
    ASSERT_EQ(importFace(200, 160), "Mine1");
    {
        engine::HeadlessRunner run;
        paint(run, "level1", 36);
        paint(run, "level2", 10000); // all of it
        paint(run, "Mine1", 5);
        ASSERT_TRUE(run.loadScene("Level"));
        run.step(2);
        engine::find("allBtn")->getComponent<engine::Button>()->click(); // the free levels' list
        run.step(1);
        TileProgress* one = tileOf("allScrollView", "1");
        TileProgress* two = tileOf("allScrollView", "2");
        TileProgress* three = tileOf("allScrollView", "3");
        ASSERT_TRUE(one && two && three);
        EXPECT_EQ(one->state(), TileProgress::State::InProgress);
        auto level1 = game::PictureLibrary::load("level1");
        int total = 0;
        for (int k = 1; k <= level1.picture->colourCount(); ++k) total += level1.picture->tileCount(k);
        EXPECT_EQ(one->percent(), 36 * 100 / total);
        EXPECT_EQ(pillText(one), std::to_string(36 * 100 / total) + "%");
        EXPECT_EQ(two->state(), TileProgress::State::Finished);
        EXPECT_EQ(pillText(two), "\u2713");
        EXPECT_EQ(three->state(), TileProgress::State::Untouched);
        EXPECT_EQ(pillText(three), "");

        engine::find(game::MineTab::kButton)->getComponent<engine::Button>()->click();
        run.step(1);
        EXPECT_NE(engine::find(game::MineTab::kList), nullptr);
        EXPECT_EQ(engine::find("allScrollView"), nullptr);
        TileProgress* mine = tileOf(game::MineTab::kList, "Mine1");
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->state(), TileProgress::State::InProgress);
        mine->transform().find("levelItem")->gameObject()->getComponent<engine::Button>()->click();
        // Like a level's tile, it loads behind the progress bar, in the background.
        engine::GameObject* bar = engine::find("ProgressBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->activeInHierarchy());
        EXPECT_EQ(engine::SceneManager::activeScene().name(), "Level");
        for (int i = 0; i < 600 && engine::SceneManager::activeScene().name() != "Mine1"; ++i) run.step(1);
        EXPECT_EQ(engine::SceneManager::activeScene().name(), "Mine1");
    }
}

// On a picture of the player's own, the next-level button leads to the next own picture, and
// after the last one back to the level select (not to free level 2).
TEST_F(LevelSelectProgress, NextOnAnOwnPictureLeadsToTheNextOwnPictureThenBack) {
    ASSERT_EQ(importFace(120, 100), "Mine1");
    ASSERT_EQ(importFace(120, 100), "Mine2");
    {
        engine::HeadlessRunner run;
        // A background load prepares the scene within a time budget per frame: unbounded here,
        // so that the frames the load takes do not depend on the machine's load.
        run.engine().buildSliceBudget = std::chrono::hours(1);
        ASSERT_TRUE(run.loadScene("Mine1"));
        run.step(2);
        engine::GameObject* next = engine::find("nextBtn");
        ASSERT_NE(next, nullptr) << "a next own picture to go to";
        next->getComponent<engine::Button>()->click();
        for (int i = 0; i < 600 && engine::SceneManager::activeScene().name() != "Mine2"; ++i) run.step(1);
        ASSERT_EQ(engine::SceneManager::activeScene().name(), "Mine2");
        run.step(2);
        EXPECT_EQ(engine::find("nextBtn"), nullptr) << "the last own picture: no next board";
        // The level-complete card's button runs the same action: back to the level select.
        engine::sendMessage(engine::find("Canvas"), "nextlevel");
        run.step(2);
        EXPECT_EQ(engine::SceneManager::activeScene().name(), "Level");
    }
}

} // namespace

namespace {

/// The in-game photo browser as a player meets it on a machine with no desktop file dialog:
/// HOME at a folder of the test's own and PATH at an empty one, both restored after.
class PhotoBrowserTest : public LevelSelectProgress {
protected:
    void SetUp() override {
        LevelSelectProgress::SetUp();
        for (const char* name : {"HOME", "PATH"}) saved.emplace_back(name, std::getenv(name) ? std::getenv(name) : "");
        std::filesystem::create_directories(dir / "nobin");
        std::filesystem::create_directories(home() / "Holiday");
        std::filesystem::create_directories(home() / ".cache");
        const engine::ImageFile face = import_test::face(120, 90);
        ASSERT_NE(stbi_write_png((home() / "Holiday" / "beach.png").c_str(), face.width, face.height, 4,
                                 face.rgba.data(), face.width * 4),
                  0);
        std::ofstream(home() / "notes.txt") << "not a photo";
        ::setenv("HOME", home().c_str(), 1);
        ::setenv("PATH", (dir / "nobin").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
        LevelSelectProgress::TearDown();
    }
    std::filesystem::path home() const { return dir / "home"; }
    void tap(engine::HeadlessRunner& run, const engine::Component* widget) {
        ASSERT_NE(widget, nullptr);
        const glm::vec2 p = engine::UiFactory::rect(widget)->screenCenter();
        run.input().feedPointerDown(p);
        run.step();
        run.input().feedPointerUp(p);
        run.step();
    }
    static engine::Button* buttonIn(const char* root, const std::string& path) {
        engine::GameObject* r = engine::find(root);
        engine::Transform* t = r ? r->transform().find(path) : nullptr;
        return t ? t->gameObject()->getComponent<engine::Button>() : nullptr;
    }
    static std::vector<std::string> rows() {
        std::vector<std::string> out;
        engine::GameObject* r = engine::find(game::PhotoPicker::kBrowserName);
        engine::Transform* content = r ? r->transform().find("card/list/Viewport/Content") : nullptr;
        if (content)
            for (int i = 0; i < content->childCount(); ++i) out.push_back(content->child(i)->gameObject()->name());
        return out;
    }
    std::vector<std::pair<std::string, std::string>> saved;
};

// Mine tab -> "Add a photo" -> the game's own browser over the home folder: the folder is
// entered, "up" leads back, and the photo picked opens the import card.
TEST_F(PhotoBrowserTest, AddAPhotoBrowsesTheHomeFolderAndThePickedPhotoOpensTheImportCard) {
    engine::HeadlessRunner run;
    engine::UiSystem::current().setScreenSizeOverride({720, 1280});
    ASSERT_TRUE(run.loadScene("Level"));
    run.step(2);
    EXPECT_EQ(engine::find(game::MineTab::kAddPhoto), nullptr) << "only on the Mine tab";
    tap(run, engine::find(game::MineTab::kButton)->getComponent<engine::Button>());
    engine::GameObject* note = engine::find(game::MineTab::kEmptyNote);
    ASSERT_NE(note, nullptr) << "no pictures yet: the note shows";
    EXPECT_GE(engine::UiFactory::rect(note)->size().x, 560.0f) << "laid out across the tab";

    tap(run, engine::find(game::MineTab::kAddPhoto)->getComponent<engine::Button>());
    ASSERT_NE(engine::find(game::PhotoPicker::kBrowserName), nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"folder:Holiday"})) << "hidden folders and other files left out";

    tap(run, buttonIn(game::PhotoPicker::kBrowserName, "card/list/Viewport/Content/folder:Holiday"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"file:beach.png"}));
    tap(run, buttonIn(game::PhotoPicker::kBrowserName, "card/up"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"folder:Holiday"}));
    tap(run, buttonIn(game::PhotoPicker::kBrowserName, "card/list/Viewport/Content/folder:Holiday"));
    EXPECT_EQ(engine::find(game::ImportCard::kCardName), nullptr);

    tap(run, buttonIn(game::PhotoPicker::kBrowserName, "card/list/Viewport/Content/file:beach.png"));
    EXPECT_EQ(engine::find(game::PhotoPicker::kBrowserName), nullptr) << "the browser closes";
    engine::GameObject* card = engine::find(game::ImportCard::kCardName);
    ASSERT_NE(card, nullptr);
    EXPECT_NE(card->transform().find("card/" + std::string(game::ImportCard::kMake)), nullptr) << "the photo was taken";

    tap(run, buttonIn(game::ImportCard::kCardName, "card/" + std::string(game::ImportCard::kCancel)));
    tap(run, engine::find(game::MineTab::kAddPhoto)->getComponent<engine::Button>());
    tap(run, buttonIn(game::PhotoPicker::kBrowserName, "card/" + std::string(game::PhotoPicker::kCancel)));
    EXPECT_EQ(engine::find(game::PhotoPicker::kBrowserName), nullptr);
    EXPECT_EQ(engine::find(game::ImportCard::kCardName), nullptr) << "cancel opens nothing";

    // The back key may leave the level select while the browser is up: the browser goes with it.
    tap(run, engine::find(game::MineTab::kAddPhoto)->getComponent<engine::Button>());
    ASSERT_NE(engine::find(game::PhotoPicker::kBrowserName), nullptr);
    ASSERT_TRUE(run.loadScene("level1"));
    run.step(2);
    EXPECT_EQ(engine::find(game::PhotoPicker::kBrowserName), nullptr);
}

} // namespace
