// The app facilities: which addresses reach the system browser, and how the browser starts
// (xdg-open with the address as its one argument, no shell), plus quitting.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/platform/AppFacilities.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"

using engine::AppFacilities;

namespace {

// Puts a recorder in place of the launcher, so these tests start no browser and can see which
// addresses got through.
class OpenUrlTest : public ::testing::Test {
protected:
    OpenUrlTest() {
        AppFacilities::setLauncher([this](const std::string& url) {
            launched.push_back(url);
            return true;
        });
    }
    // The recorder holds a pointer to this fixture and has to go before the fixture does. Passing
    // null also brings back the system launcher, which a later test relies on.
    ~OpenUrlTest() override { AppFacilities::setLauncher(nullptr); }

    engine::LogCapture log;
    std::vector<std::string> launched;
};

TEST_F(OpenUrlTest, PlainWebAddressesOpen) {
    // Covers upper-case letters in scheme and host, a port, a query, a percent escape, a fragment
    // and the punctuation that is allowed in a path.
    for (const char* url : {"https://feed.example.org/gem-mosaic", "http://example.org", "HTTPS://Example.org:8443/a/b?x=1&y=%20#top",
                            "https://example.org/path-with_chars.~+,@=/"}) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(AppFacilities::openUrl(url));
    }
    EXPECT_EQ(launched.size(), 4u);
}

TEST_F(OpenUrlTest, EverythingElseIsRefusedWithoutStartingAnything) {
    const char* refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "JavaScript://example.org/%0aalert(1)",
        "ftp://example.org/",
        "mailto:someone@example.org",
        "example.org",
        "https://",
        "https:///no-host",
        "https://example.org/a page",
        "https://example.org/;rm -rf ~",
        "https://example.org/$(touch /tmp/x)",
        "https://example.org/`id`",
        "https://example.org/a|b",
        "https://example.org/a>out",
        "https://example.org/a<in",
        "https://example.org/'quoted'",
        "https://example.org/\"quoted\"",
        "https://example.org/back\\slash",
        "https://example.org/tab\there",
        "https://example.org/new\nline",
        "https://example.org/%zz",
        "https://example.org/%4",
        "https://例子.example.org/",
        " https://example.org/",
        "",
    };
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        // Each refusal must also give a reason, not just false.
        std::string why;
        EXPECT_FALSE(AppFacilities::isOpenableUrl(url, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(AppFacilities::openUrl(url));
    }
    EXPECT_TRUE(launched.empty());
    // Each address is checked twice above but logged once: the warning belongs to openUrl(), and
    // isOpenableUrl() alone writes none.
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "open URL refused"), static_cast<int>(std::size(refused)));
}

// The system launcher runs the first xdg-open on PATH with the address as its only argument.
TEST(OpenUrlLauncher, StartsXdgOpenWithTheAddressAsOneArgument) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("gm-open-url-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path out = dir / "args.txt";
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " << (dir / "args.tmp").string() << "\nmv "
               << (dir / "args.tmp").string() << " " << out.string() << "\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // Copied into a string, since the pointer from getenv() may not outlive the setenv() call.
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

    const std::string url = "https://example.org/a?b=1&c=2#d";
    EXPECT_TRUE(AppFacilities::openUrl(url));
    ::setenv("PATH", savedPath.c_str(), 1);

    // openUrl() returns without waiting for the script, so the result is polled for, at most five
    // seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    // The count 1 shows that the & and # in the address neither split it nor cut it short.
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    fs::remove_all(dir);
}

TEST(AppQuit, SavesTheStoreAndEndsTheLoop) {
    auto file = std::filesystem::temp_directory_path() / ("gm-quit-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    // Prefs takes ownership of the store and is shared by the whole process, so the test puts
    // another one in at the end, before it removes the file.
    engine::Prefs::install(std::make_unique<engine::PrefStore>(file));
    {
        engine::HeadlessRunner run;
        engine::Prefs::setInt("level", 7);
        EXPECT_FALSE(run.engine().quitRequested());
        AppFacilities::quit();
        EXPECT_TRUE(run.engine().quitRequested());
        // Opened while the runner is still alive: the value must have been written by quit()
        // itself, not by the runner's shutdown.
        engine::PrefStore reopened(file);
        EXPECT_EQ(reopened.getInt("level", 1), 7) << "saved before the window closes";
    }
    engine::Prefs::install(std::make_unique<engine::PrefStore>(""));
    std::filesystem::remove(file);
}

} // namespace
