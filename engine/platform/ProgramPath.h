#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Finds the programs the game starts (the browser opener, the desktop's file dialog) the way
/// a shell would, without one: the first executable of that name in a folder of PATH.
class ProgramPath {
public:
    /// The program's full path, or empty when no folder of PATH (or, without PATH, of
    /// /usr/local/bin, /usr/bin and /bin) holds it.
    static std::string find(std::string_view name);
};

} // namespace engine
