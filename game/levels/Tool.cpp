/*
 * Parses numbers, splits strings, divides with rounding and switches the screen between portrait
 * and landscape. Bad input is met in two ways: text that is no number is logged and replaced by
 * the caller's default, whereas an empty separator or a scale out of range throws. No helper keeps
 * state of its own, but the orientation switch writes the engine's shared Screen settings.
 */
#include "game/levels/Tool.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace game {

namespace {

std::string_view trim(std::string_view s) {
    constexpr std::string_view ws = " \t\n\r\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

} // namespace

bool Tool::isBlank(std::optional<std::string_view> str) { return !str || trim(*str).empty(); }

// Absent or empty text gives def silently; anything else that fails to parse, blanks included, is
// logged first. Surrounding whitespace and one sign are accepted, so " +12 " gives 12, while "1 2"
// and "-" give def. The digit check leaves from_chars only the range to refuse: "3000000000" gives
// def.
int Tool::intValue(std::optional<std::string_view> v, int def) {
    if (!v || v->empty()) return def;
    std::string_view t = trim(*v);
    std::string_view digits = t;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    bool allDigits = !digits.empty();
    for (char c : digits)
        if (c < '0' || c > '9') allDigits = false;
    const char* problem = nullptr;
    int value = 0;
    if (!allDigits) {
        problem = "input string was not in a correct format";
    } else {
        // from_chars takes no '+'.
        std::string_view num = t.front() == '+' ? t.substr(1) : t;
        auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), value);
        if (ec == std::errc::result_out_of_range) problem = "value was either too large or too small for a 32-bit integer";
        else if (ec != std::errc() || ptr != num.data() + num.size()) problem = "input string was not in a correct format";
    }
    if (problem) {
        std::printf("intValue(\"%.*s\"): %s\n", static_cast<int>(v->size()), v->data(), problem);
        std::fflush(stdout);
        return def;
    }
    return value;
}

// Only the first character of split separates. Empty pieces are kept, so n separators give n + 1
// entries: "1,,0" becomes "1", "", "0", and an empty str gives one empty entry.
std::vector<std::string> Tool::string2List(std::string_view str, std::string_view split) {
    if (split.empty()) throw std::invalid_argument("string2List: no separator given");
    char sep = split.front();
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = str.find(sep, start);
        if (at == std::string_view::npos) {
            out.emplace_back(str.substr(start));
            return out;
        }
        out.emplace_back(str.substr(start, at - start));
        start = at + 1;
    }
}

double Tool::div(double v1, double v2, int scale) {
    if (scale < 0) throw std::invalid_argument("The scale must be a positive integer or zero");
    if (scale > 15) throw std::out_of_range("div: rounding digits must be between 0 and 15");
    double q = v1 / v2;
    // A zero divisor gives infinity or NaN, which is returned unrounded.
    if (!std::isfinite(q)) return q;
    double power = std::pow(10.0, scale);
    double scaled = q * power;
    // Beyond 2^52 a double has no fractional part left to round.
    if (std::fabs(scaled) >= 4503599627370496.0) return q;
    // nearbyint follows the current rounding mode, so that is set to nearest and restored
    // afterwards. Ties go to the even neighbour: div(1, 8, 2) scales 0.125 to 12.5, rounds to 12
    // and returns 0.12.
    int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    double rounded = std::nearbyint(scaled);
    std::fesetround(saved);
    return rounded / power;
}

void Tool::setScreenOrientation(engine::ScreenOrientation orientation) {
    using engine::Screen;
    if (orientation == engine::ScreenOrientation::Portrait) {
        Screen::setOrientation(engine::ScreenOrientation::Portrait);
        Screen::autorotateToPortrait = true;
        Screen::autorotateToPortraitUpsideDown = true;
        Screen::autorotateToLandscapeLeft = false;
        Screen::autorotateToLandscapeRight = false;
    } else {
        Screen::setOrientation(engine::ScreenOrientation::LandscapeLeft);
        Screen::autorotateToPortrait = false;
        Screen::autorotateToPortraitUpsideDown = false;
        Screen::autorotateToLandscapeLeft = true;
        Screen::autorotateToLandscapeRight = true;
    }
}

} // namespace game
