// Keeping a finished picture: the PNG drawn from the picture, the folder it goes to, names that
// never overwrite, and the card's "Save picture" button.
#include <gtest/gtest.h>

#include "engine/text/TextLayout.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <stb_image.h>

#include "BoardFixture.h"
#include "engine/render/Camera.h"
#include "game/levels/Dialog_Win.h"
#include "game/picture/PicturesFolder.h"
#include "game/levels/StorageNotice.h"
#include "engine/platform/Localization.h"
#include "game/picture/PictureLibrary.h"
#include "game/picture/PictureRender.h"

using namespace board_test;
namespace fs = std::filesystem;

namespace {

/// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
    // The old value is copied into a string before the variable is changed, because setenv and
    // unsetenv may invalidate the pointer that getenv returned. A nullopt value removes the
    // variable, which is not the same as setting it to an empty string.
    EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    // A copy would restore the variable twice, the second time perhaps over a value set in
    // between.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // Only the pointer is kept for the destructor, so the name must outlive the object; the tests
    // pass string literals.
    const char* name_;
    // Empty when the variable was not set before, in which case the destructor removes it again.
    std::optional<std::string> old_;
};

// Wipes what an earlier run left in the folder before making it anew. The tests expect exact file
// names, and a leftover picture would push the next save on to " (2)".
fs::path freshFolder(const std::string& name) {
    fs::path p = fs::path(GM_TEST_BINARY_DIR) / "keep-picture" / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Pixels are stored row by row from the top, four bytes each. In a 60-pixel-wide image at(32, 52)
// points to byte (52 * 60 + 32) * 4 = 12608, the red of that pixel. Nothing checks the range, so x
// and y must lie inside a decoded image.
struct Decoded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[static_cast<size_t>(y * width + x) * 4]; }
};

// Asks for four channels whatever the PNG holds, so at() can rely on RGBA. Bytes that do not
// decode leave rgba empty; callers check the size before they read pixels.
Decoded decode(const std::vector<unsigned char>& bytes) {
    Decoded d;
    int n = 0;
    unsigned char* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &d.width, &d.height, &n, 4);
    if (px) d.rgba.assign(px, px + static_cast<size_t>(d.width * d.height) * 4);
    stbi_image_free(px);
    return d;
}

// A file that cannot be opened gives an empty vector, which then fails the caller's comparison or
// decoding.
std::vector<unsigned char> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class KeepPicture : public BoardFixture {};

} // namespace

TEST_F(KeepPicture, ThePngShowsEachCellsPaletteColourAsAGemAndBackgroundCellsPlain) {
    // The size is passed explicitly so that the sample points below stay fixed: a 3 by 3 picture
    // becomes 60 by 60 pixels. Cell 1,2 is sampled at (32, 52) for the middle and at (21, 41) for
    // the corner.
    const int cell = 20;
    Decoded d = decode(game::PictureRender::encodePng(game::PictureRender::render(*picture, cell)));
    ASSERT_EQ(d.width, 3 * cell);
    ASSERT_EQ(d.height, 3 * cell);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE("cell " + std::to_string(col) + "," + std::to_string(row));
            const game::Picture::Cell& c = picture->cell(col, row);
            // The gem's table, just right of and below the glint, shows the colour as it is.
            const unsigned char* mid = d.at(col * cell + cell / 2 + 2, row * cell + cell / 2 + 2);
            const unsigned char* corner = d.at(col * cell + 1, row * cell + 1);
            if (c.isColour()) {
                const game::Picture::Colour& p = picture->colour(c.colour);
                EXPECT_NEAR(mid[0], p.r, 3);
                EXPECT_NEAR(mid[1], p.g, 3);
                EXPECT_NEAR(mid[2], p.b, 3);
                // Paler is measured as a larger sum of the three channels, so this needs palette
                // colours with room left below white.
                EXPECT_GT(corner[0] + corner[1] + corner[2], mid[0] + mid[1] + mid[2]) << "a paler tile around the gem";
            } else {
                // Middle and corner being exactly equal is what shows that no gem was drawn here.
                EXPECT_EQ(mid[0], corner[0]);
                EXPECT_EQ(mid[1], corner[1]);
                EXPECT_EQ(mid[2], corner[2]);
                EXPECT_GT(mid[0], 200) << "plain and light";
            }
            EXPECT_EQ(mid[3], 255);
        }
}

TEST_F(KeepPicture, BigPicturesGetSmallerCellsUnderTheSizeLimit) {
    std::string text = "title: Big\ncolour: 1 a #102030\ngrid:\n";
    for (int r = 0; r < 512; ++r) text += std::string(512, 'a') + "\n";
    auto big = game::Picture::parse(text, "big");
    ASSERT_TRUE(big) << big.error.text();
    // The division is between integers, so the cell size is rounded down and 512 cells together
    // cannot exceed kMaxSide.
    EXPECT_EQ(game::PictureRender::cellSize(*big.picture), game::PictureRender::kMaxSide / 512);
    EXPECT_EQ(game::PictureRender::cellSize(*picture), game::PictureRender::kMaxCell) << "a small picture, big gems";
    EXPECT_EQ(game::PictureRender::cellSize(*picture, 24), 24);
}

TEST_F(KeepPicture, ASecondSaveTakesTheNextNameAndNeverOverwrites) {
    const fs::path dir = freshFolder("names");
    // The two contents differ in length and bytes, so a save that replaced the first file would
    // show up when it is read back.
    const std::vector<std::uint8_t> first{1, 2, 3}, second{4, 5};
    std::string error;
    // A slash in a title would act as a folder separator, so it becomes a dash.
    const std::string base = game::PicturesFolder::baseName("Straw/berry");
    EXPECT_EQ(base, "Gem Mosaic - Straw-berry");
    fs::path a = game::PicturesFolder::writeNew(dir, base, first, error);
    fs::path b = game::PicturesFolder::writeNew(dir, base, second, error);
    fs::path c = game::PicturesFolder::writeNew(dir, base, second, error);
    EXPECT_EQ(a, dir / "Gem Mosaic - Straw-berry.png");
    EXPECT_EQ(b, dir / "Gem Mosaic - Straw-berry (2).png");
    EXPECT_EQ(c, dir / "Gem Mosaic - Straw-berry (3).png");
    EXPECT_EQ(readAll(a), first) << "the first file is untouched";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3)
        << "no file written on the way is left";
    // A folder that cannot be written to is a clear error, and no file.
    EXPECT_TRUE(game::PicturesFolder::writeNew(dir / "missing", base, first, error).empty());
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// Climbs from the weakest choice to the strongest by creating one candidate after another: the
// data folder, then Pictures under HOME, then the folder named in user-dirs.dirs, then
// XDG_PICTURES_DIR. Each call to choose() has to look at the environment and the disk afresh for
// this to work.
TEST_F(KeepPicture, TheFolderIsThePicturesDirWhenItExistsElseTheDataFolder) {
    const fs::path root = freshFolder("folders");
    const fs::path home = root / "home", xdg = root / "xdg", config = root / "config", data = root / "data";
    fs::create_directories(home);
    fs::create_directories(config);
    // All three are pointed into the test's own folder, so the desktop settings of whoever runs
    // the test cannot change the result.
    EnvVar h("HOME", home.string()), c("XDG_CONFIG_HOME", config.string()), d("GEM_MOSAIC_DATA_DIR", data.string());
    {
        EnvVar x("XDG_PICTURES_DIR", std::nullopt);
        EXPECT_EQ(game::PicturesFolder::choose(), data) << "nothing else exists";
        EXPECT_TRUE(fs::is_directory(data)) << "the data folder is made";
        fs::create_directories(home / "Pictures");
        EXPECT_EQ(game::PicturesFolder::choose(), home / "Pictures");
        fs::create_directories(home / "Bilder");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before choose() reads it. $HOME is written literally and has to be expanded by the
        // reader.
        std::ofstream(config / "user-dirs.dirs")
            << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
        EXPECT_EQ(game::PicturesFolder::choose(), home / "Bilder");
    }
    // The folder is named here but not created yet, so the choice must fall through to the one
    // from user-dirs.dirs.
    EnvVar x("XDG_PICTURES_DIR", xdg.string());
    EXPECT_EQ(game::PicturesFolder::choose(), home / "Bilder") << "a pictures dir that does not exist is passed over";
    fs::create_directories(xdg);
    EXPECT_EQ(game::PicturesFolder::choose(), xdg);
}

TEST_F(KeepPicture, PressingSavePictureOnTheCardOfAFinishedLevelOneWritesThePng) {
    auto level1 = game::PictureLibrary::load("level1");
    ASSERT_TRUE(level1);
    picture = std::make_shared<game::Picture>(*level1.picture);
    const fs::path dir = freshFolder("card");
    EnvVar x("XDG_PICTURES_DIR", dir.string());
    open("level1");
    // Setting the counter to its goal makes checkifover() treat the board as finished without
    // painting it. The card follows about three seconds later, hence the run of 3.5 seconds.
    tip->count = tip->large;
    tip->checkifover();
    run->runFor(3.5f);
    ASSERT_TRUE(engine::find("win"));
    EXPECT_FALSE(engine::find("win/savedLabel")) << "nothing kept yet";
    tap(engine::find("win/savePictureBtn"));
    const fs::path file = dir / ("Gem Mosaic - " + picture->title() + ".png");
    ASSERT_TRUE(fs::exists(file));
    Decoded d = decode(readAll(file));
    const int cell = game::PictureRender::cellSize(*picture);
    EXPECT_EQ(d.width, picture->width() * cell);
    EXPECT_EQ(d.height, picture->height() * cell);
    engine::GameObject* label = engine::find("win/savedLabel");
    ASSERT_TRUE(label);
    EXPECT_NE(label->getComponent<engine::Text>()->text().find(file.filename().string()), std::string::npos)
        << label->getComponent<engine::Text>()->text();
    // On one line, at a size that reads, the file's name whole.
    run->step(1);
    const engine::TextLayout& shown = label->getComponent<engine::Text>()->layout();
    EXPECT_EQ(shown.lines().size(), 1u);
    EXPECT_GE(shown.fontSize(), 20.0f);
    EXPECT_LE(shown.contentSize().x, engine::RectTransform::of(*label)->width() + 0.5f);
    // The button still works after a save, and the second press goes through the same numbering as
    // any other repeated name.
    tap(engine::find("win/savePictureBtn"));
    EXPECT_TRUE(fs::exists(dir / ("Gem Mosaic - " + picture->title() + " (2).png")));
}

// Killed while "Save picture" writes: no half picture is ever left under a picture's name,
// and the next save still takes the first free name.
TEST_F(KeepPicture, AKillWhileThePictureIsWrittenLeavesNoHalfFileUnderItsName) {
    const fs::path dir = freshFolder("killed");
    // 16 MiB, so that a write takes long enough for a kill to land in the middle of one.
    const std::vector<std::uint8_t> big(16u << 20, 7);
    const std::string base = "Gem Mosaic - Big";
    // A fixed seed repeats the same series of delays on each run.
    std::mt19937 rng(5);
    int truncated = 0;
    for (int round = 0; round < 12; ++round) {
        // The child saves in an endless loop and ends only by being killed, so it never gets to
        // the code after the loop.
        pid_t child = fork();
        if (child == 0) {
            std::string error;
            for (;;) game::PicturesFolder::writeNew(dir, base, big, error);
        }
        // This must come before the kill: a failed fork returns -1, and kill(-1, SIGKILL) would
        // signal every process the user may signal.
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(1, 25)(rng)));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure it is gone before the folder is examined, so no file
        // can change size during the check.
        int status = 0;
        ::waitpid(child, &status, 0);
        // The folder is not emptied between rounds, so files from earlier rounds are checked
        // again. Only names that begin with the base name count; a partial file under another name
        // is allowed.
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(base, 0) == 0) truncated += fs::file_size(e.path()) != big.size();
        }
    }
    EXPECT_EQ(truncated, 0) << "pictures under their own name that are not whole";
    std::string error;
    const std::vector<std::uint8_t> small{1, 2, 3};
    // With the folder emptied the plain name is free again, so the save below must return it
    // without a number.
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    EXPECT_EQ(game::PicturesFolder::writeNew(dir, base, small, error), dir / (base + ".png")) << error;
}

// A pictures folder that cannot be written: the player is told why and offered the game's own
// folder, where the picture then goes. Run by a child that may not write the folder.
TEST_F(KeepPicture, APicturesFolderThatCannotBeWrittenOffersTheGamesFolder) {
    auto level1 = game::PictureLibrary::load("level1");
    ASSERT_TRUE(level1);
    picture = std::make_shared<game::Picture>(*level1.picture);
    const fs::path pictures = freshFolder("locked"), data = freshFolder("locked-data");
    ::chmod(pictures.c_str(), 0555);
    ::chmod(data.c_str(), 0777);
    for (fs::path p = data.parent_path(); p != p.root_path(); p = p.parent_path()) ::chmod(p.c_str(), 0755);
    EnvVar x("XDG_PICTURES_DIR", pictures.string()), d("GEM_MOSAIC_DATA_DIR", data.string());
    open("level1");
    game::StorageNotice::install();
    tip->count = tip->large;
    tip->checkifover();
    run->runFor(3.5f);
    ASSERT_TRUE(engine::find("win"));
    // The child inherits the finished board and its card in its own memory and plays on from
    // there. Test assertions made in it would not reach the parent, so it reports through its exit
    // code, and _exit keeps it from running the parent's cleanup.
    pid_t child = fork();
    if (child == 0) {
        // Root is not held back by permission bits, so it first becomes an unprivileged user. The
        // group goes first, because after setuid the process may no longer change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        // If the folder can be written all the same, the test has nothing to show; the parent
        // turns code 91 into a skip.
        if (::access(pictures.c_str(), W_OK) == 0) _exit(91);
        tap(engine::find("win/savePictureBtn"));
        run->step(2);
        engine::GameObject* card = engine::find(game::StorageNotice::kCardName);
        if (!card) _exit(1);
        auto* text = card->transform().find("card/message")->gameObject()->getComponent<engine::Text>();
        // The card must give the specific reason, a read-only folder, and not just report a
        // failure.
        if (text->text().find(engine::Localization::text("storage.reason.folderReadOnly")) == std::string::npos)
            _exit(2);
        tap(engine::find(game::StorageNotice::kAction));
        run->step(2);
        // Accepting the offer must both write the picture to the data folder and close the card,
        // which codes 3 and 4 tell apart.
        if (!fs::exists(data / ("Gem Mosaic - " + picture->title() + ".png"))) _exit(3);
        if (engine::find(game::StorageNotice::kCardName)) _exit(4);
        _exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(pictures.c_str(), 0755);
    // False when a signal ended the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 91) GTEST_SKIP() << "no user here that may not write the folder";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's first failed check";
}

namespace {

// Entries may be null, and a gem under an inactive parent does not count as shown.
size_t shownGems(const game::raycastingtoboard& tip) {
    size_t n = 0;
    for (const auto& gem : tip.pineddiamondList) n += gem && gem->activeInHierarchy() ? 1 : 0;
    return n;
}

} // namespace

TEST_F(KeepPicture, ReplayRepaintsInPlacementOrderInEightSecondsAndCanBeSkipped) {
    open("level1");
    paintAll();
    run->runFor(3.4f);
    ASSERT_TRUE(engine::find("win"));
    const size_t total = tip->pineddiamondList.size();
    // Three tiles of number 1, two of number 2 and one of number 3.
    ASSERT_EQ(total, 6u);
    tap(engine::find("win/replayBtn"));
    // One gem is allowed because the tap itself runs frames, in which the replay may already place
    // its first.
    EXPECT_LE(shownGems(*tip), 1u) << "the picture starts empty";
    run->runFor(4.0f);
    EXPECT_NEAR(static_cast<double>(shownGems(*tip)), total / 2.0, 1.0) << "about half way after four seconds";
    // Shown in the order they were placed.
    for (size_t i = 1; i < total; ++i)
        if (tip->pineddiamondList[i]->activeInHierarchy()) {
            // Every shown gem having a shown predecessor means that the shown gems form an
            // unbroken run from the first one placed.
            EXPECT_TRUE(tip->pineddiamondList[i - 1]->activeInHierarchy()) << i;
        }
    // Together with the four seconds above this makes 8.1, just past the end of the replay.
    run->runFor(4.1f);
    EXPECT_EQ(shownGems(*tip), total) << "all of it after eight seconds";

    // Again, and the button once more shows it all at once.
    tap(engine::find("win/replayBtn"));
    run->runFor(1.0f);
    EXPECT_LT(shownGems(*tip), total);
    tap(engine::find("win/replayBtn"));
    EXPECT_EQ(shownGems(*tip), total);
    // A replay that was still running would hide gems again during this second.
    run->runFor(1.0f);
    EXPECT_EQ(shownGems(*tip), total) << "and it stays whole";
}

TEST_F(KeepPicture, ATapOnTheBoardSkipsTheReplay) {
    open("level1");
    paintAll();
    run->runFor(3.4f);
    tap(engine::find("win/replayBtn"));
    run->runFor(2.0f);
    ASSERT_LT(shownGems(*tip), tip->pineddiamondList.size());
    // Over the board, far from the card.
    engine::GameObject* tile = engine::find("colors/tiles")->transform().child(0)->gameObject();
    // The pointer takes screen coordinates, so the tile's world position goes through the main
    // camera and the depth is dropped.
    const glm::vec3 s =
        engine::mainCamera()->getComponent<engine::Camera>()->worldToScreenPoint(tile->transform().position());
    const glm::vec2 at{s.x, s.y};
    // Press and release are fed in separate frames, so that each is seen as its own event.
    run->input().feedPointerDown(at);
    run->step(1);
    run->input().feedPointerUp(at);
    run->step(1);
    EXPECT_EQ(shownGems(*tip), tip->pineddiamondList.size());
}
