#pragma once
#include <string>

namespace engine {

/// What a finished web request brought back.
struct HttpResponse {
    /// The address asked for, completed (see Url::complete).
    std::string url;
    /// HTTP status of the last answer (0 when none came: refused, timed out, bad address).
    long status = 0;
    /// True when the request failed before a whole answer arrived: refused or unreachable
    /// address, time-out, a scheme or redirect other than http/https, more than the allowed
    /// redirects, a body over the cap, or the request was cancelled.
    bool networkError = false;
    /// Empty on success; otherwise what went wrong, for the log (for an HTTP error status,
    /// the answer's status line, e.g. "HTTP/1.1 500 Internal Server Error").
    std::string error;
    /// The answer's body; kept for an HTTP error status, empty after a network error.
    std::string body;
    /// Wall-clock seconds from the start of the request to its end.
    double seconds = 0;

    /// An answer with a status of 400 or more.
    bool httpError() const { return !networkError && status >= 400; }
    /// A complete answer with a status below 400.
    bool ok() const { return error.empty(); }
};

} // namespace engine
