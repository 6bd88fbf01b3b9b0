/*
 * Builds the stock meshes and measures the bounds of any mesh. Each stock shape is listed as flat
 * polygons for a MeshBuilder, which winds them away from its inside point, or along a given
 * direction for the quad, and build() adds the look used when tiny. A stock mesh is made on first
 * request and shared from then on. The constructor takes over the finished arrays and derives box
 * and radius from the vertex positions.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

#include "engine/render/MeshBuilder.h"

namespace engine {

namespace {

std::atomic<uint64_t> nextMeshId{1};

constexpr float kTileHalf = 0.5f;
constexpr float kTileBevel = 0.11f; // width of the bevel ring on the top face
constexpr float kTileBevelDrop = 0.06f; // how far the bevel falls from the top face
constexpr float kTileBase = -0.2f;

MeshPtr makeTile() {
    // The inside point lies halfway between the top at 0 and the base at -0.2. The origin would
    // not do: it is in the plane of the top face, so it could not tell which way that face should
    // turn.
    MeshBuilder b(glm::vec3(0.0f, -0.1f, 0.0f));
    const float o = kTileHalf;
    const float i = kTileHalf - kTileBevel;
    const float yb = -kTileBevelDrop;
    // Corners counter-clockwise seen from above, as (x, z).
    const glm::vec2 outer[4] = {{-o, -o}, {o, -o}, {o, o}, {-o, o}};
    const glm::vec2 inner[4] = {{-i, -i}, {i, -i}, {i, i}, {-i, i}};
    std::vector<glm::vec3> top;
    std::vector<glm::vec2> topUv;
    for (const auto& c : inner) {
        top.emplace_back(c.x, 0.0f, c.y);
        // Shifts centred coordinates into texture space: the inner corners at ±0.39 map to 0.11
        // and 0.89, so the top face shows the texture without its outer rim.
        topUv.emplace_back(c.x + 0.5f, c.y + 0.5f);
    }
    b.addPolygon(top, topUv);
    // Each side gets a sloping bevel quad and a wall from -0.06 down to -0.2. The modulo joins
    // corner 3 back to corner 0; no bottom face is made.
    for (int k = 0; k < 4; ++k) {
        int n = (k + 1) % 4;
        b.addPolygon({{inner[k].x, 0.0f, inner[k].y},
                      {outer[k].x, yb, outer[k].y},
                      {outer[n].x, yb, outer[n].y},
                      {inner[n].x, 0.0f, inner[n].y}});
        b.addPolygon({{outer[k].x, yb, outer[k].y},
                      {outer[k].x, kTileBase, outer[k].y},
                      {outer[n].x, kTileBase, outer[n].y},
                      {outer[n].x, yb, outer[n].y}});
    }
    return b.build("Tile", SplatShape::Tile);
}

// Eight-fold round gem: table, two crown rings of facets, a pointed pavilion.
MeshPtr makeGem() {
    constexpr int kSides = 8;
    constexpr float kTableY = 0.3f, kTableR = 0.27f;
    constexpr float kStarY = 0.19f, kStarR = 0.42f;
    constexpr float kGirdleY = 0.04f, kGirdleR = 0.5f;
    constexpr float kCuletY = -0.45f;
    constexpr float step = 2.0f * std::numbers::pi_v<float> / kSides;
    auto ring = [](float r, float y, float angle) { return glm::vec3(r * std::cos(angle), y, r * std::sin(angle)); };

    MeshBuilder b(glm::vec3(0.0f, 0.0f, 0.0f));
    std::vector<glm::vec3> table;
    for (int k = 0; k < kSides; ++k) table.push_back(ring(kTableR, kTableY, k * step));
    b.addPolygon(table);
    for (int k = 0; k < kSides; ++k) {
        // Table and girdle corners share the angles a0 and a1, while the star points sit half a
        // step between them: for k = 0 at 0, 45 and 22.5 degrees.
        float a0 = k * step, a1 = (k + 1) * step, mid = (k + 0.5f) * step;
        glm::vec3 t0 = ring(kTableR, kTableY, a0), t1 = ring(kTableR, kTableY, a1);
        glm::vec3 s = ring(kStarR, kStarY, mid);
        glm::vec3 g0 = ring(kGirdleR, kGirdleY, a0), g1 = ring(kGirdleR, kGirdleY, a1);
        // The previous side's star point, needed to close the crown between neighbouring sides at
        // t0 and g0.
        glm::vec3 sPrev = ring(kStarR, kStarY, mid - step);
        b.addPolygon({t0, s, t1}); // star facet
        b.addPolygon({t0, sPrev, g0}); // upper girdle facets either side of a main facet
        b.addPolygon({t0, g0, s});
        b.addPolygon({s, g0, g1}); // lower crown facet
        // With radius 0 the angle has no effect, so all eight pavilion facets meet in one point.
        b.addPolygon({g0, ring(0.0f, kCuletY, 0.0f), g1}); // pavilion
    }
    return b.build("Gem", SplatShape::Gem);
}

MeshPtr makeQuad() {
    MeshBuilder b;
    // The quad is flat and contains the default inside point, so its facing is given outright.
    // Texture v runs downwards: 1 at the lower corners, 0 at the upper ones.
    b.addPolygonFacing({{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}},
                       glm::vec3(0.0f, 0.0f, -1.0f), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    return b.build("Quad", SplatShape::Disc);
}

MeshPtr makeCube() {
    MeshBuilder b;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sgn : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f), u(0.0f), v(0.0f);
            n[axis] = sgn;
            // The two in-plane axes follow the normal's axis cyclically: for X they are Y and Z,
            // for Z they are X and Y.
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            glm::vec3 c = n * h;
            // Both signs list the corners in the same order, which seen from outside is reversed
            // on one of the two faces; the builder's turn away from the origin settles the
            // winding.
            b.addPolygon({c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h},
                         {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        }
    }
    return b.build("Cube", SplatShape::Disc);
}

} // namespace

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices, SplatShape splat)
    : name_(std::move(name)),
      vertices_(std::move(vertices)),
      indices_(std::move(indices)),
      splat_(splat),
      id_(nextMeshId++) {
    // Without vertices the box and radius stay zero, and front() below needs at least one.
    if (vertices_.empty()) return;
    boundsMin_ = boundsMax_ = vertices_.front().position;
    for (const auto& v : vertices_) {
        boundsMin_ = glm::min(boundsMin_, v.position);
        boundsMax_ = glm::max(boundsMax_, v.position);
        // Measured from the local origin, not the box centre, because batches scale it around
        // instance origins. A tile's farthest vertices, such as (0.5, -0.2, 0.5), give about 0.73.
        radius_ = std::max(radius_, glm::length(v.position));
    }
}

MeshPtr Mesh::tile() {
    // A function-local static is initialised once even when threads race for it; every call
    // returns the same mesh and id, so its renderers can share a batch.
    static const MeshPtr mesh = makeTile();
    return mesh;
}

MeshPtr Mesh::gem() {
    static const MeshPtr mesh = makeGem();
    return mesh;
}

MeshPtr Mesh::quad() {
    static const MeshPtr mesh = makeQuad();
    return mesh;
}

MeshPtr Mesh::cube() {
    static const MeshPtr mesh = makeCube();
    return mesh;
}

} // namespace engine
