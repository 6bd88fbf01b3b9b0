#pragma once
#include <string>

namespace engine {

/// Writes the loaded scenes as text, one object per line, for tests and bug reports:
///
///     <scene>:<path>\t<tag>\t<active 0|1>\t<Component[state]> ...\tpos=X,Y,Z[\trect=X,Y,W,H]
///
/// where <path> is the object's names from its root joined by "/", pos is the world position,
/// and rect, for UI objects, the rectangle on screen in window pixels with the origin at the
/// bottom-left corner, as input scripts give positions (so a script can press a named button).
class SceneDump {
public:
    /// The dump of the current engine's loaded scenes.
    static std::string text();
    /// Writes text() to a file; false (with a log line) when it cannot be written.
    static bool write(const std::string& path);
};

} // namespace engine
