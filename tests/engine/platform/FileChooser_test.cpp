// The desktop's file dialog as the game starts it (a fake zenity on PATH: its arguments, a
// choice, a cancel, a failure, none there) and the folder listing the in-game browser shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/platform/FileChooser.h"
#include "engine/platform/FolderListing.h"

using engine::FileChooser;

namespace {

namespace fs = std::filesystem;

class FileChooserTest : public ::testing::Test {
protected:
    FileChooserTest() {
        dir = fs::temp_directory_path() / ("gm-chooser-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // Only the fake programs: no desktop dialog of the machine's own answers, nor its portal.
        ::setenv("PATH", (dir / "bin").c_str(), 1);
        if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS")) savedBus = bus;
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) savedRuntime = runtime;
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    ~FileChooserTest() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        if (!savedBus.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
        if (!savedRuntime.empty()) ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(dir);
    }
    /// A fake program that records its arguments, one a line, then runs `tail`.
    void fake(const std::string& name, const std::string& tail) {
        const fs::path p = dir / "bin" / name;
        std::ofstream script(p);
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << (dir / "args.txt").string() << "\n"
               << tail << "\n";
        script.close();
        fs::permissions(p, fs::perms::owner_all);
    }
    /// Polls as a frame loop would until the dialog has ended (at most 10 s as a safety net).
    FileChooser::State finish(FileChooser& c) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (c.poll() == FileChooser::State::Waiting && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return c.state();
    }
    std::string args() const {
        std::ifstream in(dir / "args.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    const FileChooser::Filter filter{"Photos", {"png", "jpg"}};
    fs::path dir;
    std::string savedPath, savedBus, savedRuntime;
};

TEST_F(FileChooserTest, TheChosenFileIsReadWithoutBlockingAndEachArgumentArrivesWhole) {
    // The dialog answers only once the test lets it: a poll before that returns, saying Waiting.
    const std::string go = (dir / "go").string();
    fake("zenity",
         "while [ ! -e '" + go + "' ]; do /bin/sleep 0.01; done; printf '%s\\n' '/home/me/My Photos/cat $(1).png'");
    FileChooser c;
    ASSERT_TRUE(c.start("Choose a photo; rm -rf ~", "/home/me", filter));
    EXPECT_EQ(c.poll(), FileChooser::State::Waiting);
    EXPECT_EQ(c.poll(), FileChooser::State::Waiting);
    std::ofstream(go) << "";
    ASSERT_EQ(finish(c), FileChooser::State::Chosen);
    EXPECT_EQ(c.path(), "/home/me/My Photos/cat $(1).png");
    EXPECT_EQ(args(),
              "--file-selection\n--title=Choose a photo; rm -rf ~\n--filename=/home/me/\n"
              "--file-filter=Photos | *.png *.PNG *.jpg *.JPG\n");
}

TEST_F(FileChooserTest, CancelFailureAndNoProgramAreToldApart) {
    struct Case {
        const char* what;
        const char* zenity; // null: no zenity
        FileChooser::State state;
    };
    const Case cases[] = {
        {"cancelled", "exit 1", FileChooser::State::Cancelled},
        {"closed with nothing chosen", "exit 0", FileChooser::State::Cancelled},
        {"could not open its window", "echo 'cannot open display' >&2; exit 255", FileChooser::State::Unavailable},
        {"no program", nullptr, FileChooser::State::Unavailable},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fs::remove(dir / "bin" / "zenity");
        if (k.zenity) fake("zenity", k.zenity);
        FileChooser c;
        EXPECT_EQ(c.start("t", "/tmp", filter), k.zenity != nullptr);
        EXPECT_EQ(finish(c), k.state);
        EXPECT_TRUE(c.path().empty());
    }
}

TEST_F(FileChooserTest, KdialogAnswersWhenThereIsNoZenityAndAnOpenDialogIsClosedWithItsOwner) {
    fake("kdialog", "printf '/tmp/a.jpg\\n'");
    {
        FileChooser c;
        ASSERT_TRUE(c.start("Pick", "/tmp", filter));
        ASSERT_EQ(finish(c), FileChooser::State::Chosen);
        EXPECT_EQ(c.path(), "/tmp/a.jpg");
        EXPECT_EQ(args(), "--title\nPick\n--getopenfilename\n/tmp/\n*.png *.PNG *.jpg *.JPG|Photos\n");
    }
    fake("zenity", "exec /bin/sleep 30");
    FileChooser c;
    ASSERT_TRUE(c.start("t", "/tmp", filter));
    c.cancel();
    EXPECT_EQ(c.state(), FileChooser::State::Cancelled);
}

TEST(FolderListing, FoldersFirstThenThePhotosSortedWithHiddenAndOtherFilesLeftOut) {
    const fs::path dir = fs::temp_directory_path() / ("gm-listing-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const char* d : {"b folder", "A folder", ".hidden"}) fs::create_directories(dir / d);
    for (const char* f : {"zebra.PNG", "apple.jpg", "Mango.jpeg", ".secret.png", "notes.txt", "png", "cat.png.txt"})
        std::ofstream(dir / f) << "x";
    const engine::FolderListing all = engine::FolderListing::read(dir, {"png", "jpg", "jpeg"});
    EXPECT_TRUE(all.error.empty());
    std::string names;
    for (const auto& e : all.entries) names += (e.folder ? "[" + e.name + "]" : e.name) + " ";
    EXPECT_EQ(names, "[A folder] [b folder] apple.jpg Mango.jpeg zebra.PNG ");

    const engine::FolderListing few = engine::FolderListing::read(dir, {"png", "jpg", "jpeg"}, 3);
    EXPECT_EQ(few.entries.size(), 3u);
    EXPECT_EQ(few.leftOut, 2u);

    const engine::FolderListing missing = engine::FolderListing::read(dir / "gone", {"png"});
    EXPECT_TRUE(missing.entries.empty());
    EXPECT_FALSE(missing.error.empty());
    fs::remove_all(dir);
}

} // namespace
