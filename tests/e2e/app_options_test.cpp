/*
 * Checks the parsers for the command line and for input scripts directly, without starting the
 * game. In both, a parse fills an object passed in, returns whether it succeeded and explains a
 * failure in an error string. The option tests look at the values stored, at the defaults and at
 * errors that name the argument. The script tests look at the order and expansion of events, at
 * errors that name the file and line, and at the limits on numbers and event counts.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/app/AppInputScript.h"
#include "engine/app/AppOptions.h"

using namespace engine;

namespace {

TEST(AppOptions, ReadsEveryOption) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(AppOptions::parse({"--scene", "Home", "--screenshot=out.png", "--frames", "120", "--width", "720",
                                   "--height=1280", "--input-script", "s.txt", "--frame-stats", "f.txt", "--verbose"},
                                  o, error))
        << error;
    EXPECT_EQ(o.scene, "Home");
    EXPECT_EQ(o.screenshotPath, "out.png");
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_EQ(o.inputScript, "s.txt");
    EXPECT_EQ(o.frameStatsPath, "f.txt");
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.fixedStep());
}

TEST(AppOptions, DefaultsAndTheScreenshotFrameCount) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(AppOptions::parse(std::vector<std::string>{}, o, error));
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_EQ(o.frames, 0) << "runs until the window closes";
    EXPECT_FALSE(o.fixedStep()) << "real time";
    // The frame count goes from 0 to 60 without `--frames`, so a screenshot run ends by itself.
    ASSERT_TRUE(AppOptions::parse({"--screenshot", "a.png"}, o, error));
    EXPECT_EQ(o.frames, 60);
}

// The desktop entry's "Open with" runs `gem-mosaic %F`: bare file names are photos to import.
TEST(AppOptions, BareFileNamesArePhotosToImportAndTheLastOneOpens) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(AppOptions::parse({"/home/a/My Photo.jpg"}, o, error)) << error;
    EXPECT_EQ(o.importPath, "/home/a/My Photo.jpg");
    // `o` already holds a path from the parse above, so this also needs the new name to replace
    // it.
    ASSERT_TRUE(AppOptions::parse({"a.png", "--verbose", "b.jpg"}, o, error)) << error;
    EXPECT_EQ(o.importPath, "b.jpg") << "several dropped at once: the last opens";
    EXPECT_TRUE(o.verbose);
}

TEST(AppOptions, RejectsBadArgumentsWithTheirName) {
    // A missing, empty, zero, negative or partly numeric value is refused, and so is one too big
    // for a 32-bit int; the leading dash keeps `-x` from counting as a photo's name.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "12x"},
        {"--width", "-5"},
        {"--height", "99999999999"},
        {"--scene="},
        {"--bogus"},
        {"-x"},
    };
    for (const auto& args : bad) {
        AppOptions o;
        std::string error;
        EXPECT_FALSE(AppOptions::parse(args, o, error)) << args[0];
        // `--scene=` is cut to `--scene`; without an `=`, find gives npos and substr keeps the
        // whole argument.
        EXPECT_NE(error.find(args[0].substr(0, args[0].find('='))), std::string::npos) << error;
    }
}

TEST(AppInputScript, ExpandsDragsAndSortsByFrame) {
    AppInputScript s;
    std::string error;
    ASSERT_TRUE(
        AppInputScript::parse("# a drag, then keys\n"
                              "20 key Back\n"
                              "10 drag 0 0 30 60 3   # three steps\n"
                              "20 key Escape\n"
                              "25 quit\n"
                              "26 pad dpdown\n",
                              "s", s, error))
        << error;
    using K = AppInputScript::Event::Kind;
    const auto& e = s.events();
    // The 3-step drag gives five events: down at frame 10, moves at 11, 12 and 13, up at 14. Two
    // keys, quit and pad make nine.
    ASSERT_EQ(e.size(), 9u);
    EXPECT_EQ(e[8].kind, K::Pad);
    EXPECT_EQ(e[8].key, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(e[0].kind, K::Down);
    EXPECT_EQ(e[0].frame, 10u);
    EXPECT_EQ(e[2].kind, K::Move);
    EXPECT_EQ(e[2].frame, 12u);
    // Second of three steps: 2/3 of the way from (0, 0) to (30, 60).
    EXPECT_EQ(e[2].position, glm::vec2(20, 40));
    EXPECT_EQ(e[4].kind, K::Up);
    EXPECT_EQ(e[4].frame, 14u);
    EXPECT_EQ(e[5].kind, K::Key);
    EXPECT_EQ(e[5].key, 0x4000010E) << "Back is the phone's back key, in file order";
    EXPECT_EQ(e[6].key, 27);
    EXPECT_EQ(e[7].kind, K::Quit);
}

TEST(AppInputScript, BadLinesNameTheirLine) {
    const char* bad[] = {"x down 1 2",   "0 down 1 2",   "5 jump", "5 down 1", "5 drag 1 2 3 4 0", "5 key NoSuchKey",
                         "5 down 1 2 3", "5 move nan 2", "5 pad",  "5 pad z",  "5 pad a b"};
    for (const char* line : bad) {
        AppInputScript s;
        std::string error;
        EXPECT_FALSE(AppInputScript::parse(std::string("1 up 0 0\n") + line + "\n", "file.txt", s, error)) << line;
        EXPECT_EQ(error.rfind("file.txt:2: ", 0), 0u) << error;
    }
}

TEST(AppInputScript, NumbersAndStepsOutOfBoundsAreRefusedWithTheirLine) {
    const char* bad[] = {
        "1 down 5 -2147483648", // once turned into window pixels this overflowed
        "1 move 1e30 0",
        "1 up 0 100001",
        "99999999999999 down 1 2",
        "1 drag 0 0 1 1 10001",
        "1 drag 0 0 1 1 99999999999",
        "1 drag 0 0 1e9 1 5",
    };
    for (const char* line : bad) {
        AppInputScript s;
        std::string error;
        EXPECT_FALSE(AppInputScript::parse(std::string("1 up 0 0\n") + line + "\n", "file.txt", s, error)) << line;
        EXPECT_EQ(error.rfind("file.txt:2: ", 0), 0u) << error;
    }
    // Every drag within bounds, but together far too many events: the line that tips it is named.
    std::string many;
    // Counted like the 3-step drag, each line makes 10002 events: 19 lines give 190038 and the
    // 20th reaches 200040, so the limit on the total lies between.
    for (int i = 0; i < 100; ++i) many += "1 drag 0 0 10 10 10000\n";
    AppInputScript s;
    std::string error;
    EXPECT_FALSE(AppInputScript::parse(many, "many.txt", s, error));
    EXPECT_EQ(error.rfind("many.txt:20: ", 0), 0u) << error;
    // The bounds themselves are allowed.
    EXPECT_TRUE(AppInputScript::parse("1 down -100000 100000\n2592000 drag 0 0 1 1 10000\n", "ok.txt", s, error))
        << error;
}

} // namespace
