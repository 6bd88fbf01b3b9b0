#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/FrameHook.h"
#include "engine/render/InstanceBatch.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Camera;
class GridTexture;
class Light;
class MeshRenderer;
class ParticleSystem;

/// The engine's drawing service. Shown MeshRenderers, Cameras, Lights and ParticleSystems
/// register here; in the draw phase it brings the instance batches up to date (only what
/// changed), builds the frame and hands it to the back end, then the 2-D UI on top.
/// Without a back end (headless) it draws nothing.
class Renderer : public FrameHook {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The current engine's renderer (made on first use).
    static Renderer& current();
    /// The current engine's renderer if one was made and an engine runs, else null.
    static Renderer* tryCurrent();

    /// Installs the back end that draws (null: draw nothing).
    void setBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend* backend() const { return backend_.get(); }

    /// Window size (UI and pointer coordinates) and framebuffer size (high-DPI pixels).
    void setScreenSize(glm::ivec2 windowSize, glm::ivec2 drawableSize);
    glm::ivec2 screenSize() const { return windowSize_; }
    glm::ivec2 drawableSize() const { return drawableSize_; }

    /// The 2-D drawing laid over the 3-D scene. The UI fills it before the draw phase
    /// (in its layout hook); it is drawn as it stands every frame and uploaded again only
    /// when its version moved, so an unchanged UI may simply be left in place.
    UiDrawList& uiDrawList() { return ui_; }

    /// False draws every object with its own draw call (the naive path, for comparisons).
    void setInstancing(bool on) { instancing_ = on; }
    bool instancing() const { return instancing_; }
    /// A batch whose largest instance covers fewer pixels than this through a camera is
    /// drawn as point sprites that imitate the mesh (0 turns this off).
    void setSplatPixels(float pixels) { splatPixels_ = pixels; }
    float splatPixels() const { return splatPixels_; }
    /// False leaves grids (GridTexture) out: their cells' renderers draw like any other
    /// (the previous path, for comparisons).
    void setGridTextures(bool on);
    bool gridTextures() const { return gridTextures_; }
    /// Grid cells at least this many pixels across are drawn as full meshes; smaller ones
    /// come from the grid's texture.
    void setMeshCellPixels(float pixels) { meshCellPixels_ = pixels; }

    /// Figures of the last frame drawn.
    const RenderStats& stats() const { return stats_; }

    /// On: the draw phase leaves the back end alone when the frame would look like the one
    /// drawn last (the windowed loop). Off (the default): every frame is drawn.
    void setDrawOnlyChanges(bool on) { drawOnlyChanges_ = on; }
    /// The next frame is drawn whatever it shows (the window was exposed or resized, or a
    /// screenshot is due).
    void requestRedraw() { redraw_ = true; }
    /// Whether the last draw phase drew.
    bool drewLastFrame() const { return drewLast_; }
    /// Whether the last frame prepared differs from the one before it, time apart: anything
    /// moved, came, went or changed colour, the interface or the view changed.
    bool changedLastFrame() const { return changedLast_; }
    /// Whether the picture moves with time alone, with nothing else changing: live particles,
    /// or gems whose facets flash (a shimmer above 0).
    bool movesWithTime() const;
    /// Whether gems are shown (their facets flash while the shimmer is above 0).
    bool showsGems() const;
    /// How strongly gems' facets flash, 0 to 1 (the loop fades it out once the screen is
    /// still, so that a still board stops drawing).
    void setShimmer(float level) { shimmer_ = level; }
    float shimmer() const { return shimmer_; }
    /// While hidden (a minimised window) nothing is drawn; the frame after is drawn whole.
    void setHidden(bool hidden) {
        if (hidden_ && !hidden) redraw_ = true;
        hidden_ = hidden;
    }
    /// Whether particles are alive (they move with time).
    bool particlesLive() const;
    /// The instance batches, one per mesh and material kind in use.
    const std::vector<std::unique_ptr<InstanceBatch>>& batches() const { return batches_; }
    /// Live particles as of the last prepared frame.
    const std::vector<ParticleInstance>& particles() const { return particles_; }

    /// Brings the batches and particles up to date and builds the frame the back end would
    /// draw now. The draw phase calls it; tests may call it directly.
    const RenderFrame& prepareFrame();
    /// The engine's draw phase: prepares the frame and has the back end draw it.
    void onDraw() override;

    // Registration, called by the components themselves -----------------------------------
    /// A shown renderer with a mesh and a material joins its batch.
    void addRenderer(MeshRenderer& r);
    /// A hidden or removed renderer leaves its batch.
    void removeRenderer(MeshRenderer& r);
    /// A renderer of a scene that loads in the background, before the scene wakes: one that
    /// fills a cell of a grid readied alike joins its batch and cell unseen, and its wake
    /// (addRenderer) then only marks it shown. Readied renderers that have not woken once a
    /// scene woke are dropped. Others are left to their wake.
    void stageRenderer(MeshRenderer& r);
    /// Registers a renderer afresh (its mesh, material or place changed), readied or shown
    /// as it was.
    void reregister(MeshRenderer& r);
    /// The renderer's transform moved: its instance is refreshed before the next draw.
    void markDirty(MeshRenderer& r);
    /// Enabled cameras draw; lights light; particle systems' particles are drawn.
    void addCamera(Camera& c);
    void removeCamera(Camera& c);
    void addLight(Light& l);
    void removeLight(Light& l);
    void addParticleSystem(ParticleSystem& p);
    void removeParticleSystem(ParticleSystem& p);
    /// A particle system emitted or cleared particles.
    void particlesChanged() { particlesDirty_ = true; }
    /// A shown grid takes the renderers on its cells (and keeps taking new ones).
    void addGrid(GridTexture& g);
    /// The grid's renderers draw on their own again.
    void removeGrid(GridTexture& g);
    /// A grid of a scene that loads in the background, before the scene wakes: it takes that
    /// scene's readied renderers and is drawn once shown (addGrid). Dropped, its renderers
    /// with it, if it has not woken once a scene woke.
    void stageGrid(GridTexture& g);
    /// Renderers readied and not woken yet.
    size_t stagedRenderers() const { return stagedRenderers_; }

private:
    InstanceBatch& batchFor(const MeshRenderer& r, GridTexture* grid);
    GridTexture* gridCellOf(const MeshRenderer& r, const InstanceData& d, int& cell, bool staged) const;
    static GridTexture* gridOf(const MeshRenderer& r);
    /// Appends the batch's renderers (a grid's batch: found in its grid's cells).
    static void ownersOf(const InstanceBatch& b, std::vector<MeshRenderer*>& out);
    /// Joins the renderer's batch (readied when `staged`); false when a readied one fills no
    /// readied grid's cell.
    bool registerRenderer(MeshRenderer& r, bool staged);
    /// Once a scene woke: readied grids and renderers that did not wake are dropped.
    void commitStaged();
    void leaveGrid(MeshRenderer& r);
    void joinGrid(MeshRenderer& r, GridTexture& g, int cell, const InstanceData& d, uint16_t entry);
    void rejoin(GridTexture* except);
    /// Adds the meshes of the grid's cells that are in view and big on screen to the pass;
    /// true when some cells are drawn from the texture.
    bool collectNearCells(GridTexture& g, CameraPass& pass);
    static InstanceData instanceOf(const MeshRenderer& r);
    void refreshDirty();
    void refreshMaterials();
    void refreshParticles(float now);
    static float nearestDepth(const InstanceBatch& batch, const CameraPass& pass);
    bool chooseSplat(const InstanceBatch& batch, const CameraPass& pass, const Camera& cam, float nearest) const;

    std::unique_ptr<RenderBackend> backend_;
    glm::ivec2 windowSize_{540, 960};
    glm::ivec2 drawableSize_{540, 960};
    UiDrawList ui_;
    bool instancing_ = true;
    float splatPixels_ = 12.0f;
    bool gridTextures_ = true;
    float meshCellPixels_ = 12.0f;
    std::vector<GridTexture*> grids_;
    std::vector<GridTexture*> stagedGrids_;
    size_t stagedRenderers_ = 0;
    bool staging_ = false;
    uint64_t stagedBeforeWake_ = 0;

    std::vector<std::unique_ptr<InstanceBatch>> batches_;
    std::map<std::tuple<uint64_t, int, uint64_t>, InstanceBatch*> batchByKey_;
    std::vector<MeshRenderer*> dirty_;
    uint64_t seenMaterialVersion_ = 0;

    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particleSystems_; ///< null where one left (holes)
    size_t particleHoles_ = 0;
    std::vector<ParticleInstance> particles_;
    uint64_t particlesVersion_ = 1;
    bool particlesDirty_ = false;
    float particlesExpire_ = 0;

    /// A digest of everything the last prepared frame shows except time.
    uint64_t frameDigest() const;

    RenderFrame frame_;
    RenderStats stats_;
    bool drawOnlyChanges_ = false;
    bool redraw_ = true;
    bool drewLast_ = false;
    bool changedLast_ = true;
    uint64_t digest_ = 0;
    float shimmer_ = 1.0f;
    float drawnShimmer_ = 1.0f;
    bool hidden_ = false;
};

} // namespace engine
