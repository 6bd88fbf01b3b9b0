#pragma once
#include <curl/curl.h>
#include <string>

namespace engine {

/// libcurl's entry points, taken from the library when the first web request needs them
/// rather than when the program starts: with the TLS, name and directory libraries it pulls
/// in, linking it costs every start several milliseconds of dynamic loading. Opened and
/// initialised once, from any thread; never closed.
class CurlLibrary {
public:
    /// The entry points, or null when the library cannot be opened (error() says why).
    static const CurlLibrary* get();
    /// Why get() is null; empty while it is not.
    static const std::string& error();

    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;

private:
    CurlLibrary() = default;
    struct Loaded;
    static const Loaded& loaded();
};

} // namespace engine
