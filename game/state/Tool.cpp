/*
 * Checks, parses and splits stored text, rounds quotients and sets the screen rotation. isBlank
 * and intValue share `trim`, which works on whole UTF-8 code points, and intValue passes bad input
 * through `oneLine` so that its report stays on one line. string2List takes its separator by code
 * point as well, and div rounds under a fixed rounding mode.
 */
#include "game/state/Tool.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/text/Utf8.h"

namespace game {

namespace {

/// Unicode white space (the characters with the White_Space property), so that full-width
/// and no-break spaces typed on phone keyboards count as blank.
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The result is a view into `s`, valid only as long as the text behind it.
std::string_view trim(std::string_view s) {
    size_t b = 0;
    while (b < s.size()) {
        size_t next = b;
        if (!isWhiteSpace(engine::Utf8::next(s, next))) break;
        b = next;
    }
    size_t e = s.size();
    // U+3000 is the bytes E3 80 80: two continuation bytes are stepped over and `start` lands on
    // E3, three bytes before `e`.
    while (e > b) {
        // Step back to the start of the last code point.
        size_t start = e - 1;
        while (start > b && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && e - start < 4) --start;
        size_t pos = start;
        char32_t c = engine::Utf8::next(s, pos);
        // A decode that does not end exactly at `e` means the tail is not one whole character, so
        // trimming stops.
        if (pos != e || !isWhiteSpace(c)) break;
        e = start;
    }
    return s.substr(b, e - b);
}

/// The input as it may stand inside one output line: control characters are written as escapes.
std::string oneLine(std::string_view v) {
    std::string out;
    for (char ch : v) {
        // Unsigned, so that bytes from 0x80 up are not taken for control characters and UTF-8 text
        // passes unchanged.
        auto c = static_cast<unsigned char>(ch);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else out += ch;
    }
    return out;
}

} // namespace

bool Tool::isBlank(std::optional<std::string_view> str) { return !str || trim(*str).empty(); }

int Tool::intValue(std::optional<std::string_view> v, int def) {
    // Absent or empty input gives the default silently; white space alone goes on and is reported.
    if (!v || v->empty()) return def;
    std::string_view t = trim(*v);
    std::string_view digits = t;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    // False for empty text or a bare sign, which also keeps t.front() below off an empty view.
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
        // "2147483647" still fits; "2147483648" comes back as result_out_of_range.
        auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), value);
        if (ec == std::errc::result_out_of_range)
            problem = "value was either too large or too small for a 32-bit integer";
        else if (ec != std::errc() || ptr != num.data() + num.size())
            problem = "input string was not in a correct format";
    }
    if (problem) {
        std::string line = "intValue(\"" + oneLine(*v) + "\"): " + problem + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
        return def;
    }
    return value;
}

std::vector<std::string> Tool::string2List(std::string_view str, std::string_view split) {
    if (split.empty()) throw std::invalid_argument("string2List: no separator given");
    // The separator is the first character (code point) of `split`, in its UTF-8 form.
    size_t sepEnd = 0;
    // Moves sepEnd past the first code point: given ", " only the comma separates.
    engine::Utf8::next(split, sepEnd);
    std::string_view sep = split.substr(0, sepEnd);
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = str.find(sep, start);
        if (at == std::string_view::npos) {
            // What follows the last separator is a piece too: "1,,0" gives "1", "" and "0", and an
            // empty text gives one empty piece.
            out.emplace_back(str.substr(start));
            return out;
        }
        out.emplace_back(str.substr(start, at - start));
        start = at + sep.size();
    }
}

double Tool::div(double v1, double v2, int scale) {
    if (scale < 0) throw std::invalid_argument("The scale must be a positive integer or zero");
    if (scale > 15) throw std::out_of_range("div: rounding digits must be between 0 and 15");
    double q = v1 / v2;
    // Division by zero ends here, returning infinity or NaN unrounded.
    if (!std::isfinite(q)) return q;
    double power = std::pow(10.0, scale);
    // For div(1, 8, 2), 0.125 becomes 12.5, the tie goes to 12 and the result is 0.12.
    double scaled = q * power;
    // Beyond 2^52 a double has no fractional part left to round.
    if (std::fabs(scaled) >= 4503599627370496.0) return q;
    // nearbyint follows the current rounding mode, so nearest is set for this one call and the
    // caller's mode is put back.
    int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    double rounded = std::nearbyint(scaled);
    std::fesetround(saved);
    return rounded / power;
}

void Tool::setScreenOrientation(engine::ScreenOrientation orientation) {
    using engine::Screen;
    // Each branch writes all four flags, so no permission remains from an earlier call.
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
