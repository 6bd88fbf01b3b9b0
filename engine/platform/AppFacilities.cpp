#include "engine/platform/AppFacilities.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ProgramPath.h"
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

#ifdef __EMSCRIPTEN__
// A page opens the address in a new tab of its browser (without a way back to this page).
// clang-format off
EM_JS(int, pageOpenAddress, (const char* url), {
    try {
        window.open(UTF8ToString(url), "_blank", "noopener");
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// Hands the file's bytes to the browser as a download named `name`.
// clang-format off
EM_JS(int, pageDownload, (const char* path, const char* name), {
    try {
        const bytes = FS.readFile(UTF8ToString(path));
        const url = URL.createObjectURL(new Blob([bytes], {type: "image/png"}));
        const link = document.createElement("a");
        link.href = url;
        link.download = UTF8ToString(name);
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 60000);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

bool launchSystemBrowser(const std::string& url) { return pageOpenAddress(url.c_str()) != 0; }
#else
/// Runs xdg-open with the address as its one argument, detached (a double fork, so no child
/// is left to reap), without a shell.
bool launchSystemBrowser(const std::string& url) {
    std::string program = ProgramPath::find("xdg-open");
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

#endif

/// Whether `to` is a plain mail address: one '@', a local part and a dotted host name of
/// letters, digits and the few marks such addresses use.
bool plainMailAddress(std::string_view to) {
    const size_t at = to.find('@');
    if (at == 0 || at == std::string_view::npos || to.find('@', at + 1) != std::string_view::npos || to.size() > 254)
        return false;
    const std::string_view local = to.substr(0, at), host = to.substr(at + 1);
    auto allOf = [](std::string_view s, std::string_view marks) {
        for (char c : s)
            if (!std::isalnum(static_cast<unsigned char>(c)) && marks.find(c) == std::string_view::npos) return false;
        return !s.empty();
    };
    return allOf(local, ".-_+") && allOf(host, ".-") && host.find('.') != std::string_view::npos &&
           host.front() != '.' && host.back() != '.' && host.find("..") == std::string_view::npos;
}

/// Every byte but the unreserved ones as %XX; a lone LF becomes CR LF, as mail wants.
std::string percentEncoded(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' && (i == 0 || text[i - 1] != '\r')) out += "%0D";
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

void AppFacilities::setIdentity(Identity id) { identity() = std::move(id); }
const std::string& AppFacilities::productName() { return identity().productName; }
const std::string& AppFacilities::identifier() { return identity().identifier; }
const std::string& AppFacilities::versionText() { return identity().version; }

void AppFacilities::quit() {
    Log::info("quitting");
    // Saved before the engine is looked up, so preferences are written even when none is running.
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

std::string AppFacilities::mailtoAddress(std::string_view to, std::string_view subject, std::string_view body) {
    if (!plainMailAddress(to)) return {};
    return "mailto:" + std::string(to) + "?subject=" + percentEncoded(subject) + "&body=" + percentEncoded(body);
}

AppFacilities::OpenResult AppFacilities::openMail(std::string_view to, std::string_view subject,
                                                  std::string_view body) {
    const std::string address = mailtoAddress(to, subject, body);
    if (address.empty()) {
        Log::warning("open mail refused: not a plain mail address");
        return OpenResult::Refused;
    }
    // The message itself stays out of the log.
    Log::info("open mail to " + std::string(to));
    const Launcher& custom = launcherOverride();
    return (custom ? custom(address) : launchSystemBrowser(address)) ? OpenResult::Opened : OpenResult::NotStarted;
}

void AppFacilities::setLauncher(Launcher launcher) { launcherOverride() = std::move(launcher); }

bool AppFacilities::offerDownload(const std::filesystem::path& file) {
#ifdef __EMSCRIPTEN__
    const bool offered = pageDownload(file.c_str(), file.filename().c_str()) != 0;
    if (!offered) Log::warning("the browser took no download of " + file.filename().string());
    return offered;
#else
    (void)file;
    return false;
#endif
}

} // namespace engine
