#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// What the game is called and how it leaves, handed in by the game at start-up (the engine
/// itself names nothing), and the system browser.
class AppFacilities {
public:
    struct Identity {
        std::string productName;
        /// The package identifier ("org.example.game").
        std::string identifier;
        std::string version;
    };
    /// Starts the system browser on an address already checked; false when it cannot start.
    using Launcher = std::function<bool(const std::string& url)>;
    /// What became of an address handed to openUrl.
    enum class OpenResult {
        Opened,
        Refused, ///< not a valid http or https address (logged with the reason)
        NotStarted, ///< a valid address, but no browser could be started
    };

    /// Sets the names above (the app, before its first scene).
    static void setIdentity(Identity identity);
    static const std::string& productName();
    static const std::string& identifier();
    static const std::string& versionText();

    /// Ends the game the normal way: saves the preference store, and the loop of the current
    /// engine stops after this frame (the window closes, exit code 0). Safe with no engine.
    static void quit();

    /// Opens the address in the system browser, without a shell. Only valid http and https
    /// addresses pass, in their ASCII form (WebAddress: international host names encoded,
    /// other non-ASCII characters percent-encoded); anything else is logged and refused.
    static OpenResult openUrl(std::string_view url);
    /// The mail client's address for a message to `to` (a plain "name@host" address) with the
    /// subject and body percent-encoded (line breaks as CR LF), or empty when `to` is no plain
    /// address. Built here from its parts: nothing the player writes can change where it goes.
    static std::string mailtoAddress(std::string_view to, std::string_view subject, std::string_view body);
    /// Opens a new message in the system's mail client through the same launcher as openUrl,
    /// without a shell; the only address other than http and https the game opens.
    static OpenResult openMail(std::string_view to, std::string_view subject, std::string_view body);
    /// Hands a file the game has just written (a saved picture) to the player where the
    /// platform keeps such files apart: a page's browser downloads it (true when it took it);
    /// on the desktop the file already is in the player's folder, and nothing happens (false).
    static bool offerDownload(const std::filesystem::path& file);
    /// Replaces the browser launcher (tests); null restores the system's (xdg-open).
    static void setLauncher(Launcher launcher);
};

} // namespace engine
