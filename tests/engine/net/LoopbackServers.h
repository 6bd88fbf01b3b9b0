#pragma once
// Test servers on 127.0.0.1 for the web request tests. Each binds a free port, serves from a
// thread of its own and stops by itself: when it goes out of scope, and at the latest after
// its lifetime.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include <httplib.h>

namespace nettest {

using Clock = std::chrono::steady_clock;

/// A port on 127.0.0.1 that nothing listens on: connecting to it is refused.
inline int refusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error(std::string("no loopback port to refuse: ") + std::strerror(errno));
    ::close(fd); // bound but never listening, and now closed: refused
    return ntohs(a.sin_port);
}

/// A cpp-httplib server for well-formed answers.
class HttpServer {
public:
    explicit HttpServer(const std::function<void(httplib::Server&)>& routes,
                        std::chrono::seconds lifetime = std::chrono::seconds(30)) {
        routes(server_);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        watchdog_ = std::thread([this, lifetime] {
            auto until = Clock::now() + lifetime;
            while (!stopping_ && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            server_.stop();
        });
        while (!server_.is_running() && !stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HttpServer() {
        stopping_ = true;
        watchdog_.join();
        thread_.join();
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_, watchdog_;
};

/// A raw socket server for broken or slow HTTP: `serve(fd, stopping)` runs for each
/// connection in turn and should return soon once `stopping` is set.
class RawServer {
public:
    using Handler = std::function<void(int fd, const std::atomic<bool>& stopping)>;

    explicit RawServer(Handler serve, std::chrono::seconds lifetime = std::chrono::seconds(30))
        : serve_(std::move(serve)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listen_, 8) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error(std::string("the loopback server cannot listen: ") + std::strerror(errno));
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
        watchdog_ = std::thread([this, lifetime] {
            auto until = Clock::now() + lifetime;
            while (!stopping_ && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            stopping_ = true;
        });
    }
    ~RawServer() {
        stopping_ = true;
        watchdog_.join();
        thread_.join();
        ::close(listen_);
    }
    int port() const { return port_; }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    /// Reads the request head (up to the empty line) or until stopping.
    static void readHead(int fd, const std::atomic<bool>& stopping) {
        std::string got;
        char buf[1024];
        while (!stopping && got.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            got.append(buf, static_cast<size_t>(n));
        }
    }
    /// Sends all of `data`; false once the peer is gone.
    static bool sendAll(int fd, std::string_view data) {
        while (!data.empty()) {
            ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }
    /// Sleeps up to `d`, waking early when stopping.
    static void sleepFor(std::chrono::milliseconds d, const std::atomic<bool>& stopping) {
        auto until = Clock::now() + d;
        while (!stopping && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

private:
    void run() {
        while (!stopping_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            serve_(fd, stopping_);
            ::close(fd);
        }
    }

    Handler serve_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_, watchdog_;
};

} // namespace nettest
