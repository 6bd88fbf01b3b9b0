/*
 * Looks up a breakpoint curve and makes rescaled copies, leaving the original unchanged.
 */
#include "game/audio/Curve.h"

namespace game {

// Searches from the front for the first point not before t, so the points must be in time order.
// At a time shared by two points, the earlier one counts.
float Curve::at(float t) const {
    if (points_.empty()) return 0.0f;
    if (t <= points_.front().first) return points_.front().second;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const auto& [t1, v1] = points_[i];
        if (t <= t1) {
            const auto& [t0, v0] = points_[i - 1];
            float span = t1 - t0;
            return span <= 0 ? v1 : v0 + (v1 - v0) * (t - t0) / span;
        }
    }
    return points_.back().second;
}

Curve Curve::scaled(float k) const {
    Curve c = *this;
    for (auto& p : c.points_) p.second *= k;
    return c;
}

// A negative k would reverse the order at() needs.
Curve Curve::stretched(float k) const {
    Curve c = *this;
    for (auto& p : c.points_) p.first *= k;
    return c;
}

} // namespace game
