// End-to-end runs of the real game program on SDL's offscreen driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <glm/vec2.hpp>
#include <sched.h>
#include <set>
#include <sstream>

#include "AppProcess.h"

namespace {

using e2e::AppRun;
using e2e::Picture;

// The demo's pen marker is pure unlit cyan; nothing else on screen is.
bool isMarker(const unsigned char* p) { return p[0] < 40 && p[1] > 215 && p[2] > 215; }

// Averages the positions of the marker pixels. The result is in picture pixels, with y counted
// down from the top row, so a pen moving up the screen gives a smaller y.
std::optional<glm::vec2> markerCentre(const Picture& pic) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            if (isMarker(pic.at(x, y))) {
                sx += x;
                sy += y;
                ++n;
            }
    // Fewer than 20 matching pixels count as no marker at all, so a few stray cyan pixels cannot
    // pass for the pen. The early return also keeps the division below away from n == 0.
    if (n < 20) return std::nullopt;
    return glm::vec2(static_cast<float>(sx / n), static_cast<float>(sy / n));
}

// Runs the demo scene for 70 frames and returns its screenshot. Each caller passes its own name,
// which keeps the scratch files of one run apart from those of another. An empty script means the
// run gets no input option.
Picture shoot(const std::string& name, const std::string& script = {}) {
    std::string dir = e2e::scratchDir(name);
    std::string png = dir + "/shot.png";
    // A picture left by an earlier run would otherwise be loaded as this run's result if the
    // program failed to write one.
    std::filesystem::remove(png);
    std::vector<std::string> args{"--scene", "RenderDemo", "--screenshot", png, "--frames", "70"};
    if (!script.empty()) {
        std::string path = dir + "/input.txt";
        std::ofstream(path) << script;
        args.insert(args.end(), {"--input-script", path});
    }
    AppRun run = e2e::runApp(args, {{"SDL_VIDEODRIVER", "offscreen"}});
    // EXPECT rather than ASSERT: the fatal GoogleTest macros return without a value, so they do
    // not compile in a function that returns a Picture. A failed run therefore carries on to the
    // return below, and the test is already marked as failed.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    auto pic = e2e::loadPng(png);
    EXPECT_TRUE(pic.has_value()) << "no screenshot at " << png << "\n" << run.output;
    return pic.value_or(Picture{});
}

TEST(WindowedApp, ScreenshotShowsTheLitScene) {
    Picture pic = shoot("scene");
    ASSERT_EQ(pic.width, 540);
    ASSERT_EQ(pic.height, 960);
    std::set<uint32_t> colours;
    int bright = 0;
    for (int y = 0; y < pic.height; y += 2)
        for (int x = 0; x < pic.width; x += 2) {
            const unsigned char* p = pic.at(x, y);
            colours.insert(static_cast<uint32_t>(p[0] >> 3) << 10 | static_cast<uint32_t>(p[1] >> 3) << 5 |
                           (p[2] >> 3));
            if (p[0] > 235 && p[1] > 235 && p[2] > 235) ++bright;
        }
    // Lit, bevelled tiles and faceted gems give many shades, and highlights burn white.
    EXPECT_GT(colours.size(), 300u);
    EXPECT_GT(bright, 20);
    // The UI strip lies over the top of the window (rows are stored top first).
    const unsigned char* top = pic.at(5, 5);
    const unsigned char* bottom = pic.at(5, pic.height - 5);
    EXPECT_LT(top[0] + top[1] + top[2], 120);
    EXPECT_NE(top[2], bottom[2]);
}

TEST(WindowedApp, ScriptedDragMovesThePen) {
    auto still = markerCentre(shoot("still"));
    // Right along the screen, then up it: the pen goes right, then away from the viewer.
    auto right = markerCentre(shoot("drag-right", "10 drag 200 500 400 500 40\n"));
    // The script's y counts up from the bottom of the window while picture rows count down from
    // the top, so a drag from 300 to 500 moves the pen up and must lower the marker's y.
    auto up = markerCentre(shoot("drag-up", "10 drag 270 300 270 500 40\n"));
    // All three must hold a value before they are dereferenced below.
    ASSERT_TRUE(still && right && up);
    EXPECT_GT(right->x - still->x, 40.0f);
    EXPECT_NEAR(right->y, still->y, 15.0f);
    EXPECT_LT(up->y - still->y, -30.0f); // picture rows grow downward
    EXPECT_NEAR(up->x, still->x, 15.0f);
}

TEST(WindowedApp, PointerMovesWithoutAButtonLeaveThePen) {
    auto still = markerCentre(shoot("hover-still"));
    std::string script;
    for (int f = 10; f < 50; ++f)
        script += std::to_string(f) + " move " + std::to_string(200 + 5 * (f - 10)) + " 500\n";
    auto hover = markerCentre(shoot("hover", script));
    ASSERT_TRUE(still && hover);
    EXPECT_NEAR(hover->x, still->x, 1.0f);
}

TEST(WindowedApp, ClosingTheWindowQuitsCleanly) {
    std::string dir = e2e::scratchDir("quit");
    std::ofstream(dir + "/input.txt") << "5 quit\n";
    // No frame limit is given, so the scripted quit is what has to end the run before the
    // time-out.
    AppRun run = e2e::runApp({"--scene", "RenderDemo", "--input-script", dir + "/input.txt"},
                             {{"SDL_VIDEODRIVER", "offscreen"}}, 60);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(WindowedApp, AStopSignalQuitsInOrderAndTheExitStatusSaysSo) {
    // A run stopped from outside (a kill, Ctrl+C) must not end like one that ran its frames:
    // a test would read the half-done run's files as the finished run's.
    const std::pair<int, const char*> cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
    for (const auto& [sig, name] : cases) {
        std::string dir = e2e::scratchDir(std::string("stopped-") + name);
        std::string stats = dir + "/frames.txt", dump = dir + "/scene.txt";
        std::filesystem::remove(stats);
        std::filesystem::remove(dump);
        e2e::AppChild child =
            e2e::startApp({"--scene", "RenderDemo", "--frames", "100000", "--frame-stats", stats, "--dump-scene", dump},
                          {{"SDL_VIDEODRIVER", "offscreen"}});
        // Signal it once its frame loop runs (a line per frame, the heading first).
        auto lines = [&] {
            std::ifstream in(stats);
            return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
        };
        for (int i = 0; i < 3000 && lines() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(::kill(child.pid, sig), 0);
        AppRun run = e2e::waitApp(child, 60);
        EXPECT_EQ(run.exitCode, 128 + sig) << name << "\n" << run.output;
        EXPECT_NE(run.output.find(std::string("stopped by ") + name + " at frame "), std::string::npos) << run.output;
        EXPECT_NE(e2e::readFile(dump).find("RenderDemo:"), std::string::npos) << name << ": the dump of the quit";
        EXPECT_LT(lines(), 100000) << name;
    }
}

/// True once `pid` catches SIGTERM itself (its handler is in place), read from /proc.
bool catchesSigterm(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

TEST(WindowedApp, ASigtermWhileTheGameStartsStillQuitsInOrder) {
    // A kill in the first half-second came while SDL had taken the signal as a window close
    // (exit 0) or before anything took it. Each delay counts from the moment the program
    // catches the signal, its first line: the start-up scene is still being built, the window
    // still opening, or the first frames run.
    for (int delayMs : {0, 5, 20, 50, 100, 200, 350, 500}) {
        e2e::AppChild child = e2e::startApp({}, {{"SDL_VIDEODRIVER", "offscreen"}});
        for (int i = 0; i < 5000 && !catchesSigterm(child.pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ASSERT_EQ(::kill(child.pid, SIGTERM), 0);
        AppRun run = e2e::waitApp(child, 60);
        EXPECT_EQ(run.exitCode, 143) << delayMs << " ms\n" << run.output;
        EXPECT_NE(run.output.find("stopped by SIGTERM"), std::string::npos) << delayMs << " ms\n" << run.output;
    }
}

TEST(WindowedApp, BackKeyReachesTheGame) {
    // The demo leaves on the back key; without it this run would only end at the time-out.
    for (const char* key : {"Escape", "Back"}) {
        std::string dir = e2e::scratchDir(std::string("back-") + key);
        std::ofstream(dir + "/input.txt") << "5 key " << key << "\n";
        AppRun run = e2e::runApp({"--scene", "RenderDemo", "--input-script", dir + "/input.txt"},
                                 {{"SDL_VIDEODRIVER", "offscreen"}}, 60);
        EXPECT_EQ(run.exitCode, 0) << key << "\n" << run.output;
    }
}

TEST(WindowedApp, FailsWithOneClearLine) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::optional<std::string>> env;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"no display",
         {"--frames", "3"},
         {{"SDL_VIDEODRIVER", std::nullopt},
          {"DISPLAY", std::nullopt},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"XDG_RUNTIME_DIR", std::nullopt}},
         1,
         "SDL_VIDEODRIVER=offscreen"},
        {"no GLES 3",
         {"--frames", "3"},
         {{"SDL_VIDEODRIVER", "offscreen"}, {"MESA_GLES_VERSION_OVERRIDE", "2.0"}},
         1,
         "OpenGL ES 3.0"},
        {"unknown scene", {"--scene", "NoSuchScene"}, {{"SDL_VIDEODRIVER", "offscreen"}}, 2, "NoSuchScene"},
        {"bad option", {"--frames", "ten"}, {}, 2, "--frames"},
        {"bad script",
         {"--input-script", "/nonexistent/script.txt"},
         {{"SDL_VIDEODRIVER", "offscreen"}},
         2,
         "/nonexistent/script.txt"},
    };
    for (const Case& c : cases) {
        AppRun run = e2e::runApp(c.args, c.env, 60);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << c.what << "\n" << run.output;
    }
}

TEST(WindowedApp, AStartWithoutGles3EndsCleanlyOnOneCore) {
    // The start-up scene opens the web library on a thread of its own; without GLES 3 the
    // program ends at once, and on one core that thread was often still starting TLS inside
    // the exit handlers (a crash in about one run of a hundred here). Each run is pinned to
    // core 0 through the affinity it inherits from this process.
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    constexpr int kRuns = 150;
    int clean = 0, crashed = 0;
    std::string firstBad;
    for (int i = 0; i < kRuns; ++i) {
        ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
        e2e::AppChild child =
            e2e::startApp({"--frames", "3"}, {{"SDL_VIDEODRIVER", "offscreen"}, {"MESA_GLES_VERSION_OVERRIDE", "2.0"}});
        ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
        AppRun run = e2e::waitApp(child, 60);
        const bool ok = run.exitCode == 1 && std::count(run.output.begin(), run.output.end(), '\n') == 1 &&
                        run.output.find("OpenGL ES 2.0") != std::string::npos &&
                        run.output.find("needs OpenGL ES 3.0") != std::string::npos;
        if (ok) ++clean;
        else if (firstBad.empty()) firstBad = "exit " + std::to_string(run.exitCode) + ": " + run.output;
        if (run.exitCode == -1) ++crashed;
    }
    EXPECT_EQ(crashed, 0) << "runs that crashed on their way out, of " << kRuns;
    EXPECT_EQ(clean, kRuns) << firstBad;
}

TEST(WindowedApp, WhatTheStartUpLogsWhileTheWindowOpensIsToldOnce) {
    // The start-up's lines wait until the window is known to open; then each shows once.
    AppRun run = e2e::runApp({"--scene", "RenderDemo", "--frames", "2"},
                             {{"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "none"}}, 60);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string line = "[warning] Audio: no OpenAL output device could be opened";
    const size_t at = run.output.find(line);
    ASSERT_NE(at, std::string::npos) << run.output;
    // Searching again from one character past the first hit finds any later repeat of the line.
    EXPECT_EQ(run.output.find(line, at + 1), std::string::npos) << run.output;
}

TEST(WindowedApp, HelpListsTheOptionsAndScenes) {
    AppRun run = e2e::runApp({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* word : {"--scene", "--screenshot", "--frames", "--width", "--height", "RenderDemo", "offscreen"})
        EXPECT_NE(run.output.find(word), std::string::npos) << word;
}

TEST(WindowedApp, FrameStatsWriteOneLineOfFiguresPerFrame) {
    std::string dir = e2e::scratchDir("frame-stats");
    std::string path = dir + "/frames.txt";
    std::filesystem::remove(path);
    AppRun run = e2e::runApp({"--scene", "RenderDemo", "--frames", "12", "--frame-stats", path},
                             {{"SDL_VIDEODRIVER", "offscreen"}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "# frame cpu_ms gpu_wait_ms draw_calls triangles drawn");
    uint64_t expected = 1;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        uint64_t frame = 0, triangles = 0;
        double cpu = -1, gpu = -1;
        int calls = -1, drawn = -1;
        std::string rest;
        ASSERT_TRUE(fields >> frame >> cpu >> gpu >> calls >> triangles >> drawn) << line;
        EXPECT_FALSE(fields >> rest) << "six fields: " << line;
        EXPECT_EQ(drawn, 1) << line;
        EXPECT_EQ(frame, expected++);
        EXPECT_GE(cpu, 0.0);
        EXPECT_GE(gpu, 0.0);
        // The demo scene draws its board, particles and labels on every frame.
        EXPECT_GT(calls, 0) << line;
        EXPECT_GT(triangles, 0u) << line;
    }
    EXPECT_EQ(expected, 13u) << "one line for each of the 12 frames";
}

TEST(WindowedApp, AFrameStatsFileThatCannotBeWrittenIsAnError) {
    AppRun run = e2e::runApp({"--scene", "RenderDemo", "--frames", "2", "--frame-stats", "/nonexistent-dir/f.txt"},
                             {{"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("/nonexistent-dir/f.txt"), std::string::npos) << run.output;
}

TEST(WindowedApp, ABoardFrameWithItsInterfaceTakesAtMostFourteenDrawCalls) {
    // The largest shipped picture, its palette and its tile numbers, while the pen paints. The
    // interface takes a draw per clip rectangle that cuts something (the palette's strip).
    std::string dir = e2e::scratchDir("board-draw-calls");
    std::string stats = dir + "/frames.txt", script = dir + "/input.txt";
    std::ofstream(script) << "5 drag 150 500 400 520 20\n";
    AppRun run = e2e::runApp({"--scene", "level29", "--frames", "30", "--input-script", script, "--frame-stats", stats},
                             {{"SDL_VIDEODRIVER", "offscreen"}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(stats);
    std::string line;
    int frames = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        uint64_t frame = 0;
        double cpu = 0, gpu = 0;
        int calls = 0;
        ASSERT_TRUE(fields >> frame >> cpu >> gpu >> calls) << line;
        EXPECT_GT(calls, 2) << "board and interface drawn: " << line;
        EXPECT_LE(calls, 14) << line;
        ++frames;
    }
    EXPECT_EQ(frames, 30);
}

} // namespace

namespace {

/// The drawn flag of each frame of a --frame-stats file, frame 1 first.
std::vector<int> drawnFrames(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::vector<int> drawn;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        uint64_t frame = 0, triangles = 0;
        double cpu = 0, gpu = 0;
        int calls = 0, d = -1;
        if (fields >> frame >> cpu >> gpu >> calls >> triangles >> d) drawn.push_back(d);
    }
    return drawn;
}

int countDrawn(const std::vector<int>& drawn, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from; i < to && i < drawn.size(); ++i) n += drawn[i];
    return n;
}

} // namespace

TEST(WindowedApp, AStillScreenStopsDrawingAndThePlayersInputDrawsAgain) {
    // Frame-exact: an input script steps frames at 1/60 s. The menu settles once its opening
    // movement ends, a board once its gems' shimmer has faded (2.5 s after the last input).
    struct Case {
        const char* scene;
        const char* input; ///< from frame 400
    };
    const Case cases[] = {
        // The start: the main menu under the privacy terms of a first start; "Agree" is pressed.
        {"", "400 down 270 278\n405 up 270 278\n"},
        {"level1", "400 drag 150 500 300 520 20\n"},
    };
    for (const Case& c : cases) {
        std::string dir = e2e::scratchDir(std::string("still-") + (*c.scene ? c.scene : "start"));
        std::string stats = dir + "/frames.txt", script = dir + "/input.txt";
        std::ofstream(script) << "1 move 5 5\n" << c.input;
        std::vector<std::string> args{"--frames", "460", "--input-script", script, "--frame-stats", stats};
        if (*c.scene) args.insert(args.end(), {"--scene", c.scene});
        AppRun run = e2e::runApp(args, {{"SDL_VIDEODRIVER", "offscreen"}});
        ASSERT_EQ(run.exitCode, 0) << c.scene << "\n" << run.output;
        std::vector<int> drawn = drawnFrames(stats);
        ASSERT_EQ(drawn.size(), 460u) << c.scene;
        EXPECT_EQ(drawn[0], 1) << c.scene << ": the first frame is shown";
        EXPECT_EQ(countDrawn(drawn, 250, 399), 0) << c.scene << ": still from frame 250 to the input";
        EXPECT_GT(countDrawn(drawn, 399, 420), 0) << c.scene << ": the input is drawn";
    }
}

TEST(WindowedApp, TheKeyboardAloneAgreesToTheTermsAndOpensTheLevels) {
    // Tab puts the ring on the first widget that can be pressed, Return presses it: "Agree and
    // continue" under the terms of a first start, then "Play" on the main menu.
    std::string dir = e2e::scratchDir("keyboard-walk");
    std::string script = dir + "/input.txt", dump = dir + "/scene.txt";
    std::ofstream(script) << "150 key Tab\n155 key Return\n400 key Tab\n405 key Return\n";
    AppRun run = e2e::runApp({"--frames", "600", "--input-script", script, "--dump-scene", dump},
                             {{"SDL_VIDEODRIVER", "offscreen"}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dump);
    std::string first;
    ASSERT_TRUE(std::getline(in, first));
    EXPECT_EQ(first.rfind("Level:", 0), 0u) << first;
}

TEST(WindowedApp, TheKeyboardAloneOrAGamepadAloneFinishesLevelOne) {
    // On the board the ring goes round the palette, the click sounds, back, auto-fill and "+3"
    // (level 2 is locked, so "Next level" is not shown): eight steps reach "+3" (a reward at
    // once here, after its card's five seconds), seven more go round to "Auto fill", and a press
    // fills the current number each time the button is back (it is greyed while it fills, and the ring waits on it). The
    // keyboard steps with Tab and presses with Return; the gamepad (SDL's virtual one) steps
    // with the D-pad and presses with A.
    struct Walk {
        const char* name;
        const char* step;
        const char* press;
    };
    const Walk walks[] = {{"keyboard", "key Tab", "key Return"}, {"gamepad", "pad dpdown", "pad a"}};
    for (const Walk& w : walks) {
        std::string dir = e2e::scratchDir(std::string("level1-by-") + w.name);
        std::string script = dir + "/input.txt", dump = dir + "/scene.txt";
        {
            std::ofstream out(script);
            for (int i = 1; i <= 8; ++i) out << 100 + 3 * i << " " << w.step << "\n";
            out << "140 " << w.press << "\n";
            for (int i = 1; i <= 7; ++i) out << 540 + 3 * i << " " << w.step << "\n";
            for (int f = 570; f <= 3300; f += 30) out << f << " " << w.press << "\n";
        }
        AppRun run =
            e2e::runApp({"--scene", "level1", "--frames", "3500", "--input-script", script, "--dump-scene", dump},
                        {{"SDL_VIDEODRIVER", "offscreen"}}, 240);
        ASSERT_EQ(run.exitCode, 0) << w.name << "\n" << run.output;
        std::ifstream in(dump);
        std::string line;
        bool won = false;
        while (std::getline(in, line))
            if (line.rfind("level1:Canvas/win\t", 0) == 0) won = line.find("\tUntagged\t1\t") != std::string::npos;
        EXPECT_TRUE(won) << w.name << ": the level-complete card is shown";
    }
}
