#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Screen.h"

namespace game {

/// Value helpers for stored values and scene names. No state of its own.
class Tool {
public:
    /// True when absent, or nothing but white space.
    static bool isBlank(std::optional<std::string_view> str);
    /// The decimal 32-bit integer in `v` (white space around it allowed), or `def` when it is
    /// absent, empty or not such a number; a bad number also prints one line on stdout.
    static int intValue(std::optional<std::string_view> v, int def);
    /// Splits at every occurrence of the first character of `split`, keeping empty pieces.
    /// Throws std::invalid_argument when `split` is empty.
    static std::vector<std::string> string2List(std::string_view str, std::string_view split);
    /// v1 / v2 rounded to `scale` decimals, ties to even. Throws std::invalid_argument for a
    /// negative scale, std::out_of_range above 15.
    static double div(double v1, double v2, int scale);
    /// Portrait allows rotation to both portraits only; anything else turns to landscape-left
    /// and allows both landscapes only.
    static void setScreenOrientation(engine::ScreenOrientation orientation);
};

} // namespace game
