#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

/// Collects flat-shaded faces for a Mesh. Each face gets its own vertices with the face normal;
/// faces are wound so that their front side faces away from `inside`.
class MeshBuilder {
public:
    /// `inside` is a point inside the closed shape; faces are turned to face away from it.
    explicit MeshBuilder(glm::vec3 inside = glm::vec3(0.0f)) : inside_(inside) {}

    /// Adds a flat convex polygon (three or more corners in order around it).
    void addPolygon(const std::vector<glm::vec3>& corners, const std::vector<glm::vec2>& uvs = {});
    /// Adds a flat polygon that faces along `outward`, whatever `inside` says.
    void addPolygonFacing(const std::vector<glm::vec3>& corners, glm::vec3 outward,
                          const std::vector<glm::vec2>& uvs = {});

    MeshPtr build(std::string name, SplatShape splat = SplatShape::None);

private:
    glm::vec3 inside_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
};

} // namespace engine
