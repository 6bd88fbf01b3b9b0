/*
 * Drives the engine's HTTP client over real sockets against loopback servers and checks how a
 * request ends: with an answer, an HTTP error or a network error. The helper fetch() starts a
 * Fetcher task in an engine of its own and steps frames until the task has stored the response,
 * measuring wall time on the way. Tests check that response and, where a time-out or an early
 * refusal matters, the seconds. Two tests hold the request handle themselves, to see its state
 * without a task.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Http.h"
#include "engine/platform/Json.h"
#include "engine/tasks/Task.h"
#include "engine/core/Engine.h"
#include "tests/engine/net/LoopbackServers.h"

using engine::GameObject;
using engine::HeadlessRunner;
using engine::Http;
using engine::HttpOptions;
using engine::HttpResponse;
using engine::Task;
using nettest::HttpServer;
using nettest::RawServer;
using namespace std::chrono_literals;

namespace {

/// Awaits one request in a task, as game code does.
struct Fetcher : engine::Behaviour {
    GM_COMPONENT(Fetcher)
public:
    // Empty until the request has ended, which is how the frame loop in the helper below knows
    // when to stop.
    std::optional<HttpResponse> result;
    // Both parameters are taken by value: the coroutine frame then owns them, while a reference
    // could dangle once the caller goes on during the wait.
    Task fetch(std::string url, HttpOptions options) { result = co_await Http::get(url, options); }
};

struct Fetched {
    HttpResponse response;
    double seconds = 0; ///< wall clock, start to the task's resumption
};

/// Runs frames (about 1 ms of wall time each) until the task has its answer, at most 20 s.
Fetched fetch(const std::string& url, HttpOptions options = {}) {
    // Comes before the GameObject, and lasts for one request only, so calls in the same test do
    // not share an engine.
    HeadlessRunner run;
    auto* f = GameObject::create("fetcher")->addComponent<Fetcher>();
    auto t0 = std::chrono::steady_clock::now();
    f->startTask(f->fetch(url, options));
    run.runUntil([&] {
        // The network needs wall time, not frames; without the sleep the loop would spin through
        // frames while the server thread works.
        std::this_thread::sleep_for(1ms);
        return f->result.has_value() || std::chrono::steady_clock::now() - t0 > 20s;
    });
    Fetched out;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Copied out because the fetcher does not outlive this function's engine. Without an answer
    // only the error text is set, so that the line printed below names the cause.
    if (f->result) out.response = *f->result;
    else out.response.error = "test: no answer within 20 s";
    // Prints "ok" only for an empty error; a 500 answer shows its status line here, although the
    // transfer itself worked.
    std::printf("[ time     ] %s: %.3f s (%s)\n", ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                out.seconds, out.response.error.empty() ? "ok" : out.response.error.c_str());
    return out;
}

HttpOptions timeout(int ms) {
    HttpOptions o;
    o.timeoutMs = ms;
    return o;
}

/// Redirect routes /r<n> -> /r<n-1> -> ... -> /r0, which answers "end".
void redirectChain(httplib::Server& s) {
    // The pattern admits digits only, so stoi has a number to read. A request for /r3 is
    // redirected three times, over /r2 and /r1 to /r0.
    s.Get(R"(/r(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        int n = std::stoi(req.matches[1]);
        if (n == 0) return res.set_content("end", "text/plain");
        res.set_redirect("/r" + std::to_string(n - 1));
    });
    s.Get("/file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
}

} // namespace

TEST(Http, OkAnswerBringsStatusAndBody) {
    HttpServer server([](httplib::Server& s) {
        s.Get("/switches", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"ad":"true","show_cpu":"false"})", "application/json");
        });
    });
    Fetched f = fetch(server.url("/switches"));
    EXPECT_TRUE(f.response.ok()) << f.response.error;
    EXPECT_EQ(f.response.status, 200);
    EXPECT_EQ(f.response.body, R"({"ad":"true","show_cpu":"false"})");
    EXPECT_FALSE(f.response.networkError);
}

TEST(Http, RefusedConnectionFailsFast) {
    // Uses the default time-out of 10 s, so ending within 1 s shows that the refusal itself ended
    // the request. Status stays 0 because no HTTP answer came.
    Fetched f = fetch("http://127.0.0.1:" + std::to_string(nettest::refusedPort()) + "/");
    EXPECT_TRUE(f.response.networkError);
    EXPECT_FALSE(f.response.error.empty());
    EXPECT_EQ(f.response.status, 0);
    EXPECT_LT(f.seconds, 1.0) << "a refused connection must not wait for the time-out";
}

TEST(Http, NoAnswerEndsByTheTimeOut) {
    RawServer server([](int fd, const std::atomic<bool>& stop) {
        RawServer::readHead(fd, stop);
        // Returns early when the server is destroyed, so the test does not sit out the 10 s.
        RawServer::sleepFor(10s, stop); // never answers
    });
    Fetched f = fetch(server.url(), timeout(1000));
    EXPECT_TRUE(f.response.networkError);
    EXPECT_NE(f.response.error.find("1000 ms"), std::string::npos) << f.response.error;
    // The lower bound shows that the time-out was waited for, with 50 ms of slack; the upper one
    // leaves room for a busy machine.
    EXPECT_GE(f.seconds, 0.95);
    EXPECT_LT(f.seconds, 2.5);
}

TEST(Http, DefaultTimeOutIsTenSeconds) {
    EXPECT_EQ(HttpOptions{}.timeoutMs, 10000);
    // With the default, a silent server still holds the request well past a short time-out.
    RawServer server([](int fd, const std::atomic<bool>& stop) {
        RawServer::readHead(fd, stop);
        RawServer::sleepFor(10s, stop);
    });
    HeadlessRunner run;
    // Holds the handle directly instead of awaiting it, so the test can look at an unfinished
    // request and cancel it.
    engine::HttpRequest req = Http::get(server.url());
    auto t0 = std::chrono::steady_clock::now();
    run.runUntil([&] {
        std::this_thread::sleep_for(1ms);
        return req.isDone() || std::chrono::steady_clock::now() - t0 > 1500ms;
    });
    EXPECT_FALSE(req.isDone());
    // Takes effect at once: the checks below run without another frame, and the service no longer
    // counts the request.
    req.cancel();
    EXPECT_TRUE(req.isDone());
    EXPECT_EQ(req.response().error, "cancelled");
    EXPECT_EQ(run.engine().service<Http>().activeCount(), 0u);
}

TEST(Http, ServerErrorKeepsItsJsonBody) {
    HttpServer server([](httplib::Server& s) {
        s.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(R"({"ad":"false"})", "application/json");
        });
    });
    Fetched f = fetch(server.url("/"));
    // An answer with an error status is an HTTP error, not a network error, so its body must still
    // reach the caller.
    EXPECT_FALSE(f.response.networkError);
    EXPECT_TRUE(f.response.httpError());
    EXPECT_EQ(f.response.status, 500);
    EXPECT_EQ(f.response.error, "HTTP/1.1 500 Internal Server Error");
    auto parsed = engine::Json::parse(f.response.body);
    ASSERT_TRUE(parsed) << parsed.error;
    EXPECT_EQ(parsed.value->member("ad")->string(), "false");
}

TEST(Http, BodyThatIsNotJsonIsAnAnswerTheReaderRefuses) {
    HttpServer server([](httplib::Server& s) {
        s.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>busy</html>", "text/html");
        });
    });
    Fetched f = fetch(server.url("/"));
    // The client does not judge the content: any complete 200 answer is ok, and the parser is the
    // one to refuse it.
    EXPECT_TRUE(f.response.ok());
    auto parsed = engine::Json::parse(f.response.body);
    EXPECT_FALSE(parsed);
    EXPECT_FALSE(parsed.error.empty());
}

TEST(Http, BodyCapHoldsWithAndWithoutContentLength) {
    const size_t cap = HttpOptions{}.maxBodyBytes;
    // The error text checked below spells out 1048576, so a changed default has to stop the test
    // here.
    ASSERT_EQ(cap, 1u << 20);
    HttpServer server([cap](httplib::Server& s) {
        s.Get("/exact", [cap](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(cap, 'x'), "text/plain");
        });
        s.Get("/over", [cap](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(cap + 1, 'x'), "text/plain");
        });
    });
    Fetched exact = fetch(server.url("/exact"));
    EXPECT_TRUE(exact.response.ok()) << exact.response.error;
    EXPECT_EQ(exact.response.body.size(), cap);

    Fetched over = fetch(server.url("/over"));
    // One byte over the cap fails the whole request, and the body is dropped rather than cut to
    // the cap.
    EXPECT_TRUE(over.response.networkError);
    EXPECT_NE(over.response.error.find("larger than 1048576"), std::string::npos) << over.response.error;
    EXPECT_TRUE(over.response.body.empty());

    // No Content-Length: the body streams until the connection closes; the cap stops it midway.
    std::atomic<size_t> sent{0};
    RawServer raw([&sent](int fd, const std::atomic<bool>& stop) {
        RawServer::readHead(fd, stop);
        // Without a length the client cannot know the size beforehand; it has to count the bytes
        // as they come.
        if (!RawServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n")) return;
        std::string chunk(256 * 1024, 'y');
        for (int i = 0; i < 256 && !stop; ++i) { // up to 64 MiB
            if (!RawServer::sendAll(fd, chunk)) return;
            sent += chunk.size();
        }
    });
    Fetched streamed = fetch(raw.url());
    EXPECT_TRUE(streamed.response.networkError);
    EXPECT_NE(streamed.response.error.find("larger than"), std::string::npos) << streamed.response.error;
    // 32 MiB is half of what the server would send. The gap above the 1 MiB cap allows for data
    // that send() has passed to socket buffers but the client never read.
    EXPECT_LT(sent.load(), size_t{32} << 20) << "the transfer stops at the cap, not at the end of the body";

    // A Content-Length over the cap is refused before any of the body arrives.
    RawServer announced([](int fd, const std::atomic<bool>& stop) {
        RawServer::readHead(fd, stop);
        // The length does not fit in 32 bits. No body follows, so only the header can end the
        // request within 1 s; the time-out is 5 s.
        RawServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n\r\n");
        RawServer::sleepFor(10s, stop);
    });
    Fetched big = fetch(announced.url(), timeout(5000));
    EXPECT_TRUE(big.response.networkError);
    EXPECT_NE(big.response.error.find("larger than"), std::string::npos) << big.response.error;
    EXPECT_LT(big.seconds, 1.0);
}

TEST(Http, DrippingBodyEndsByTheTimeOut) {
    RawServer server([](int fd, const std::atomic<bool>& stop) {
        RawServer::readHead(fd, stop);
        if (!RawServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n")) return;
        // One byte a second keeps the connection busy, so a time-out that restarted with each byte
        // would not fire at 1500 ms. It has to cover the whole request. By then about two bytes
        // have come, and they are not handed out.
        for (int i = 0; i < 100 && !stop; ++i) {
            if (!RawServer::sendAll(fd, "{")) return;
            RawServer::sleepFor(1s, stop);
        }
    });
    Fetched f = fetch(server.url(), timeout(1500));
    EXPECT_TRUE(f.response.networkError);
    EXPECT_NE(f.response.error.find("1500 ms"), std::string::npos) << f.response.error;
    EXPECT_TRUE(f.response.body.empty());
    EXPECT_GE(f.seconds, 1.45);
    EXPECT_LT(f.seconds, 3.0);
}

TEST(Http, RedirectsOnlyToWebAddressesAndAtMostThree) {
    HttpServer server(redirectChain);
    // Three redirects are the most that are followed: /r3 still reaches "end", while /r4 would
    // need a fourth.
    Fetched three = fetch(server.url("/r3"));
    EXPECT_TRUE(three.response.ok()) << three.response.error;
    EXPECT_EQ(three.response.body, "end");

    Fetched four = fetch(server.url("/r4"));
    EXPECT_TRUE(four.response.networkError);
    EXPECT_TRUE(four.response.body.empty());

    // The first address is a web address, so the scheme has to be checked again for the redirect's
    // target.
    Fetched file = fetch(server.url("/file"));
    EXPECT_TRUE(file.response.networkError);
    EXPECT_TRUE(file.response.body.empty());
    EXPECT_LT(file.seconds, 1.0);
}

TEST(Http, AddressesOtherThanWebAreRefusedWithoutARequest) {
    HeadlessRunner run;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/", "", "   "}) {
        engine::HttpRequest req = Http::get(url);
        // No frame is stepped: the request must already be done, with its error set, when get()
        // returns.
        EXPECT_TRUE(req.isDone()) << url;
        EXPECT_TRUE(req.response().networkError) << url;
        EXPECT_FALSE(req.response().error.empty()) << url;
    }
    EXPECT_EQ(run.engine().service<Http>().activeCount(), 0u);
}

TEST(Http, RequestEndsWithItsTask) {
    RawServer server([](int fd, const std::atomic<bool>& stop) {
        RawServer::readHead(fd, stop);
        RawServer::sleepFor(10s, stop);
    });
    HeadlessRunner run;
    GameObject* obj = GameObject::create("fetcher");
    auto* f = obj->addComponent<Fetcher>();
    f->startTask(f->fetch(server.url(), {}));
    // Lets the task start waiting. The server stays silent and the time-out is 10 s, so only the
    // owner's destruction can bring the count to 0.
    run.step(3);
    EXPECT_EQ(run.engine().service<Http>().activeCount(), 1u);
    engine::destroy(obj);
    run.step(2);
    EXPECT_EQ(run.engine().service<Http>().activeCount(), 0u) << "nobody waits for it: the request is dropped";
}
