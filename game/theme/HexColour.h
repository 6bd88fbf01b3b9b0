#pragma once
#include <glm/vec4.hpp>

namespace game {

/// The colour written as 0xRRGGBB, with alpha `a`: hex(0xFFC145) is the coin's gold.
constexpr glm::vec4 hex(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

} // namespace game
