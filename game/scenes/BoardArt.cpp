#include "game/scenes/BoardArt.h"

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace game {

float BoardArt::tipScale() {
    // The held gem's local scale across is 3.832701 under the tip.
    return kGemWidth / 3.832701f / kPenScale;
}

engine::MeshPtr BoardArt::tileMesh() {
    static const engine::MeshPtr mesh = [] {
        // The standard tile (face at y = 0 facing +Y, base at y = -0.2), mirrored in Y and
        // stretched so that its face lies at y = -kTileFaceLocal facing -Y.
        const engine::MeshPtr base = engine::Mesh::tile();
        const float stretch = kTileThicknessLocal / 0.2f;
        std::vector<engine::MeshVertex> vertices = base->vertices();
        for (auto& v : vertices) {
            v.position.y = -v.position.y * stretch - kTileFaceLocal;
            v.normal = glm::normalize(glm::vec3(v.normal.x, -v.normal.y / stretch, v.normal.z));
        }
        // The mirror turns every triangle inside out: wind them the other way.
        std::vector<uint32_t> indices = base->indices();
        for (size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
        return std::make_shared<const engine::Mesh>("board tile", std::move(vertices), std::move(indices),
                                                    base->splat());
    }();
    return mesh;
}

namespace {

// A hexagonal pencil in the pen's space: the shaft from y = kShaftLow up to kShaftHigh and a
// sharpened point that ends just above the pen tip.
constexpr float kRadius = 0.26f;
constexpr float kShaftLow = -0.55f;
constexpr float kShaftHigh = 3.4f;
constexpr float kConeLow = -1.22f;

std::vector<glm::vec3> ring(float y, float r) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < 6; ++i) {
        float a = glm::radians(60.0f * i + 30.0f);
        out.push_back({r * std::cos(a), y, r * std::sin(a)});
    }
    return out;
}

engine::MeshPtr prism(const char* name, float low, float high, float r) {
    engine::MeshBuilder b(glm::vec3(0.0f, (low + high) * 0.5f, 0.0f));
    auto bottom = ring(low, r);
    auto top = ring(high, r);
    for (int i = 0; i < 6; ++i) {
        int j = (i + 1) % 6;
        b.addPolygon({bottom[i], bottom[j], top[j], top[i]});
    }
    b.addPolygon(top);
    b.addPolygon(bottom);
    return b.build(name);
}

engine::MeshPtr point(const char* name, float low, float high, float r) {
    engine::MeshBuilder b(glm::vec3(0.0f, low * 0.3f + high * 0.7f, 0.0f));
    auto top = ring(high, r);
    glm::vec3 apex(0.0f, low, 0.0f);
    for (int i = 0; i < 6; ++i) b.addPolygon({apex, top[(i + 1) % 6], top[i]});
    b.addPolygon(top);
    return b.build(name);
}

} // namespace

void BoardArt::addPenModel(engine::GameObject& pen) {
    static const engine::MeshPtr shaft = prism("pencil shaft", kShaftLow, kShaftHigh, kRadius);
    static const engine::MeshPtr wood = point("pencil point", kConeLow, kShaftLow, kRadius);
    // The lead covers the last quarter of the point, a hair wider so it shows.
    constexpr float leadLength = 0.17f;
    static const engine::MeshPtr lead = point("pencil lead", kConeLow - 0.002f, kConeLow + leadLength,
                                              kRadius * leadLength / (kShaftLow - kConeLow) * 1.08f);
    static const engine::MeshPtr cap = prism("pencil cap", kShaftHigh, kShaftHigh + 0.45f, kRadius * 1.02f);
    struct Part {
        const char* name;
        const engine::MeshPtr* mesh;
        glm::vec4 colour;
    };
    const Part parts[] = {
        {"pen shaft", &shaft, rgb(255, 112, 150)},
        {"pen point", &wood, rgb(244, 214, 170)},
        {"pen lead", &lead, rgb(70, 62, 72)},
        {"pen cap", &cap, rgb(255, 236, 240)},
    };
    // Leaning to the right and away, the way a hand holds it, so it hides little of the board.
    engine::GameObject* model = engine::GameObject::create("pen model", &pen.transform());
    model->transform().setLocalPosition({0.0f, kConeLow, 0.0f});
    model->transform().setLocalRotation(glm::angleAxis(glm::radians(-24.0f), glm::vec3(0, 0, 1)) *
                                        glm::angleAxis(glm::radians(18.0f), glm::vec3(1, 0, 0)));
    for (const Part& p : parts) {
        engine::GameObject* obj = engine::GameObject::create(p.name, &model->transform());
        obj->transform().setLocalPosition({0.0f, -kConeLow, 0.0f});
        obj->addComponent<engine::MeshRenderer>(*p.mesh, engine::Material::create(p.name, p.colour));
    }
}

namespace {

/// A flat annulus between radii `inner` and `outer`, at height y, facing up.
engine::MeshPtr annulus(const char* name, float inner, float outer, float y) {
    engine::MeshBuilder b;
    constexpr int kSegments = 32;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / kSegments;
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / kSegments;
        const glm::vec3 d0(std::cos(a0), 0.0f, std::sin(a0)), d1(std::cos(a1), 0.0f, std::sin(a1));
        const glm::vec3 lift(0.0f, y, 0.0f);
        b.addPolygonFacing({d0 * inner + lift, d0 * outer + lift, d1 * outer + lift, d1 * inner + lift}, {0, 1, 0});
    }
    return b.build(name);
}

} // namespace

void BoardArt::addAimRing(engine::GameObject& aim) {
    static const engine::MeshPtr ring = annulus("aim ring", 0.36f, 0.47f, 0.002f);
    static const engine::MeshPtr rim = annulus("aim rim", 0.31f, 0.53f, 0.0f);
    engine::GameObject* rimObj = engine::GameObject::create("rim", &aim.transform());
    rimObj->addComponent<engine::MeshRenderer>(
        rim, engine::Material::create("aim rim", rgb(40, 34, 44), engine::MaterialKind::Unlit));
    engine::GameObject* ringObj = engine::GameObject::create("ring", &aim.transform());
    ringObj->addComponent<engine::MeshRenderer>(
        ring, engine::Material::create("aim ring", glm::vec4(1.0f), engine::MaterialKind::Unlit));
}

void BoardArt::addBacking(engine::Transform& parent, float minX, float maxX, float minZ, float maxZ, float scale) {
    // A slab under the tiles, a little larger than the picture, its top just under their bases.
    constexpr float border = 0.22f;
    engine::GameObject* slab = engine::GameObject::create("board backing", &parent);
    slab->transform().setLocalPosition({(minX + maxX) * 0.5f, -0.02f * scale, (minZ + maxZ) * 0.5f});
    slab->transform().setLocalScale({maxX - minX + 2 * border, 0.1f * scale, maxZ - minZ + 2 * border});
    slab->addComponent<engine::MeshRenderer>(engine::Mesh::cube(),
                                             engine::Material::create("board", rgb(255, 255, 255)));
}

glm::vec4 BoardArt::rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

} // namespace game
