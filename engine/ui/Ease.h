#pragma once
#include <algorithm>

namespace engine {

/// Time curves of UI animations: t is the elapsed share of the duration (0 to 1).
enum class Ease { Linear, EaseIn, EaseOut, EaseInOut, BackOut };

/// The curve's value at t (clamped to 0..1): EaseIn t³, EaseOut 1 − (1 − t)³, EaseInOut a
/// smooth step, BackOut a slight overshoot that settles at 1.
inline float evaluateEase(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::EaseIn: return t * t * t;
        case Ease::EaseOut: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::EaseInOut: return t * t * (3.0f - 2.0f * t);
        case Ease::BackOut: {
            const float c1 = 1.70158f, c3 = c1 + 1.0f;
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

} // namespace engine
