/*
 * Stands in for a real back end by copying the size and dirty range of each batch into a
 * SeenFrame. It then clears the dirty ranges, as an upload would, so the next frame reports just
 * what changed since. Call record once an engine exists; the renderer owns the back end, and the
 * returned reference is good while it stays installed.
 */
#pragma once
// A render back end for tests: keeps what each frame asked for, uploads nothing.
#include <memory>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"

namespace rendertest {

// The batch pointer refers to the live batch, while the counts are copies from the moment of
// rendering. The dirty range is half open, so equal ends mean nothing changed.
struct SeenItem {
    const engine::InstanceBatch* batch;
    bool splat;
    size_t instances;
    uint32_t dirtyBegin;
    uint32_t dirtyEnd;
};

struct SeenFrame {
    std::vector<std::vector<SeenItem>> cameras;
    size_t particles = 0;
    uint64_t particlesVersion = 0;
};

class RecordingBackend : public engine::RenderBackend {
public:
    void render(const engine::RenderFrame& frame, engine::RenderStats& stats) override {
        SeenFrame seen;
        for (const auto& pass : frame.cameras) {
            std::vector<SeenItem> items;
            for (const auto& item : pass.items)
                items.push_back(
                    {item.batch, item.splat, item.batch->size(), item.batch->dirtyBegin(), item.batch->dirtyEnd()});
            seen.cameras.push_back(std::move(items));
        }
        // Clearing waits for a second loop because two cameras may show the same batch; clearing
        // at once would make the later camera record an empty range.
        for (const auto& pass : frame.cameras)
            for (const auto& item : pass.items) item.batch->clearDirty();
        seen.particles = frame.particles ? frame.particles->size() : 0;
        seen.particlesVersion = frame.particlesVersion;
        frames.push_back(std::move(seen));
        // Counts the items of the first camera alone.
        stats.drawCalls = static_cast<int>(frame.cameras.empty() ? 0 : frame.cameras[0].items.size());
    }
    std::vector<SeenFrame> frames;
};

/// Installs a RecordingBackend on the current engine's renderer and returns it.
inline RecordingBackend& record() {
    auto backend = std::make_unique<RecordingBackend>();
    // Taken before the move, which hands over the pointer and leaves the object at the same
    // address.
    RecordingBackend& ref = *backend;
    engine::Renderer::current().setBackend(std::move(backend));
    return ref;
}

} // namespace rendertest
