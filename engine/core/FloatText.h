#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Floats to and from text the same way on every build, whatever the locale: the shortest
/// text that reads back as the same float, and a reader of the whole of a text. (The C++
/// library of the web build has no floating-point from_chars/to_chars.) Safe from any thread.
class FloatText {
public:
    /// The shortest text that reads back as `v` ("0.5", "1e+06", "-3.25").
    static std::string format(float v);
    /// Reads `text` as a float into `out`; false (and `out` untouched) unless all of it is
    /// one number in range.
    static bool parse(std::string_view text, float& out);
};

} // namespace engine
