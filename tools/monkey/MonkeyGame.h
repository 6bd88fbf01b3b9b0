#pragma once
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Log.h"

namespace monkey {

/// The real game in this process, started as the program starts it (the persistent shell
/// objects, the player's own pictures, dropped photos, the start-up scene) on a save of its
/// own in a data folder, with the monkey's host behind the bridge and no window: frames run
/// on a fixed 1/60 s step and loads build on a frame count rather than a clock, so that a
/// seed plays the same way on every machine. It can be quit and started again on the same
/// save, as a player closes and reopens the game.
class MonkeyGame {
public:
    MonkeyGame(std::filesystem::path dataDir, uint32_t seed, glm::ivec2 window);
    ~MonkeyGame();
    MonkeyGame(const MonkeyGame&) = delete;
    MonkeyGame& operator=(const MonkeyGame&) = delete;

    /// Erases the data folder (a new player's first start) and puts the files the player drops in it.
    void wipe();
    /// A file to drop on the window: "photo" (a small PNG), "wide" (a 3 : 1 one) or "junk" (no picture).
    std::filesystem::path dropFile(const std::string& which) const;
    /// Starts the game on the folder's save; the first start of a wiped folder gets the
    /// remote switches the seed picks, as a reply of an earlier run would have left them.
    void start();
    /// The orderly quit of a closed window: the board's last gems are written, the store saved.
    void stop();
    bool running() const { return runner_ != nullptr; }
    /// Starts so far.
    int starts() const { return starts_; }

    engine::HeadlessRunner& runner() { return *runner_; }
    /// Runs one frame; returns the main thread's processor time it took, in milliseconds.
    double frame();
    /// Whether a scene load is asked for or building (now, or in the frame that just ran).
    bool loading() const { return loadingSeen_; }

    glm::ivec2 window() const { return window_; }
    void resize(glm::ivec2 size);
    /// Log lines since the last call.
    std::vector<engine::LogLine> takeLog();
    /// Prints log lines as they come (for --verbose).
    bool echoLog = false;

private:
    std::filesystem::path dataDir_;
    uint32_t seed_;
    glm::ivec2 window_;
    std::unique_ptr<engine::LogCapture> log_;
    size_t logRead_ = 0;
    std::unique_ptr<engine::HeadlessRunner> runner_;
    int starts_ = 0;
    bool loadingSeen_ = false;
};

} // namespace monkey
