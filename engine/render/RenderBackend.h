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
    /// Draws one of every kind of thing it can draw, out of sight, so that the driver has
    /// compiled every shader before the first frame is shown. The next frame clears it.
    virtual void warmUp(glm::ivec2 /*windowSize*/, glm::ivec2 /*drawableSize*/) {}
};

} // namespace engine
