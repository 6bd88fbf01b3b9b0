// The real program against files made to hurt it: a font with a glyph of absurd extents found
// by fontconfig at start-up, and a decompression bomb imported as a photo. Each run's peak
// memory is read from the kernel when it ends.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "AppProcess.h"
#include "support/HostileImages.h"
#include "support/OneGlyphFont.h"

namespace {

struct MeasuredRun {
    int exitCode = -1;
    long peakMiB = 0;
    std::string output;
};

MeasuredRun runMeasured(const std::vector<std::string>& args,
                        const std::map<std::string, std::optional<std::string>>& env) {
    const e2e::AppChild child = e2e::startApp(args, env);
    MeasuredRun run;
    int status = 0;
    rusage usage{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (::wait4(child.pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child.pid, SIGKILL);
            ::wait4(child.pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.peakMiB = usage.ru_maxrss / 1024;
    run.output = e2e::readFile(child.logPath);
    return run;
}

/// What a hostile file may add to the peak of the same run without it (a plain start peaks
/// near 130 MiB in a release build, so that the whole run stays well under 256 MiB).
constexpr long kAllowanceMiB = 64;

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(HostileFiles, AFontWithAGlyphOfAbsurdExtentsStartsTheGameAsAnyOther) {
    // The only font fontconfig offers draws every character as a triangle 512 em a side:
    // 20,000 px and more at the menu's sizes. Rendered, each took a second and gigabytes.
    const std::string dir = e2e::freshScratchDir("hostile-font");
    std::ofstream(dir + "/absurd.ttf", std::ios::binary) << testfont::oneGlyphFont(32767);
    std::ofstream(dir + "/fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << dir << "</dir><cachedir>"
                                       << dir << "/cache</cachedir></fontconfig>\n";
    const MeasuredRun plain = runMeasured({"--scene", "Home", "--frames", "3"}, {{"SDL_VIDEODRIVER", "offscreen"}});
    MeasuredRun run = runMeasured({"--scene", "Home", "--frames", "3"},
                                  {{"SDL_VIDEODRIVER", "offscreen"}, {"FONTCONFIG_FILE", dir + "/fonts.conf"}});
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("absurd.ttf"), std::string::npos) << "the font in use\n" << run.output;
    EXPECT_EQ(countOf(run.output, "it and any other such glyph are not drawn"), 1) << run.output;
    EXPECT_LT(run.peakMiB, plain.peakMiB + kAllowanceMiB) << "MiB, against " << plain.peakMiB << " MiB";
}

TEST(HostileFiles, AnImportedDecompressionBombOpensAsTheSmallPictureItDeclares) {
    // 3 MB that inflate to 3 GiB behind a 64 x 64 header: 2.24 GB at its peak when it was
    // decoded whole. The card offers it as the 64 x 64 picture it says it is (the choice of
    // sizes, not a refusal).
    const std::string dir = e2e::freshScratchDir("hostile-import");
    const std::string bomb = dir + "/bomb.png";
    std::ofstream(bomb, std::ios::binary) << hostile::bombPng(hostile::Bomb::ImageData, 64, 3072);
    const std::string dump = dir + "/scene.txt";
    const MeasuredRun plain = runMeasured({"--scene", "Home", "--frames", "10"}, {{"SDL_VIDEODRIVER", "offscreen"}});
    MeasuredRun run = runMeasured({"--scene", "Home", "--import", bomb, "--frames", "10", "--dump-scene", dump},
                                  {{"SDL_VIDEODRIVER", "offscreen"}});
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_LT(run.peakMiB, plain.peakMiB + kAllowanceMiB) << "MiB, against " << plain.peakMiB << " MiB";
    const std::string scene = e2e::readFile(dump);
    EXPECT_NE(scene.find("picture import/import card/card/make\t"), std::string::npos) << "the choice of sizes";
    EXPECT_EQ(scene.find("picture import/import card/card/message\t"), std::string::npos) << "a refusal";
}

} // namespace
