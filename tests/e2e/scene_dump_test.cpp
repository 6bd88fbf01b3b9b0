// Scene dumps that an end-to-end script can act on: find a named button, then press it.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "AppProcess.h"

using e2e::lineOf;
using e2e::readFile;

namespace {

// Position and size in the pixels that the input script also uses, so the middle of a rectangle
// can be pressed without any conversion.
struct Rect {
    float x, y, w, h;
};

// Finds the four numbers after a tab and "rect=" anywhere in the line, signs and fractions
// included. A line without that column, or an empty line, gives nullopt. The pattern is static, so
// it is compiled once.
std::optional<Rect> rectOf(const std::string& line) {
    std::smatch m;
    static const std::regex re(R"(\trect=(-?[0-9.]+),(-?[0-9.]+),(-?[0-9.]+),(-?[0-9.]+))");
    if (!std::regex_search(line, m, re)) return std::nullopt;
    return Rect{std::stof(m[1]), std::stof(m[2]), std::stof(m[3]), std::stof(m[4])};
}

} // namespace

TEST(SceneDump, GivesPositionsAndScreenRectanglesThatAScriptCanPress) {
    const std::string dir = e2e::scratchDir("dump-at");
    const std::string first = dir + "/first.txt", second = dir + "/second.txt";
    // A dump left by an earlier run must not pass for this run's.
    std::filesystem::remove(first);
    e2e::AppRun run = e2e::runApp({"--scene", "level1", "--dump-scene", first, "--dump-at", "10", "--frames", "12"},
                                  {{"SDL_VIDEODRIVER", "offscreen"}, {"GEM_MOSAIC_DATA_DIR", dir}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string dump = readFile(first);
    // The present columns stay first; the position follows.
    EXPECT_TRUE(std::regex_search(
        dump, std::regex(R"(\nlevel1:pen/pen tip\t[^\t]*\t1\t[^\n]*\tpos=-?[0-9.]+,-?[0-9.]+,-?[0-9.]+)")))
        << dump.substr(0, 2000);
    const std::string button = lineOf(dump, "level1:Canvas/Scrollbar/Viewport/container/2");
    ASSERT_FALSE(button.empty()) << dump.substr(0, 2000);
    std::optional<Rect> r = rectOf(button);
    ASSERT_TRUE(r) << button;
    EXPECT_GT(r->w, 10.0f);
    EXPECT_GT(r->h, 10.0f);
    EXPECT_GE(r->x, 0.0f);
    EXPECT_LE(r->x + r->w, 540.0f);
    EXPECT_FALSE(rectOf(lineOf(dump, "level1:colors"))) << "objects that are not UI have no rectangle";

    // Press the button found in the dump: the second colour becomes the current one.
    const int cx = static_cast<int>(r->x + r->w / 2), cy = static_cast<int>(r->y + r->h / 2);
    // The middle is cut to whole pixels: x 100.5 and width 61 give 131. Press and release fall in
    // neighbouring frames, 10 and 11.
    std::ofstream(dir + "/press.txt") << "10 down " << cx << ' ' << cy << "\n11 up " << cx << ' ' << cy << "\n";
    // Twenty frames let the run go on past the release in frame 11 before the state is judged.
    run = e2e::runApp(
        {"--scene", "level1", "--input-script", dir + "/press.txt", "--dump-scene", second, "--frames", "20"},
        {{"SDL_VIDEODRIVER", "offscreen"}, {"GEM_MOSAIC_DATA_DIR", dir}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(readFile(second).find("raycastingtoboard[presentdiamond=2]"), std::string::npos);
    // The first dump held colour 1, so the 2 above comes from the press and not from the level's
    // starting state.
    EXPECT_NE(readFile(first).find("raycastingtoboard[presentdiamond=1]"), std::string::npos);
}
