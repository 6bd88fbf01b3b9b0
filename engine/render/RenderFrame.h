#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/InstanceBatch.h"
#include "engine/render/UiDrawList.h"

namespace engine {

/// What a camera clears before it draws.
enum class CameraClear : uint8_t { SolidColor, DepthOnly, Nothing };

/// One live particle as the GPU animates it: it starts at `origin` at `emitTime` and moves
/// with `velocity` (and gravity) for `lifetime` seconds.
struct ParticleInstance {
    glm::vec4 originSize; ///< xyz world position at emission, w size in world units
    glm::vec4 velocityLife; ///< xyz world velocity, w lifetime in seconds
    glm::vec4 color; ///< straight RGBA
    glm::vec4 timing; ///< x emit time, y random seed 0..1, z gravity, w least share of the screen's height
};

/// One batch to draw through a camera: as meshes, or as point sprites when every instance
/// is only a few pixels across.
struct DrawItem {
    InstanceBatch* batch = nullptr;
    bool splat = false;
    /// Index into CameraPass::subsets: only those instances are drawn (-1: all of them).
    int subset = -1;
};

class GridTexture;

/// A camera's view of the frame.
struct CameraPass {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0};
    glm::vec3 up{0, 1, 0};
    glm::vec3 forward{0, 0, 1};
    glm::vec4 clearColor{0, 0, 0, 1};
    CameraClear clear = CameraClear::SolidColor;
    std::vector<DrawItem> items;
    /// Instances of grid members drawn as meshes (their cells are big on screen and in view).
    std::vector<std::vector<InstanceData>> subsets;
    /// Grids drawn as one textured quad each, under the meshes of their near cells.
    std::vector<GridTexture*> grids;
};

/// The directional light of the frame and the ambient light around it.
struct LightInfo {
    glm::vec3 direction{0.3f, -0.8f, 0.5f}; ///< the way the light travels (unit length)
    glm::vec3 color{1.0f, 0.97f, 0.92f};
    glm::vec3 ambientSky{0.42f, 0.44f, 0.5f};
    glm::vec3 ambientGround{0.2f, 0.18f, 0.17f};
};

/// Everything a back end needs to draw one frame, built by the Renderer.
struct RenderFrame {
    glm::ivec2 windowSize{540, 960}; ///< window pixels (UI coordinates)
    glm::ivec2 drawableSize{540, 960}; ///< framebuffer pixels
    float time = 0; ///< game time, for particles and shimmer
    float shimmer = 1; ///< how strongly gems' facets flash, 0 to 1
    LightInfo light;
    std::vector<CameraPass> cameras;
    const std::vector<ParticleInstance>* particles = nullptr;
    uint64_t particlesVersion = 0;
    const UiDrawList* ui = nullptr;
    /// False: draw every object with its own draw call (the naive path, for comparisons).
    bool instancing = true;
};

/// Figures of the last frame drawn.
struct RenderStats {
    int drawCalls = 0;
    size_t instancesDrawn = 0;
    uint64_t triangles = 0;
    size_t bytesUploaded = 0;
};

} // namespace engine
