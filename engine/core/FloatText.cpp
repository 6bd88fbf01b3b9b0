#include "engine/core/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#if !(defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L) || defined(GM_FLOAT_TEXT_PORTABLE)
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#endif

namespace engine {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L && !defined(GM_FLOAT_TEXT_PORTABLE)

std::string FloatText::format(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

bool FloatText::parse(std::string_view text, float& out) {
    float v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    out = v;
    return true;
}

#else

namespace {

/// The "C" locale, made once: the texts never follow the player's decimal comma.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

/// Reads what from_chars reads: no leading space or '+', no hexadecimal form.
bool readsAsNumber(std::string_view text) {
    if (text.empty()) return false;
    const char first = text[0] == '-' && text.size() > 1 ? text[1] : text[0];
    if (first == ' ' || first == '+' || first == '\t') return false;
    return text.find_first_of("xX") == std::string_view::npos;
}

} // namespace

std::string FloatText::format(float v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char fixed[64], sci[64];
    // The fewest significant digits that read back as `v`, in the shorter of the two forms
    // (plain when they tie), as to_chars writes it.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(v));
        if (strtof_l(sci, nullptr, cLocale()) != v) continue;
        const int exponent = std::atoi(std::strchr(sci, 'e') + 1);
        const int decimals = std::max(0, digits - 1 - exponent);
        std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(v));
        std::string plain = fixed, scientific = sci;
        if (strtof_l(fixed, nullptr, cLocale()) != v) return scientific;
        return plain.size() <= scientific.size() ? plain : scientific;
    }
    std::snprintf(sci, sizeof sci, "%.9g", static_cast<double>(v));
    return sci;
}

bool FloatText::parse(std::string_view text, float& out) {
    if (!readsAsNumber(text)) return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const float v = strtof_l(copy.c_str(), &end, cLocale());
    if (end != copy.c_str() + copy.size()) return false;
    // Out of range is too large, or so small that it reads as zero; a subnormal float reads.
    if (errno == ERANGE && (std::isinf(v) || v == 0.0f)) return false;
    out = v;
    return true;
}

#endif

} // namespace engine
