#pragma once
#include <string>
#include <string_view>

namespace engine {

/// A web address as the system browser is handed it. Addresses come from outside (the remote
/// switches, the update reply) and may be written the way people write them: Chinese paths,
/// international domain names, the sub-delimiters ; ! ' ( ) * $ and brackets. Such an address
/// is valid; it is sent in its plain ASCII form (RFC 3986/3987): the host's non-ASCII labels
/// IDNA-encoded ("xn--..."), every other non-ASCII character and the brackets outside an IPv6
/// host percent-encoded as UTF-8, the scheme in lower case. Everything else is kept as written.
class WebAddress {
public:
    /// The browser form of `address` in `out`; false (and the reason in `why`, which never
    /// repeats the address) when it is not a valid http or https address: another scheme, no
    /// host, a bad port, bad UTF-8, a "%" not followed by two hex digits, a second "#", or a
    /// character no address may hold (space, control characters, " < > \ ^ ` { | }).
    static bool toBrowserForm(std::string_view address, std::string& out, std::string& why);
};

} // namespace engine
