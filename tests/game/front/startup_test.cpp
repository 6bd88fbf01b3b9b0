// The start-up scene by channel and by run, the remote switch reply and its faults, with the
// endpoint played by loopback servers.
#include <atomic>
#include <chrono>

#include "engine/net/LoopbackServers.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "game/state/PrefKeys.h"
#include "game/shell/SwitchReply.h"
#include "game/front/FrontTestSupport.h"

namespace {

using engine::Prefs;
using game::PrefKeys;
using Clock = std::chrono::steady_clock;

// Differs from kAdsOn in each member, so the stored values tell which of the two replies was
// applied.
constexpr const char* kAdsOff =
    R"({"noadversion":"","ad":"false","show_cpu":"true","cpu_url":"https://feed.example.org/x"})";
// A noadversion equal to the running version turns ads off even when "ad" is "true", as the
// SwitchReply cases show. The test using this reply expects "true", so it needs a running version
// other than 0.0.1.
constexpr const char* kAdsOn =
    R"({"noadversion":"0.0.1","ad":"true","show_cpu":"false","cpu_url":"https://feed.example.org/y"})";

// Fixture for the start-up scene. The endpoint override must be in place before the scene is
// loaded, either through serve or set directly by the test.
class StartupTest : public front_test::FrontTest {
protected:
    /// A switch endpoint that answers `body` with `status` and counts its requests.
    void serve(const std::string& body, int status = 200) {
        // A second call replaces the earlier server. The lambdas copy body and status, because
        // they run long after the arguments of serve are gone.
        server_.emplace([this, body, status](httplib::Server& s) {
            s.set_keep_alive_max_count(1); // so that the server stops at once
            s.Get("/getVersionCode.html", [this, body, status](const httplib::Request&, httplib::Response& r) {
                ++requests;
                r.status = status;
                r.set_content(body, "application/json");
            });
        });
        game::Splash::endpointOverride = server_->url("/getVersionCode.html");
    }
    // Atomic because the server's handler counts on another thread than the test reads from. It is
    // declared before server_, so it is destroyed after it and the handler never counts into a
    // dead member.
    std::atomic<int> requests{0};

private:
    std::optional<nettest::HttpServer> server_;
};

// Runs one start-up per row, with a single server for them all; preferences, host record and
// request count are therefore reset in each turn.
TEST_F(StartupTest, EachChannelTakesItsPathFromTheStartupSceneToHome) {
    struct Case {
        const char* channel;
        const char* agreed; // stored "IS_AGREE_YINGSI", or null
        bool consent; // the consent dialog comes first
        bool request; // host start-up call and switch request
    };
    // Consent is asked on "APK" when the stored value is missing or "false"; another text such as
    // "yes" counts as agreed. The request is made on exactly "APK", "GP" and "WX". Case matters:
    // "apk" behaves like an unknown channel and goes straight to Home.
    const Case cases[] = {
        {"APK", nullptr, true, true},   {"APK", "false", true, true},  {"APK", "true", false, true},
        {"APK", "yes", false, true},    {"GP", nullptr, false, true},  {"WX", nullptr, false, true},
        {"DY", nullptr, false, false},  {"KS", nullptr, false, false}, {"QQ", nullptr, false, false},
        {"apk", nullptr, false, false}, {"XY", nullptr, false, false}, {"PC", nullptr, false, false},
    };
    serve(kAdsOff);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + " agreed=" + (c.agreed ? c.agreed : "unset"));
        channel(c.channel);
        // Removes the switches stored by the row before. Without this the later check that AD has
        // no key would fail for the first row without a request. The agreement is stored
        // afterwards so that it survives.
        Prefs::deleteAll();
        if (c.agreed) Prefs::setString(PrefKeys::IS_AGREE_YINGSI, c.agreed);
        host->clear();
        requests = 0;
        ASSERT_TRUE(run.loadScene("Splash"));
        if (c.consent) {
            // The dialog is due one second after the load: at 0.9 s it must be missing, and at 0.9
            // + 0.2 = 1.1 s it must be there. A further second then shows that waiting alone does
            // not count as consent.
            run.runFor(0.9f);
            EXPECT_EQ(dialog("Dialog_YinSi"), nullptr) << "open before its second";
            run.runFor(0.2f);
            ASSERT_NE(dialog("Dialog_YinSi"), nullptr);
            run.runFor(1.0f);
            EXPECT_TRUE(host->calls().empty()) << "the host hears nothing before consent";
            EXPECT_EQ(scene(), "Splash");
            tapButton(dialog("Dialog_YinSi"), "agreeBtn");
            EXPECT_EQ(Prefs::getString(PrefKeys::IS_AGREE_YINGSI, ""), "true");
        }
        // Waits for the scene instead of running a fixed time, because on some channels the way to
        // Home includes a request over a real socket.
        ASSERT_TRUE(waitFor([&] { return scene() == "Home"; })) << "still in " << scene();
        run.step(2);
        std::vector<std::string> before; // host calls made by the start-up scene
        // Home itself sends doGameCenterInit on "APK", so that call is left out and one
        // expectation fits each channel that makes the request.
        for (const auto& call : host->calls())
            if (call.method != "doGameCenterInit") before.push_back(call.method);
        if (c.request) {
            EXPECT_EQ(before, std::vector<std::string>{"doGameInit"}) << "ads are off: no splash";
            EXPECT_EQ(requests.load(), 1);
            EXPECT_EQ(Prefs::getString(PrefKeys::AD, ""), "false");
            EXPECT_EQ(Prefs::getString(PrefKeys::SHOW_CPU, ""), "true");
        } else {
            EXPECT_TRUE(before.empty());
            EXPECT_EQ(requests.load(), 0);
            EXPECT_FALSE(Prefs::hasKey(PrefKeys::AD));
        }
    }
}

// With ads on, the start-up scene hands over to the host and stays until goToHomeSence is
// delivered. The load of Home starts there, and the bar is watched while it runs.
TEST_F(StartupTest, WithAdsOnTheHostsSplashComesFirstAndItsCallbackLoadsHomeBehindTheBar) {
    channel("GP");
    serve(kAdsOn);
    ASSERT_TRUE(run.loadScene("Splash"));
    ASSERT_TRUE(waitFor([&] { return host->count("showSplash") == 1; }));
    EXPECT_EQ(host->methods(), (std::vector<std::string>{"doGameInit", "showSplash"}));
    EXPECT_EQ(Prefs::getString(PrefKeys::AD, ""), "true");
    EXPECT_EQ(Prefs::getString(PrefKeys::CPU_URL, ""), "https://feed.example.org/y");
    // Taken from the component while the start-up scene is still loaded; the bar is inactive until
    // the callback arrives.
    engine::GameObject* bar = engine::mainCamera()->getComponent<game::Splash>()->progressBar.get();
    ASSERT_NE(bar, nullptr);
    run.runFor(3);
    EXPECT_EQ(scene(), "Splash") << "only the host's callback leaves the start-up scene";
    EXPECT_FALSE(bar->activeSelf());
    host->deliver("Main Camera", "goToHomeSence");
    std::vector<std::string> shown;
    // The condition also samples the bar's text at each poll. The scene is tested before bar is
    // used, because the pointer belongs to the start-up scene and must not be followed once Home
    // has replaced it.
    ASSERT_TRUE(waitFor([&] {
        if (scene() == "Splash" && bar->activeInHierarchy())
            if (auto* t = engine::find("progressBarText")) shown.push_back(t->getComponent<engine::Text>()->text());
        return scene() == "Home";
    }));
    ASSERT_FALSE(shown.empty()) << "the bar showed while Home loaded";
    EXPECT_EQ(shown.back().back(), '%');
}

// Each fault must leave the three stored switches as they were, log at least one warning and let
// the start-up reach Home within its time limits.
TEST_F(StartupTest, FaultsOfTheSwitchRequestAreLoggedAndStartupGoesOnWithTheStoredSwitches) {
    channel("WX");
    struct Fault {
        const char* name;
        std::function<std::string()> start; // starts the server, returns the endpoint
        // Limits for the time from the load to Home. The lower one matters for the two slow
        // servers: it shows that the request really was waited for and not dropped early.
        double atMost; // seconds
        double atLeast;
    };
    // Declared outside the lambdas so that a server lives on after start has returned its address.
    // A fault fills at most one of the two.
    std::optional<nettest::HttpServer> http;
    std::optional<nettest::RawServer> raw;
    const Fault faults[] = {
        {"refused",
         [] { return "http://127.0.0.1:" + std::to_string(nettest::refusedPort()) + "/getVersionCode.html"; }, 2, 0},
        {"500 with JSON",
         [&] {
             // The body is a valid reply, so just the status speaks against it. Its "ad" and
             // "show_cpu" equal the stored values; cpu_url is the one that would change if the
             // reply were applied.
             http.emplace([](httplib::Server& s) {
                 s.set_keep_alive_max_count(1);
                 s.Get("/v", [](const httplib::Request&, httplib::Response& r) {
                     r.status = 500;
                     r.set_content(kAdsOff, "application/json");
                 });
             });
             return http->url("/v");
         },
         2, 0},
        {"not JSON",
         [&] {
             http.emplace([](httplib::Server& s) {
                 s.set_keep_alive_max_count(1);
                 s.Get("/v", [](const httplib::Request&, httplib::Response& r) {
                     r.set_content("<html>ok</html>", "text/html");
                 });
             });
             return http->url("/v");
         },
         2, 0},
        {"over the cap",
         [&] {
             http.emplace([](httplib::Server& s) {
                 s.set_keep_alive_max_count(1);
                 s.Get("/v", [](const httplib::Request&, httplib::Response& r) {
                     // 1,048,576 + 10 bytes, just over 1 MiB.
                     r.set_content(std::string((1 << 20) + 10, ' '), "application/json");
                 });
             });
             return http->url("/v");
         },
         3, 0},
        {"redirect to file:",
         [&] {
             http.emplace([](httplib::Server& s) {
                 s.set_keep_alive_max_count(1);
                 s.Get("/v",
                       [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/passwd"); });
             });
             return http->url("/v");
         },
         2, 0},
        {"no answer",
         [&] {
             raw.emplace([](int fd, const std::atomic<bool>& stopping) {
                 nettest::RawServer::readHead(fd, stopping);
                 // The server stays silent for 12 s, longer than the 11.5 s allowed, so the
                 // start-up has to give up by itself and cannot be helped by the connection
                 // closing.
                 nettest::RawServer::sleepFor(std::chrono::milliseconds(12000), stopping);
             });
             return raw->url("/v");
         },
         11.5, 9.9},
        {"one byte a second",
         [&] {
             // Bytes keep arriving, so a limit on the gap between two reads would not end this
             // request; one on the whole request does. The status line alone takes 16 s, 15
             // characters and the carriage return, which is already beyond the 11.5 s allowed. The
             // loop ends early when the server is stopping or a send fails.
             raw.emplace([](int fd, const std::atomic<bool>& stopping) {
                 nettest::RawServer::readHead(fd, stopping);
                 const std::string answer = std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n") + kAdsOff;
                 for (char ch : answer) {
                     if (stopping || !nettest::RawServer::sendAll(fd, std::string_view(&ch, 1))) return;
                     nettest::RawServer::sleepFor(std::chrono::milliseconds(ch == '\n' ? 0 : 1000), stopping);
                 }
             });
             return raw->url("/v");
         },
         11.5, 9.9},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        Prefs::deleteAll();
        // Ads are stored as off, so the start-up needs no splash callback and can reach Home
        // unaided.
        Prefs::setString(PrefKeys::AD, "false");
        Prefs::setString(PrefKeys::SHOW_CPU, "true");
        Prefs::setString(PrefKeys::CPU_URL, "https://feed.example.org/kept");
        Prefs::save();
        host->clear();
        game::Splash::endpointOverride = f.start();
        // A new capture for each fault, so warnings from earlier turns do not count.
        engine::LogCapture faultLog;
        // Taken after start has run, so setting up the server is not part of the measured time.
        const auto t0 = Clock::now();
        ASSERT_TRUE(run.loadScene("Splash"));
        // The limit of 15 s leaves room above the longest allowed 11.5 s, so a start-up that is
        // merely late fails on its measured time and not here.
        ASSERT_TRUE(waitFor([&] { return scene() == "Home"; }, 15));
        const double took = std::chrono::duration<double>(Clock::now() - t0).count();
        std::printf("[ fault ] %-18s start-up went on after %.2f s\n", f.name, took);
        EXPECT_LE(took, f.atMost);
        EXPECT_GE(took, f.atLeast);
        EXPECT_EQ(host->count("showSplash"), 0);
        EXPECT_EQ(Prefs::getString(PrefKeys::AD, ""), "false");
        EXPECT_EQ(Prefs::getString(PrefKeys::SHOW_CPU, ""), "true");
        EXPECT_EQ(Prefs::getString(PrefKeys::CPU_URL, ""), "https://feed.example.org/kept");
        EXPECT_GE(faultLog.count(engine::LogLevel::Warning), 1) << "the fault is logged";
        // Stops the server before the next fault begins; reset does nothing on the one that is
        // empty.
        http.reset();
        raw.reset();
    }
}

// Nothing is stored on a first run and the refused request adds nothing, so the switch falls back
// to its default and the splash is asked for.
TEST_F(StartupTest, ARefusedRequestOnAFirstRunLeavesAdsOnAndAsksForTheSplash) {
    channel("APK");
    game::Splash::endpointOverride =
        "http://127.0.0.1:" + std::to_string(nettest::refusedPort()) + "/getVersionCode.html";
    ASSERT_TRUE(run.loadScene("Splash"));
    run.runFor(1.1f);
    tapButton(dialog("Dialog_YinSi"), "agreeBtn");
    ASSERT_TRUE(waitFor([&] { return host->count("showSplash") == 1; }, 10));
    EXPECT_EQ(host->methods(), (std::vector<std::string>{"doGameInit", "showSplash"}));
    // Reads "true" from the fallback given here; the next check proves that no stored value is
    // behind it.
    EXPECT_EQ(Prefs::getString(PrefKeys::AD, PrefKeys::on), "true");
    EXPECT_FALSE(Prefs::hasKey(PrefKeys::AD)) << "nothing was stored";
}

// --- The reply itself: members, kinds and where the steps end ---

struct Stored {
    // The three switches as one value, so a case can compare them at once. The stream operator
    // below lets a failed comparison print them.
    std::string ad, showCpu, cpuUrl;
    bool operator==(const Stored&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Stored& s) {
    return o << "{" << s.ad << ", " << s.showCpu << ", " << s.cpuUrl << "}";
}

// A missing key reads as "-", which keeps it apart from a stored empty text, as in the case with
// blank show_cpu and cpu_url.
Stored stored() {
    return {Prefs::getString(PrefKeys::AD, "-"), Prefs::getString(PrefKeys::SHOW_CPU, "-"),
            Prefs::getString(PrefKeys::CPU_URL, "-")};
}

// The members are taken in the order noadversion, ad, show_cpu, cpu_url, and each switch is stored
// as soon as it is read. A reply that breaks off midway therefore leaves the earlier switches
// changed and the later ones old.
TEST(SwitchReply, MembersAreReadByTheirTextAndAMissingOrNullOneEndsTheSteps) {
    struct Case {
        const char* body;
        Stored expect; // from the stored start {"false", "old", "old-url"}
        // True when the steps reached their end, which needs all four members present and not
        // null.
        bool saved;
    };
    // The running version is "1.0.0". In the first row noadversion equals it, so "ad":"true" is
    // stored as "false"; in the second "1.0.1" differs and "true" is kept. Just the exact text
    // "true" turns ads on: "TRUE" and "0" give "false". A body cut off before its closing brace
    // changes nothing, while a complete object holding just the first two members still stores its
    // "ad".
    const Case cases[] = {
        {R"({"noadversion":"1.0.0","ad":"true","show_cpu":"true","cpu_url":"u"})", {"false", "true", "u"}, true},
        {R"({"noadversion":"1.0.1","ad":"true","show_cpu":"true","cpu_url":"u"})", {"true", "true", "u"}, true},
        {R"({"noadversion":"","ad":"TRUE","show_cpu":"","cpu_url":""})", {"false", "", ""}, true},
        {R"({"noadversion":"","ad":"0","show_cpu":"x","cpu_url":"y"})", {"false", "x", "y"}, true},
        // A literal true reads "True": ads off. Numbers, arrays and objects read as written.
        {R"({"noadversion":"1.0.1","ad":true,"show_cpu":1,"cpu_url":[1,"a"]})", {"false", "1", "[1,\"a\"]"}, true},
        {R"({"noadversion":1,"ad":false,"show_cpu":true,"cpu_url":{"a":2}})", {"false", "True", "{\"a\":2}"}, true},
        // Blank "ad" keeps the stored switch; the others still update.
        {R"({"noadversion":"","ad":"  ","show_cpu":"true","cpu_url":"u"})", {"false", "true", "u"}, true},
        {R"({"noadversion":"","ad":"","show_cpu":"true","cpu_url":"u"})", {"false", "true", "u"}, true},
        // Missing or null members end the steps where they are read.
        {R"({"noadversion":"1.0.1","ad":"true"})", {"true", "old", "old-url"}, false},
        {R"({"noadversion":"1.0.1","ad":"true","show_cpu":"true"})", {"true", "true", "old-url"}, false},
        {R"({"noadversion":"1.0.1","ad":"true","show_cpu":null,"cpu_url":"u"})", {"true", "old", "old-url"}, false},
        {R"({"noadversion":"1.0.1","ad":null,"show_cpu":"true","cpu_url":"u"})", {"false", "old", "old-url"}, false},
        {R"({"ad":"true","show_cpu":"true","cpu_url":"u"})", {"false", "old", "old-url"}, false},
        {R"([1,2])", {"false", "old", "old-url"}, false},
        {R"(not json)", {"false", "old", "old-url"}, false},
        {R"({"noadversion":"1.0.1","ad":"true")", {"false", "old", "old-url"}, false},
        {"", {"false", "old", "old-url"}, false},
        {"null", {"false", "old", "old-url"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // A new store for each case, so that no value written by the case before can pass for a
        // result.
        Prefs::install(std::make_unique<engine::PrefStore>(""));
        Prefs::setString(PrefKeys::AD, "false");
        Prefs::setString(PrefKeys::SHOW_CPU, "old");
        Prefs::setString(PrefKeys::CPU_URL, "old-url");
        engine::LogCapture log;
        game::SwitchReply::Outcome out = game::SwitchReply::apply(c.body, "1.0.0");
        EXPECT_EQ(stored(), c.expect);
        EXPECT_EQ(out.saved, c.saved);
        // An empty body and "null" are not saved, yet they report no failure and log no warning.
        // Each other unsaved reply gives a failure text and exactly one warning.
        EXPECT_EQ(out.failure.empty(),
                  c.saved || std::string_view(c.body).empty() || std::string_view(c.body) == "null");
        EXPECT_EQ(log.count(engine::LogLevel::Warning), out.failure.empty() ? 0 : 1);
    }
    // Leaves a new store behind, so later tests do not see the values of the last case.
    Prefs::install(std::make_unique<engine::PrefStore>(""));
}

} // namespace
