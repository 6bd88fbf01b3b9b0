#pragma once
#include <cstdint>
#include <random>

namespace engine {

/// The engine's random numbers (static facade over one seedable generator).
class Random {
public:
    /// Uniform float in [a, b] (either order).
    static float range(float a, float b);
    /// Uniform integer in [min, maxExclusive); min when the range is empty.
    static int range(int min, int maxExclusive);
    /// Uniform float in [0, 1].
    static float value();
    static void seed(uint32_t seed);
    static std::mt19937& generator();
};

} // namespace engine
