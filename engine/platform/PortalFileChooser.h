#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DBusConnection;
struct DBusMessage;

namespace engine {

/// The desktop portal's file dialog (xdg-desktop-portal's org.freedesktop.portal.FileChooser
/// over the session bus): OpenFile with the filters asked for, then the Response signal of
/// the request object it names. Everything is read without waiting, a little each frame
/// through poll(). When there is no session bus, no portal on it, an error, or no answer to
/// the call within the reply time, the state says Unavailable, so that the caller can offer
/// another dialog. Only the portal that answered the call is heard, and only a local file
/// counts as a choice.
class PortalFileChooser {
public:
    enum class State { Idle, Waiting, Chosen, Cancelled, Unavailable };
    /// The files listed: a caption and the endings ("png", "jpg"), in either case.
    struct Filter {
        std::string caption;
        std::vector<std::string> endings;
    };

    PortalFileChooser() = default;
    PortalFileChooser(const PortalFileChooser&) = delete;
    PortalFileChooser& operator=(const PortalFileChooser&) = delete;
    /// Closes a dialog still up and leaves the bus.
    ~PortalFileChooser();

    /// Asks the portal for the dialog, starting in `folder`; false (and Unavailable) when the
    /// session bus cannot be reached or the call cannot be sent.
    bool start(const std::string& title, const std::string& folder, const Filter& filter);
    /// Reads what has come in; never waits.
    State poll();
    State state() const { return state_; }
    /// The chosen file's path (after Chosen).
    const std::string& path() const { return path_; }
    /// Closes the portal's dialog if it is up (Cancelled).
    void cancel();
    /// Seconds the portal has to answer the call before it counts as absent (default 3).
    void setReplyTimeout(double seconds) { replyTimeout_ = seconds; }

    /// The local path a file URI names ("file:///home/me/My%20Photo.png"), or empty for any
    /// other address.
    static std::string pathOfUri(const std::string& uri);
    /// The request object's path the portal uses for this connection's unique name and token.
    static std::string requestPath(const std::string& uniqueName, const std::string& token);

private:
    void handle(DBusMessage* message);
    void answered(DBusMessage* response);
    void leave();

    State state_ = State::Idle;
    std::string path_;
    DBusConnection* bus_ = nullptr;
    std::uint32_t serial_ = 0;
    std::string request_; ///< the request object's path
    std::string portal_; ///< the unique name that answered the call
    bool replied_ = false;
    double startedAt_ = 0;
    double replyTimeout_ = 3.0;
};

} // namespace engine
