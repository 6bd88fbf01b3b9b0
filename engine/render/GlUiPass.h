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
/// as few draws as possible: each draw binds up to kSlots textures to texture units and
/// holds up to kClips clip rectangles, and every vertex carries (in its texture coordinates)
/// which texture and which clip rectangle are its own, so the whole interface of a screen is
/// usually one draw. Textures are uploaded on first use and again when their version moves;
/// ones not drawn for a while are released.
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

    /// Textures per draw (units 1..4; slot 0 is plain colour). Every slot is read for every
    /// pixel on a software renderer: four hold the shape sheet, a glyph page and two pictures.
    static constexpr int kSlots = 4;
    static constexpr int kClips = 16; ///< clip rectangles per draw

    /// One merged draw: a run of indices, its textures and its clip rectangles.
    struct Batch {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        const Texture* textures[kSlots] = {};
        int textureCount = 0;
        glm::vec4 clips[kClips] = {};
        int clipCount = 0;
    };

    GLuint textureFor(const Texture& t, RenderStats& stats);
    void releaseUnused();
    void merge(const UiDrawList& list, glm::ivec2 windowSize, glm::ivec2 drawableSize);

    GlProgram program_;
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
