#pragma once
#include <GLES3/gl3.h>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

namespace engine {

/// Draws a UiDrawList over the frame with straight-alpha blending. Commands are merged into
/// as few draws as their clip rectangles allow (a command its rectangle does not cut joins any
/// draw whose box holds it): each draw binds up to kSlots textures to
/// texture units and every vertex carries (in its texture coordinates) which texture is its
/// own; a draw's clip rectangle is its scissor box. Each draw uses the program that reads just
/// the textures it binds (none for flat quads), since a software renderer pays every texture
/// read of a program on every pixel. Textures are uploaded on first use and again when their
/// version moves; ones not drawn for a while are released.
class GlUiPass {
public:
    GlUiPass() = default;
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    /// Builds the program and buffers; false with `error` set when it cannot.
    bool init(std::string& error);
    /// Draws the list over what is in the framebuffer.
    void draw(const UiDrawList& list, glm::ivec2 windowSize, glm::ivec2 drawableSize, RenderStats& stats);

private:
    struct GpuTexture {
        GLuint name = 0;
        uint64_t version = 0;
        int width = 0;
        int height = 0;
        Texture::Format format = Texture::Format::Rgba8;
        bool smooth = true;
        uint64_t lastUsed = 0;
    };

    /// Textures per draw (units 1..4; slot 0 is plain colour): the shape sheet, a glyph page
    /// and two pictures.
    static constexpr int kSlots = 4;
    /// The programs, by the textures they read: none, 1, 2 and kSlots.
    static constexpr int kPrograms = 4;
    static int programFor(int textureCount) { return textureCount <= 2 ? textureCount : 3; }

    /// One merged draw: a run of indices, its textures and its clip rectangle (x0, y0, x1, y1
    /// in framebuffer pixels).
    struct Batch {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        const Texture* textures[kSlots] = {};
        int textureCount = 0;
        glm::vec4 clip{0.0f};
        bool cuts = false; ///< some command is cut by the clip rectangle (else it is the whole frame)
        glm::vec4 bounds{0.0f}; ///< what the commands cover, x0, y0, x1, y1
        bool alone = false; ///< holds a big command: takes no other texture
    };
    /// The share of the frame over which a command is big (see merge).
    static constexpr float kBigShare = 1.0f / 16.0f;

    GLuint textureFor(const Texture& t, RenderStats& stats);
    void releaseUnused();
    void merge(const UiDrawList& list, glm::ivec2 windowSize, glm::ivec2 drawableSize);

    GlProgram programs_[kPrograms];
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ibo_ = 0;
    size_t vboBytes_ = 0;
    size_t iboBytes_ = 0;
    const UiDrawList* uploadedList_ = nullptr;
    uint64_t uploadedVersion_ = 0;
    uint64_t frame_ = 0;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::vector<Batch> batches_;
    std::vector<UiVertex> staged_;
    glm::ivec2 mergedFor_{0, 0};
};

} // namespace engine
