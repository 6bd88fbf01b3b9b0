#pragma once
#include <cstdint>

namespace engine {

/// Frame time of the current engine (static facade).
class Time {
public:
    /// Seconds since the last frame (clamped, so a stall does not teleport anything).
    static float deltaTime();
    /// Game seconds since the engine started.
    static float time();
    static double timeAsDouble();
    /// Frames run so far (the frame being run counts).
    static uint64_t frameCount();
    /// Wall-clock seconds since the engine started.
    static float realtimeSinceStartup();
    /// The longest frame step allowed.
    static constexpr float kMaxDeltaTime = 0.1f;
};

} // namespace engine
