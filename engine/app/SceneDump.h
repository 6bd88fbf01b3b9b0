#pragma once
#include <string>

namespace engine {

/// Writes the loaded scenes as text, one object per line, for tests and bug reports:
///
///     <scene>:<path>\t<tag>\t<active 0|1>\t<Component[state]> ...
///
/// where <path> is the object's names from its root joined by "/".
class SceneDump {
public:
    /// The dump of the current engine's loaded scenes.
    static std::string text();
    /// Writes text() to a file; false (with a log line) when it cannot be written.
    static bool write(const std::string& path);
};

} // namespace engine
