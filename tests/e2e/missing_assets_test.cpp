// Without its data folder the program says so in one line and fails, instead of starting a
// scene it cannot build.
#include <gtest/gtest.h>

#include "e2e/AppProcess.h"

namespace {

int lineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines + (!text.empty() && text.back() != '\n');
}

TEST(MissingAssets, TheProgramSaysSoInOneLineAndFails) {
    const std::string dir = e2e::scratchDir("missing-assets");
    std::filesystem::create_directories(dir + "/partial/Image");
    std::filesystem::create_directories(dir + "/partial/i18n");
    for (const std::string& assets : {dir + "/nowhere", dir + "/partial"}) {
        SCOPED_TRACE(assets);
        e2e::AppRun run = e2e::runApp({"--frames", "5"}, {{"GEM_MOSAIC_ASSETS", assets}}, 60);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.exitCode, -1) << "it fails on purpose, not by crashing";
        EXPECT_EQ(lineCount(run.output), 1) << run.output;
        EXPECT_NE(run.output.find(assets), std::string::npos) << run.output;
    }
}

} // namespace
