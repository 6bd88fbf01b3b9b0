#pragma once
#include <initializer_list>
#include <utility>
#include <vector>

namespace game {

/// A value over time given by breakpoints (seconds, value), linear in between and held
/// flat before the first and after the last point.
class Curve {
public:
    Curve() = default;
    /// Breakpoints in increasing time.
    Curve(std::initializer_list<std::pair<float, float>> points) : points_(points) {}
    /// A constant.
    static Curve constant(float value) { return Curve({{0.0f, value}}); }

    /// Appends a breakpoint (later than the last one).
    Curve& add(float t, float value) {
        points_.emplace_back(t, value);
        return *this;
    }
    /// True when the curve has no breakpoint.
    bool empty() const { return points_.empty(); }
    /// Value at `t` seconds (0 for an empty curve).
    float at(float t) const;
    /// Time of the last breakpoint.
    float end() const { return points_.empty() ? 0.0f : points_.back().first; }
    /// The same curve with every value multiplied by `k`.
    Curve scaled(float k) const;
    /// The same curve with times multiplied by `k`.
    Curve stretched(float k) const;

private:
    std::vector<std::pair<float, float>> points_;
};

} // namespace game
