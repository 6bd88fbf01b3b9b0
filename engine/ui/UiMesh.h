#pragma once
#include <vector>

#include "engine/render/UiDrawList.h"

namespace engine {

/// Quads of one widget in its own local coordinates (origin at its pivot, canvas units),
/// kept between frames and placed on the screen when the draw list is built.
struct UiMesh {
    /// Four vertices per quad, counter-clockwise from bottom-left.
    std::vector<UiVertex> vertices;
    /// One texture per quad (null: plain colour).
    std::vector<const Texture*> textures;

    void clear() {
        vertices.clear();
        textures.clear();
    }
    size_t quadCount() const { return textures.size(); }
    void addQuad(const UiVertex& bl, const UiVertex& br, const UiVertex& tr, const UiVertex& tl,
                 const Texture* texture) {
        vertices.push_back(bl);
        vertices.push_back(br);
        vertices.push_back(tr);
        vertices.push_back(tl);
        textures.push_back(texture);
    }
    /// An axis-aligned quad with one colour; uv (u0, v0) at the bottom-left corner.
    void addRect(glm::vec2 lo, glm::vec2 hi, glm::vec4 color, const Texture* texture = nullptr, glm::vec2 uv0 = {0, 1},
                 glm::vec2 uv1 = {1, 0}) {
        addQuad({{lo.x, lo.y}, {uv0.x, uv0.y}, color}, {{hi.x, lo.y}, {uv1.x, uv0.y}, color},
                {{hi.x, hi.y}, {uv1.x, uv1.y}, color}, {{lo.x, hi.y}, {uv0.x, uv1.y}, color}, texture);
    }
};

} // namespace engine
