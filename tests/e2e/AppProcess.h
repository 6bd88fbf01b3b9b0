#pragma once
// Runs the real game program for end-to-end tests and reads the pictures it writes.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stb_image.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace e2e {

/// What a run of the game program left behind.
struct AppRun {
    int exitCode = -1; ///< -1 when it crashed or timed out
    std::string output; ///< stdout and stderr together
};

/// An RGBA picture read from a PNG, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

/// A fresh directory for one test's files.
inline std::string scratchDir(const std::string& name);


/// The game program (GM_APP_PATH) under a name of its own, a link in the scratch folder: a
/// game ended by its name (pkill or killall gem-mosaic, when a player closes theirs) leaves
/// the test runs alone. GM_APP_PATH itself when the link cannot be made.
inline std::string programUnderTest() {
    static const std::string path = [] {
        namespace fs = std::filesystem;
        const fs::path link = fs::path(scratchDir("bin")) / "gm-under-test";
        std::error_code ec;
        if (fs::read_symlink(link, ec) == fs::path(GM_APP_PATH)) return link.string();
        // Made beside it and renamed over it: tests running at once all see a whole link.
        fs::path made = link;
        made += "." + std::to_string(::getpid());
        fs::remove(made, ec);
        fs::create_symlink(GM_APP_PATH, made, ec);
        if (!ec) fs::rename(made, link, ec);
        return ec ? std::string(GM_APP_PATH) : link.string();
    }();
    return path;
}

/// A game program started by startApp and not yet waited for.
struct AppChild {
    pid_t pid = -1;
    std::string logPath; ///< where its stdout and stderr go
};

/// Starts the game program (programUnderTest()) with arguments. `env` changes the inherited
/// environment: a value sets the variable, nullopt removes it. A run whose `env` names neither
/// GEM_MOSAIC_DATA_DIR nor XDG_DATA_HOME saves into an empty scratch folder of its own, never
/// into the player's real save.
inline AppChild startApp(const std::vector<std::string>& args,
                         const std::map<std::string, std::optional<std::string>>& env = {}) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        auto eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    if (!env.count("GEM_MOSAIC_DATA_DIR") && !env.count("XDG_DATA_HOME")) {
        static int runs = 0;
        const std::filesystem::path data = std::filesystem::path(scratchDir("data")) /
                                           ("run-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        vars["GEM_MOSAIC_DATA_DIR"] = data.string();
    }
    for (const auto& [k, v] : env) {
        if (v) vars[k] = *v;
        else vars.erase(k);
    }
    std::vector<std::string> envText;
    for (const auto& [k, v] : vars) envText.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : envText) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText{programUnderTest()};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argText) argv.push_back(s.data());
    argv.push_back(nullptr);

    AppChild child;
    child.logPath = scratchDir("runs") + "/run-" + std::to_string(::getpid()) + "-" +
                    std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".log";
    child.pid = ::fork();
    if (child.pid == 0) {
        int log = ::open(child.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        ::execve(argv[0], argv.data(), envp.data());
        std::_Exit(127);
    }
    return child;
}

/// CPU seconds a running process has used, all its threads together (from /proc), or -1.
inline double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold spaces.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

/// How long waitApp lets a program run. A fixed time suits short runs; a long run is better
/// stopped only when it hangs: when it has used no CPU time for `stallSeconds` (a loaded
/// machine makes a run slower, never idle), or after `capSeconds` in any case.
struct WaitLimit {
    int capSeconds = 120;
    int stallSeconds = 0; ///< 0: no stall check
};

/// Waits for a started program to end (killing it past its limit) and reads its output.
inline AppRun waitApp(const AppChild& child, WaitLimit limit) {
    AppRun run;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(limit.capSeconds);
    auto lastBusy = Clock::now();
    double lastCpu = -1;
    int status = 0;
    bool finished = child.pid > 0;
    while (finished) {
        pid_t done = ::waitpid(child.pid, &status, WNOHANG);
        if (done == child.pid) break;
        const auto now = Clock::now();
        if (limit.stallSeconds > 0) {
            const double cpu = cpuSeconds(child.pid);
            if (cpu != lastCpu) {
                lastCpu = cpu;
                lastBusy = now;
            }
        }
        if (now > deadline || (limit.stallSeconds > 0 && now - lastBusy > std::chrono::seconds(limit.stallSeconds))) {
            ::kill(child.pid, SIGKILL);
            ::waitpid(child.pid, &status, 0);
            finished = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (finished && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::ifstream in(child.logPath);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    if (!finished)
        run.output += "\n[test] the program was stopped: " +
                      std::string(Clock::now() > deadline ? "it ran past its limit" : "it had hung (no CPU time used)");
    return run;
}

inline AppRun waitApp(const AppChild& child, int timeoutSeconds = 120) {
    return waitApp(child, WaitLimit{timeoutSeconds, 0});
}

/// Runs the game program to its end (see startApp and waitApp).
inline AppRun runApp(const std::vector<std::string>& args,
                     const std::map<std::string, std::optional<std::string>>& env = {}, int timeoutSeconds = 120) {
    return waitApp(startApp(args, env), timeoutSeconds);
}
inline AppRun runApp(const std::vector<std::string>& args, const std::map<std::string, std::optional<std::string>>& env,
                     WaitLimit limit) {
    return waitApp(startApp(args, env), limit);
}

inline std::string scratchDir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(GM_TEST_BINARY_DIR) / "e2e-scratch" / name;
    std::filesystem::create_directories(dir);
    return dir.string();
}

/// scratchDir(name) emptied first: for runs that must not find an earlier run's saves (a
/// board opens as it was left).
inline std::string freshScratchDir(const std::string& name) {
    std::filesystem::remove_all(std::filesystem::path(GM_TEST_BINARY_DIR) / "e2e-scratch" / name);
    return scratchDir(name);
}

/// The picture in a PNG file, or nothing when it cannot be read.
inline std::optional<Picture> loadPng(const std::string& path) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return std::nullopt;
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return p;
}

/// The whole content of a file (empty when it cannot be read).
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The scene-dump line of the object at `path` (scene-qualified, "level1:Canvas/..."), or empty.
inline std::string lineOf(const std::string& dump, const std::string& path) {
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(path + "\t", 0) == 0) return line;
    return {};
}

} // namespace e2e
