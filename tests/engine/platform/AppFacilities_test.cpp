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
#include "engine/core/Engine.h"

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

// What people write is opened, in the ASCII form the browser is handed: the host's
// international labels IDNA-encoded, other non-ASCII characters and stray brackets
// percent-encoded, the sub-delimiters kept as written.
TEST_F(OpenUrlTest, ValidAddressesOpenInTheirAsciiForm) {
    struct Case {
        const char* address;
        const char* opens;
    };
    const Case cases[] = {
        {"https://feed.example.org/gem-mosaic", "https://feed.example.org/gem-mosaic"},
        {"http://example.org", "http://example.org"},
        {"HTTPS://Example.org:8443/a/b?x=1&y=%20#top", "https://Example.org:8443/a/b?x=1&y=%20#top"},
        {"https://example.org/path-with_chars.~+,@=/", "https://example.org/path-with_chars.~+,@=/"},
        {"https://example.org/a;b!c'd(e)f*g$h?k=(1)&m=$2", "https://example.org/a;b!c'd(e)f*g$h?k=(1)&m=$2"},
        {"https://example.org/list?ids[]=1&ids[]=2#[x]", "https://example.org/list?ids%5B%5D=1&ids%5B%5D=2#%5Bx%5D"},
        {"https://example.org/图画/爱心?名=钻石#第一",
         "https://example.org/%E5%9B%BE%E7%94%BB/%E7%88%B1%E5%BF%83?%E5%90%8D="
         "%E9%92%BB%E7%9F%B3#%E7%AC%AC%E4%B8%80"},
        {"https://例子.测试/", "https://xn--fsqu00a.xn--0zwm56d/"},
        {"https://Bücher.example/ö", "https://xn--bcher-kva.example/%C3%B6"},
        {"http://[::1]:8080/a", "http://[::1]:8080/a"},
        {"https://user:pa%20ss@example.org/", "https://user:pa%20ss@example.org/"},
        {"https://example.org/%E4%BE%8B", "https://example.org/%E4%BE%8B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        launched.clear();
        EXPECT_EQ(AppFacilities::openUrl(c.address), AppFacilities::OpenResult::Opened);
        EXPECT_EQ(launched, std::vector<std::string>{c.opens});
    }
}

TEST_F(OpenUrlTest, WhatIsNoValidWebAddressIsRefusedWithoutStartingAnything) {
    const char* refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "JavaScript://example.org/%0aalert(1)",
        "ftp://example.org/",
        "mailto:someone@example.org",
        "example.org",
        "https://",
        "https:///no-host",
        "https://?q",
        "https://example.org/a page",
        "https://example.org/;rm -rf ~",
        "https://example.org/`id`",
        "https://example.org/a|b",
        "https://example.org/a>out",
        "https://example.org/a<in",
        "https://example.org/\"quoted\"",
        "https://example.org/back\\slash",
        "https://example.org/{x}",
        "https://example.org/a^b",
        "https://example.org/tab\there",
        "https://example.org/new\nline",
        "https://example.org/%zz",
        "https://example.org/%4",
        "https://example.org/a#b#c",
        "https://example.org/\xff\xfe",
        "https://example.org/\xed\xa0\x80",
        "https://example.org:99999/",
        "https://example.org:8a/",
        "https://[zz::1]/",
        "https://[::1/",
        "https://ex ample.org/",
        "https://例子 x.example/",
        "https://例子%41.example/",
        "HTTP://\xc2\xad",
        "https://\xe2\x98\x83\xe2\x8c\x98.example/",
        " https://example.org/",
        "",
    };
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        EXPECT_EQ(AppFacilities::openUrl(url), AppFacilities::OpenResult::Refused);
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "open URL refused"), static_cast<int>(std::size(refused)));
}

TEST_F(OpenUrlTest, ABrowserThatDoesNotStartIsReported) {
    AppFacilities::setLauncher([](const std::string&) { return false; });
    EXPECT_EQ(AppFacilities::openUrl("https://example.org/"), AppFacilities::OpenResult::NotStarted);
}

// The system launcher runs the first xdg-open on PATH with the address as its only argument.
TEST(OpenUrlLauncher, StartsXdgOpenWithTheAddressAsOneArgument) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("gm-open-url-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path out = dir / "args.txt";
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " << (dir / "args.tmp").string() << "\nmv "
               << (dir / "args.tmp").string() << " " << out.string() << "\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

    const std::string url = "https://example.org/a?b=1&c=2#d";
    EXPECT_EQ(AppFacilities::openUrl(url), AppFacilities::OpenResult::Opened);
    ::setenv("PATH", savedPath.c_str(), 1);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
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

namespace {

// A mail address is built from its parts: the recipient must be a plain address, and nothing
// in the subject or body can add a recipient, a header or another scheme.
TEST_F(OpenUrlTest, MailAddressesCarryTheTextPercentEncodedToAPlainRecipientOnly) {
    struct Case {
        const char* to;
        const char* subject;
        const char* body;
        const char* address; // empty: refused
    };
    const Case cases[] = {
        {"support@example.org", "Hi", "a b", "mailto:support@example.org?subject=Hi&body=a%20b"},
        {"a.b+c@mail.example.org", "x&cc=evil@x.org", "1\n2\r\n3?#%",
         "mailto:a.b+c@mail.example.org?subject=x%26cc%3Devil%40x.org&body=1%0D%0A2%0D%0A3%3F%23%25"},
        {"me@example.org", "意见", "", "mailto:me@example.org?subject=%E6%84%8F%E8%A7%81&body="},
        {"", "s", "b", ""},
        {"no-at-sign.example.org", "s", "b", ""},
        {"two@@example.org", "s", "b", ""},
        {"me@example.org?cc=evil@x.org", "s", "b", ""},
        {"me@localhost", "s", "b", ""},
        {"me@example..org", "s", "b", ""},
        {"me @example.org", "s", "b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        EXPECT_EQ(AppFacilities::mailtoAddress(c.to, c.subject, c.body), c.address);
        launched.clear();
        const bool valid = *c.address != 0;
        EXPECT_EQ(AppFacilities::openMail(c.to, c.subject, c.body),
                  valid ? AppFacilities::OpenResult::Opened : AppFacilities::OpenResult::Refused);
        EXPECT_EQ(launched, valid ? std::vector<std::string>{c.address} : std::vector<std::string>{});
    }
    EXPECT_EQ(AppFacilities::openUrl("mailto:support@example.org"), AppFacilities::OpenResult::Refused)
        << "web addresses stay http and https only";
}

} // namespace
