#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Web address helpers shared by the web requests and the app's "open in browser".
class Url {
public:
    /// The address as a request sends it: surrounding white space dropped, and "http://" put
    /// in front when it names no scheme ("example.org/a", "localhost:8080/a"). An address with
    /// a scheme is kept as it is ("https://…", "file:…", "javascript:…"); an empty or blank
    /// address stays empty.
    static std::string complete(std::string_view address);
    /// The scheme in lower case ("http", "file"), or empty when the address names none.
    static std::string scheme(std::string_view address);
    /// True when the address names the scheme http or https (any case).
    static bool isWeb(std::string_view address);
};

} // namespace engine
