// gm-monkey: plays the game as a restless player from a seed, checks its invariants after
// every step and stops at the first broken one with a script that plays it again.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "Monkey.h"
#include "MonkeyGame.h"
#include "MonkeyRun.h"
#include "MonkeyScript.h"
#include "Replay.h"
#include "Shrinker.h"
#include "engine/app/SceneDump.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

// The defaults named here are set in Options, apart from the data folder, which main() makes up;
// change both places together.
const char* const kUsage =
    "usage: gm-monkey [--seeds LIST] [--frames N] [--out DIR] [--data DIR] [--frame-limit-ms MS] [--verbose]\n"
    "       gm-monkey --replay FILE... | --replay-dir DIR | --shrink FILE...\n"
    "  --seeds LIST        seeds to play, e.g. 7 or 1,2,3 or 1-20 (default 1)\n"
    "  --frames N          frames to play per seed (default 20000, about 5.5 minutes of game time)\n"
    "  --out DIR           where scripts of broken runs go (default .)\n"
    "  --data DIR          the scratch data folder (default a new one under /tmp; erased per run)\n"
    "  --frame-limit-ms MS longest frame outside a load, in processor milliseconds (default 250)\n"
    "  --replay FILE...    plays scripts again and checks the same invariants\n"
    "  --replay-dir DIR    plays every *.monkey script in DIR\n"
    "  --shrink FILE...    cuts the steps a broken script does not need; writes NAME.small.monkey to --out\n"
    "  --waive LIST        invariants to count and tell of but not stop at, e.g. locked-level,auto-fill-paid\n"
    "  --verify-replay     plays each seed's script again and checks it plays the same game\n"
    "  --keep-scripts      writes the script of runs that broke nothing too\n"
    "  --verbose           prints the game's log\n";

// What a crash report needs, set before the game runs (read by the signal handler).
const std::string* g_script = nullptr;
// Points at a local of play(), so it is set only while that player runs and cleared right after.
const monkey::Monkey* g_player = nullptr;
// Path and note are formatted before the run starts, so the handler has no string to build and
// nothing to allocate.
char g_crashPath[4096] = {};
char g_crashNote[512] = {};

/// Writes all of it, as far as the descriptor takes it (safe in a signal handler).
void writeAll(int fd, const char* data, size_t size) {
    // write() may take only part of the data, so the rest is offered again until all is out or a
    // call fails.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// Does nothing unless play() has a player running: a crash during a replay or a shrink leaves no
// script. Also called by the address sanitizer in builds that have it.
void writeCrashReport() {
    if (!g_script) return;
    if (g_player) {
        // The step, without anything that allocates.
        char digits[16];
        // Digits are filled in from the back before the newline: step 42 puts '2' at 14 and '4' at
        // 13, and the 3 bytes from 13 on are written. The do loop makes step 0 print as "0".
        int n = g_player->step(), at = 15;
        digits[at] = '\n';
        do digits[--at] = static_cast<char>('0' + n % 10);
        while ((n /= 10) > 0 && at > 0);
        static const char kStep[] = "\nmonkey: crashed in step ";
        writeAll(2, kStep, sizeof kStep - 1);
        writeAll(2, digits + at, static_cast<size_t>(16 - at));
    }
    writeAll(2, g_crashNote, std::strlen(g_crashNote));
    // Replaces a script left by an earlier run of the same seed. The text is what the player had
    // recorded up to the crash.
    int fd = ::open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        writeAll(fd, g_script->data(), g_script->size());
        ::close(fd);
    }
}

// Raising the signal again under its default action lets the process die of it, so the caller sees
// the true cause in the exit status.
void onFatalSignal(int sig) {
    writeCrashReport();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Reads "1-3,7" as 1, 2, 3, 7, in the order given and with duplicates kept. Appends to out, so the
// caller clears the default first.
bool parseSeeds(const std::string& text, std::vector<uint32_t>& out) {
    size_t at = 0;
    // The bound includes the end of the text, so a trailing comma yields an empty part, which is
    // refused.
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        unsigned long a = 0, b = 0;
        char dash = 0;
        // The count of fields read tells the forms apart: 1 for a single seed, 3 for a range. A
        // range must run upwards and hold at most 100000 seeds.
        int n = std::sscanf(part.c_str(), "%lu%c%lu", &a, &dash, &b);
        if (n == 1) out.push_back(static_cast<uint32_t>(a));
        else if (n == 3 && dash == '-' && b >= a && b - a < 100000)
            for (unsigned long s = a; s <= b; ++s) out.push_back(static_cast<uint32_t>(s));
        else return false;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return !out.empty();
}

// What the command line asked for. An empty data path means that main() picks a folder of its own
// and removes it at the end.
struct Options {
    std::vector<uint32_t> seeds{1};
    uint64_t frames = 20000;
    fs::path out = ".";
    fs::path data;
    double frameLimitMs = 250;
    std::vector<fs::path> replays;
    std::vector<fs::path> shrinks;
    bool replaying = false; ///< --replay or --replay-dir given (even with no scripts)
    bool verbose = false;
    bool keepScripts = false;
    bool verifyReplay = false;
    std::set<std::string> waived;
};

// Every mode goes through here, so a replay or a shrink judges by the same frame limit and waivers
// as a run with the same options.
monkey::MonkeyRun::Limits limitsOf(const Options& o) {
    monkey::MonkeyRun::Limits limits;
    limits.frameMs = o.frameLimitMs;
    limits.waived = o.waived;
    return limits;
}

bool load(const fs::path& path, monkey::MonkeyScript& script) {
    std::string error;
    if (monkey::MonkeyScript::load(path.string(), script, error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

// Gives 0 when every invariant held, 1 when one broke and 2 when the script cannot be read; main()
// keeps the highest over all files.
int replay(const fs::path& path, const Options& o) {
    monkey::MonkeyScript script;
    if (!load(path, script)) return 2;
    const monkey::Replay::Outcome r = monkey::Replay::play(script, o.data, limitsOf(o), o.verbose);
    if (!r.held) {
        std::printf("%s: broke at step %d (frame %llu): %s\n", path.c_str(), r.step,
                    static_cast<unsigned long long>(r.frames), r.broken.c_str());
        return 1;
    }
    std::printf("%s: %llu frames, %d steps, %d starts: every invariant held (%s)\n", path.c_str(),
                static_cast<unsigned long long>(r.frames), r.step, r.starts, r.store.c_str());
    return 0;
}

// The result is turned round from replay(): 0 means that the small script still breaks something,
// 1 that it breaks nothing, 2 that the file cannot be read.
int shrink(const fs::path& path, const Options& o) {
    monkey::MonkeyScript script;
    if (!load(path, script)) return 2;
    monkey::MonkeyScript small = monkey::Shrinker::shrink(script, o.data, limitsOf(o), [](const std::string& note) {
        std::printf("  %s\n", note.c_str());
        std::fflush(stdout);
    });
    fs::path to = o.out / path.filename();
    // Only the last extension is replaced: monkey-seed-7.monkey becomes
    // monkey-seed-7.small.monkey.
    to.replace_extension(".small.monkey");
    std::ofstream(to, std::ios::binary) << small.format();
    // Plays the result once more, so the line below tells what the written script does and not
    // what a trial did.
    const monkey::Replay::Outcome r = monkey::Replay::play(small, o.data, limitsOf(o));
    std::printf("%s: %zu events (from %zu) in %s; it %s\n", path.c_str(), small.events.size(), script.events.size(),
                to.c_str(),
                r.held ? "breaks nothing" : ("breaks at step " + std::to_string(r.step) + ": " + r.broken).c_str());
    return r.held ? 1 : 0;
}

// Plays one seed from a wiped data folder. Gives 0 when all held, and 1 when an invariant broke or
// the verifying replay came out differently.
int play(uint32_t seed, const Options& o) {
    const auto began = std::chrono::steady_clock::now();
    monkey::MonkeyGame game(o.data, seed, {540, 960});
    game.echoLog = o.verbose;
    game.wipe();
    game.start();
    monkey::MonkeyRun run(game, limitsOf(o));
    monkey::Monkey player(run, game, seed);

    const fs::path scriptPath = o.out / ("monkey-seed-" + std::to_string(seed) + ".monkey");
    // From here to the end of player.play() a crash can save the script. The path and note are
    // filled in below, still before the first frame is played.
    g_script = &player.text();
    g_player = &player;
    std::snprintf(g_crashPath, sizeof g_crashPath, "%s", scriptPath.c_str());
    std::snprintf(g_crashNote, sizeof g_crashNote,
                  "monkey: seed %u crashed; the script up to the crash is in %s (gm-monkey --replay %s)\n", seed,
                  scriptPath.c_str(), scriptPath.c_str());

    const bool ok = player.play(o.frames);
    // Cleared before anything else runs: a crash in the verifying replay must not be reported as
    // one of this player, and the pointers must not outlive the locals.
    g_script = nullptr;
    g_player = nullptr;
    // Taken before the verifying replay, so the time printed covers the run alone.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (ok && o.keepScripts) std::ofstream(scriptPath, std::ios::binary) << player.text();
    if (ok && o.verifyReplay) {
        // The script must play the same game again: same frames, steps, starts and store.
        game.stop();
        // Uses the player's recorded script directly and not the file, so --keep-scripts is not
        // needed for it.
        const monkey::Replay::Outcome r = monkey::Replay::play(player.script(), o.data, limitsOf(o));
        // The two stores are compared by their summary text, not by their full contents.
        const std::string want = run.store().summary();
        if (!r.held || r.frames != run.frames() || r.step != player.step() || r.starts != game.starts() ||
            r.store != want) {
            std::printf(
                "seed %u: its replay played another game: %s after %llu frames, %d steps, %d starts (%s); the run: "
                "%llu frames, %d steps, %d starts (%s)\n",
                seed, r.held ? "held" : r.broken.c_str(), static_cast<unsigned long long>(r.frames), r.step, r.starts,
                r.store.c_str(), static_cast<unsigned long long>(run.frames()), player.step(), game.starts(),
                want.c_str());
            return 1;
        }
        std::printf("seed %u: its replay played the same game\n", seed);
    }
    if (ok) {
        std::printf("seed %u: %llu frames, %d steps, %d starts in %.1f s: every invariant held (%s)\n", seed,
                    static_cast<unsigned long long>(run.frames()), player.step(), game.starts(), seconds,
                    run.store().summary().c_str());
        std::printf("  frames per scene: %s\n  longest frame outside loads: %.1f ms\n", run.scenesPlayed().c_str(),
                    run.longestFrame());
        if (!run.waivedSeen().empty()) std::printf("  waived invariants that broke: %s\n", run.waivedSeen().c_str());
        return 0;
    }
    // A broken run saves its script whatever the options say. The game has not been stopped on
    // this path, so its scenes can still be dumped.
    std::ofstream(scriptPath, std::ios::binary) << player.text();
    // The screen as it was when the invariant broke, beside the script.
    fs::path dumpPath = scriptPath;
    dumpPath.replace_extension(".dump");
    std::ofstream(dumpPath, std::ios::binary) << engine::SceneDump::text();
    std::printf("seed %u broke at step %d (frame %llu): %s\n  script: %s\n  replay: gm-monkey --replay %s\n", seed,
                player.step(), static_cast<unsigned long long>(run.frames()), run.broken().c_str(), scriptPath.c_str(),
                scriptPath.c_str());
    // Short scripts are printed as well, so the log alone is enough to repeat the run; above 400
    // events only the file has them.
    if (player.script().events.size() <= 400) std::printf("%s", player.text().c_str());
    return 1;
}

} // namespace

// Reads the options, sets up the null back ends and crash handling, then runs one mode: shrinking
// goes before replaying, and replaying before playing seeds.
int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // a long run's lines show as they come
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. Ends the program with 2 if there is none.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n%s", a.c_str(), kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seeds" || a == "--seed") {
            // Drops the default seed 1, which would otherwise be played ahead of the list.
            o.seeds.clear();
            if (!parseSeeds(value(), o.seeds)) {
                std::fprintf(stderr, "bad seed list\n%s", kUsage);
                return 2;
            }
        } else if (a == "--frames") {
            o.frames = std::strtoull(value().c_str(), nullptr, 10);
        } else if (a == "--out") {
            o.out = value();
        } else if (a == "--data") {
            o.data = value();
        } else if (a == "--frame-limit-ms") {
            o.frameLimitMs = std::strtod(value().c_str(), nullptr);
        } else if (a == "--replay") {
            // Set even if no file follows, so that the program then plays nothing instead of
            // falling back to the seeds. File names are taken up to the next argument that starts
            // with '-'.
            o.replaying = true;
            while (i + 1 < argc && argv[i + 1][0] != '-') o.replays.emplace_back(argv[++i]);
        } else if (a == "--shrink") {
            while (i + 1 < argc && argv[i + 1][0] != '-') o.shrinks.emplace_back(argv[++i]);
        } else if (a == "--replay-dir") {
            o.replaying = true;
            fs::path dir = value();
            std::error_code ec;
            std::vector<fs::path> found;
            // On an error the iterator equals the end, so the loop does not run and ec is looked
            // at afterwards. Shrunk scripts match too, since the extension of x.small.monkey is
            // .monkey.
            for (const auto& entry : fs::directory_iterator(dir, ec))
                if (entry.path().extension() == ".monkey") found.push_back(entry.path());
            // Directory order is unspecified; sorting gives the same order of replays each time.
            std::sort(found.begin(), found.end());
            if (ec) {
                std::fprintf(stderr, "cannot read %s: %s\n", dir.c_str(), ec.message().c_str());
                return 2;
            }
            // An empty folder is not an error: with no other scripts the program ends with 0.
            if (found.empty()) std::printf("%s holds no scripts\n", dir.c_str());
            o.replays.insert(o.replays.end(), found.begin(), found.end());
        } else if (a == "--waive") {
            // The added comma closes the last name, so the loop needs no special case for it.
            std::string list = value() + ",";
            // Spaces on both sides make the search match whole names: "level" is not found inside
            // "store-level".
            const std::string known = std::string(" ") + monkey::MonkeyRun::kInvariants + " ";
            for (size_t at = 0, comma; (comma = list.find(',', at)) != std::string::npos; at = comma + 1) {
                std::string name = list.substr(at, comma - at);
                if (name.empty()) continue;
                if (known.find(" " + name + " ") == std::string::npos) {
                    std::fprintf(stderr, "unknown invariant %s; known: %s\n", name.c_str(),
                                 monkey::MonkeyRun::kInvariants);
                    return 2;
                }
                o.waived.insert(name);
            }
        } else if (a == "--verify-replay") {
            o.verifyReplay = true;
        } else if (a == "--keep-scripts") {
            o.keepScripts = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--help" || a == "-h") {
            std::printf("%s", kUsage);
            return 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    // No sound device and no window: the game's null back ends.
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Remembered now because o.data is filled in next; only a folder made up here is removed at
    // the end. The process id keeps programs running side by side apart.
    const bool ownData = o.data.empty();
    if (ownData) o.data = fs::temp_directory_path() / ("gm-monkey-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(o.out, ec);

    // Installed once for all modes; writeCrashReport() itself decides whether there is a script to
    // save.
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(sig, onFatalSignal);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer ends the process itself when it finds an error, and calls this just before, so
    // the script is saved then too.
    __sanitizer_set_death_callback(writeCrashReport);
#endif

    // Keeps the worst result, and a broken script or seed does not stop the ones after it.
    int rc = 0;
    if (!o.shrinks.empty()) {
        for (const fs::path& p : o.shrinks) rc = std::max(rc, shrink(p, o));
    } else if (o.replaying) {
        for (const fs::path& p : o.replays) rc = std::max(rc, replay(p, o));
    } else {
        for (uint32_t seed : o.seeds) rc = std::max(rc, play(seed, o));
    }
    if (ownData) fs::remove_all(o.data, ec);
    return rc;
}
