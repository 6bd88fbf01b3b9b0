/*
 * Checks how photos become paintable pictures, first in memory and then through files on disk. The
 * first tests hand generated images to PictureMaker::make, read the resulting text back with
 * Picture::parse, and examine sizes, palette and single cells. The later ones write PNG and JPEG
 * files into a temporary folder, import them with MyPictures, and look at the message, the scene
 * name and the saved files. One of them also plays the imported board in a headless run and opens
 * it again in a second run. The import tests share a fixture that points the global preferences at
 * that folder and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ProgressStore.h"
#include "engine/ui/ImageFile.h"
#include "game/board/raycastingtoboard.h"
#include "game/levels/BoardProgress.h"
#include "game/picture/MyPictures.h"
#include "game/picture/Picture.h"
#include "game/picture/PictureMaker.h"
#include "game/scenes/SceneTable.h"

#include "ImageMakers.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "support/ProgressPainter.h"

using game::MyPictures;
using game::Picture;
using game::PictureMaker;

namespace {

namespace fs = std::filesystem;

// A colour in Oklab space, where straight-line distance roughly follows how different two colours
// look. Distances between raw RGB bytes would not serve for judging near-identical shades.
struct Oklab {
    float L, a, b;
};

// Undoes the sRGB curve, mixes the linear channels into three cone responses, takes their cube
// roots and mixes again. White (255, 255, 255) gives about 1 for all three roots, hence L near 1
// and a and b near 0.
Oklab oklabOf(const Picture::Colour& c) {
    auto lin = [](std::uint8_t v) {
        const float x = static_cast<float>(v) / 255.0f;
        // The sRGB curve is linear near black: byte 10 is 0.0392 and is divided by 12.92, while
        // byte 11 is 0.0431 and takes the power branch.
        return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
    };
    const float r = lin(c.r), g = lin(c.g), b = lin(c.b);
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// Reads the maker's text back through the game's own parser, so the tests judge what a saved file
// would hold rather than the maker's own counts. ADD_FAILURE is used because the ASSERT macros
// only work in functions that return void.
Picture parse(const PictureMaker::Result& made) {
    auto parsed = Picture::parse(made.text, "made");
    if (!parsed) ADD_FAILURE() << parsed.error.text();
    return std::move(*parsed.picture);
}

// Each generated photo becomes a picture of the asked size (the aspect kept) and colour count,
// every colour used, no two of them nearly the same, and the file reads back as a picture.
TEST(PictureMaker, GivesTheAskedSizeAndColoursWithAClearlySeparatedPalette) {
    struct Case {
        const char* what;
        engine::ImageFile image;
        int side, colours, columns, rows;
    };
    // The longer edge gets the asked side and the other follows the aspect, rounded to the
    // nearest: 300 x 500 at 96 gives 57.6, so 58 columns, and 500 x 400 gives 76.8, so 77 rows.
    // The 6:1 panorama would be 16 rows high uncut; cut to 3:1 it has 32.
    const Case cases[] = {
        {"gradient 4:3", import_test::gradient(400, 300), 64, 16, 64, 48},
        {"gradient portrait", import_test::gradient(300, 500), 96, 24, 58, 96},
        {"face", import_test::face(360, 360), 32, 12, 32, 32},
        {"face wide", import_test::face(640, 480), 48, 20, 48, 36},
        {"noise field", import_test::noise(500, 400), 96, 24, 96, 77},
        {"noise field small", import_test::noise(200, 200, 5), 32, 12, 32, 32},
        {"panorama cut to 3:1", import_test::gradient(1200, 200), 96, 16, 96, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureMaker::Result made = PictureMaker::make(c.image, c.side, c.colours, c.what);
        ASSERT_TRUE(made.ok) << made.error;
        EXPECT_EQ(made.columns, c.columns);
        EXPECT_EQ(made.rows, c.rows);
        EXPECT_EQ(made.colours, c.colours);
        Picture p = parse(made);
        EXPECT_EQ(p.width(), c.columns);
        EXPECT_EQ(p.height(), c.rows);
        // Fatal, unlike the size checks, because the loops below run over the parsed palette and
        // mean little with a wrong count.
        ASSERT_EQ(p.colourCount(), c.colours);
        // Takes colour numbers as the picture counts them, from 1, not array indices.
        auto distance = [&](int j, int k) {
            const Oklab a = oklabOf(p.colour(j)), b = oklabOf(p.colour(k));
            return std::sqrt((a.L - b.L) * (a.L - b.L) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
        };
        int closeNeighbours = 0;
        for (int k = 1; k <= p.colourCount(); ++k) {
            EXPECT_GT(p.tileCount(k), 0) << k;
            EXPECT_GE(p.tileCount(1), p.tileCount(k)) << "colour 1 has the most tiles";
            // Compares each pair once, which is 276 pairs for 24 colours. The limit is the maker's
            // own constant with 5 per cent of slack.
            for (int j = 1; j < k; ++j)
                EXPECT_GE(distance(j, k), PictureMaker::kMinDistance * 0.95f) << "colours " << j << " and " << k;
            // Consecutive numbers are held to a second limit, kNeighbourDistance. The k > 1 test
            // keeps the lookup from asking for colour 0.
            if (k > 1 && distance(k - 1, k) < PictureMaker::kNeighbourDistance * 0.95f) ++closeNeighbours;
        }
        EXPECT_LE(closeNeighbours, 1) << "neighbouring numbers in near-identical shades";
    }
}

// The face stays a face: eyes, mouth and skin get colours of their own.
TEST(PictureMaker, KeepsTheFeaturesOfAFace) {
    // The same layout draws the face and places the samples below, so the two can't drift apart.
    const import_test::FaceLayout f;
    for (int side : {32, 64}) {
        SCOPED_TRACE(side);
        Picture p = parse(PictureMaker::make(import_test::face(400, 400, f), side, 12, "face"));
        // Maps a fraction of the photo to a cell. Both axes scale by side, which holds only
        // because the photo is square: 0.05 lands on cell 1 at side 32 and on cell 3 at side 64.
        auto at = [&](float u, float v) {
            return p.cell(static_cast<int>(u * side), static_cast<int>(v * side)).colour;
        };
        const int skin = at(f.cx, f.cy);
        const int eyeL = at(f.cx - f.eyeDx, f.eyeY), eyeR = at(f.cx + f.eyeDx, f.eyeY);
        const int mouth = at(f.cx, f.mouthY);
        const int sky = at(0.05f, 0.05f);
        EXPECT_EQ(eyeL, eyeR);
        EXPECT_NE(eyeL, skin);
        EXPECT_NE(mouth, skin);
        EXPECT_NE(mouth, eyeL);
        EXPECT_NE(sky, skin);
    }
}

// See-through parts of a PNG are background tiles; a photo that is see-through all over has
// nothing to paint.
TEST(PictureMaker, SeeThroughPixelsAreBackground) {
    engine::ImageFile img = import_test::face(200, 200);
    // Clears the alpha byte of the left 50 of 200 pixel columns. On a 32-wide grid that is columns
    // 0 to 7, so cell 2 below lies inside the clear strip and cell 20 well outside it.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 50; ++x) img.rgba[(static_cast<size_t>(y) * 200 + static_cast<size_t>(x)) * 4 + 3] = 0;
    Picture p = parse(PictureMaker::make(img, 32, 12, "half"));
    EXPECT_EQ(p.cell(2, 16).kind, Picture::Cell::Kind::White);
    EXPECT_TRUE(p.cell(20, 16).isColour());
    for (auto& byte : img.rgba) byte = 0;
    EXPECT_FALSE(PictureMaker::make(img, 32, 12, "clear").ok);
}

// A flat backdrop (a product on white) is left empty unless kept; a busy border is no backdrop,
// and a photo that is backdrop all over keeps it.
TEST(PictureMaker, AFlatBackdropIsLeftEmptyUnlessKept) {
    engine::ImageFile product = import_test::blank(400, 400);
    // Draws a shaded disc of radius 120 pixels, about 28 per cent of the image. On the 32 x 32
    // grid that is roughly 290 of 1024 cells, which leaves a wide margin to both limits below:
    // more than 341 backdrop cells and fewer than 614 painted ones.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            const float dx = (x - 200) / 120.0f, dy = (y - 200) / 120.0f;
            if (dx * dx + dy * dy < 1) import_test::put(product, x, y, 0.8f - 0.3f * dx, 0.2f, 0.3f + 0.2f * dy);
        }
    PictureMaker::Result made = PictureMaker::make(product, 32, 12, "product");
    ASSERT_TRUE(made.ok) << made.error;
    EXPECT_GT(made.backdropCells, 32 * 32 / 3);
    Picture empty = parse(made);
    EXPECT_EQ(empty.cell(0, 0).kind, Picture::Cell::Kind::White);
    EXPECT_EQ(empty.cell(31, 16).kind, Picture::Cell::Kind::White);
    EXPECT_TRUE(empty.cell(16, 16).isColour());
    int painted = 0;
    for (int k = 1; k <= empty.colourCount(); ++k) painted += empty.tileCount(k);
    EXPECT_LT(painted, 32 * 32 * 6 / 10) << "the backdrop's cells are not tiles";

    // The last argument keeps the backdrop, so the corner that was empty above must now carry a
    // colour.
    PictureMaker::Result kept = PictureMaker::make(product, 32, 12, "product", true);
    EXPECT_EQ(kept.backdropCells, 0);
    EXPECT_TRUE(parse(kept).cell(0, 0).isColour());

    EXPECT_EQ(PictureMaker::make(import_test::gradient(400, 300), 32, 12, "busy").backdropCells, 0);
    EXPECT_EQ(PictureMaker::make(import_test::noise(300, 300), 32, 12, "busy").backdropCells, 0);
    // An even image is all backdrop; leaving it out would leave no tiles, so it has to be kept and
    // the result still has to succeed.
    PictureMaker::Result plain = PictureMaker::make(import_test::blank(100, 100), 32, 12, "plain");
    ASSERT_TRUE(plain.ok) << plain.error;
    EXPECT_EQ(plain.backdropCells, 0);
}

// Gives each test its own temporary folder and a preference store inside it. GoogleTest builds a
// new fixture per test, so imports from one test can't shift the Mine numbers in the next.
class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(dir / "prefs.db"));
        game::BoardProgress::install(nullptr);
        game::SceneTable::registerAll(); // as the game starts: the boards' builder is handed in
    }
    // Runs before the members are destroyed, so the store on prefs.db is replaced while dir still
    // exists.
    void TearDown() override {
        game::BoardProgress::install(nullptr);
        engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    }
    fs::path writePng(const std::string& name, const engine::ImageFile& img) {
        fs::path path = dir / name;
        EXPECT_NE(stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4), 0);
        return path;
    }
    // Returns an empty list when the folder doesn't exist, so "nothing was saved" can be checked
    // without it. Directory iteration has no set order, hence the sort.
    std::vector<std::string> myFiles() {
        std::vector<std::string> names;
        if (fs::is_directory(MyPictures::folder()))
            for (const auto& e : fs::directory_iterator(MyPictures::folder()))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    prefs_test::TempDir dir;
};

// An imported photo is an ordinary picture in the data folder and a board that is played and
// kept like a shipped one; a second import never replaces the first.
TEST_F(ImportTest, APhotoBecomesABoardThatIsPlayedAndKept) {
    const fs::path png = writePng("my face.png", import_test::face(300, 240));
    const fs::path jpg = dir / "sky.jpg";
    const engine::ImageFile grad = import_test::gradient(320, 320);
    ASSERT_NE(stbi_write_jpg(jpg.c_str(), grad.width, grad.height, 4, grad.rgba.data(), 90), 0);

    MyPictures::Imported first = MyPictures::importFile(png, 48, 16);
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_EQ(first.scene, "Mine1");
    EXPECT_NE(first.message.find("Mine1"), std::string::npos) << first.message;
    EXPECT_EQ(first.message.find(MyPictures::folder().string()), std::string::npos) << "a short name, not the path";
    MyPictures::Imported second = MyPictures::importFile(jpg, 32, 12);
    ASSERT_TRUE(second.ok) << second.message;
    EXPECT_EQ(second.scene, "Mine2");
    // Both files must be there: the second import took the next free number instead of writing
    // over Mine1.txt.
    EXPECT_EQ(myFiles(), (std::vector<std::string>{"Mine1.txt", "Mine2.txt"}));
    auto loaded = Picture::load(MyPictures::folder() / "Mine1.txt");
    ASSERT_TRUE(loaded) << loaded.error.text();
    // The title is the photo's file name without its extension. The height is 48 * 240 / 300 =
    // 38.4, rounded to 38.
    EXPECT_EQ(loaded.picture->title(), "my face");
    EXPECT_EQ(loaded.picture->width(), 48);
    EXPECT_EQ(loaded.picture->height(), 38);

    std::vector<int> painted;
    {
        // The block ends this runner before the second one starts, so the painted tiles have to
        // outlive the run that placed them.
        engine::HeadlessRunner run;
        ASSERT_TRUE(run.loadScene("Mine1"));
        run.step(1);
        std::mt19937 random(4);
        for (int i = 0; i < 30; ++i) painted.push_back(progress_test::placeOne(random));
        run.step(1);
    }
    game::BoardProgress::install(nullptr);
    engine::HeadlessRunner run;
    // Lower case on purpose: the name must reach the same board and the same progress as "Mine1".
    ASSERT_TRUE(run.loadScene("mine1"));
    run.step(1);
    auto* tip = game::raycastingtoboard::inScene();
    ASSERT_NE(tip, nullptr);
    // Fatal because the loop indexes this list by the size of painted.
    ASSERT_EQ(tip->pineddiamondList.size(), painted.size());
    // Compares position by position, so the tiles must come back in the order they were painted,
    // not merely as the same set.
    for (size_t i = 0; i < painted.size(); ++i)
        EXPECT_EQ(tip->pineddiamondList[i]->transform().parent()->siblingIndex(), painted[i]);
}

// A file that is no usable photo gets a sentence that names it, and nothing is saved.
TEST_F(ImportTest, BadFilesAreTurnedDownWithAClearMessageAndChangeNothing) {
    const fs::path good = writePng("good.png", import_test::gradient(64, 64));
    const std::string bytes = prefs_test::readBytes(good);
    // A .png name over plain text shows that the content decides, not the extension.
    prefs_test::writeBytes(dir / "notes.png", "these are my notes, not a picture\n");
    prefs_test::writeBytes(dir / "cut.png", bytes.substr(0, bytes.size() / 2));
    const fs::path jpg = dir / "whole.jpg";
    const engine::ImageFile grad = import_test::gradient(200, 200);
    ASSERT_NE(stbi_write_jpg(jpg.c_str(), grad.width, grad.height, 4, grad.rgba.data(), 90), 0);
    const std::string jpgBytes = prefs_test::readBytes(jpg);
    prefs_test::writeBytes(dir / "cut.jpg", jpgBytes.substr(0, jpgBytes.size() * 2 / 3));
    writePng("dot.png", import_test::blank(1, 1));
    // A header that claims 20,000 x 20,000 pixels, with nothing behind it.
    std::string huge = bytes.substr(0, 33);
    // Writes a 32-bit number high byte first, as PNG stores it: 20000 becomes 00 00 4E 20.
    auto be32 = [&](size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) huge[at + static_cast<size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    };
    // The first 33 bytes are the 8-byte signature and the 25-byte IHDR chunk, whose width is at
    // offset 16 and height at 20.
    be32(16, 20000);
    be32(20, 20000);
    // The last 12 bytes are the empty IEND chunk, so the file has a start and an end but no pixel
    // data.
    huge += bytes.substr(bytes.size() - 12);
    prefs_test::writeBytes(dir / "huge.png", huge);
    fs::create_directories(dir / "folder.png");

    struct Case {
        const char* file;
        const char* says;
    };
    const Case cases[] = {
        {"notes.png", "is not a PNG or JPEG"},
        {"cut.png", "cut short"},
        {"cut.jpg", "cut short"},
        {"dot.png", "too small (1 \u00d7 1)"},
        {"huge.png", "too large (20000 \u00d7 20000)"},
        {"folder.png", "is a folder"},
        {"missing.png", "cannot be found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MyPictures::Imported result = MyPictures::importFile(dir / c.file, 48, 16);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.message.find(c.file), std::string::npos) << result.message;
        EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
        EXPECT_TRUE(result.scene.empty());
        // Checked after each case, so a stray file is reported under the input that caused it.
        EXPECT_TRUE(myFiles().empty());
    }
    // The uncut JPEG imports, so the refusal of cut.jpg comes from the cut. This has to stay last,
    // since a successful import saves a file and would break the empty-folder check.
    EXPECT_TRUE(MyPictures::importFile(jpg, 32, 12).ok) << "the whole JPEG is fine";
}

} // namespace
