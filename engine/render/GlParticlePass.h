#pragma once
#include <GLES3/gl3.h>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/RenderFrame.h"

namespace engine {

/// Draws every live particle of the frame as one instanced draw of camera-facing star
/// billboards, blended additively. The GPU animates them from their emission data, so the
/// instance buffer is uploaded only when particles were emitted or removed.
class GlParticlePass {
public:
    GlParticlePass() = default;
    ~GlParticlePass();
    GlParticlePass(const GlParticlePass&) = delete;
    GlParticlePass& operator=(const GlParticlePass&) = delete;

    /// Builds the program and buffers; false with `error` set when it cannot.
    bool init(std::string& error);
    /// Uploads the particles if their version moved.
    void upload(const std::vector<ParticleInstance>& particles, uint64_t version, RenderStats& stats);
    /// Draws the uploaded particles through a camera (one draw, or one per particle when not
    /// instancing).
    void draw(const CameraPass& camera, float time, bool instancing, RenderStats& stats);

private:
    GlProgram program_;
    GLuint vao_ = 0;
    GLuint naiveVao_ = 0;
    GLuint quad_ = 0;
    GLuint quadIndices_ = 0;
    GLuint instances_ = 0;
    size_t capacity_ = 0;
    size_t count_ = 0;
    uint64_t version_ = 0;
    const std::vector<ParticleInstance>* data_ = nullptr;
};

} // namespace engine
