// Walks the cards the game builds while it is played, not with a scene: the import card (its
// choice and its refusal), the photo browser, the storage notice with an offer, the short
// notice and a finished board's panel. Each is a widget tree whose nodes name their handlers
// and their controller's fields: each must open with its buttons and without an error line
// (a missing or mistyped name is one).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "BoardFixture.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/levels/ImportCard.h"
#include "game/levels/PhotoPicker.h"
#include "game/levels/StorageNotice.h"
#include "game/shell/Notice.h"

using namespace board_test;
using engine::GameObject;

namespace {

namespace fs = std::filesystem;

// Adds a folder of files to the board fixture: a real PNG, a text file named like one, and a
// subfolder for the browser to list.
class CardsWalk : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("gm-cards-walk-" + std::to_string(::getpid()));
        fs::create_directories(folder / "Holiday");
        std::vector<unsigned char> rgba(48 * 32 * 4, 200);
        ASSERT_NE(stbi_write_png((folder / "beach.png").c_str(), 48, 32, 4, rgba.data(), 48 * 4), 0);
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // card reads it.
        std::ofstream(folder / "notes.png") << "not a picture";
        // Code that loads "Level" by name gets this one-object scene, without the real one being
        // built.
        engine::SceneManager::registerSimpleScene("Level", [](engine::Scene&) { GameObject::create("level select"); });
    }
    void TearDown() override {
        fs::remove_all(folder);
        BoardFixture::TearDown();
    }

    // Installs the overlay first and then looks it up, so callers needn't care whether the current
    // scene has one yet.
    static game::ImportCard* importCard() {
        game::ImportCard::install();
        return engine::find(game::ImportCard::kOverlayName)->getComponent<game::ImportCard>();
    }

    fs::path folder;
};

std::string errorLines(const engine::LogCapture& log) {
    std::string out;
    for (const auto& l : log.lines())
        if (l.level == engine::LogLevel::Error) out += l.text + "\n";
    return out;
}

TEST_F(CardsWalk, EveryCardOpenedInPlayBuildsCleanlyWithItsButtons) {
    // One row per card: how to open it, the object that must then exist, and the paths below that
    // object which must be buttons.
    struct Card {
        const char* what;
        std::function<void()> open;
        const char* root; // the card's object
        std::vector<std::string> buttons; // paths under it
    };
    const std::vector<Card> cards{
        {"import card",
         [&] { importCard()->open((folder / "beach.png").string()); },
         game::ImportCard::kCardName,
         {"card/make", "card/cancel", "card/sizes/size32", "card/colour counts/colours24"}},
        {"import refusal",
         [&] { importCard()->open((folder / "notes.png").string()); },
         game::ImportCard::kCardName,
         {"card/cancel"}},
        {"photo browser",
         [&] {
             // Called only for its effect: the next line needs a PhotoPicker in the scene.
             importCard();
             engine::findObjectOfType<game::PhotoPicker>()->browse(folder);
         },
         game::PhotoPicker::kBrowserName,
         {"card/up", "card/cancel", "card/list/Viewport/Content/folder:Holiday",
          "card/list/Viewport/Content/file:beach.png"}},
        {"storage notice",
         [] {
             game::StorageNotice::install();
             game::StorageNotice::tell("The disk is full.", "Choose a folder", [] {});
         },
         game::StorageNotice::kCardName,
         {"card/ok", "card/action"}},
        {"notice", [] { game::Notice::show("Opened in the browser."); }, "note", {}},
        {"finished board's panel",
         [&] {
             // This is the fixture's open, not the row's member of the same name. It starts from
             // an empty progress store, which paintAll then fills to a finished board.
             open("level5");
             paintAll();
             tap("backBtn");
             // Loads the scene directly because the fixture's open would install a new empty
             // store, and the finished state that brings up the panel would be lost.
             ASSERT_TRUE(run->loadScene("level5"));
             run->step(2);
         },
         game::BoardProgress::kFinishedPanel,
         {game::BoardProgress::kPaintAgain}},
    };
    for (const Card& c : cards) {
        SCOPED_TRACE(c.what);
        // Capturing starts before the card opens, so errors logged while it is being built count
        // too.
        engine::LogCapture log;
        c.open();
        run->step(2);
        GameObject* card = engine::find(c.root);
        ASSERT_NE(card, nullptr);
        for (const std::string& path : c.buttons) {
            engine::Transform* t = card->transform().find(path);
            EXPECT_TRUE(t && t->gameObject()->getComponent<engine::Button>()) << path;
        }
        EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << errorLines(log);
        // The card must be gone before the next row: the first two rows share kCardName, and a
        // leftover import card could be taken for the refusal.
        engine::destroy(card);
        run->step(1);
    }
}

// The cards answer through the handlers their trees name: the import card's choices pass
// their own values, the browser's rows their own names, the notice's offer runs its action.
TEST_F(CardsWalk, TheCardsButtonsReachTheirHandlersWithTheirOwnArguments) {
    game::ImportCard* card = importCard();
    card->open((folder / "beach.png").string());
    run->step(1);
    GameObject* shown = engine::find(game::ImportCard::kCardName);
    // The values tapped, 64 and 20, differ from each other, so a mix-up of the two handlers would
    // show.
    tap(shown->transform().find("card/sizes/size64")->gameObject());
    tap(shown->transform().find("card/colour counts/colours20")->gameObject());
    EXPECT_EQ(card->chosenSize(), 64);
    EXPECT_EQ(card->chosenColours(), 20);
    // A tap runs two frames, press and release, so the card can be gone by the next line.
    tap(shown->transform().find("card/cancel")->gameObject());
    EXPECT_EQ(engine::find(game::ImportCard::kCardName), nullptr);

    auto* picker = engine::findObjectOfType<game::PhotoPicker>();
    picker->browse(folder);
    run->step(1);
    tap(engine::find(game::PhotoPicker::kBrowserName)
            ->transform()
            .find("card/list/Viewport/Content/folder:Holiday")
            ->gameObject());
    // Looked up again instead of reusing a pointer from before the tap, so the test holds whether
    // or not the browser is rebuilt for the new folder.
    GameObject* browser = engine::find(game::PhotoPicker::kBrowserName);
    ASSERT_NE(browser, nullptr);
    // The label shows the folder's bare name, which proves that the tapped row passed on its own
    // folder.
    EXPECT_EQ(browser->transform()
                  .find("card/" + std::string(game::PhotoPicker::kFolderLabel))
                  ->gameObject()
                  ->getComponent<engine::Text>()
                  ->text(),
              "Holiday");

    // Counted rather than flagged, so an action that ran twice would fail as well.
    int acted = 0;
    game::StorageNotice::install();
    game::StorageNotice::tell("The disk is full.", "Choose a folder", [&] { ++acted; });
    run->step(1);
    tap(engine::find(game::StorageNotice::kCardName)->transform().find("card/action")->gameObject());
    EXPECT_EQ(acted, 1);
    run->step(1);
    EXPECT_EQ(engine::find(game::StorageNotice::kCardName), nullptr);
}

} // namespace
