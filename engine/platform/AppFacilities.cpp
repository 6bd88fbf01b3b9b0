#include "engine/platform/AppFacilities.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/WebAddress.h"

extern char** environ;

namespace engine {

namespace {

AppFacilities::Identity& identity() {
    static AppFacilities::Identity id;
    return id;
}

AppFacilities::Launcher& launcherOverride() {
    static AppFacilities::Launcher launcher;
    return launcher;
}

/// The first executable xdg-open on PATH, or empty.
std::string findXdgOpen() {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/xdg-open";
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

/// Runs xdg-open with the address as its one argument, detached (a double fork, so no child
/// is left to reap), without a shell.
bool launchSystemBrowser(const std::string& url) {
    std::string program = findXdgOpen();
    if (program.empty()) {
        Log::warning("open URL: xdg-open was not found on PATH");
        return false;
    }
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = ::fork();
    if (child < 0) {
        Log::warning("open URL: fork failed");
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execve(argv[0], argv.data(), environ);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void AppFacilities::setIdentity(Identity id) { identity() = std::move(id); }
const std::string& AppFacilities::productName() { return identity().productName; }
const std::string& AppFacilities::identifier() { return identity().identifier; }
const std::string& AppFacilities::versionText() { return identity().version; }

void AppFacilities::quit() {
    Log::info("quitting");
    Prefs::save();
    if (Engine* e = Engine::tryCurrent()) e->requestQuit();
}

AppFacilities::OpenResult AppFacilities::openUrl(std::string_view url) {
    std::string address, why;
    // Logged without the address itself when it is refused: it may carry anything.
    if (!WebAddress::toBrowserForm(url, address, why)) {
        Log::warning("open URL refused: " + why);
        return OpenResult::Refused;
    }
    Log::info("open URL " + address);
    const Launcher& custom = launcherOverride();
    return (custom ? custom(address) : launchSystemBrowser(address)) ? OpenResult::Opened : OpenResult::NotStarted;
}

void AppFacilities::setLauncher(Launcher launcher) { launcherOverride() = std::move(launcher); }

} // namespace engine
