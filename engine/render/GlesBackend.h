#pragma once
#include <GLES3/gl3.h>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/GlParticlePass.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlUiPass.h"
#include "engine/render/RenderBackend.h"

namespace engine {

/// The OpenGL ES 3.0 back end: one instanced draw per batch (meshes, or point sprites for
/// batches too small on screen to show their shape), one for all particles, then the UI.
/// Needs the window's GL context current for its whole life.
class GlesBackend : public RenderBackend {
public:
    /// Builds the programs in the current context; null with `error` set when it cannot.
    static std::unique_ptr<GlesBackend> create(std::string& error);
    ~GlesBackend() override;
    GlesBackend(const GlesBackend&) = delete;
    GlesBackend& operator=(const GlesBackend&) = delete;

    void render(const RenderFrame& frame, RenderStats& stats) override;
    void finish() override;
    bool warmNext(glm::ivec2 windowSize, glm::ivec2 drawableSize) override;
    /// How many kinds of drawing warmNext() has done so far, and how many there are.
    int warmed() const { return warmed_; }
    static constexpr int kWarmSteps = 7;
    /// While on, frames are drawn into a single pixel: everything they draw with is uploaded
    /// and compiled, and almost nothing is filled (a frame made ready out of sight).
    void setOutOfSight(bool on) { outOfSight_ = on; }

private:
    struct MeshGpu {
        GLuint vbo = 0;
        GLuint ibo = 0;
        GLuint naiveVao = 0; ///< mesh attributes only; instance values set per draw
        GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_SHORT;
        uint64_t lastUsed = 0;
    };
    struct BatchGpu {
        GLuint instances = 0;
        size_t capacity = 0;
        GLuint meshVao = 0;
        GLuint splatVao = 0;
        uint64_t meshId = 0;
        uint64_t uploadedFrame = 0;
        uint64_t lastUsed = 0;
    };
    struct GridGpu {
        GLuint textures[2] = {0, 0}; ///< palette indices of each layer's cells
        GLuint palette = 0;
        GLsizei paletteRows = 0;
        uint64_t lastUsed = 0;
    };

    bool outOfSight_ = false;
    int warmed_ = 0;

    GlesBackend() = default;
    bool init(std::string& error);
    MeshGpu& meshGpu(const Mesh& mesh);
    BatchGpu& batchGpu(InstanceBatch& batch, RenderStats& stats);
    void drawItem(const DrawItem& item, const CameraPass& pass, const RenderFrame& frame, RenderStats& stats);
    void drawSubset(const DrawItem& item, const CameraPass& pass, const RenderFrame& frame, RenderStats& stats);
    void drawGrid(GridTexture& grid, const CameraPass& pass, const RenderFrame& frame, RenderStats& stats);
    GridGpu& gridGpu(GridTexture& grid, RenderStats& stats);
    void setLighting(GlProgram& p, const CameraPass& pass, const RenderFrame& frame);
    void releaseUnused();

    GlProgram meshPrograms_[3];
    GlProgram splatProgram_;
    GlProgram gridProgram_;
    GLuint subsetBuffer_ = 0;
    GLuint subsetVao_ = 0;
    size_t subsetCapacity_ = 0;
    GlParticlePass particles_;
    GlUiPass ui_;
    GLuint emptyVao_ = 0;
    uint64_t frame_ = 0;
    std::unordered_map<uint64_t, MeshGpu> meshes_;
    std::unordered_map<uint64_t, BatchGpu> batches_;
    std::unordered_map<uint64_t, GridGpu> grids_;
};

} // namespace engine
