#pragma once
#include <GLES3/gl3.h>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/render/GlProgram.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

namespace engine {

/// Draws a UiDrawList over the frame: straight-alpha blending, one draw per command, each
/// clipped by its scissor rectangle. Textures are uploaded on first use and again when their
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

    GLuint textureFor(const Texture& t, RenderStats& stats);
    void releaseUnused();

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
};

} // namespace engine
