// The desktop host's reward card in the real program, offscreen, with real input events: the
// card is drawn over the scene, a video waited out grants once, one closed early grants
// nothing, and the host's exit, once its question is answered with "Quit", ends the program
// with code 0.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/AppProcess.h"

namespace {

// The preview page in the default 540 x 960 window (0.75 window pixels per layout unit),
// positions from the bottom-left corner.
constexpr const char* kRewardButton = "270 537";
constexpr const char* kExitButton = "270 354";
constexpr const char* kCardButton = "270 225";
constexpr const char* kQuitButton = "373 420";

std::string script(const std::string& name, const std::string& text) {
    std::string path = e2e::scratchDir("desktop-host") + "/" + name + ".txt";
    std::ofstream(path) << text;
    return path;
}

e2e::AppRun play(const std::string& name, const std::string& events, int frames, const std::string& shot = {}) {
    std::vector<std::string> args{
        "--scene",  "HostAdPreview",       "--verbose", "--input-script", script(name, events),
        "--frames", std::to_string(frames)};
    if (!shot.empty()) args.insert(args.end(), {"--screenshot", shot});
    return e2e::runApp(args, {{"GEM_MOSAIC_DATA_DIR", e2e::scratchDir("desktop-host-" + name)}});
}

std::string tapAt(int frame, const char* where) {
    return std::to_string(frame) + " down " + where + "\n" + std::to_string(frame + 1) + " up " + where + "\n";
}

TEST(DesktopHostWindow, TheRewardCardIsDrawnOverTheScene) {
    const std::string shot = e2e::scratchDir("desktop-host") + "/reward-card.png";
    e2e::AppRun r = play("card", tapAt(10, kRewardButton), 130, shot);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Host: showRewardVideo()"), std::string::npos) << r.output;
    auto pic = e2e::loadPng(shot);
    ASSERT_TRUE(pic);
    // Top row: the header, dimmed; the card's white body; the countdown bar's track and fill.
    auto rgb = [&](int x, int yFromTop) {
        const unsigned char* p = pic->at(x * pic->width / 540, yFromTop * pic->height / 960);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_LT(rgb(270, 900)[0], 140) << "the scene below is dimmed";
    EXPECT_GT(rgb(100, 520)[0], 240) << "the card's body is white";
    EXPECT_GT(rgb(70, 675)[0], 200) << "the bar has filled from the left";
    EXPECT_LT(rgb(70, 675)[1], 150);
}

TEST(DesktopHostWindow, WaitedOutGrantsOnceClosedEarlyGrantsNothing) {
    e2e::AppRun waited = play("waited", tapAt(10, kRewardButton), 420);
    ASSERT_EQ(waited.exitCode, 0) << waited.output;
    size_t first = waited.output.find("HostAdPreview: reward granted");
    EXPECT_NE(first, std::string::npos) << waited.output;
    EXPECT_EQ(waited.output.find("HostAdPreview: reward granted", first + 1), std::string::npos);

    e2e::AppRun closed = play("closed", tapAt(10, kRewardButton) + tapAt(200, kCardButton), 420);
    ASSERT_EQ(closed.exitCode, 0) << closed.output;
    EXPECT_NE(closed.output.find("reward video closed early"), std::string::npos) << closed.output;
    EXPECT_EQ(closed.output.find("HostAdPreview: reward granted"), std::string::npos);
}

TEST(DesktopHostWindow, TheHostsExitEndsTheProgramCleanly) {
    e2e::AppRun r = play("exit", tapAt(10, kExitButton) + tapAt(40, kQuitButton), 600);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Host: doGameCenterExit()"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("quitting"), std::string::npos);
}

} // namespace
