/*
 * Turns the command line into an AppOptions and writes the --help text. The argc/argv overload
 * copies the arguments after the program name into strings for the other parse(), which walks them
 * once from left to right. Values go through take() or takeInt(), which set the error text
 * themselves. Rules that involve two options wait until the loop is over, so the order of the
 * arguments doesn't matter to them. Help and version just set flags; nothing is printed here.
 */
#include "engine/app/AppOptions.h"

#include <charconv>

namespace engine {

namespace {

// The whole text has to be a number: from_chars stops at the x of "60x", so ptr falls short of the
// end, and a number too large for int sets ec. Leading spaces and a plus sign are refused too.
// `out` is written only on success.
bool readInt(const std::string& text, int min, int max, int& out) {
    int v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || v < min || v > max) return false;
    out = v;
    return true;
}

} // namespace

bool AppOptions::parse(int argc, char** argv, AppOptions& out, std::string& error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args, out, error);
}

bool AppOptions::parse(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    // Filled in place of `out`, which a failed parse leaves as it was.
    AppOptions o;
    bool framesGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        // Only arguments that start with "--" are split, and at the first '=': "--scene=a=b" gives
        // the value "a=b", while a photo named "a=b.png" stays whole.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        auto take = [&](std::string& into) {
            if (inlineValue) {
                into = value;
            } else if (i + 1 < args.size()) {
                // Moves the loop past the value too, so it isn't read again as an option. The next
                // argument is taken even if it starts with a dash: "--scene --verbose" asks for a
                // scene named "--verbose".
                into = args[++i];
            } else {
                error = "option " + name + " needs a value";
                return false;
            }
            if (into.empty()) {
                error = "option " + name + " needs a value";
                return false;
            }
            return true;
        };
        auto takeInt = [&](int min, int max, int& into) {
            std::string text;
            if (!take(text)) return false;
            if (!readInt(text, min, max, into)) {
                error = "option " + name + " takes a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", not \"" + text + "\"";
                return false;
            }
            return true;
        };
        bool ok = true;
        if (name == "--help" || name == "-h") o.help = true;
        else if (name == "--version") o.version = true;
        else if (name == "--verbose") o.verbose = true;
        else if (name == "--scene") ok = take(o.scene);
        else if (name == "--screenshot") ok = take(o.screenshotPath);
        else if (name == "--input-script") ok = take(o.inputScript);
        else if (name == "--dump-scene") ok = take(o.dumpScenePath);
        else if (name == "--import") ok = take(o.importPath);
        else if (name == "--frame-stats") ok = take(o.frameStatsPath);
        else if (name == "--dump-at") ok = takeInt(1, 100000000, o.dumpAtFrame);
        else if (name == "--frames") {
            ok = takeInt(1, 100000000, o.frames);
            framesGiven = true;
        } else if (name == "--width") ok = o.sizeGiven = takeInt(64, 16384, o.width);
        else if (name == "--height") ok = o.sizeGiven = takeInt(64, 16384, o.height);
        // A bare file name is a photo to import, as the desktop's "Open with" passes it; of
        // several, the last opens, as when several are dropped at once.
        else if (!name.empty() && name[0] != '-') o.importPath = name;
        else {
            // Quotes the argument as typed, with any "=value" that was cut from `name`.
            error = "unknown option " + args[i];
            ok = false;
        }
        if (!ok) return false;
    }
    // Done after the loop so that --frames counts on either side of --screenshot: "--screenshot
    // a.png --frames 10" runs 10 frames.
    if (!o.screenshotPath.empty() && !framesGiven) o.frames = 60;
    // 0 means not given, since --dump-at takes 1 or more.
    if (o.dumpAtFrame > 0 && o.dumpScenePath.empty()) {
        error = "option --dump-at needs --dump-scene PATH";
        return false;
    }
    out = std::move(o);
    return true;
}

// The figures in this text are written out by hand: 540 and 960 repeat the defaults in AppOptions
// and 60 the count parse() sets, so a change there has to be made here as well.
std::string AppOptions::usage(const std::string& program) {
    return "Usage: " + program +
           " [options] [FILE]\n"
           "\n"
           "Options:\n"
           "  --scene NAME         start with this scene (default: the start scene)\n"
           "  --width N            window width in pixels (default: as last time, or the largest\n"
           "                       portrait window that fits the display; 540 without a display)\n"
           "  --height N           window height in pixels (default: likewise; 960 without a display)\n"
           "  --frames N           quit after N frames\n"
           "  --screenshot PATH    write a PNG of the window after the last frame (default\n"
           "                       --frames 60) and quit; frames then step at 1/60 s\n"
           "  --input-script PATH  play scripted pointer and key events (for tests)\n"
           "  --dump-scene PATH    write the scene tree and widget states to PATH on quit\n"
           "  --frame-stats PATH   write one line per frame to PATH: frame number, CPU time\n"
           "                       of the frame's steps (ms), GPU wait (ms), draw calls,\n"
           "                       triangles\n"
           "  --dump-at N          write that dump after frame N instead of at quit\n"
           "  FILE, --import FILE  open a PNG or JPEG photo to make a picture of (as if dropped\n"
           "                       on the window)\n"
           "  --verbose            print info lines of the log\n"
           "  --version            print the product name and version\n"
           "  --help               show this text\n"
           "\n"
           "Without a display, set SDL_VIDEODRIVER=offscreen to run offscreen.\n";
}

} // namespace engine
