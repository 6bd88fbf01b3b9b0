#pragma once
#include <string>
#include <string_view>

namespace game {

/// A stored list of open/closed flags: single "0"/"1" characters joined by "," (flag k at
/// character 2k), e.g. "1,0,0". Used for the bonus levels and the click-sound sets.
class FlagList {
public:
    /// `count` flags, all `flag` ('0' or '1').
    static std::string make(int count, char flag);
    /// Flag k of the text is open (entry k equals "1"); false when k is out of range.
    static bool isOpen(std::string_view value, int k);
    /// Opens flag k of the list stored under `key` (or of `writerDefault` when nothing is
    /// stored), writes the whole text back and saves. Throws std::out_of_range, writing
    /// nothing, when character 2k lies beyond the end.
    static void set(std::string_view key, int k, std::string_view writerDefault);
};

} // namespace game
