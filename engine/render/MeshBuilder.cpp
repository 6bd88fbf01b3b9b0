/*
 * Turns flat polygons into triangle fans and gathers them until build() moves the lists into a
 * Mesh. addPolygon() only derives an outward direction; addPolygonFacing() does the rest.
 */
#include "engine/render/MeshBuilder.h"

#include <glm/geometric.hpp>

namespace engine {

void MeshBuilder::addPolygon(const std::vector<glm::vec3>& corners, const std::vector<glm::vec2>& uvs) {
    if (corners.size() < 3) return;
    glm::vec3 centre(0.0f);
    for (const auto& c : corners) centre += c;
    centre /= static_cast<float>(corners.size());
    addPolygonFacing(corners, centre - inside_, uvs);
}

void MeshBuilder::addPolygonFacing(const std::vector<glm::vec3>& corners, glm::vec3 outward,
                                   const std::vector<glm::vec2>& uvs) {
    if (corners.size() < 3) return;
    // Newell's method: robust for any planar polygon.
    glm::vec3 n(0.0f);
    for (size_t i = 0; i < corners.size(); ++i) {
        const glm::vec3& a = corners[i];
        const glm::vec3& b = corners[(i + 1) % corners.size()];
        n += glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    // A polygon without area has no normal, and normalizing would divide by zero.
    if (glm::dot(n, n) < 1e-20f) return;
    n = glm::normalize(n);
    bool flip = glm::dot(n, outward) < 0.0f;
    if (flip) n = -n;
    // Taken before the push, so it is the index of this face's first vertex.
    auto base = static_cast<uint32_t>(vertices_.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        glm::vec2 uv = i < uvs.size() ? uvs[i] : glm::vec2(0.0f);
        vertices_.push_back({corners[i], n, uv});
    }
    // Four corners give triangles 0-1-2 and 0-2-3, or 0-2-1 and 0-3-2 when flipped, so that the
    // winding agrees with the turned normal.
    for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
        if (flip) {
            indices_.insert(indices_.end(), {base, base + i + 1, base + i});
        } else {
            indices_.insert(indices_.end(), {base, base + i, base + i + 1});
        }
    }
}

MeshPtr MeshBuilder::build(std::string name, SplatShape splat) {
    return std::make_shared<Mesh>(std::move(name), std::move(vertices_), std::move(indices_), splat);
}

} // namespace engine
