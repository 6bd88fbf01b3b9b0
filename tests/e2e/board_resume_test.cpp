// The real program keeps a half-painted level 30 and opens it again exactly as it was left.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "AppProcess.h"

using e2e::readFile;

namespace {

/// The dump without the line of "colors", which names the painter of the first run.
std::string withoutBoardLine(const std::string& dump) {
    std::istringstream in(dump);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("level30:colors\t", 0) != 0) out += line + "\n";
    return out;
}

int countMatching(const std::string& text, const std::regex& re) {
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

} // namespace

TEST(BoardResume, AHalfPaintedLevelThirtyOpensAgainExactlyAsItWasLeft) {
    const std::string dir = e2e::freshScratchDir("resume-level30");
    const std::string left = dir + "/left.txt", reopened = dir + "/reopened.txt";
    const std::vector<std::string> args{"--scene", "level30", "--dump-at", "10", "--frames", "12", "--dump-scene"};
    auto with = [&](std::string dump) {
        std::vector<std::string> a = args;
        a.push_back(std::move(dump));
        return a;
    };
    // The first run paints half the board through the pen tip on its first frame, then leaves.
    e2e::AppRun run = e2e::runApp(
        with(left),
        {{"SDL_VIDEODRIVER", "offscreen"}, {"GEM_MOSAIC_DATA_DIR", dir}, {"GEM_MOSAIC_PREVIEW_PAINT", "0.5"}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    run = e2e::runApp(
        with(reopened),
        {{"SDL_VIDEODRIVER", "offscreen"}, {"GEM_MOSAIC_DATA_DIR", dir}, {"GEM_MOSAIC_PREVIEW_PAINT", std::nullopt}});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::string a = readFile(left), b = readFile(reopened);
    const int gems = countMatching(a, std::regex(R"(\nlevel30:colors/tiles/[0-9]+/diamond\t)"));
    EXPECT_GT(gems, 1000) << "half of level 30 is painted";
    EXPECT_NE(a.find("PreviewPainter"), std::string::npos);
    EXPECT_EQ(b.find("PreviewPainter"), std::string::npos) << "the second run paints nothing itself";
    EXPECT_NE(b.find("BoardProgress[recorded=" + std::to_string(gems) + "]"), std::string::npos);
    // Every object, its tag, its state and its place, gems, palette and pen included.
    EXPECT_EQ(withoutBoardLine(a), withoutBoardLine(b));
}
