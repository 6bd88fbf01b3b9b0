#pragma once
#include <chrono>
#include <cstddef>
#include <string>

#include "engine/platform/HttpResponse.h"

namespace engine {

class Http;

/// The shared state of one request (engine-internal: Http and HttpRequest only).
struct HttpRequestState {
    Http* owner = nullptr;
    void* easy = nullptr;
    HttpResponse response;
    bool done = false;
    std::size_t maxBody = 0;
    int timeoutMs = 0;
    /// Set when the body cap stopped the transfer.
    bool tooLarge = false;
    std::string statusLine;
    char errorBuffer[256] = {};
    std::chrono::steady_clock::time_point startedAt;
};

} // namespace engine
