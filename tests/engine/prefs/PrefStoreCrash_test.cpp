#include "engine/platform/PrefStore.h"

#include "engine/core/Log.h"

#include "PrefsTestSupport.h"

#include <chrono>
#include <csignal>
#include <thread>

using engine::LogCapture;
using engine::PrefStore;
using prefs_test::TempDir;

namespace {

constexpr int kKeys = 24;

std::string textFor(int iteration, int key) {
    return "iteration " + std::to_string(iteration) + " key " + std::to_string(key) + " " + std::string(120, '#');
}

// Saves forever: each save sets every key to the iteration number, then reports the
// iteration on the pipe once save() has returned.
int saveForever(const std::filesystem::path& file, int reportFd) {
    PrefStore store(file);
    for (int i = store.getInt("int0", 0) + 1;; ++i) {
        for (int k = 0; k < kKeys; ++k) {
            store.setInt("int" + std::to_string(k), i);
            store.setString("text" + std::to_string(k), textFor(i, k));
        }
        store.setFloat("float", static_cast<float>(i) * 0.5f);
        if (!store.save()) return 3;
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) return 4;
    }
}

TEST(PrefStoreCrash, KillDuringSavesLeavesEachKeyWithAWholeSavedValue) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    int lastSeen = 0;
    // Kill after different amounts of work so the kill lands at different points of a save
    // (inside a transaction, during a commit, during a checkpoint).
    for (int delayUs : {0, 300, 1100, 2900, 5300, 9700, 17000, 31000, 57000, 90000}) {
        SCOPED_TRACE("kill after " + std::to_string(delayUs) + " us");
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        pid_t child = prefs_test::forkChild([&] {
            close(report[0]);
            return saveForever(file, report[1]);
        });
        close(report[1]);

        int first = 0;
        ASSERT_EQ(read(report[0], &first, sizeof first), static_cast<ssize_t>(sizeof first)) << "child saved nothing";
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = prefs_test::waitChild(child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself: " << status;

        int completed = first;
        for (int value; read(report[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value);) completed = value;
        close(report[0]);

        ASSERT_EQ(prefs_test::integrityCheck(file), "ok");
        LogCapture log;
        PrefStore store(file);
        ASSERT_TRUE(store.isOpen());
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;

        // Every key comes from one save: the last one reported, or the one in flight.
        const int saved = store.getInt("int0", -1);
        EXPECT_TRUE(saved == completed || saved == completed + 1) << saved << " after " << completed;
        EXPECT_GE(saved, lastSeen);
        for (int k = 0; k < kKeys; ++k) {
            EXPECT_EQ(store.getInt("int" + std::to_string(k), -1), saved) << k;
            EXPECT_EQ(store.getString("text" + std::to_string(k)), textFor(saved, k)) << k;
        }
        EXPECT_EQ(store.getFloat("float", -1.f), static_cast<float>(saved) * 0.5f);
        lastSeen = saved;
    }
    EXPECT_GT(lastSeen, 10) << "too few saves to mean anything";
}

} // namespace
