#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

class Texture;

/// One vertex of 2-D (screen-space) drawing. Positions are window pixels with the origin at
/// the bottom-left corner and y upward; colour is straight (not premultiplied) RGBA.
struct UiVertex {
    glm::vec2 pos;
    glm::vec2 uv;
    glm::vec4 color;
};

/// A run of triangles that share a texture and a clip rectangle.
/// A null texture draws plain colour; an Alpha8 texture is a coverage mask (text glyphs).
struct UiDrawCmd {
    const Texture* texture = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    glm::vec4 clip{0, 0, 1e9f, 1e9f}; ///< x, y, width, height in window pixels (scissor)
};

/// The 2-D drawing of one frame, in back-to-front order, filled by the UI and drawn by the
/// renderer over the 3-D scene. Consecutive quads with the same texture and clip merge into one
/// command.
class UiDrawList {
public:
    void clear();
    /// Adds a quad from four corners given counter-clockwise from bottom-left.
    void addQuad(const UiVertex& bl, const UiVertex& br, const UiVertex& tr, const UiVertex& tl,
                 const Texture* texture);
    /// Axis-aligned rectangle with a uv rectangle (u0,v0 at bottom-left).
    void addRect(glm::vec2 min, glm::vec2 max, glm::vec4 color, const Texture* texture = nullptr,
                 glm::vec2 uvMin = {0, 1}, glm::vec2 uvMax = {1, 0});
    /// Sets the clip rectangle for the quads that follow.
    void setClip(glm::vec4 clip);
    glm::vec4 clip() const { return clip_; }

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<UiDrawCmd>& commands() const { return commands_; }
    /// Bumped by every change; the renderer re-uploads only when it moved.
    uint64_t version() const { return version_; }

private:
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiDrawCmd> commands_;
    glm::vec4 clip_{0, 0, 1e9f, 1e9f};
    uint64_t version_ = 0;
};

} // namespace engine
