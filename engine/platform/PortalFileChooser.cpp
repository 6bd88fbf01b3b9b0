/*
 * Asks the desktop for one file over a private D-Bus connection and follows the exchange frame by
 * frame. start() connects, subscribes to the answer signal and sends the call; poll() moves bytes
 * and passes each message to handle(), which takes the call's reply first and then lets the
 * matching signal through to answered(). The connection lives only while a dialog is pending: each
 * way out of Waiting goes through leave(), while the state and the path stay readable afterwards.
 * In a browser build the same methods are stubs that report Unavailable.
 */
#include "engine/platform/PortalFileChooser.h"

#ifdef __EMSCRIPTEN__
// A browser has no desktop portal: the page's file input chooses (FileChooserWeb.cpp).
namespace engine {
PortalFileChooser::~PortalFileChooser() = default;
bool PortalFileChooser::start(const std::string&, const std::string&, const Filter&) {
    state_ = State::Unavailable;
    return false;
}
PortalFileChooser::State PortalFileChooser::poll() { return state_; }
void PortalFileChooser::cancel() { state_ = State::Idle; }
} // namespace engine
#else

#include <dbus/dbus.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kFileChooser = "org.freedesktop.portal.FileChooser";
// Used in both directions: its Response signal is listened for, and its Close method is called by
// cancel().
constexpr const char* kRequest = "org.freedesktop.portal.Request";

// A steady clock, so setting the system time can neither stretch nor cut the reply timeout. Only
// differences between two readings mean anything.
double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

/// The session bus's address as the environment gives it now: the one named, or the per-user
/// bus of the runtime folder when it exists; empty without either (libdbus would then start a
/// bus of its own, and it reads the environment only once a process).
std::string sessionBusAddress() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec)) {
        // D-Bus addresses reserve some characters, so the path is percent-escaped: a space becomes
        // %20. The escaped copy belongs to libdbus's allocator and has to go back through
        // dbus_free.
        char* escaped = dbus_address_escape_value((std::string(runtime) + "/bus").c_str());
        std::string out = std::string("unix:path=") + (escaped ? escaped : "");
        dbus_free(escaped);
        return out;
    }
    return {};
}

// libdbus takes the address of the char pointer, not the pointer itself, and copies the text into
// the message, so the string need only outlive this call.
void appendString(DBusMessageIter& into, const std::string& s) {
    const char* c = s.c_str();
    dbus_message_iter_append_basic(&into, DBUS_TYPE_STRING, &c);
}

/// One a{sv} entry: the key and a variant holding `signature`, filled by `fill`.
template <class Fill>
void appendEntry(DBusMessageIter& dict, const char* key, const char* signature, Fill fill) {
    // Containers nest and close from the inside out; the parent iterator must not be appended to
    // while its child is open.
    DBusMessageIter entry, variant;
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    fill(variant);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
}

/// The filter as the portal takes it, (sa(us)): a caption and glob patterns (kind 0), each
/// ending in lower and upper case.
void appendFilter(DBusMessageIter& into, const PortalFileChooser::Filter& filter) {
    DBusMessageIter item, patterns;
    dbus_message_iter_open_container(&into, DBUS_TYPE_STRUCT, nullptr, &item);
    appendString(item, filter.caption);
    dbus_message_iter_open_container(&item, DBUS_TYPE_ARRAY, "(us)", &patterns);
    for (const std::string& e : filter.endings) {
        std::string upper = e;
        // The cast to unsigned char matters: toupper on a negative char is undefined. "png" ends
        // up as the two patterns "*.png" and "*.PNG".
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& v : {e, upper}) {
            DBusMessageIter pattern;
            dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &pattern);
            const dbus_uint32_t glob = 0;
            dbus_message_iter_append_basic(&pattern, DBUS_TYPE_UINT32, &glob);
            appendString(pattern, "*." + v);
            dbus_message_iter_close_container(&patterns, &pattern);
        }
    }
    dbus_message_iter_close_container(&item, &patterns);
    dbus_message_iter_close_container(&into, &item);
}

// Unique within the session: the process id separates running copies, the counter separates
// dialogs of one copy. In process 4211 the first two end in 4211_1 and 4211_2. Letters, digits and
// underscores only, because the token becomes an element of a D-Bus object path.
std::string token() {
    static std::atomic<unsigned> count{0};
    return "gemmosaic" + std::to_string(::getpid()) + "_" + std::to_string(++count);
}

} // namespace

PortalFileChooser::~PortalFileChooser() { cancel(); }

// Works the path out in advance so that start() can subscribe before it sends the call. ":1.42"
// with token "t1" gives /org/freedesktop/portal/desktop/request/1_42/t1.
std::string PortalFileChooser::requestPath(const std::string& uniqueName, const std::string& token) {
    // ":1.42" becomes "1_42".
    std::string sender = uniqueName.empty() || uniqueName[0] != ':' ? uniqueName : uniqueName.substr(1);
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

std::string PortalFileChooser::pathOfUri(const std::string& uri) {
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return {};
    std::string rest = uri.substr(scheme.size());
    // An empty host or "localhost" is this machine; any other host is not a local file.
    if (rest.compare(0, 9, "localhost") == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return {};
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        // Unescaped, these begin a query or a fragment. In a file name they arrive as %3F and %23
        // and are decoded below.
        if (c == '?' || c == '#') return {};
        if (c != '%') {
            out += c;
            continue;
        }
        // Both digits are checked first, so stoi cannot throw; a cut-off "%4" at the end refuses
        // the whole URI.
        if (i + 2 >= rest.size() || !std::isxdigit(static_cast<unsigned char>(rest[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(rest[i + 2])))
            return {};
        const char decoded = static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
        // A zero byte would end the path early in any call that takes a C string.
        if (decoded == '\0') return {};
        out += decoded;
        i += 2;
    }
    return out;
}

bool PortalFileChooser::start(const std::string& title, const std::string& folder, const Filter& filter) {
    // Comes before the fields are reset, because closing an earlier dialog still needs its portal_
    // and request_.
    cancel();
    path_.clear();
    portal_.clear();
    replied_ = false;
    // Set before the first step that can fail, so each early return below already reports the
    // right state.
    state_ = State::Unavailable;
    const std::string address = sessionBusAddress();
    if (address.empty()) return false;
    DBusError error;
    dbus_error_init(&error);
    // Private, not shared: libdbus forbids closing a shared connection, which leave() does, and
    // poll() may take every message off this queue without robbing other code.
    bus_ = dbus_connection_open_private(address.c_str(), &error);
    // Registering gives the connection the unique name that requestPath() needs. On failure
    // leave() clears bus_, so the next test handles both kinds of failure.
    if (bus_ && !dbus_bus_register(bus_, &error)) leave();
    if (!bus_) {
        Log::info(std::string("file chooser: no session bus (") + (error.message ? error.message : "?") + ")");
        dbus_error_free(&error);
        return false;
    }
    // A bus that goes away ends the dialog, not the game.
    dbus_connection_set_exit_on_disconnect(bus_, FALSE);
    const std::string handleToken = token();
    request_ = requestPath(dbus_bus_get_unique_name(bus_), handleToken);
    // Listening before asking: a quick portal may answer before the call's reply is read.
    const std::string rule = "type='signal',sender='" + std::string(kPortal) + "',interface='" + kRequest +
                             "',member='Response',path='" + request_ + "'";
    // With no error argument libdbus queues the request instead of blocking for the bus's reply.
    // It still takes effect before the call, since both travel in order on one connection.
    dbus_bus_add_match(bus_, rule.c_str(), nullptr);

    DBusMessage* call = dbus_message_new_method_call(kPortal, kPortalPath, kFileChooser, "OpenFile");
    DBusMessageIter args, options;
    dbus_message_iter_init_append(call, &args);
    appendString(args, ""); // no parent window
    appendString(args, title);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
    // The portal builds the request's path from this token, which is what makes the path predicted
    // above come true.
    appendEntry(options, "handle_token", "s", [&](DBusMessageIter& v) { appendString(v, handleToken); });
    const dbus_bool_t yes = TRUE, no = FALSE;
    appendEntry(options, "modal", "b",
                [&](DBusMessageIter& v) { dbus_message_iter_append_basic(&v, DBUS_TYPE_BOOLEAN, &yes); });
    appendEntry(options, "multiple", "b",
                [&](DBusMessageIter& v) { dbus_message_iter_append_basic(&v, DBUS_TYPE_BOOLEAN, &no); });
    appendEntry(options, "filters", "a(sa(us))", [&](DBusMessageIter& v) {
        DBusMessageIter list;
        dbus_message_iter_open_container(&v, DBUS_TYPE_ARRAY, "(sa(us))", &list);
        appendFilter(list, filter);
        dbus_message_iter_close_container(&v, &list);
    });
    // The portal expects the current filter to equal one in the list; building both with
    // appendFilter keeps them the same.
    appendEntry(options, "current_filter", "(sa(us))", [&](DBusMessageIter& v) { appendFilter(v, filter); });
    // Without a folder the option is left out and the portal decides where to open.
    if (!folder.empty())
        appendEntry(options, "current_folder", "ay", [&](DBusMessageIter& v) {
            // A byte string that ends in a zero, as the portal wants it.
            DBusMessageIter bytes;
            dbus_message_iter_open_container(&v, DBUS_TYPE_ARRAY, "y", &bytes);
            const char* data = folder.c_str();
            // The length counts the terminating zero: "/home/me" has 8 characters and goes out as
            // 9 bytes.
            dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data, static_cast<int>(folder.size() + 1));
            dbus_message_iter_close_container(&v, &bytes);
        });
    dbus_message_iter_close_container(&args, &options);
    dbus_uint32_t serial = 0;
    const bool sent = dbus_connection_send(bus_, call, &serial);
    dbus_message_unref(call);
    if (!sent) {
        leave();
        return false;
    }
    dbus_connection_flush(bus_);
    // Kept to recognise the reply: handle() compares each reply's serial with this one.
    serial_ = serial;
    startedAt_ = seconds();
    state_ = State::Waiting;
    return true;
}

PortalFileChooser::State PortalFileChooser::poll() {
    // Once the dialog has ended the outcome stays put, so polling on each frame after that is
    // harmless.
    if (state_ != State::Waiting || !bus_) return state_;
    // A timeout of 0 moves whatever bytes are ready and returns at once.
    if (!dbus_connection_read_write(bus_, 0) || !dbus_connection_get_is_connected(bus_)) {
        Log::warning("file chooser: the session bus went away");
        leave();
        state_ = State::Unavailable;
        return state_;
    }
    // The state is tested before each pop because handle() may end the dialog, and leave() then
    // sets bus_ to null.
    while (state_ == State::Waiting) {
        DBusMessage* message = dbus_connection_pop_message(bus_);
        if (!message) break;
        handle(message);
        dbus_message_unref(message);
    }
    // Limits only the wait for the call's reply. Once replied_ is set the dialog may stay open as
    // long as the player likes. Testing after the queue is drained lets a reply that has just come
    // in count.
    if (state_ == State::Waiting && !replied_ && seconds() - startedAt_ > replyTimeout_) {
        Log::info("file chooser: no portal answered");
        leave();
        state_ = State::Unavailable;
    }
    return state_;
}

// Handles the reply to the call first, then the signal that carries the result; anything else on
// the connection is dropped. The message stays owned by poll(), which releases it afterwards.
void PortalFileChooser::handle(DBusMessage* message) {
    const int type = dbus_message_get_type(message);
    if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) &&
        dbus_message_get_reply_serial(message) == serial_) {
        if (type == DBUS_MESSAGE_TYPE_ERROR) {
            // No portal on the bus, or one without a file chooser.
            const char* name = dbus_message_get_error_name(message);
            Log::info(std::string("file chooser: the portal said ") + (name ? name : "no"));
            leave();
            state_ = State::Unavailable;
            return;
        }
        const char* handlePath = nullptr;
        DBusError error;
        dbus_error_init(&error);
        // handlePath points into the message and is not freed here; request_ takes a copy when the
        // path differs from the predicted one.
        if (!dbus_message_get_args(message, &error, DBUS_TYPE_OBJECT_PATH, &handlePath, DBUS_TYPE_INVALID)) {
            dbus_error_free(&error);
            Log::warning("file chooser: the portal's answer holds no request");
            leave();
            state_ = State::Unavailable;
            return;
        }
        replied_ = true;
        // The bus stamps messages with the sender's unique name, such as ":1.7", although the call
        // was addressed to the well-known one. Signals are compared with it, and Close is sent to
        // it.
        portal_ = dbus_message_get_sender(message) ? dbus_message_get_sender(message) : "";
        if (request_ != handlePath) {
            // An older portal picks its own path: listen there instead.
            request_ = handlePath;
            const std::string rule = "type='signal',sender='" + portal_ + "',interface='" + kRequest +
                                     "',member='Response',path='" + request_ + "'";
            dbus_bus_add_match(bus_, rule.c_str(), nullptr);
            dbus_connection_flush(bus_);
        }
        Log::info("file chooser: the desktop portal");
        return;
    }
    // The answer counts only from the portal that took the call, for the request it named.
    if (replied_ && dbus_message_is_signal(message, kRequest, "Response") && dbus_message_get_path(message) &&
        request_ == dbus_message_get_path(message) && dbus_message_get_sender(message) &&
        portal_ == dbus_message_get_sender(message))
        answered(message);
}

void PortalFileChooser::answered(DBusMessage* response) {
    DBusMessageIter args;
    // Starts as "ended some other way", so a response without a readable code ends as Unavailable
    // and not as a choice.
    dbus_uint32_t code = 2;
    std::string uri;
    if (dbus_message_iter_init(response, &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_UINT32) {
        dbus_message_iter_get_basic(&args, &code);
        DBusMessageIter results;
        if (dbus_message_iter_next(&args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY) {
            dbus_message_iter_recurse(&args, &results);
            // Past the last entry the iterator reports an invalid type, which ends the loop.
            for (; dbus_message_iter_get_arg_type(&results) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&results)) {
                DBusMessageIter entry, value, uris;
                dbus_message_iter_recurse(&results, &entry);
                if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
                const char* key = nullptr;
                dbus_message_iter_get_basic(&entry, &key);
                // The key has to be read before this steps the iterator on to the variant.
                if (std::string(key) != "uris" || !dbus_message_iter_next(&entry) ||
                    dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
                    continue;
                dbus_message_iter_recurse(&entry, &value);
                if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_ARRAY ||
                    dbus_message_iter_get_element_type(&value) != DBUS_TYPE_STRING)
                    continue;
                dbus_message_iter_recurse(&value, &uris);
                // Only the first address is taken, as the call asked for a single file. An empty
                // array fails this test and leaves uri empty.
                if (dbus_message_iter_get_arg_type(&uris) == DBUS_TYPE_STRING) {
                    const char* first = nullptr;
                    dbus_message_iter_get_basic(&uris, &first);
                    // Copied, because the text belongs to the message.
                    uri = first;
                }
            }
        }
    }
    request_.clear(); // the request is over: nothing to close
    leave();
    if (code == 0) {
        path_ = pathOfUri(uri);
        if (!path_.empty()) {
            state_ = State::Chosen;
            return;
        }
        // Counts as cancelled, not unavailable: the dialog itself worked, so there is no cause to
        // offer another. The logged address is cut to 200 bytes.
        Log::warning("file chooser: the portal chose no local file (" + uri.substr(0, 200) + ")");
        state_ = State::Cancelled;
    } else if (code == 1) {
        // In the portal's protocol, 1 means that the user dismissed the dialog.
        state_ = State::Cancelled;
    } else {
        // Ended some other way: the portal could not show its dialog.
        Log::info("file chooser: the portal's dialog ended without an answer");
        state_ = State::Unavailable;
    }
}

void PortalFileChooser::cancel() {
    // Close can be sent only after the call was answered, since portal_ is unknown until then.
    // Before that, dropping the connection is all that happens.
    if (bus_ && state_ == State::Waiting && replied_ && !request_.empty()) {
        DBusMessage* close = dbus_message_new_method_call(portal_.c_str(), request_.c_str(), kRequest, "Close");
        dbus_message_set_no_reply(close, TRUE);
        dbus_connection_send(bus_, close, nullptr);
        dbus_message_unref(close);
        // leave() closes the connection next, and a message still queued would be lost with it.
        dbus_connection_flush(bus_);
    }
    // A finished dialog keeps its outcome: after Chosen, the state and the path survive a
    // cancel().
    if (state_ == State::Waiting) state_ = State::Cancelled;
    leave();
}

// A private connection must be closed before its last reference is released. Clearing bus_ makes a
// second call do nothing. The state is left alone, so callers set it themselves.
void PortalFileChooser::leave() {
    if (!bus_) return;
    dbus_connection_close(bus_);
    dbus_connection_unref(bus_);
    bus_ = nullptr;
}

} // namespace engine
#endif
