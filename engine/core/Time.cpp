/*
 * Reads every clock value from the current engine; time() narrows a double to float, so long
 * sessions lose precision that timeAsDouble() keeps.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

float Time::deltaTime() { return Engine::current().deltaTime(); }
float Time::time() { return static_cast<float>(Engine::current().time()); }
double Time::timeAsDouble() { return Engine::current().time(); }
uint64_t Time::frameCount() { return Engine::current().frameCount(); }
float Time::realtimeSinceStartup() { return Engine::current().realtimeSinceStartup(); }

} // namespace engine
