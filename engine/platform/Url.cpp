/*
 * Decides whether typed text already names a scheme and puts a web one in front when it does not.
 * complete() and isWeb() both rest on scheme(), where an empty result means none was found.
 */
#include "engine/platform/Url.h"

#include <cctype>

namespace engine {

namespace {

bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlankChar(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlankChar(s.back())) s.remove_suffix(1);
    return s;
}

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string Url::scheme(std::string_view address) {
    std::string_view s = trimmed(address);
    if (s.empty() || !isAlpha(s.front())) return {};
    size_t i = 1;
    while (i < s.size() && (isAlpha(s[i]) || isDigit(s[i]) || s[i] == '+' || s[i] == '-' || s[i] == '.')) ++i;
    if (i >= s.size() || s[i] != ':') return {};
    // "host:8080" and "host:8080/path" name a port, not a scheme.
    if (s.substr(i + 1, 2) != "//") {
        // In "host:8080/path" the digits end at the slash, so there is no scheme; in "mailto:a" no
        // digit follows the colon, so "mailto" stands.
        size_t j = i + 1;
        while (j < s.size() && isDigit(s[j])) ++j;
        if (j > i + 1 && (j == s.size() || s[j] == '/' || s[j] == '?' || s[j] == '#')) return {};
    }
    std::string out(s.substr(0, i));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Url::complete(std::string_view address) {
    std::string_view s = trimmed(address);
    if (s.empty()) return {};
    // Returned trimmed but otherwise as typed: only scheme() lowers the case, and only in its own
    // result.
    if (!scheme(s).empty()) return std::string(s);
    return "http://" + std::string(s);
}

bool Url::isWeb(std::string_view address) {
    std::string sc = scheme(address);
    return sc == "http" || sc == "https";
}

} // namespace engine
