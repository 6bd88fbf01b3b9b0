#pragma once
#include "engine/render/RenderFrame.h"

namespace engine {

/// Draws frames built by the Renderer. The GLES 3 back end draws into the window; without a
/// back end (headless runs) nothing is drawn.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Draws the frame and fills in its figures. Uploads what changed and calls
    /// InstanceBatch::clearDirty() on the batches it uploaded.
    virtual void render(const RenderFrame& frame, RenderStats& stats) = 0;
    /// Waits until everything drawn so far is done (offscreen runs pace their frames so).
    virtual void finish() {}
    /// Draws the next kind of thing it can draw (interface, each mesh shading, point sprites,
    /// board textures, particles) once, out of sight, so that the driver compiles what that
    /// drawing needs now and not in the middle of a frame; false when every kind is done.
    virtual bool warmNext(glm::ivec2 /*windowSize*/, glm::ivec2 /*drawableSize*/) { return false; }
    /// Every kind not done yet, at once.
    void warmUp(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
        while (warmNext(windowSize, drawableSize)) {
        }
    }
};

} // namespace engine
