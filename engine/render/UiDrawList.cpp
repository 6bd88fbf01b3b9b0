/*
 * Collects quads into shared vertex and index arrays, cut into commands by texture and clip.
 * Rectangles take the quad path, which applies the clip set beforehand.
 */
#include "engine/render/UiDrawList.h"

namespace engine {

void UiDrawList::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clip_ = {0, 0, 1e9f, 1e9f};
    ++version_;
}

// No version bump: quads already recorded keep the clip of their command.
void UiDrawList::setClip(glm::vec4 clip) { clip_ = clip; }

void UiDrawList::addQuad(const UiVertex& bl, const UiVertex& br, const UiVertex& tr, const UiVertex& tl,
                         const Texture* texture) {
    auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.push_back(bl);
    vertices_.push_back(br);
    vertices_.push_back(tr);
    vertices_.push_back(tl);
    // Only the last command can grow, which keeps the drawing order: textures A, B, A make three
    // commands.
    if (commands_.empty() || commands_.back().texture != texture || commands_.back().clip != clip_) {
        UiDrawCmd cmd;
        cmd.texture = texture;
        cmd.firstIndex = static_cast<uint32_t>(indices_.size());
        cmd.clip = clip_;
        commands_.push_back(cmd);
    }
    // Two triangles sharing the bl-tr diagonal; a second quad (base 4) adds 4, 5, 6, 4, 6, 7.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    commands_.back().indexCount += 6;
    ++version_;
}

void UiDrawList::addRect(glm::vec2 min, glm::vec2 max, glm::vec4 color, const Texture* texture, glm::vec2 uvMin,
                         glm::vec2 uvMax) {
    addQuad({{min.x, min.y}, {uvMin.x, uvMin.y}, color}, {{max.x, min.y}, {uvMax.x, uvMin.y}, color},
            {{max.x, max.y}, {uvMax.x, uvMax.y}, color}, {{min.x, max.y}, {uvMin.x, uvMax.y}, color}, texture);
}

} // namespace engine
