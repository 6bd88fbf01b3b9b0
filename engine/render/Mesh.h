#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One vertex of a 3-D mesh.
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

/// How a mesh is drawn when it covers only a few pixels on screen: as one shaded point sprite
/// that imitates its look, or always as the full mesh.
enum class SplatShape : uint8_t { None, Tile, Gem, Disc };

class Mesh;
using MeshPtr = std::shared_ptr<const Mesh>;

/// Triangle geometry shared by any number of renderers. Immutable once made; the GPU copy is
/// made by the back end on first use. Front faces wind counter-clockwise seen from outside.
class Mesh {
public:
    /// A mesh of triangles (`indices` three per triangle, counter-clockwise seen from outside).
    Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
         SplatShape splat = SplatShape::None);

    /// The mesh's name, for logs.
    const std::string& name() const { return name_; }
    /// Flat-shaded vertices: every face has its own, with the face's normal.
    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    /// Three per triangle.
    const std::vector<uint32_t>& indices() const { return indices_; }
    /// Local bounding box.
    glm::vec3 boundsMin() const { return boundsMin_; }
    glm::vec3 boundsMax() const { return boundsMax_; }
    /// Largest distance of a vertex from the local origin.
    float radius() const { return radius_; }
    /// How the mesh looks as a point sprite when tiny on screen.
    SplatShape splat() const { return splat_; }
    /// Unique for the life of the process (GPU caches key on it).
    uint64_t id() const { return id_; }

    /// A square tile with bevelled top edges: 1 × 1 in X and Z, centred on the origin, its top
    /// face at y = 0 facing +Y and its base at y = -0.2.
    static MeshPtr tile();
    /// A faceted round gem (rhinestone): 1 across in X and Z, the flat table at y = +0.3
    /// facing +Y, the girdle at y = 0 and the pointed culet at y = -0.45.
    static MeshPtr gem();
    /// A unit square in the XY plane facing -Z (towards a camera at the default pose).
    static MeshPtr quad();
    /// A unit cube centred on the origin.
    static MeshPtr cube();

private:
    std::string name_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
    float radius_ = 0;
    SplatShape splat_;
    uint64_t id_;
};

} // namespace engine
