// Two copies of the game on one data folder (the icon double-clicked twice): the second says so
// and stops without touching the saves; the first keeps every gem, and once it is gone (even
// killed) the folder is free again.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <sqlite3.h>

#include "AppProcess.h"

namespace {

/// Steps stored for level 1 in the progress file, or -1 while it cannot be read.
int storedSteps(const std::string& dir) {
    sqlite3* db = nullptr;
    int steps = -1;
    if (sqlite3_open_v2((dir + "/progress.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM board_progress_steps", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            steps = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return steps;
}

} // namespace

TEST(SecondCopy, StopsWithAMessageAndTheFirstKeepsEveryGem) {
    const std::string dir = e2e::freshScratchDir("second-copy");
    const std::map<std::string, std::optional<std::string>> env{
        {"SDL_VIDEODRIVER", "offscreen"}, {"GEM_MOSAIC_DATA_DIR", dir}, {"GEM_MOSAIC_PREVIEW_PAINT", "0.4"}};
    e2e::AppChild first = e2e::startApp({"--scene", "level1", "--frames", "100000"}, env);
    int painted = -1;
    for (int i = 0; i < 400 && painted <= 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        painted = storedSteps(dir);
    }
    ASSERT_GT(painted, 0) << "the first copy paints and keeps its gems";

    // The second copy would paint on its first frame too; it stops before it reads anything.
    auto second = e2e::runApp(
        {"--scene", "level1", "--frames", "30"},
        {{"SDL_VIDEODRIVER", "offscreen"}, {"GEM_MOSAIC_DATA_DIR", dir}, {"GEM_MOSAIC_PREVIEW_PAINT", "0.8"}}, 60);
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_NE(second.output.find("Another copy of the game is using"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("Board progress"), std::string::npos) << "it never opened the saves";
    EXPECT_EQ(storedSteps(dir), painted);

    // Killed, the first copy lets go of the folder; the next start opens its board as it was.
    ::kill(first.pid, SIGKILL);
    e2e::waitApp(first, 10);
    const std::string dump = dir + "/after.txt";
    auto third = e2e::runApp({"--scene", "level1", "--frames", "3", "--dump-scene", dump},
                             {{"SDL_VIDEODRIVER", "offscreen"}, {"GEM_MOSAIC_DATA_DIR", dir}}, 60);
    ASSERT_EQ(third.exitCode, 0) << third.output;
    EXPECT_NE(e2e::readFile(dump).find("BoardProgress[recorded=" + std::to_string(painted) + "]"), std::string::npos)
        << third.output;
}
