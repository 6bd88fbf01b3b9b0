// The recording facade: its requests do nothing here; a successful share pays through the HUD.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "game/shell/RecordManager.h"

using game::RecordManager;

namespace {

class RecordTest : public shell_test::ShellTest {};

TEST_F(RecordTest, OnlyASuccessfulSharePaysAndOnlyThroughTheHud) {
    // The receiver writes calls to `journal`, so its emptiness after the failed and cancelled
    // shares proves that neither reached the HUD, and the empty host calls prove that the three
    // requests stayed inside the game.
    receiver("Canvas", {"refreshUIAfterShare"});
    RecordManager& rec = *RecordManager::instance;
    rec.startRecord();
    rec.stopRecord();
    rec.shareRecord();
    rec.OnShareVideoFailed("network");
    rec.OnShareVideoCancelled();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(host->calls().empty());
    rec.OnShareVideoSuccess({{"videoId", "1"}});
    EXPECT_EQ(journal, std::vector<std::string>{"Canvas.refreshUIAfterShare()"});
}

TEST_F(RecordTest, WithoutAHudASuccessfulShareFindsNothingAndLogsNothing) {
    // Drops what the fixture's setup may have logged, so the check below sees only this call.
    log.clear();
    RecordManager::instance->OnShareVideoSuccess({});
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
