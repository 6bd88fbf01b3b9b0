/*
 * Keeps the particles in a GPU instance buffer and draws each as a blended quad that the vertex
 * shader moves and turns. init() must succeed first; then upload() hands over the frame's
 * particles and draw() runs once per camera. upload() stores a pointer to the caller's vector,
 * which the path without instancing reads, so the vector must outlive the draws that follow.
 */
#include "engine/render/GlParticlePass.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GlShaderSources.h"

namespace engine {

GlParticlePass::~GlParticlePass() {
    GLuint buffers[] = {quad_, quadIndices_, instances_};
    glDeleteBuffers(3, buffers);
    GLuint arrays[] = {vao_, naiveVao_};
    glDeleteVertexArrays(2, arrays);
}

bool GlParticlePass::init(std::string& error) {
    if (!program_.build("particles", GlShaderSources::particleVertex(), GlShaderSources::particleFragment(), error))
        return false;
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, 1};
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    glGenBuffers(1, &quad_);
    glGenBuffers(1, &quadIndices_);
    glGenBuffers(1, &instances_);
    glGenVertexArrays(1, &vao_);
    glGenVertexArrays(1, &naiveVao_);
    // Both vertex arrays share one quad and one index buffer, so the data is filled in on the
    // first round only. The index buffer binding belongs to the vertex array and has to be made
    // for each.
    for (GLuint vao : {vao_, naiveVao_}) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, quad_);
        if (vao == vao_) glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
        if (vao == vao_) glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    }
    // Only vao_ reads the instance buffer. In naiveVao_ attributes 3 to 6 stay disabled, which
    // lets draw() set them as constants for each particle.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    for (GLuint k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(3 + k);
        // The pointer captures the buffer bound just above. ParticleInstance is read as four vec4
        // in a row, at byte offsets 0, 16, 32 and 48, so its layout must match the shader's
        // inputs.
        glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>(static_cast<uintptr_t>(k * sizeof(glm::vec4))));
        glVertexAttribDivisor(3 + k, 1);
    }
    glBindVertexArray(0);
    return true;
}

void GlParticlePass::upload(const std::vector<ParticleInstance>& particles, uint64_t version, RenderStats& stats) {
    // Taken before the version check, since the caller may pass another vector with unchanged
    // contents.
    data_ = &particles;
    if (version == version_) return;
    version_ = version;
    count_ = particles.size();
    if (count_ == 0) {
        // Quiet: a buffer grown for a big burst is given back (the driver keeps it in memory).
        if (capacity_ > 256) {
            glBindBuffer(GL_ARRAY_BUFFER, instances_);
            glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_DYNAMIC_DRAW);
            capacity_ = 0;
        }
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    size_t bytes = count_ * sizeof(ParticleInstance);
    if (count_ > capacity_) {
        // Capacity counts particles, not bytes. With room for 256 and 300 to store it grows to
        // max(300, 384, 256) = 384, so a slowly rising count does not reallocate each time.
        capacity_ = std::max({count_, capacity_ * 3 / 2, size_t(256)});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(ParticleInstance)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particles.data());
    stats.bytesUploaded += bytes;
}

void GlParticlePass::draw(const CameraPass& camera, float time, bool instancing, RenderStats& stats) {
    if (count_ == 0 || !data_) return;
    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by solid things in front of them but write no depth, so they do not cut
    // holes in each other. Adding colours gives the same sum in any order, so no sorting is
    // needed.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    program_.use();
    glm::mat4 viewProj = camera.projection * camera.view;
    glUniformMatrix4fv(program_.uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(program_.uniform("u_camRight"), 1, glm::value_ptr(camera.right));
    glUniform3fv(program_.uniform("u_camUp"), 1, glm::value_ptr(camera.up));
    glUniform1f(program_.uniform("u_time"), time);
    if (instancing) {
        glBindVertexArray(vao_);
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count_));
        ++stats.drawCalls;
    } else {
        glBindVertexArray(naiveVao_);
        // Goes through the caller's vector rather than the instance buffer, with one draw call
        // each.
        for (const ParticleInstance& p : *data_) {
            glVertexAttrib4fv(3, glm::value_ptr(p.originSize));
            glVertexAttrib4fv(4, glm::value_ptr(p.velocityLife));
            glVertexAttrib4fv(5, glm::value_ptr(p.color));
            glVertexAttrib4fv(6, glm::value_ptr(p.timing));
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
            ++stats.drawCalls;
        }
    }
    stats.instancesDrawn += count_;
    stats.triangles += 2 * count_;
    // Depth writes must come back on, because a later depth clear obeys the mask too. The depth
    // test stays on and face culling stays off.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

} // namespace engine
