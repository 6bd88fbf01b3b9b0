// The real program from a fresh data folder, in each language: the start-up scene, the
// consent dialog agreed to with a real click, the host's sponsor card (the switch endpoint
// cannot be reached here, so ads stay on), then the main menu. Screenshots of each screen are
// left in the scratch folder.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/socket.h>

#include "AppProcess.h"
#include "engine/platform/PrefStore.h"

namespace fs = std::filesystem;

using e2e::readFile;

namespace {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

/// The screen rect of the first shown object whose path ends with `suffix`, from a dump.
std::optional<Rect> shownRect(const std::string& dump, const std::string& suffix) {
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || line.compare(0, tab, "") == 0) continue;
        const std::string path = line.substr(0, tab);
        if (path.size() < suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        if (line.find("\t1\t") == std::string::npos) continue;
        const size_t r = line.find("rect=");
        if (r == std::string::npos) continue;
        Rect out;
        if (std::sscanf(line.c_str() + r, "rect=%f,%f,%f,%f", &out.x, &out.y, &out.w, &out.h) == 4) return out;
    }
    return std::nullopt;
}

/// A loopback port that refuses every connection while this lives: bound, never listening.
class RefusingPort {
public:
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

class StartupFlow : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        dir_ = fs::path(e2e::scratchDir(std::string("startup-flow-") + GetParam()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_NE(refusing_.port(), 0);
    }
    /// Runs the game from a fresh data folder named `run` with the script, a dump and a
    /// screenshot after `frames` frames.
    e2e::AppRun play(const std::string& run, const std::string& script, int frames,
                     const std::map<std::string, std::optional<std::string>>& extraEnv = {}) {
        fs::path data = dir_ / run;
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(dir_ / (run + ".script")) << script;
        const std::string lang = std::string(GetParam()) == "zh" ? "zh_CN.UTF-8" : "en_US.UTF-8";
        std::map<std::string, std::optional<std::string>> env = {
            {"SDL_VIDEODRIVER", "offscreen"},
            {"GEM_MOSAIC_DATA_DIR", data.string()},
            {"LANG", lang},
            {"LANGUAGE", std::nullopt},
            {"LC_ALL", std::nullopt},
            // The switch request goes through a proxy that refuses at once: the
            // scripted frames then never wait on the machine's name lookup,
            // which takes anything up to the request's time-out.
            {"all_proxy", "http://127.0.0.1:" + std::to_string(refusing_.port())},
            {"https_proxy", std::nullopt},
            {"HTTPS_PROXY", std::nullopt},
            {"no_proxy", std::nullopt},
            {"NO_PROXY", std::nullopt}};
        for (auto& [k, v] : extraEnv) env[k] = v;
        return e2e::runApp(
            {"--width", "540", "--height", "960", "--input-script", (dir_ / (run + ".script")).string(), "--dump-scene",
             (dir_ / (run + ".dump")).string(), "--dump-at", std::to_string(frames), "--screenshot",
             (dir_ / (GetParam() + std::string("-") + run + ".png")).string(), "--frames", std::to_string(frames + 1)},
            env, 90);
    }
    fs::path dir_;
    RefusingPort refusing_;
};

TEST_P(StartupFlow, ConsentAgreedByClickThenTheSponsorCardThenTheMainMenu) {
    // The consent dialog opens one second in and waits; the web request library stays
    // unopened until the player agrees (the loader names every library it opens).
    const std::map<std::string, std::optional<std::string>> loads = {{"LD_DEBUG", "files"}};
    e2e::AppRun consent = play("1-consent", "", 100, loads);
    ASSERT_EQ(consent.exitCode, 0) << consent.output;
    EXPECT_EQ(consent.output.find("libcurl"), std::string::npos) << "the web library was opened before consent";
    const std::string dump = readFile(dir_ / "1-consent.dump");
    EXPECT_NE(dump.find("Splash:Canvas/Dialog_YinSi\t"), std::string::npos) << "the consent dialog is open";
    std::optional<Rect> agree = shownRect(dump, "Canvas/Dialog_YinSi/agreeBtn");
    ASSERT_TRUE(agree) << dump.substr(0, 2000);
    const int ax = static_cast<int>(agree->x + agree->w / 2), ay = static_cast<int>(agree->y + agree->h / 2);
    const std::string click = "90 down " + std::to_string(ax) + " " + std::to_string(ay) + "\n92 up " +
                              std::to_string(ax) + " " + std::to_string(ay) + "\n";

    // Agreed: the switch request fails at once here, ads stay on, the host's sponsor card shows.
    e2e::AppRun sponsor = play("2-sponsor", click, 150, loads);
    ASSERT_EQ(sponsor.exitCode, 0) << sponsor.output;
    EXPECT_NE(sponsor.output.find("libcurl.so"), std::string::npos) << "opened for the switch request";
    EXPECT_NE(sponsor.output.find("Splash: the switch request to"), std::string::npos) << sponsor.output;
    const std::string card = readFile(dir_ / "2-sponsor.dump");
    EXPECT_NE(card.find("HostAdCard"), std::string::npos) << "no sponsor card";
    EXPECT_EQ(card.find("Home:"), std::string::npos);

    // The card hands over to the main menu.
    e2e::AppRun home = play("3-home", click, 420);
    ASSERT_EQ(home.exitCode, 0) << home.output;
    const std::string menu = readFile(dir_ / "3-home.dump");
    EXPECT_TRUE(shownRect(menu, "HomeScreen/playBtn")) << "not in the main menu";
    EXPECT_TRUE(shownRect(menu, "HomeScreen/nav")) << "the bar of the APK build";
    engine::PrefStore store(dir_ / "3-home" / "prefs.db");
    EXPECT_EQ(store.getString("IS_AGREE_YINGSI", "false"), "true");
    EXPECT_FALSE(store.hasKey("AD")) << "a failed request stores nothing";
    const auto shot = e2e::loadPng((dir_ / (GetParam() + std::string("-3-home.png"))).string());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 540);

    // Quitting from the consent dialog ends the program cleanly, long before its frames run out.
    std::optional<Rect> quit = shownRect(dump, "Canvas/Dialog_YinSi/quitBtn");
    ASSERT_TRUE(quit);
    const int qx = static_cast<int>(quit->x + quit->w / 2), qy = static_cast<int>(quit->y + quit->h / 2);
    e2e::AppRun left = play("4-quit",
                            "90 down " + std::to_string(qx) + " " + std::to_string(qy) + "\n92 up " +
                                std::to_string(qx) + " " + std::to_string(qy) + "\n",
                            5000);
    EXPECT_EQ(left.exitCode, 0) << left.output;
    EXPECT_FALSE(fs::exists(dir_ / "4-quit.dump")) << "it ran on to the dump frame";
    engine::PrefStore after(dir_ / "4-quit" / "prefs.db");
    EXPECT_EQ(after.getString("IS_AGREE_YINGSI", "false"), "false");
}

INSTANTIATE_TEST_SUITE_P(Languages, StartupFlow, ::testing::Values("zh", "en"));

} // namespace
