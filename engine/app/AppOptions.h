#pragma once
#include <string>
#include <vector>

namespace engine {

/// The desktop game's command-line options.
struct AppOptions {
    /// The first scene to show; empty: the first registered scene.
    std::string scene;
    /// Writes a PNG of the window after `frames` frames, then quits.
    std::string screenshotPath;
    /// Frames to run before quitting (0: until the window closes). With a screenshot and no
    /// count, 60.
    int frames = 0;
    int width = 540;
    int height = 960;
    /// Whether --width or --height was given (else a real window fits the display).
    bool sizeGiven = false;
    /// A file of scripted input events (see AppInputScript), for tests.
    std::string inputScript;
    /// Writes the scene tree with each component's state to this file when the game ends.
    std::string dumpScenePath;
    /// Writes one line of figures per frame to this file (see FrameStats).
    std::string frameStatsPath;
    /// With a dump path: write the dump after this frame instead of at quit (0: at quit).
    int dumpAtFrame = 0;
    /// A file handed to the game on its first frame as if dropped on the window.
    std::string importPath;
    bool verbose = false;
    bool help = false;
    /// Print the product name and version and quit.
    bool version = false;

    /// Reads the arguments after the program name; false with `error` set on a bad one.
    static bool parse(const std::vector<std::string>& args, AppOptions& out, std::string& error);
    static bool parse(int argc, char** argv, AppOptions& out, std::string& error);
    /// The --help text.
    static std::string usage(const std::string& program);
    /// Whether frames are stepped at a fixed 1/60 s (screenshots: the same picture every run).
    bool fixedStep() const { return !screenshotPath.empty() || !inputScript.empty(); }
};

} // namespace engine
