// The input-script target only parses scripts; the frame-time half of the class (pushing the
// events into a running engine's window) is never reached, so it gets these stand-ins instead
// of the whole engine.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"

namespace engine {

Engine& Engine::current() { __builtin_trap(); }
glm::ivec2 Window::size() const { __builtin_trap(); }
void Log::error(std::string_view) { __builtin_trap(); }

} // namespace engine
