#pragma once
#include <algorithm>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// An axis-aligned rectangle: bottom-left corner and size (y up).
struct UiRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included.
    bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    /// As a clip rectangle of the draw list (x, y, width, height).
    glm::vec4 asClip() const { return {x, y, std::max(width, 0.0f), std::max(height, 0.0f)}; }
    /// The overlap of two rectangles (zero size when they do not meet).
    static UiRect intersect(const UiRect& a, const UiRect& b) {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    static UiRect fromMinMax(glm::vec2 lo, glm::vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    bool operator==(const UiRect&) const = default;
};

} // namespace engine
