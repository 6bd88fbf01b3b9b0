#pragma once
#include <cstdint>

namespace game {

/// White noise from a fixed seed, so that every run synthesises the same sounds.
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed = 1) : state_(seed ? seed : 1) {}
    /// Next value, uniform in [-1, 1).
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<std::int32_t>(state_)) * (1.0f / 2147483648.0f);
    }

private:
    std::uint32_t state_;
};

} // namespace game
