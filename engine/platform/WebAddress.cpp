/*
 * Rewrites an http or https address in ASCII from left to right, appending each checked part to
 * out: scheme, optional user information, host, optional port, then path, query and fragment.
 * toBrowserForm does the splitting, copyPart checks and escapes the text parts, and hostToAscii
 * treats the host, falling back on copyPart when it is plain ASCII. Other hosts are converted by
 * the browser's URL parser under Emscripten and by libidn2 elsewhere. The first part that fails
 * sets why and ends the work, so after a false result out may hold the beginning of an address and
 * must not be used.
 */
#include "engine/platform/WebAddress.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <cstdlib>
#else
#include <idn2.h>
#endif

#include <cstdint>
#include <optional>

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
// The host name in ASCII (malloc'ed), or null when the browser refuses it.
// clang-format off
EM_JS(char*, pageHostToAscii, (const char* host), {
    try {
        // The host is parsed as part of a whole URL, so it must hold no '/', '?', '#', '@' or ':'
        // that would shift the parts; hostToAscii refuses those before it calls.
        const name = new URL("http://" + UTF8ToString(host) + "/").hostname;
        // lengthBytesUTF8 does not count the closing null byte, hence the extra one.
        const size = lengthBytesUTF8(name) + 1;
        const out = _malloc(size);
        stringToUTF8(name, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});
// clang-format on
#endif

// These tests compare fixed ASCII ranges, so the locale has no say and bytes from 0x80 up fail
// them all. They take unsigned char because a plain char may be negative.
bool isAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isHex(unsigned char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(unsigned char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(unsigned char c) {
    return c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ',' ||
           c == ';' || c == '=';
}

// Only s is folded to lower case, so lowerPrefix must already be written in lower case.
bool startsWithNoCase(std::string_view s, std::string_view lowerPrefix) {
    if (s.size() < lowerPrefix.size()) return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        if (c != static_cast<unsigned char>(lowerPrefix[i])) return false;
    }
    return true;
}

/// The length of the well-formed UTF-8 sequence at `s[i]` (a non-ASCII lead byte), or 0.
size_t utf8Length(std::string_view s, size_t i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = at(i);
    size_t n = 0;
    std::uint32_t cp = 0;
    // The lead byte gives the length and the top bits of the code point. 0xC0 and 0xC1 are left
    // out because they could only begin overlong forms, and 0xF5 and above would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) n = 2, cp = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3, cp = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4, cp = lead & 0x07u;
    else return 0;
    // Checked before the loop reads on, so a sequence cut off at the end of the text never reads
    // past it.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((at(i + k) & 0xC0u) != 0x80u) return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 3, then 3 << 6 | 0x29 gives
        // 0xE9.
        cp = (cp << 6) | (at(i + k) & 0x3Fu);
    }
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not characters.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

std::string percentByte(unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The high four bits come first: '[' is 0x5B and becomes "%5B".
    return {'%', kHex[c >> 4], kHex[c & 15]};
}

/// The ASCII characters no part of an address may hold.
std::optional<std::string> forbidden(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return "the address contains a control character";
    if (c == ' ') return "the address contains a space";
    if (c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' || c == '{' || c == '|' || c == '}')
        return std::string("the address contains the character '") + static_cast<char>(c) + "'";
    return std::nullopt;
}

/// Copies one part of the address into `out`: the characters `keep` accepts as they are,
/// percent escapes checked, non-ASCII characters and those `encode` names percent-encoded.
template <class Keep, class Encode>
bool copyPart(std::string_view part, std::string& out, std::string& why, Keep keep, Encode encode) {
    // The order of the tests matters: a forbidden character is refused before encode or keep sees
    // it, and whatever neither of them accepts is refused at the end.
    for (size_t i = 0; i < part.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(part[i]);
        if (c >= 0x80) {
            const size_t n = utf8Length(part, i);
            if (n == 0) {
                why = "the address is not valid UTF-8";
                return false;
            }
            for (size_t k = 0; k < n; ++k) out += percentByte(static_cast<unsigned char>(part[i + k]));
            // The loop's own step covers the last byte of the sequence.
            i += n - 1;
        } else if (c == '%') {
            if (i + 2 >= part.size() || !isHex(static_cast<unsigned char>(part[i + 1])) ||
                !isHex(static_cast<unsigned char>(part[i + 2]))) {
                why = "a % is not followed by two hex digits";
                return false;
            }
            // An escape is copied as written, neither decoded nor escaped again: "%2f" stays "%2f"
            // and does not become "%252f".
            out += part.substr(i, 3);
            i += 2;
        } else if (auto bad = forbidden(c)) {
            why = *bad;
            return false;
        } else if (encode(c)) {
            out += percentByte(c);
        } else if (keep(c)) {
            out += static_cast<char>(c);
        } else {
            why =
                std::string("the address contains the character '") + static_cast<char>(c) + "' where it cannot stand";
            return false;
        }
    }
    return true;
}

bool hostToAscii(std::string_view host, std::string& out, std::string& why) {
    if (host.empty()) {
        why = "the address names no host";
        return false;
    }
    // The shortest literal that passes is "[::]", four characters long. The brackets are copied
    // along with the content.
    if (host.front() == '[') {
        // An IPv6 (or future) literal: hex digits, colons and dots between brackets.
        if (host.size() < 4 || host.back() != ']') {
            why = "the address's IPv6 host is not closed by ']'";
            return false;
        }
        bool colon = false;
        for (char ch : host.substr(1, host.size() - 2)) {
            const unsigned char c = static_cast<unsigned char>(ch);
            colon = colon || c == ':';
            if (!isHex(c) && c != ':' && c != '.') {
                why = "the address's IPv6 host holds something other than hex digits, ':' and '.'";
                return false;
            }
        }
        if (!colon) {
            why = "the address's bracketed host is no IPv6 address";
            return false;
        }
        out += host;
        return true;
    }
    bool ascii = true;
    for (char ch : host) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
    if (ascii) {
        // An ASCII host skips the IDNA step, so its capitals and percent escapes stay as written.
        // Nothing is encoded here, so a stray bracket is refused.
        return copyPart(
            host, out, why, [](unsigned char c) { return isUnreserved(c) || isSubDelim(c); },
            [](unsigned char) { return false; });
    }
    const auto hostChar = [](unsigned char c) { return isUnreserved(c) || isSubDelim(c); };
    // The whole host is checked before conversion. Unlike in an ASCII host, a '%' is refused here.
    for (size_t i = 0; i < host.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(host[i]);
        if (c >= 0x80) {
            const size_t n = utf8Length(host, i);
            if (n == 0) {
                why = "the address is not valid UTF-8";
                return false;
            }
            i += n - 1;
        } else if (!hostChar(c)) {
            why = std::string("the address's host contains the character '") + static_cast<char>(c) + "'";
            return false;
        }
    }
    // IDNA 2008 with the UTS 46 mapping: capitals folded, the text normalised, what no domain
    // name may hold refused.
    const std::string text(host);
#ifdef __EMSCRIPTEN__
    // The browser's own URL parser does the same mapping (UTS 46, nontransitional).
    char* encoded = pageHostToAscii(text.c_str());
    if (!encoded) {
        why = "the address's host is not a valid international domain name";
        return false;
    }
    const std::string name(encoded);
    std::free(encoded);
#else
    // For example, "bücher.example" becomes "xn--bcher-kva.example". The library allocates the
    // result, so it is copied into name and then released with idn2_free.
    char* encoded = nullptr;
    const int rc = idn2_to_ascii_8z(text.c_str(), &encoded, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
    if (rc != IDN2_OK || !encoded) {
        why = std::string("the address's host is not a valid international domain name (") + idn2_strerror(rc) + ")";
        idn2_free(encoded);
        return false;
    }
    const std::string name(encoded);
    idn2_free(encoded);
#endif
    if (name.empty()) {
        why = "the address names no host"; // only characters that the mapping drops (U+00AD)
        return false;
    }
    // The mapping can turn a non-ASCII character into an ASCII one, such as the full-width slash
    // U+FF0F into '/', which would end the host early. The result is therefore checked again.
    for (char ch : name)
        if (!hostChar(static_cast<unsigned char>(ch))) {
            why = "the address's host is not a valid international domain name";
            return false;
        }
    out += name;
    return true;
}

} // namespace

bool WebAddress::toBrowserForm(std::string_view address, std::string& out, std::string& why) {
    out.clear();
    why.clear();
    size_t at = 0;
    if (startsWithNoCase(address, "https://")) out = "https://", at = 8;
    else if (startsWithNoCase(address, "http://")) out = "http://", at = 7;
    else {
        why = "only http and https addresses are opened";
        return false;
    }
    std::string_view rest = address.substr(at);
    const size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    // substr throws when it starts at npos, so an address that ends with its host gets an empty
    // tail. Otherwise the tail keeps its leading '/', '?' or '#'.
    std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

    // user:password@ is kept (its own characters encoded), then the host and port.
    if (const size_t userEnd = authority.rfind('@'); userEnd != std::string_view::npos) {
        if (!copyPart(
                authority.substr(0, userEnd), out, why,
                [](unsigned char c) { return isUnreserved(c) || isSubDelim(c) || c == ':'; },
                [](unsigned char c) { return c == '[' || c == ']'; }))
            return false;
        out += '@';
        authority.remove_prefix(userEnd + 1);
    }
    std::string_view host = authority, port;
    const size_t closing = authority.rfind(']');
    const size_t colon = authority.rfind(':');
    // A colon inside brackets belongs to the IPv6 host: "[::1]" has no port, while in "[::1]:8080"
    // the last colon follows the ']' and starts one.
    const bool hasPort = colon != std::string_view::npos && (closing == std::string_view::npos || colon > closing);
    if (hasPort) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (!hostToAscii(host, out, why)) return false;
    if (hasPort) {
        // The range is tested after every digit, so value is at most 65535 before it is multiplied
        // and cannot overflow however long the port is. An empty port passes, and leading zeros
        // are kept.
        std::uint32_t value = 0;
        for (char ch : port) {
            if (!isDigit(static_cast<unsigned char>(ch)) ||
                (value = value * 10 + static_cast<std::uint32_t>(ch - '0')) > 65535) {
                why = "the address's port is not a number from 0 to 65535";
                return false;
            }
        }
        out += ':';
        out += port;
    }

    // Path, query and fragment. Brackets may stand only around an IPv6 host: elsewhere they
    // are escaped, as browsers send them.
    const size_t hash = tail.find('#');
    // Without a '#', hash is npos and substr takes the whole tail.
    std::string_view beforeFragment = tail.substr(0, hash);
    const auto keep = [](unsigned char c) {
        return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/' || c == '?';
    };
    const auto brackets = [](unsigned char c) { return c == '[' || c == ']'; };
    if (!copyPart(beforeFragment, out, why, keep, brackets)) return false;
    if (hash != std::string_view::npos) {
        std::string_view fragment = tail.substr(hash + 1);
        // copyPart would refuse this '#' as well; testing first gives the clearer reason.
        if (fragment.find('#') != std::string_view::npos) {
            why = "the address holds a second '#'";
            return false;
        }
        out += '#';
        if (!copyPart(fragment, out, why, keep, brackets)) return false;
    }
    return true;
}

} // namespace engine
