#pragma once
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/FrameHook.h"
#include "engine/platform/HttpRequest.h"

namespace engine {

class CurlLibrary;

/// Limits of one web request.
struct HttpOptions {
    /// The whole request (connecting, redirects and a slow body included) ends by this.
    int timeoutMs = 10000;
    /// A body longer than this is an error, told by Content-Length or while it arrives.
    std::size_t maxBodyBytes = std::size_t{1} << 20;
    /// Redirects followed at most (each to http or https only).
    int maxRedirects = 3;
};

/// HTTP GET on libcurl's multi interface (the library is opened when the first Http is made),
/// without threads of our own: every transfer moves on when poll() runs. Made as an engine
/// service (Engine::current().service<Http>()) it polls at the start of every frame by itself;
/// made on its own it is polled by hand.
/// Only http and https are spoken, for the address and for every redirect. Main thread only.
class Http final : public FrameHook {
public:
    Http();
    ~Http() override;
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    /// Starts opening the web request library on a thread of its own (once), so that the
    /// first request finds it open instead of opening it in the middle of a frame.
    static void preloadLibrary();
    /// Waits until the opening started by preloadLibrary() is over (at once if none was
    /// started). The program calls it before it ends, so that no thread outlives main().
    static void finishPreload();
    /// Starts a GET of `url` on the current engine's service (see start()).
    static HttpRequest get(std::string_view url, const HttpOptions& options = {});

    /// Starts a GET of Url::complete(url). A request that cannot start (an address that is
    /// not http or https, a curl failure) is returned already done, with its error.
    HttpRequest start(std::string_view url, const HttpOptions& options = {});
    /// Moves every transfer on without waiting and ends those that finished.
    void poll();
    /// Requests not yet ended.
    std::size_t activeCount() const { return active_.size(); }

    void onInput() override { poll(); }

private:
    friend class HttpRequest;
    void finish(HttpRequestState& s, int curlCode);
    void cancel(HttpRequestState& s);

    const CurlLibrary* curl_ = nullptr; ///< null when libcurl cannot be opened: requests fail with why
    void* multi_ = nullptr;
    std::vector<std::shared_ptr<HttpRequestState>> active_;
    bool hooked_ = false;
};

} // namespace engine
