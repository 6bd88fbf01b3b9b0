// The desktop portal's file dialog, asked over a private session bus of the test's own where a
// fake portal answers as told: the call the game makes, a choice, a cancel, a portal that
// cannot show its dialog, none on the bus, one that never answers, an answer from a peer that
// is not the portal, and the dialog closed by the game; zenity (a fake on PATH) takes over
// whenever the portal cannot.
#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/FileChooser.h"
#include "engine/platform/PortalFileChooser.h"

// Drives the file chooser against a real dbus-daemon started for each fixture test, with the
// environment pointed at a temporary folder. The fixture must have the bus address before a fake
// portal connects, and the portal must own its name before the chooser starts. The test thread
// then polls the chooser while the portal's thread records the request and answers it; the two
// meet only through the bus and a locked record of what was heard. The plain tests at the end need
// no bus: they check address parsing, and the immediate failure when no bus can be found.
extern char** environ;

using engine::FileChooser;
using engine::PortalFileChooser;

namespace {

namespace fs = std::filesystem;

/// What the fake portal does with an OpenFile call.
struct Answer {
    // Respond returns the request path and then signals the result. Silent never replies to the
    // call, Refuse replies with a D-Bus error, RogueFirst lets a second connection signal before
    // the portal does, and Hold returns the path but no result, which leaves the dialog open.
    enum Kind { Respond, Silent, Refuse, RogueFirst, Hold } kind = Respond;
    // In the portal protocol 0 means success, 1 cancelled by the user and 2 ended some other way;
    // the tests expect only 2 to bring in zenity.
    dbus_uint32_t code = 0;
    std::string uri;
};

/// What the fake heard.
struct Heard {
    std::string title, token, caption, patterns, folder;
    bool modal = false;
    std::string request; ///< the request path it answered with
    std::string closed; ///< the request path a Close came for
};

// Walks an a{sv} dictionary, where each entry is a key followed by a variant that must be entered
// before its value can be read. Unknown keys are passed over. The caller's iterator is advanced to
// the end.
void readOptions(DBusMessageIter& dict, Heard& h) {
    for (; dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&dict)) {
        DBusMessageIter entry, v;
        dbus_message_iter_recurse(&dict, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        dbus_message_iter_next(&entry);
        dbus_message_iter_recurse(&entry, &v);
        const std::string k = key;
        if (k == "handle_token") {
            const char* s = nullptr;
            dbus_message_iter_get_basic(&v, &s);
            h.token = s;
        } else if (k == "modal") {
            // D-Bus booleans are four bytes wide, so reading straight into a C++ bool would write
            // past it.
            dbus_bool_t b = FALSE;
            dbus_message_iter_get_basic(&v, &b);
            h.modal = b;
        } else if (k == "current_folder") {
            // The folder travels as a byte array, not a string. Assigning by length keeps a
            // terminating zero byte, which the test checks for.
            DBusMessageIter bytes;
            dbus_message_iter_recurse(&v, &bytes);
            const char* data = nullptr;
            int n = 0;
            dbus_message_iter_get_fixed_array(&bytes, &data, &n);
            h.folder.assign(data, static_cast<size_t>(n));
        } else if (k == "filters") {
            // Filters have the type a(sa(us)): a caption with a list of kind and pattern pairs.
            // Only the first filter is entered, so the iterator must hold at least one.
            DBusMessageIter list, filter, patterns;
            dbus_message_iter_recurse(&v, &list);
            dbus_message_iter_recurse(&list, &filter);
            const char* caption = nullptr;
            dbus_message_iter_get_basic(&filter, &caption);
            h.caption = caption;
            dbus_message_iter_next(&filter);
            dbus_message_iter_recurse(&filter, &patterns);
            for (; dbus_message_iter_get_arg_type(&patterns) == DBUS_TYPE_STRUCT; dbus_message_iter_next(&patterns)) {
                DBusMessageIter p;
                dbus_message_iter_recurse(&patterns, &p);
                dbus_uint32_t kind = 9;
                dbus_message_iter_get_basic(&p, &kind);
                dbus_message_iter_next(&p);
                const char* glob = nullptr;
                dbus_message_iter_get_basic(&p, &glob);
                // Flattened to text such as "0:*.png " so that a single string comparison covers
                // kinds, patterns and their order.
                h.patterns += std::to_string(kind) + ":" + glob + " ";
            }
        }
    }
}

// Builds the signal's two arguments, the code and an a{sv} of results. An empty address leaves the
// results empty but still present, as the signature requires.
void sendResponse(DBusConnection* c, const std::string& path, dbus_uint32_t code, const std::string& uri) {
    DBusMessage* s = dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
    DBusMessageIter args, results, entry, variant, uris;
    dbus_message_iter_init_append(s, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &code);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &results);
    if (!uri.empty()) {
        // Containers nest as entry, variant, array, and each must be closed before its parent;
        // libdbus does not allow appending to a parent while a child is open.
        dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        const char* key = "uris";
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
        dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
        const char* u = uri.c_str();
        dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &u);
        dbus_message_iter_close_container(&variant, &uris);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&results, &entry);
    }
    dbus_message_iter_close_container(&args, &results);
    // Sending only queues the message and takes a reference of its own, so ours can be dropped at
    // once. The flush below writes it out, which puts the rogue's signal on its way before the
    // portal's is built.
    dbus_connection_send(c, s, nullptr);
    dbus_message_unref(s);
    dbus_connection_flush(c);
}

// A private connection gives every caller its own unique bus name, which the rogue needs to count
// as a different peer. Registering is required before other traffic. The owner must close a
// private connection before dropping the last reference. Returns null on failure.
DBusConnection* connect(const std::string& address) {
    DBusConnection* c = dbus_connection_open_private(address.c_str(), nullptr);
    if (c && !dbus_bus_register(c, nullptr)) {
        dbus_connection_close(c);
        dbus_connection_unref(c);
        return nullptr;
    }
    return c;
}

/// A portal on the bus, in a thread of its own, that answers OpenFile as told.
class FakePortal {
public:
    // Takes the portal's name before the thread starts, so a chooser started after construction
    // finds it on the bus. If either connection fails no thread is started and ok() tells the
    // test.
    FakePortal(const std::string& address, Answer answer) : answer_(std::move(answer)) {
        bus_ = connect(address);
        rogue_ = connect(address);
        if (!bus_ || !rogue_) return;
        dbus_bus_request_name(bus_, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, nullptr);
        thread_ = std::thread([this] { run(); });
    }
    // The thread uses both connections, so it is stopped and joined before they are closed. This
    // also works after a failed construction, with no thread and perhaps a null connection.
    ~FakePortal() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (DBusConnection* c : {bus_, rogue_})
            if (c) {
                dbus_connection_close(c);
                dbus_connection_unref(c);
            }
    }
    Heard heard() {
        std::lock_guard<std::mutex> lock(mutex_);
        return heard_;
    }
    bool ok() const { return bus_ && rogue_; }

private:
    void run() {
        while (!stop_) {
            // Waits at most 10 ms for traffic, which bounds how long the destructor waits for an
            // idle thread to notice stop_.
            dbus_connection_read_write(bus_, 10);
            // One read can bring in several messages, so the queue is drained before waiting
            // again. Each popped message belongs to this loop and is released below.
            while (DBusMessage* m = dbus_connection_pop_message(bus_)) {
                if (dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "OpenFile")) openFile(m);
                else if (dbus_message_is_method_call(m, "org.freedesktop.portal.Request", "Close")) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    heard_.closed = dbus_message_get_path(m);
                }
                dbus_message_unref(m);
            }
        }
    }
    void openFile(DBusMessage* m) {
        Heard h;
        DBusMessageIter args, dict;
        dbus_message_iter_init(m, &args);
        dbus_message_iter_next(&args); // the parent window
        const char* title = nullptr;
        dbus_message_iter_get_basic(&args, &title);
        h.title = title;
        dbus_message_iter_next(&args);
        dbus_message_iter_recurse(&args, &dict);
        readOptions(dict, h);
        // Derived from the caller's unique name and its token, so both sides can work out the same
        // path without waiting for the reply.
        const std::string path = PortalFileChooser::requestPath(dbus_message_get_sender(m), h.token);
        h.request = path;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Stored before any answer goes out, so a test that has seen the result can already
            // read the request. It is stored for a silent portal too.
            heard_ = h;
        }
        if (answer_.kind == Answer::Silent) return;
        DBusMessage* reply =
            answer_.kind == Answer::Refuse
                ? dbus_message_new_error(m, "org.freedesktop.DBus.Error.UnknownMethod", "no file chooser")
                : dbus_message_new_method_return(m);
        if (answer_.kind != Answer::Refuse) {
            const char* p = path.c_str();
            dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &p, DBUS_TYPE_INVALID);
        }
        dbus_connection_send(bus_, reply, nullptr);
        dbus_message_unref(reply);
        dbus_connection_flush(bus_);
        // After a refusal there is no request to finish, and a held dialog stays open until the
        // chooser closes it.
        if (answer_.kind == Answer::Refuse || answer_.kind == Answer::Hold) return;
        // Another peer on the bus answers first, for the same request, with a file of its choice.
        if (answer_.kind == Answer::RogueFirst) sendResponse(rogue_, path, 0, "file:///etc/shadow");
        sendResponse(bus_, path, answer_.code, answer_.uri);
    }

    Answer answer_;
    DBusConnection* bus_ = nullptr;
    DBusConnection* rogue_ = nullptr;
    std::thread thread_;
    // Set by the test's thread and read by the portal's, hence atomic.
    std::atomic<bool> stop_{false};
    // Guards heard_, which the portal's thread writes while the test reads copies through heard().
    std::mutex mutex_;
    Heard heard_;
};

class PortalChooserTest : public ::testing::Test {
protected:
    PortalChooserTest() {
        // The process id keeps runs at the same time apart; removing the folder first clears what
        // an earlier process with that id may have left.
        dir = fs::temp_directory_path() / ("gm-portal-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        // Saved before anything is changed. The optional tells an unset variable from an empty
        // one, so the destructor can unset it again. PATH is then replaced, not extended, so a
        // zenity installed on the machine is not found through it.
        for (const char* name : {"PATH", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
            saved.emplace_back(name, std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
        ::setenv("PATH", (dir / "bin").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        startBus();
    }
    ~PortalChooserTest() override {
        if (daemon > 0) {
            ::kill(daemon, SIGTERM);
            int status = 0;
            ::waitpid(daemon, &status, 0);
        }
        for (const auto& [name, value] : saved)
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        fs::remove_all(dir);
    }
    /// A bus of the test's own, which knows no services it could start.
    void startBus() {
        const fs::path config = dir / "bus.conf";
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before the daemon reads it. The policy lets any peer own any name, which the fake
        // portal relies on.
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                 "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>unix:tmpdir="
                              << dir.string()
                              << "</listen>"
                                 "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The daemon's standard output becomes the pipe's write end, where --print-address=1
        // writes the address.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Kept in a named, mutable string because argv takes plain char pointers, which must stay
        // valid until the spawn returns.
        std::string conf = "--config-file=" + config.string();
        std::vector<char*> argv{const_cast<char*>("dbus-daemon"), conf.data(), const_cast<char*>("--nofork"),
                                const_cast<char*>("--print-address=1"), nullptr};
        const int err = ::posix_spawn(&daemon, "/usr/bin/dbus-daemon", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        ASSERT_EQ(err, 0) << "dbus-daemon (package dbus-daemon) is needed";
        // Reading blocks until the daemon prints its address, so no separate wait for start-up is
        // needed. The parent has closed its write end, so if the daemon dies the read ends and the
        // empty address fails the check below.
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') address += c;
        ::close(fds[0]);
        ASSERT_FALSE(address.empty());
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    // Writes a script that prints one path and exits. The answer sits inside single quotes, so it
    // must not contain one; spaces are fine.
    void fakeZenity(const std::string& answer) {
        const fs::path p = dir / "bin" / "zenity";
        std::ofstream(p) << "#!/bin/sh\nprintf '%s\\n' '" << answer << "'\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    /// Polls as a frame loop would until the dialog has ended (at most 20 s as a safety net).
    static FileChooser::State finish(FileChooser& c) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (c.poll() == FileChooser::State::Waiting && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // If time runs out this is still Waiting, so the caller's comparison fails instead of the
        // test hanging.
        return c.state();
    }

    const FileChooser::Filter filter{"Photos", {"png", "jpg"}};
    fs::path dir;
    std::string address;
    // Stays -1 until the daemon is spawned, and the destructor checks for that: kill() with -1
    // would signal every process the user may signal.
    pid_t daemon = -1;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(PortalChooserTest, ThePortalIsAskedFirstAndZenityTakesOverWhenItCannotAnswer) {
    fakeZenity("/tmp/from zenity.png");
    struct Case {
        const char* what;
        bool portal; // a portal on the bus
        Answer answer;
        FileChooser::State state;
        std::string path;
    };
    // Only an unavailable portal leads to zenity. A cancel or an address that is not local ends as
    // Cancelled, although the fake zenity stands ready with a path that would show up here.
    const Case cases[] = {
        {"a photo chosen",
         true,
         {Answer::Respond, 0, "file:///home/me/My%20Photos/cat%20(1).png"},
         FileChooser::State::Chosen,
         "/home/me/My Photos/cat (1).png"},
        {"cancelled", true, {Answer::Respond, 1, ""}, FileChooser::State::Cancelled, ""},
        {"a file that is not local",
         true,
         {Answer::Respond, 0, "https://example.org/a.png"},
         FileChooser::State::Cancelled,
         ""},
        {"another peer answers first",
         true,
         {Answer::RogueFirst, 0, "file:///home/me/b.jpg"},
         FileChooser::State::Chosen,
         "/home/me/b.jpg"},
        {"the portal could not show its dialog",
         true,
         {Answer::Respond, 2, ""},
         FileChooser::State::Chosen,
         "/tmp/from zenity.png"},
        {"a portal without a file chooser", true, {Answer::Refuse}, FileChooser::State::Chosen, "/tmp/from zenity.png"},
        {"a portal that never answers", true, {Answer::Silent}, FileChooser::State::Chosen, "/tmp/from zenity.png"},
        {"no portal on the bus", false, {}, FileChooser::State::Chosen, "/tmp/from zenity.png"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Declared before the chooser, so it outlives it, and destroyed at the end of each round,
        // so the last case really finds no portal on the bus.
        std::unique_ptr<FakePortal> portal;
        if (k.portal) {
            portal = std::make_unique<FakePortal>(address, k.answer);
            ASSERT_TRUE(portal->ok());
        }
        FileChooser c;
        // Long enough for any machine, but for the portal that never answers.
        c.setPortalTimeout(k.answer.kind == Answer::Silent ? 0.3 : 30.0);
        // Succeeds even with no portal on the bus, since zenity can still take the request.
        ASSERT_TRUE(c.start("Choose a photo", "/home/me", filter));
        EXPECT_EQ(finish(c), k.state);
        EXPECT_EQ(c.path(), k.path);
        // Checked whenever the portal reported success, which includes the address that was not
        // local: the request is the same whatever came back.
        if (k.portal && k.answer.kind == Answer::Respond && k.answer.code == 0) {
            const Heard h = portal->heard();
            EXPECT_EQ(h.title, "Choose a photo");
            EXPECT_EQ(h.caption, "Photos");
            // Each extension is asked for in lower and upper case, so png becomes *.png and *.PNG;
            // kind 0 marks a glob pattern.
            EXPECT_EQ(h.patterns, "0:*.png 0:*.PNG 0:*.jpg 0:*.JPG ");
            // The zero is added as a character, giving 8 + 1 = 9 bytes; inside the literal it
            // would have ended the string and been lost.
            EXPECT_EQ(h.folder, std::string("/home/me") + '\0');
            EXPECT_TRUE(h.modal);
            EXPECT_FALSE(h.token.empty());
        }
    }
}

TEST_F(PortalChooserTest, ThePortalsDialogIsClosedWhenTheGameLetsItGo) {
    FakePortal portal(address, {Answer::Hold});
    ASSERT_TRUE(portal.ok());
    FileChooser c;
    c.setPortalTimeout(30.0);
    ASSERT_TRUE(c.start("t", "/tmp", filter));
    // Until the portal has taken the call, and then while its dialog is up.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A recorded token shows that the call has arrived, since the portal stores the whole request
    // at once.
    while (portal.heard().token.empty() && std::chrono::steady_clock::now() < until) {
        EXPECT_EQ(c.poll(), FileChooser::State::Waiting);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Twenty polls 5 ms apart give the reply at least 100 ms to arrive; having the request path
    // alone must not end the wait.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(c.poll(), FileChooser::State::Waiting);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(c.viaPortal());
    c.cancel();
    EXPECT_EQ(c.state(), FileChooser::State::Cancelled);
    // The chooser's state changes at once, but Close still has to cross the bus to the portal's
    // thread. This wait shares its 20 s limit with the one above.
    while (portal.heard().closed.empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(portal.heard().closed, portal.heard().request) << "the request it made";
}

TEST(PortalFileChooser, OnlyALocalFileAddressNamesAPath) {
    // An empty result means refused. The escapes %E5%9B%BE decode to three raw bytes, while %00
    // would put a zero inside the path and %zz is not hexadecimal.
    const std::pair<const char*, const char*> cases[] = {
        {"file:///home/me/a.png", "/home/me/a.png"},
        {"file://localhost/home/me/a.png", "/home/me/a.png"},
        {"file:///home/me/%E5%9B%BE%20x.jpg", "/home/me/\xE5\x9B\xBE x.jpg"},
        {"file://otherhost/home/me/a.png", ""},
        {"file:///home/me/a%00.png", ""},
        {"file:///home/me/a%zz.png", ""},
        {"file:///home/me/a.png?x=1", ""},
        {"http://example.org/a.png", ""},
        {"", ""},
    };
    for (const auto& [uri, path] : cases) EXPECT_EQ(PortalFileChooser::pathOfUri(uri), path) << uri;
    // The unique name loses its leading colon and its dot becomes an underscore, since object
    // paths allow neither: ":1.42" gives "1_42".
    EXPECT_EQ(PortalFileChooser::requestPath(":1.42", "tok"), "/org/freedesktop/portal/desktop/request/1_42/tok");
}

TEST(PortalFileChooser, WithoutASessionBusItSaysSoAtOnce) {
    const char* was = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because changing the environment may invalidate what getenv returned; the pointer
    // then serves only to tell whether the variable was set.
    const std::string saved = was ? was : "";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = runtime ? runtime : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent-gm-runtime", 1);
    PortalFileChooser p;
    EXPECT_FALSE(p.start("t", "/tmp", {"Photos", {"png"}}));
    // Read without a poll in between, so the failure must be known as soon as start() returns.
    EXPECT_EQ(p.state(), PortalFileChooser::State::Unavailable);
    // Needs no else branch: if the variable was not set before, the test has already left it
    // unset. The runtime folder was overwritten, so it needs both.
    if (was) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    if (runtime) ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
