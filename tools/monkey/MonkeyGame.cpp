#include "MonkeyGame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <tuple>

#include "MonkeyHost.h"
#include "engine/app/Screenshot.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/AppFacilities.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "game/levels/BoardProgress.h"
#include "game/state/PrefKeys.h"
#include "game/levels/ImportCard.h"
#include "game/picture/MyPictures.h"
#include "game/scenes/SceneTable.h"
#include "game/shell/DDO.h"
#include "game/shell/EscapeManager.h"
#include "game/shell/ShellObjects.h"
#include "game/shell/Splash.h"

namespace monkey {

namespace {

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace

MonkeyGame::MonkeyGame(std::filesystem::path dataDir, uint32_t seed, glm::ivec2 window)
    : dataDir_(std::move(dataDir)), seed_(seed), window_(window) {
    // Everything the game keeps beside its save (own pictures, the lock) goes to this folder.
    ::setenv("GEM_MOSAIC_DATA_DIR", dataDir_.c_str(), 1);
    // The switch request fails at once, the same way every run (no network, no waiting).
    game::Splash::endpointOverride = "file:///monkey/no-switches";
    // Addresses the game opens go nowhere.
    engine::AppFacilities::setLauncher([](const std::string&) { return true; });
    game::SceneTable::registerAll();
    game::ShellObjects::installIdentity(); // names the host class the bridge asks for
    MonkeyHost::install();
}

MonkeyGame::~MonkeyGame() {
    stop();
    engine::AppFacilities::setLauncher(nullptr);
    game::Splash::endpointOverride.clear();
}

void MonkeyGame::wipe() {
    stop();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
    std::filesystem::create_directories(dataDir_, ec);
    // Photos of soft colour bands with a few hard edges (one 3 : 2, one a 3 : 1 panorama), and
    // a file that only says it is one.
    for (const auto& [name, w, h] : {std::tuple<const char*, int, int>{"photo", 96, 64}, {"wide", 120, 40}}) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = static_cast<uint8_t>(x * 255 / w);
                p[1] = static_cast<uint8_t>((x / 16 + y / 16) % 2 ? 200 : 60);
                p[2] = static_cast<uint8_t>(y * 255 / h);
                p[3] = 255;
            }
        std::string error;
        if (!engine::Screenshot::writePng(dropFile(name).string(), rgba, w, h, error))
            std::fprintf(stderr, "monkey: the photo to drop could not be written: %s\n", error.c_str());
    }
    std::ofstream(dropFile("junk"), std::ios::binary) << "not a picture at all";
}

std::filesystem::path MonkeyGame::dropFile(const std::string& which) const {
    return dataDir_ / ("dropped " + which + ".png");
}

void MonkeyGame::start() {
    stop();
    const bool fresh = !std::filesystem::exists(dataDir_ / "prefs.db");
    log_ = std::make_unique<engine::LogCapture>(!echoLog);
    logRead_ = 0;
    engine::Engine::Config config;
    config.randomSeed = seed_ * 7919u + static_cast<uint32_t>(starts_) + 1u;
    runner_ = std::make_unique<engine::HeadlessRunner>(1.0f / 60.0f, config);
    engine::Random::seed(config.randomSeed);
    engine::Engine& e = runner_->engine();
    // Loads take the same frames whatever the machine: a slice is never cut short by the clock.
    e.buildSliceBudget = std::chrono::hours(1);
    engine::Renderer::current().setScreenSize(window_, window_);
    e.input().setScreenSize(glm::vec2(window_));
    engine::Prefs::shutdown();
    if (fresh) {
        // The remote switches an earlier start's reply left behind: ads on or off, the feed
        // button shown or not.
        engine::Prefs::setString(game::PrefKeys::AD, (seed_ & 1u) ? game::PrefKeys::on : "false");
        engine::Prefs::setString(game::PrefKeys::SHOW_CPU, (seed_ & 2u) ? game::PrefKeys::on : "false");
        engine::Prefs::save();
    }
    game::ShellObjects::create();
    game::MyPictures::registerAll();
    game::ImportCard::install();
    engine::SceneManager::loadScene(game::SceneTable::startScene());
    e.switchScenesNow();
    e.runStartsNow();
    ++starts_;
}

void MonkeyGame::stop() {
    if (!runner_) return;
    runner_.reset();
    game::BoardProgress::install(nullptr); // writes the painting's tail and joins its writer
    engine::Prefs::shutdown();
    game::DDO::jo.reset();
    while (!game::EscapeManager::EscapeButonFunctionStack.empty()) game::EscapeManager::EscapeButonFunctionStack.pop();
    takeLog();
    log_.reset();
}

double MonkeyGame::frame() {
    engine::Engine& e = runner_->engine();
    loadingSeen_ = e.loadingScene();
    const uint64_t woken = e.wakeCount();
    engine::Renderer::current().setScreenSize(window_, window_);
    const double t0 = threadMs();
    e.frame(runner_->fixedStep());
    const double spent = threadMs() - t0;
    loadingSeen_ = loadingSeen_ || e.loadingScene() || e.wakeCount() != woken;
    return spent;
}

void MonkeyGame::resize(glm::ivec2 size) {
    window_ = size;
    if (!runner_) return;
    engine::Renderer::current().setScreenSize(window_, window_);
    runner_->input().setScreenSize(glm::vec2(window_));
}

std::vector<engine::LogLine> MonkeyGame::takeLog() {
    std::vector<engine::LogLine> out;
    if (!log_) return out;
    const auto& lines = log_->lines();
    for (size_t i = logRead_; i < lines.size(); ++i) {
        out.push_back(lines[i]);
        if (echoLog) std::fprintf(stderr, "%s\n", lines[i].text.c_str());
    }
    logRead_ = lines.size();
    return out;
}

} // namespace monkey
