/*
 * Draws uniform numbers from one shared generator with a fixed default seed, so runs repeat.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::mt19937& Random::generator() {
    static std::mt19937 gen{5489u};
    return gen;
}

void Random::seed(uint32_t s) { generator().seed(s); }

float Random::range(float a, float b) {
    if (a > b) std::swap(a, b);
    // The distribution leaves out its upper bound; for b = 1 the next float above is passed, so 1
    // can be drawn.
    return std::min(b, std::uniform_real_distribution<float>(a, std::nextafter(b, b + 1.0f))(generator()));
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(generator());
}

float Random::value() { return range(0.0f, 1.0f); }

} // namespace engine
