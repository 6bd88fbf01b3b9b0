/*
 * Tests the picture text format from two sides: hand-written texts go through Picture::parse, and
 * the shipped level files go through PictureLibrary and Picture::load. Either call yields a
 * PictureResult that is true with a picture or false with an error holding file, line, column and
 * message, so a test checks it before touching the picture. Valid input is read back through the
 * cell, colour, tile count and centre queries, while a table of broken inputs pins exact error
 * positions. The library tests need the pictures folder on disk and hold its files to stricter
 * rules than the parser does.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <tuple>

#include "game/picture/Picture.h"
#include "game/picture/PictureLibrary.h"

using namespace game;

namespace {

using Kind = Picture::Cell::Kind;

// Colour 2 stands before colour 1, and only colour 2 has a name, so this one text covers palette
// order and the optional name. By hand count the grid holds five r cells (two in the middle row,
// three in the bottom one) and two g cells; the expectations below rely on these numbers.
const char* const kSmall =
    "# a small picture\n"
    "title: Cherry\n"
    "title_zh: 樱桃\n"
    "white: .\n"
    "emptyboard: _\n"
    "colour: 2 g #33AA44 leaf green\n"
    "colour: 1 r #D7263D\n"
    "grid:\n"
    "_.g.\n"
    "rr.g\n"
    "rrr_\n";

// A failed parse is recorded with EXPECT, which does not stop the test, so the function must still
// return a picture. It falls back to kSmall; the size and title checks that follow may then fail
// as well, and the first message is the one that counts.
Picture parsed(const std::string& text) {
    PictureResult r = Picture::parse(text, "test.txt");
    EXPECT_TRUE(r) << r.error.text();
    return r ? *r.picture : Picture::parse(kSmall, "fallback").picture.value();
}

} // namespace

TEST(Picture, ReadsPaletteCellsAndTitles) {
    Picture p = parsed(kSmall);
    EXPECT_EQ(p.width(), 4);
    EXPECT_EQ(p.height(), 3);
    EXPECT_EQ(p.title(), "Cherry");
    EXPECT_EQ(p.titleZh(), "樱桃");
    // An ASSERT, because the palette lookups below throw for a number outside the palette.
    ASSERT_EQ(p.colourCount(), 2);
    // Lines may come in any order; the palette is by number.
    EXPECT_EQ(p.colour(1).symbol, 'r');
    EXPECT_EQ(p.colour(1).name, "");
    EXPECT_EQ(std::tie(p.colour(1).r, p.colour(1).g, p.colour(1).b),
              std::make_tuple(std::uint8_t{0xD7}, std::uint8_t{0x26}, std::uint8_t{0x3D}));
    EXPECT_EQ(p.colour(2).name, "leaf green");
    EXPECT_EQ(p.tileCount(1), 5);
    EXPECT_EQ(p.tileCount(2), 2);
    // A number past the palette simply counts zero tiles, while colour() throws for a number it
    // does not have.
    EXPECT_EQ(p.tileCount(3), 0);

    EXPECT_EQ(p.cell(0, 0).kind, Kind::EmptyBoard);
    EXPECT_EQ(p.cell(1, 0).kind, Kind::White);
    // Cells are addressed column first, then row from the top of the text: (2, 0) is the g in
    // "_.g.", and (0, 2) is the first r of "rrr_".
    EXPECT_EQ(p.cell(2, 0).colour, 2);
    EXPECT_EQ(p.cell(0, 2).colour, 1);
    EXPECT_EQ(p.cell(3, 2).kind, Kind::EmptyBoard);
    // A tile is named by its colour number in decimal, not by its symbol or colour name; the two
    // kinds without a number have fixed words.
    EXPECT_EQ(Picture::tileName(p.cell(2, 0)), "2");
    EXPECT_EQ(Picture::tileName(p.cell(1, 0)), "white");
    EXPECT_EQ(Picture::tileName(p.cell(0, 0)), "emptyboard");
    // Columns run from 0 to 3 here, so 4 is the first one outside. Colour numbers start at 1,
    // which makes 0 invalid.
    EXPECT_THROW((void)p.cell(4, 0), std::out_of_range);
    EXPECT_THROW((void)p.colour(0), std::out_of_range);
}

TEST(Picture, TopRowIsFarthestAndGridIsCentred) {
    Picture p = parsed(kSmall);
    // Bottom row's near edge on Z = -1.5; row 0 (top of the file) is the farthest.
    EXPECT_FLOAT_EQ(p.centreZ(2), -1.5f + 0.125f);
    // Three rows at a pitch of 0.25 put the centres at -1.375, -1.125 and -0.875 from the bottom
    // row up, so row 0 lies two pitches beyond row 2.
    EXPECT_FLOAT_EQ(p.centreZ(0), -1.5f + 2.5f * 0.25f);
    // The mean of the first and last column centres is the middle of the grid, whatever its width.
    EXPECT_FLOAT_EQ((p.centreX(0) + p.centreX(3)) / 2.0f, Picture::kCentreX);
    EXPECT_FLOAT_EQ(p.centreX(1) - p.centreX(0), Picture::kPitch);
}

TEST(Picture, AcceptsCrlfBomTrailingSpacesAndCommentsAfterTheGrid) {
    // The byte order mark must not become part of the first key, and the carriage returns and
    // trailing blanks must not become cells: "x.  " has to give a width of 2. The blank line ends
    // the grid, after which a comment is still allowed.
    Picture p = parsed(
        "\xEF\xBB\xBFtitle: Dot  \r\n"
        "white: .\r\n"
        "  colour: 1 x #000000 \r\n"
        "grid:\r\n"
        "x.  \r\n"
        "\r\n"
        "# the end\r\n");
    EXPECT_EQ(p.title(), "Dot");
    // Without a title_zh line the Chinese title falls back to the plain title.
    EXPECT_EQ(p.titleZh(), "Dot");
    EXPECT_EQ(p.width(), 2);
    EXPECT_EQ(p.height(), 1);
    EXPECT_EQ(p.cell(1, 0).kind, Kind::White);
}

TEST(Picture, AShippedSizeGridFitsThePenAtTheStandardPitch) {
    // 44 x 66 is the largest grid whose tiles the pen reaches at the standard pitch.
    std::string text = "title: Full\ncolour: 1 a #112233\ngrid:\n";
    // Each row is 44 cells of the one colour, so the tile count must equal the area, 2904.
    for (int row = 0; row < 66; ++row) text += std::string(44, 'a') + "\n";
    Picture p = parsed(text);
    EXPECT_EQ(p.tileCount(1), 44 * 66);
    // The outer tile edges stay inside the pen's range: X -5.5..5.55, Z -1.5..15.
    EXPECT_GE(p.centreX(0) - Picture::kPitch / 2, -5.5f);
    // At a pitch of 0.25 the grid is 11 wide and 16.5 deep. The depth fills the range from -1.5 to
    // 15 exactly, which is why the far edge gets a small rounding allowance.
    EXPECT_LE(p.centreX(p.width() - 1) + Picture::kPitch / 2, 5.55f);
    EXPECT_GE(p.centreZ(p.height() - 1) - Picture::kPitch / 2, -1.5f);
    EXPECT_LE(p.centreZ(0) + Picture::kPitch / 2, 15.0f + 1e-4f);
}

TEST(Picture, OpensGridsUpTo512By512) {
    const std::string head = "title: Big\ncolour: 1 a #112233\ncolour: 2 b #445566\ngrid:\n";
    std::string text = head;
    // Each row ends in one b, so the last column is read too and colour 2 has 512 tiles. The
    // second colour needs at least one cell, or the parser would reject the text.
    for (int row = 0; row < 512; ++row) text += std::string(511, 'a') + "b\n";
    // The largest grid still fits well inside the file size limit.
    EXPECT_LT(text.size(), Picture::kMaxFileBytes);
    Picture p = parsed(text);
    EXPECT_EQ(p.width(), 512);
    EXPECT_EQ(p.height(), 512);
    EXPECT_EQ(p.tileCount(1), 511 * 512);
    EXPECT_EQ(p.tileCount(2), 512);
}

namespace {

// One rejected text with the position and a part of the message it must produce. Line and column
// count from 1, and the column counts characters rather than bytes: in the overlong UTF-8 case 草
// takes only column 8, so the bad bytes are reported at 9.
struct Broken {
    const char* what;
    std::string text;
    int line;
    int column;
    const char* message;
};

const std::string kHead = "title: T\ncolour: 1 a #102030\ncolour: 2 b #405060\nwhite: .\ngrid:\n";

std::string rows(int count, const std::string& row) {
    std::string out;
    for (int i = 0; i < count; ++i) out += row + "\n";
    return out;
}

// Errors point at the offending character, or just past the end when something is missing:
// "colour: 1 a" has 11 characters and reports column 12. A too wide row reports its first extra
// cell, column 513, and a too tall grid its first extra row, 5 + 513 = 518. Faults seen only once
// the grid is read, such as a gap in the numbers or a colour without a cell, point back to the
// colour's own line.
std::vector<Broken> brokenInputs() {
    // The title with a control character is split into two literals because a hex escape takes as
    // many hex digits as follow it; in one literal the B would join the escape.
    return {
        {"empty file", "", 1, 1, "no 'grid:'"},
        {"no grid", "title: T\ncolour: 1 a #102030\n", 2, 1, "no 'grid:'"},
        {"empty grid", kHead, 5, 1, "the grid is empty"},
        {"empty grid before a comment", kHead + "\n# nothing\n", 5, 1, "the grid is empty"},
        {"no title", "colour: 1 a #102030\ngrid:\na\n", 2, 1, "no 'title:'"},
        {"no colours", "title: T\ngrid:\n.\n", 2, 1, "no 'colour:'"},
        {"unknown key", "title: T\n  size: 3\n", 2, 3, "unknown key 'size'"},
        {"line without a colon", "title: T\njust words\n", 2, 1, "expected 'key: value'"},
        {"title twice", "title: T\ntitle: U\n", 2, 1, "title is given twice"},
        {"empty title", "title:   \n", 1, 7, "title is empty"},
        {"control character in title",
         "title: A\x01"
         "B\n",
         1, 9, "control character 0x01"},
        {"title too long", "title: " + std::string(101, 'x') + "\n", 1, 8, "longer than 100"},
        {"bad UTF-8", "title: caf\xC3\n", 1, 11, "not valid UTF-8"},
        {"overlong UTF-8", "title: 草\xC0\xAF\n", 1, 9, "not valid UTF-8"},
        {"colour with too few fields", "title: T\ncolour: 1 a\n", 2, 12, "expected 'colour:"},
        {"colour number zero", "title: T\ncolour: 0 a #102030\n", 2, 9, "colour number"},
        {"colour number with a leading zero", "title: T\ncolour: 01 a #102030\n", 2, 9, "leading zeros"},
        {"colour number not a number", "title: T\ncolour: one a #102030\n", 2, 9, "colour number"},
        {"colour number too big", "title: T\ncolour: 100 a #102030\n", 2, 9, "colour number"},
        {"bad colour: short", "title: T\ncolour: 1 a #10203\n", 2, 13, "#RRGGBB"},
        {"bad colour: no hash", "title: T\ncolour: 1 a 102030\n", 2, 13, "#RRGGBB"},
        {"bad colour: not hex", "title: T\ncolour: 1 a #10203G\n", 2, 13, "#RRGGBB"},
        {"symbol of two characters", "title: T\ncolour: 1 ab #102030\n", 2, 11, "one printable ASCII"},
        {"hash as a symbol", "title: T\ncolour: 1 # #102030\n", 2, 11, "one printable ASCII"},
        {"duplicate number", "title: T\ncolour: 1 a #102030\ncolour: 1 b #102030\n", 3, 9,
         "colour 1 is already defined on line 2"},
        {"duplicate symbol between colours", "title: T\ncolour: 1 a #102030\ncolour: 2 a #405060\n", 3, 11,
         "symbol 'a' is already used by colour 1"},
        {"white symbol reused by a colour", "title: T\nwhite: .\ncolour: 1 . #102030\n", 3, 11,
         "already used by white"},
        {"emptyboard symbol taken by white", "title: T\nwhite: .\nemptyboard: .\n", 3, 13, "already used by white"},
        {"white with two symbols", "title: T\nwhite: . ,\n", 2, 10, "exactly one symbol"},
        {"gap in the numbers", "title: T\ncolour: 1 a #102030\ncolour: 3 c #405060\ngrid:\nac\n", 3, 9, "2 is missing"},
        {"numbers not starting at 1", "title: T\ncolour: 2 b #102030\ngrid:\nb\n", 2, 9, "1 is missing"},
        {"text after grid:", "title: T\ncolour: 1 a #102030\ngrid: aa\n", 3, 7, "line after 'grid:'"},
        {"unknown symbol", kHead + "ab\naz\n", 7, 2, "unknown symbol 'z'"},
        {"space inside a row", kHead + "a b\n", 6, 2, "unknown symbol a space"},
        {"non-ASCII symbol", kHead + "a草b\n", 6, 2, "unknown symbol '草'"},
        {"ragged row: short", kHead + "abab\naba\n", 7, 4, "this row has 3 columns, the first row has 4"},
        {"ragged row: long", kHead + "ab\nabab\n", 7, 3, "this row has 4 columns"},
        {"too wide", kHead + std::string(500, 'a') + std::string(13, 'b') + "\n", 6, 513, "wider than 512"},
        {"too tall", kHead + rows(512, "ab") + "ab\n", 518, 1, "more than 512 rows"},
        {"blank line inside the grid", kHead + "ab\n\nab\n", 8, 1, "text after the end of the grid"},
        {"colour without a tile", kHead + "aa\n..\n", 3, 11, "colour 2 ('b') has no cell"},
    };
}

} // namespace

TEST(Picture, RejectsBrokenInputWithLineAndColumn) {
    for (const Broken& b : brokenInputs()) {
        SCOPED_TRACE(b.what);
        PictureResult r = Picture::parse(b.text, "pictures/bad.txt");
        // The ASSERT leaves the whole test at the first input that parses, because the checks
        // below read the error.
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error.file, "pictures/bad.txt");
        EXPECT_EQ(r.error.line, b.line) << r.error.text();
        EXPECT_EQ(r.error.column, b.column) << r.error.text();
        EXPECT_NE(r.error.message.find(b.message), std::string::npos) << r.error.text();
        // A search backwards from position 0 can match only at the start, so a result of 0 means
        // the text begins with file, line and column.
        EXPECT_EQ(r.error.text().rfind(
                      "pictures/bad.txt:" + std::to_string(b.line) + ":" + std::to_string(b.column) + ": ", 0),
                  0u);
    }
}

TEST(Picture, LoadNamesTheFileAndRefusesOversizedOnes) {
    const auto dir = std::filesystem::temp_directory_path() / "gm_picture_test";
    std::filesystem::create_directories(dir);

    PictureResult missing = Picture::load(dir / "absent.txt");
    ASSERT_FALSE(missing);
    // A file that cannot be opened has no position to report, so the path is followed directly by
    // a colon and a space.
    EXPECT_NE(missing.error.text().find("absent.txt: "), std::string::npos) << missing.error.text();

    const auto bad = dir / "bad.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // load reads it. Binary mode keeps the line ends as written.
    std::ofstream(bad, std::ios::binary) << "title: T\ncolour: 1 a #102030\ngrid:\nax\n";
    PictureResult r = Picture::load(bad);
    ASSERT_FALSE(r);
    // The fourth line is "ax" and x is its second character. The full path handed to load becomes
    // the file name in the error.
    EXPECT_EQ(r.error.text(), bad.string() + ":4:2: unknown symbol 'x'");

    const auto huge = dir / "huge.txt";
    // One byte over the limit is enough to be refused. The message must speak of the size, which
    // shows the refusal is not about the contents.
    std::ofstream(huge, std::ios::binary) << std::string(Picture::kMaxFileBytes + 1, '#');
    PictureResult h = Picture::load(huge);
    ASSERT_FALSE(h);
    EXPECT_NE(h.error.message.find("larger than"), std::string::npos);

    EXPECT_FALSE(Picture::load(dir)); // a folder, not a file
    // If an ASSERT above ends the test early the folder stays behind; the next run copes, as
    // create_directories accepts an existing folder and the streams overwrite old files.
    std::filesystem::remove_all(dir);
}

TEST(Picture, DamagedShippedFilesNeverCrashTheLoader) {
    // A quick in-tree stand-in for the libFuzzer target: random byte edits of a real picture.
    const auto entry = PictureLibrary::find("level5");
    ASSERT_TRUE(entry);
    std::ifstream in(entry->path, std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty original would make the first random position a remainder by zero.
    ASSERT_FALSE(original.empty());
    // The seed is fixed and the edits use plain remainders of the generator's output, so each run
    // tries the same 2000 texts and a failure can be repeated.
    std::mt19937 rng(1234);
    int accepted = 0;
    for (int i = 0; i < 2000; ++i) {
        std::string text = original;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0: text[at] = static_cast<char>(rng() % 256); break;
                case 1: text.erase(at, 1 + rng() % 8); break;
                // The literal has eight characters, and index 8 picks its terminating zero byte,
                // so nine different bytes can be inserted. 0xE8 opens a three-byte UTF-8 sequence
                // and usually leaves broken UTF-8 behind.
                default: text.insert(at, 1, "\n\r#:. a\xE8"[rng() % 9]); break;
            }
            // An erase can remove the last character, and the next edit needs a non-empty text for
            // its random position.
            if (text.empty()) text = "x";
        }
        PictureResult r = Picture::parse(text, "mutant");
        if (!r) {
            EXPECT_GE(r.error.line, 1);
            EXPECT_GE(r.error.column, 1);
            continue;
        }
        ++accepted;
        const Picture& p = *r.picture;
        int cells = 0;
        for (int k = 1; k <= p.colourCount(); ++k) {
            EXPECT_GT(p.tileCount(k), 0);
            cells += p.tileCount(k);
        }
        // White and empty-board cells belong to no colour, so the sum may fall short of the area
        // but must not exceed it.
        EXPECT_LE(cells, p.width() * p.height());
    }
    EXPECT_GT(accepted, 0); // some edits (in comments or names) keep the file valid
}

// ---- the shipped pictures -------------------------------------------------------------

TEST(PictureLibrary, ListsThirtyFreeAndFourteenBonusLevels) {
    // The rules' counts, typed here once: 30 free levels, then 14 bonus levels.
    ASSERT_EQ(PictureLibrary::kFreeLevels, 30);
    ASSERT_EQ(PictureLibrary::kBonusLevels, 14);
    const auto all = PictureLibrary::all();
    // Stops here on a wrong size, since the indexes 29 and 30 below are used unchecked. Free
    // levels fill 0 to 29 and bonus levels 30 to 43.
    ASSERT_EQ(all.size(), 30u + 14u);
    EXPECT_EQ(all.front().name, "level1");
    EXPECT_EQ(all[29].name, "level30");
    EXPECT_EQ(all[30].name, "Vip1");
    EXPECT_TRUE(all[30].bonus);
    EXPECT_EQ(all.back().name, "Vip14");
    EXPECT_EQ(all.back().path, PictureLibrary::picturesDir() / "Vip14.txt");
}

TEST(PictureLibrary, FindsBoardScenesByNameWithoutRegardToCase) {
    for (const char* name : {"level7", "Level7", "LEVEL7"}) {
        auto e = PictureLibrary::find(name);
        ASSERT_TRUE(e) << name;
        // The entry carries the library's own spelling, whichever case was asked for.
        EXPECT_EQ(e->name, "level7");
        EXPECT_FALSE(e->bonus);
        EXPECT_EQ(e->number, 7);
    }
    auto v = PictureLibrary::find("vip14");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->name, "Vip14");
    EXPECT_TRUE(v->bonus);
    // The number must be in range and written plainly: 0, 31 and 15 lie just outside, 07 has a
    // leading zero, and a missing number, a sign or trailing text is refused as well.
    for (const char* name : {"Level", "Home", "level0", "level31", "level07", "level7x", "Vip15", "vip", "", "Vip-1"})
        EXPECT_FALSE(PictureLibrary::find(name)) << name;
    EXPECT_FALSE(PictureLibrary::load("Home"));
}

TEST(PictureLibrary, FindsTheShippedFolder) {
    EXPECT_TRUE(std::filesystem::is_regular_file(PictureLibrary::picturesDir() / "level1.txt"))
        << PictureLibrary::picturesDir();
    // Nothing in the folder but the shipped pictures and the README.
    std::set<std::string> shipped;
    for (const auto& e : PictureLibrary::all()) shipped.insert(e.name + ".txt");
    // The reverse check of the loop above: a stray file or subfolder fails the test, so a new
    // picture has to be known to the library too.
    for (const auto& f : std::filesystem::directory_iterator(PictureLibrary::picturesDir())) {
        const std::string name = f.path().filename().string();
        EXPECT_TRUE(shipped.count(name) == 1 || name == "README.md") << name;
    }
}

TEST(PictureLibrary, EveryShippedPictureLoadsAndIsPaintable) {
    // Carries the colour count from one free level to the next, so it relies on all() listing them
    // in rising order. Bonus levels leave it alone.
    int previousFreeColours = 0;
    for (const auto& e : PictureLibrary::all()) {
        SCOPED_TRACE(e.name);
        PictureResult r = Picture::load(e.path);
        ASSERT_TRUE(r) << r.error.text();
        const Picture& p = *r.picture;

        EXPECT_FALSE(p.title().empty());
        // As a missing Chinese title is read as the plain one, equal titles mean that none was
        // given.
        EXPECT_NE(p.titleZh(), p.title()) << "a Chinese title is given";
        EXPECT_GE(p.height(), p.width()) << "portrait or square suits the window";

        // Every number has enough tiles to matter, and no two numbers look alike.
        std::set<std::tuple<int, int, int>> rgb;
        for (int k = 1; k <= p.colourCount(); ++k) {
            EXPECT_GE(p.tileCount(k), 4) << "colour " << k;
            const auto& c = p.colour(k);
            // The insert reports false when the same red, green and blue are already in the set.
            // Only exact repeats are caught, not near ones.
            EXPECT_TRUE(rgb.insert({c.r, c.g, c.b}).second) << "colour " << k << " repeats another";
        }
        // Colour 1, the first one painted, is the largest area.
        for (int k = 2; k <= p.colourCount(); ++k) EXPECT_GE(p.tileCount(1), p.tileCount(k)) << k;

        if (e.bonus) {
            EXPECT_GE(p.colourCount(), 14);
            EXPECT_LE(p.colourCount(), 20);
            EXPECT_GE(p.width(), 36);
        } else {
            // Equal counts on neighbouring levels pass; only a drop fails.
            EXPECT_GE(p.colourCount(), previousFreeColours) << "colours grow level by level";
            previousFreeColours = p.colourCount();
            // The first level is bounded by area, 196 cells, not by either side alone.
            if (e.number == 1) {
                EXPECT_LE(p.colourCount(), 5);
                EXPECT_LE(p.width() * p.height(), 14 * 14);
            }
            if (e.number > 20) {
                EXPECT_GE(p.colourCount(), 12);
                EXPECT_LE(p.colourCount(), 20);
                EXPECT_GE(p.width(), 30);
            }
        }
    }
}
