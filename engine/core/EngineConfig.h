#pragma once
#include <cstdint>
#include <string>

namespace engine {

/// How an engine starts (Engine::Config).
struct EngineConfig {
    /// Seed of the random numbers; 0 seeds from the system.
    uint32_t randomSeed = 0;
    /// Name of the empty scene the engine starts with.
    std::string firstSceneName = "Untitled";
};

} // namespace engine
