/*
 * Groups mesh renderers into instance batches and turns them, with cameras, light, particles and
 * interface, into one RenderFrame that the back end draws. Components register and mark themselves
 * dirty between frames; prepareFrame() then settles staged, moved and recoloured renderers before
 * it fills the camera passes. Tile- and gem-like renderers under a grid become its members, drawn
 * as meshes near the camera and as part of a textured quad farther off. A renderer's batch_,
 * slot_, gridCell_ and dirtyIndex_ mirror the lists kept here and must change together with them.
 * A digest of the frame lets onDraw() skip drawing when nothing changed.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GridTexture.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// A grid has batches of its own, so its id is part of the key; 0 stands for no grid.
std::tuple<uint64_t, int, uint64_t> batchKey(const Mesh& mesh, MaterialKind kind, uint64_t gridId) {
    return {mesh.id(), static_cast<int>(kind), gridId};
}

GridTexture::Layer layerOf(SplatShape s) {
    return s == SplatShape::Gem ? GridTexture::Layer::Gem : GridTexture::Layer::Tile;
}

} // namespace

Renderer::Renderer() {
    if (Engine* e = Engine::tryCurrent()) e->addHook(this);
}

Renderer::~Renderer() {
    // Components still registered forget us (they may outlive the service in odd orders).
    std::vector<MeshRenderer*> owners;
    // The owners of all batches are gathered before the first batch_ is cleared, because
    // ownersOf() recognises a grid's members by that pointer.
    for (auto& b : batches_) ownersOf(*b, owners);
    for (MeshRenderer* r : owners) {
        r->batch_ = nullptr;
        r->dirtyIndex_ = -1;
        r->gridCell_ = MeshRenderer::kNoCell;
        r->staged_ = 0;
        r->transform().removeObserver(r);
    }
    for (GridTexture* g : grids_) g->renderer_ = nullptr;
    for (GridTexture* g : stagedGrids_) {
        g->renderer_ = nullptr;
        g->staged_ = false;
    }
    for (ParticleSystem* p : particleSystems_)
        if (p) p->drawSlot_ = -1;
    if (Engine* e = Engine::tryCurrent()) e->removeHook(this);
}

Renderer& Renderer::current() { return Engine::current().service<Renderer>(); }

Renderer* Renderer::tryCurrent() {
    Engine* e = Engine::tryCurrent();
    return e ? e->findService<Renderer>() : nullptr;
}

void Renderer::setBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }

void Renderer::setScreenSize(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    // At least one pixel each way: prepareFrame() divides by the drawable height for the aspect
    // ratio.
    windowSize_ = glm::max(windowSize, glm::ivec2(1));
    drawableSize_ = glm::max(drawableSize, glm::ivec2(1));
}

// Registration -------------------------------------------------------------------------------

InstanceData Renderer::instanceOf(const MeshRenderer& r) {
    return {r.transform().localToWorld(), r.sharedMaterial() ? r.sharedMaterial()->color() : glm::vec4(1.0f)};
}

// Finds or creates the batch for the renderer's mesh, material kind and grid. The mesh and the
// material must not be null, which the callers of registerRenderer() check. The map holds plain
// pointers into batches_, so a batch has to leave both at once.
InstanceBatch& Renderer::batchFor(const MeshRenderer& r, GridTexture* grid) {
    auto key = batchKey(*r.mesh(), r.sharedMaterial()->kind(), grid ? grid->id() : 0);
    auto it = batchByKey_.find(key);
    if (it != batchByKey_.end()) return *it->second;
    batches_.push_back(std::make_unique<InstanceBatch>(r.mesh(), r.sharedMaterial()->kind(), grid, this));
    InstanceBatch* b = batches_.back().get();
    batchByKey_.emplace(key, b);
    return *b;
}

GridTexture* Renderer::gridOf(const MeshRenderer& r) { return r.batch_ ? r.batch_->grid() : nullptr; }

// Appends to `out` without clearing it. A batch without a grid lists its owners by slot; for a
// grid's batch the grid's member tables are searched for renderers pointing back to it.
void Renderer::ownersOf(const InstanceBatch& b, std::vector<MeshRenderer*>& out) {
    GridTexture* g = b.grid();
    if (!g) {
        for (uint32_t i = 0; i < b.size(); ++i) out.push_back(b.owner(i));
        return;
    }
    if (b.empty()) return; // its grid may be gone
    for (int k = 0; k < GridTexture::kLayers; ++k)
        for (MeshRenderer* r : g->members_[k])
            if (r && r->batch_ == &b) out.push_back(r);
}

// Finds the grid and cell the renderer's origin falls in, or returns null with cell -1. The grid
// must be an ancestor of the renderer, and the first one in list order with a usable cell wins. A
// cell held by another renderer on the same layer is refused, so a layer has at most one member
// per cell.
GridTexture* Renderer::gridCellOf(const MeshRenderer& r, const InstanceData& d, int& cell, bool staged) const {
    cell = -1;
    // Readied renderers fill readied grids only, shown ones shown grids.
    const std::vector<GridTexture*>& grids = staged ? stagedGrids_ : grids_;
    if (!gridTextures_ || grids.empty()) return nullptr;
    SplatShape shape = r.mesh()->splat();
    if (shape != SplatShape::Tile && shape != SplatShape::Gem) return nullptr;
    const GridTexture::Layer layer = layerOf(shape);
    for (GridTexture* g : grids) {
        if (!g->gameObject() || !r.transform().isChildOf(g->transform())) continue;
        int c = g->cellAt(glm::vec3(d.world[3]));
        // Cell numbers must fit the 27 bits of gridCell_ and stay below kNoCell, which marks a
        // renderer without a cell.
        if (c < 0 || static_cast<uint32_t>(c) >= MeshRenderer::kNoCell) continue;
        MeshRenderer* there = g->member(layer, c);
        if (there && there != &r) continue;
        cell = c;
        return g;
    }
    return nullptr;
}

// Records the membership on both sides: cell and layer in the renderer, renderer and palette entry
// in the grid. The caller has already acquired `entry`, and leaveGrid() gives it back.
void Renderer::joinGrid(MeshRenderer& r, GridTexture& g, int cell, const InstanceData& d, uint16_t entry) {
    const GridTexture::Layer layer = layerOf(r.mesh()->splat());
    r.gridCell_ = static_cast<uint32_t>(cell) & MeshRenderer::kNoCell;
    r.gridLayer_ = static_cast<uint32_t>(layer) & 1u;
    g.setMember(layer, cell, &r, entry);
    GridTexture::LayerShape& shape = g.shapes_[static_cast<int>(layer)];
    if (shape.known) return;
    // The first member tells how high the layer stands and how much of a cell it fills.
    shape.known = true;
    shape.kind = r.sharedMaterial()->kind();
    // Cells are numbered row by row: with 10 columns, cell 23 is column 3 of row 2.
    glm::vec3 centre = g.cellCentre(cell % g.columns(), cell / g.columns());
    glm::vec3 colDir = glm::normalize(g.columnStep());
    float top = -1e30f, lo = 1e30f, hi = -1e30f;
    glm::vec3 bmin = r.mesh()->boundsMin(), bmax = r.mesh()->boundsMax();
    // The bits of k pick the low or high bound on the three axes, so the loop visits the 8 corners
    // of the mesh's box, placed in the world and measured from the cell's centre.
    for (int k = 0; k < 8; ++k) {
        glm::vec3 corner((k & 1) ? bmax.x : bmin.x, (k & 2) ? bmax.y : bmin.y, (k & 4) ? bmax.z : bmin.z);
        glm::vec3 w = glm::vec3(d.world * glm::vec4(corner, 1.0f)) - centre;
        top = std::max(top, glm::dot(w, g.normal()));
        lo = std::min(lo, glm::dot(w, colDir));
        hi = std::max(hi, glm::dot(w, colDir));
    }
    shape.top = top;
    // Width as a share of the column step: corners from -0.45 to 0.45 along a step of length 1
    // give 0.9.
    shape.width = (hi - lo) / glm::length(g.columnStep());
}

// Needs batch_ still set, since the grid is reached through it; removeRenderer() therefore calls
// this first.
void Renderer::leaveGrid(MeshRenderer& r) {
    GridTexture* g = gridOf(r);
    if (!g || r.gridCell_ == MeshRenderer::kNoCell) return;
    auto layer = static_cast<GridTexture::Layer>(r.gridLayer_);
    const int cell = static_cast<int>(r.gridCell_);
    if (g->member(layer, cell) == &r) {
        // The palette entry is read from the cell before setMember() overwrites it with 0.
        g->releaseEntry(g->cells(layer)[static_cast<size_t>(cell)]);
        g->setMember(layer, cell, nullptr, 0);
    }
    r.gridCell_ = MeshRenderer::kNoCell;
}

// Puts an unregistered renderer into a batch and, where one fits, a grid cell. Callers make sure
// it has a mesh, a material and an object. Returns false, leaving the renderer unregistered, when
// it is staged and no staged grid takes it; addRenderer() then registers it from scratch when it
// is shown.
bool Renderer::registerRenderer(MeshRenderer& r, bool staged) {
    InstanceData data = instanceOf(r);
    int cell = -1;
    GridTexture* grid = gridCellOf(r, data, cell, staged);
    // A full palette (65,535 materials on one grid) leaves the renderer to draw on its own.
    const uint16_t entry = grid ? grid->acquireEntry(*r.sharedMaterial()) : 0;
    // Entry 0 means no palette entry, so the grid is dropped before the batch is chosen and the
    // renderer gets an ordinary batch.
    if (!entry) grid = nullptr;
    // Only a grid's members wait unseen: any other batch is drawn as it stands.
    if (staged && !grid) return false;
    InstanceBatch& batch = batchFor(r, grid);
    r.batch_ = &batch;
    r.slot_ = batch.add(&r, data);
    // The version matches the colour just written to the batch, so refreshMaterials() won't write
    // it again until the material changes.
    r.seenMaterialVersion_ = static_cast<uint32_t>(r.sharedMaterial()->version());
    r.transform().addObserver(&r);
    if (grid) joinGrid(r, *grid, cell, data, entry);
    if (staged) {
        r.staged_ = 1;
        ++stagedRenderers_;
    }
    return true;
}

void Renderer::addRenderer(MeshRenderer& r) {
    if (r.batch_) {
        // Readied for this wake: it is drawn from now on.
        if (r.staged_ && r.batch_->renderer() == this) {
            r.staged_ = 0;
            --stagedRenderers_;
        }
        return;
    }
    if (!r.mesh() || !r.sharedMaterial() || !r.gameObject()) return;
    registerRenderer(r, false);
}

void Renderer::stageRenderer(MeshRenderer& r) {
    if (r.batch_ || !r.mesh() || !r.sharedMaterial() || !r.gameObject() || stagedGrids_.empty()) return;
    registerRenderer(r, true);
}

// Removes and registers again, so that batch, slot and cell are chosen anew from the current mesh,
// material and place.
void Renderer::reregister(MeshRenderer& r) {
    // Read first, because removeRenderer() clears the flag.
    const bool staged = r.staged_;
    removeRenderer(r);
    if (!r.mesh() || !r.sharedMaterial() || !r.gameObject()) return;
    registerRenderer(r, staged);
}

void Renderer::removeRenderer(MeshRenderer& r) {
    if (!r.batch_ || r.batch_->renderer() != this) return;
    leaveGrid(r);
    r.transform().removeObserver(&r);
    // When removal moves another instance into the freed slot, that renderer has to learn its new
    // slot, or its later updates would write to the wrong instance.
    if (MeshRenderer* moved = r.batch_->remove(r.slot_)) moved->slot_ = r.slot_;
    // The entry is blanked rather than erased, so the dirtyIndex_ of the other waiting renderers
    // stays right; refreshDirty() skips the null.
    if (r.dirtyIndex_ >= 0) dirty_[static_cast<size_t>(r.dirtyIndex_)] = nullptr;
    r.dirtyIndex_ = -1;
    r.batch_ = nullptr;
    if (r.staged_) {
        r.staged_ = 0;
        --stagedRenderers_;
    }
}

// Queues the renderer for refreshDirty(). A dirtyIndex_ of 0 or more means it is queued already,
// so several moves in one frame cost one update.
void Renderer::markDirty(MeshRenderer& r) {
    if (!r.batch_ || r.batch_->renderer() != this || r.dirtyIndex_ >= 0) return;
    r.dirtyIndex_ = static_cast<int32_t>(dirty_.size());
    dirty_.push_back(&r);
}

void Renderer::addCamera(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

void Renderer::removeCamera(Camera& c) { std::erase(cameras_, &c); }

void Renderer::addLight(Light& l) {
    if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}

void Renderer::removeLight(Light& l) { std::erase(lights_, &l); }

// Systems are appended and remember their place, which lets removeParticleSystem() find them
// without a search.
void Renderer::addParticleSystem(ParticleSystem& p) {
    if (p.drawSlot_ >= 0) return;
    p.drawSlot_ = static_cast<std::ptrdiff_t>(particleSystems_.size());
    particleSystems_.push_back(&p);
    particlesDirty_ = true;
}

void Renderer::setGridTextures(bool on) {
    if (on == gridTextures_) return;
    // Set before rejoin(), because gridCellOf() reads it to decide whether grids may take members.
    gridTextures_ = on;
    rejoin(nullptr);
}

void Renderer::addGrid(GridTexture& g) {
    if (g.renderer_ == this && g.staged_) {
        // Readied with its scene's renderers in it: shown as it stands.
        g.staged_ = false;
        std::erase(stagedGrids_, &g);
        grids_.push_back(&g);
        return;
    }
    if (g.renderer_ == this) return;
    g.renderer_ = this;
    grids_.push_back(&g);
    // Renderers that were registered before this grid came may lie on its cells, so they get the
    // chance to move in.
    rejoin(nullptr);
}

void Renderer::stageGrid(GridTexture& g) {
    if (g.renderer_) return;
    if (!staging_) {
        staging_ = true;
        Engine* e = Engine::tryCurrent();
        // The wake count at the first staged grid; commitStaged() waits until the engine's count
        // differs from it.
        stagedBeforeWake_ = e ? e->wakeCount() : 0;
    }
    g.renderer_ = this;
    g.staged_ = true;
    stagedGrids_.push_back(&g);
}

void Renderer::removeGrid(GridTexture& g) {
    if (g.renderer_ != this) return;
    // The grid leaves both lists before rejoin(), so gridCellOf() can't put its members straight
    // back. The grid itself must still be alive here, since leaving it updates its cells and
    // palette.
    std::erase(grids_, &g);
    std::erase(stagedGrids_, &g);
    g.renderer_ = nullptr;
    g.staged_ = false;
    rejoin(&g);
}

// Ends a staging once the engine's wake count has moved on: whatever was readied but not shown by
// then is removed. Until that wake it returns early and the readied renderers stay.
void Renderer::commitStaged() {
    if (!staging_) return;
    Engine* e = Engine::tryCurrent();
    if (e && e->wakeCount() == stagedBeforeWake_) return;
    staging_ = false;
    // Grids that did not wake give their renderers up (the readied ones are dropped below).
    for (GridTexture* g : std::vector<GridTexture*>(stagedGrids_)) removeGrid(*g);
    if (stagedRenderers_ == 0) return;
    std::vector<MeshRenderer*> dropped;
    for (auto& b : batches_)
        if (b->grid()) ownersOf(*b, dropped);
    // What is still staged here sits in a grid that was shown while the renderer itself was not;
    // left in, it would be drawn with the grid.
    for (MeshRenderer* r : dropped)
        if (r->staged_) removeRenderer(*r);
}

void Renderer::rejoin(GridTexture* except) {
    // Renderers whose grid membership may change register afresh: the ones of a grid that
    // goes, or every tile- or gem-like one when grids come or the grid path is switched.
    std::vector<MeshRenderer*> moving;
    for (auto& b : batches_) {
        if (except ? b->grid() != except
                   : (b->mesh()->splat() != SplatShape::Tile && b->mesh()->splat() != SplatShape::Gem))
            continue;
        ownersOf(*b, moving);
    }
    // Done after the scan, since registering can add to batches_ and would upset the loop over it.
    for (MeshRenderer* r : moving) reregister(*r);
}

void Renderer::removeParticleSystem(ParticleSystem& p) {
    if (p.drawSlot_ < 0) return;
    // Leaves a hole so that the other systems' drawSlot_ values stay valid; refreshParticles()
    // closes the holes and renumbers.
    particleSystems_[static_cast<size_t>(p.drawSlot_)] = nullptr;
    p.drawSlot_ = -1;
    ++particleHoles_;
    particlesDirty_ = true;
}

// Frame ----------------------------------------------------------------------------------------

void Renderer::refreshDirty() {
    // Renderers that keep their grid and cell get their instance rewritten in place. The others
    // are collected and registered again after the loop, once the dirty list has been emptied.
    std::vector<MeshRenderer*> moved;
    for (MeshRenderer* r : dirty_) {
        if (!r) continue;
        r->dirtyIndex_ = -1;
        InstanceData data = instanceOf(*r);
        GridTexture* was = gridOf(*r);
        if (!grids_.empty() || !stagedGrids_.empty() || was) {
            int cell = -1;
            GridTexture* grid = gridCellOf(*r, data, cell, r->staged_);
            if (grid != was || (grid && static_cast<uint32_t>(cell) != r->gridCell_)) {
                moved.push_back(r);
                continue;
            }
        }
        r->batch_->set(r->slot_, data);
    }
    dirty_.clear();
    // Moved onto, off or between grid cells: into another batch.
    for (MeshRenderer* r : moved) reregister(*r);
}

void Renderer::refreshMaterials() {
    // One global counter tells whether a material changed at all, which spares most frames the
    // walk over the instances.
    uint64_t global = Material::globalVersion();
    if (global == seenMaterialVersion_) return;
    seenMaterialVersion_ = global;
    std::vector<MeshRenderer*> rebatch;
    // A grid's members take their colour from its palette: one entry per material.
    for (GridTexture* g : grids_) g->refreshPalette(rebatch);
    for (GridTexture* g : stagedGrids_) g->refreshPalette(rebatch);
    for (auto& b : batches_) {
        if (b->grid()) continue;
        for (uint32_t i = 0; i < b->size(); ++i) {
            MeshRenderer* r = b->owner(i);
            // A renderer given another material registers afresh: its version is enough.
            const Material* m = r->sharedMaterial().get();
            const auto version = static_cast<uint32_t>(m->version());
            if (version == r->seenMaterialVersion_) continue;
            r->seenMaterialVersion_ = version;
            // A colour change is rewritten in place, but the kind is part of the batch key, so a
            // new kind means another batch.
            if (m->kind() != b->kind()) {
                rebatch.push_back(r);
            } else {
                b->set(i, instanceOf(*r));
            }
        }
    }
    // Held back until here because registering again changes the batches and slots walked above.
    for (MeshRenderer* r : rebatch) reregister(*r);
}

void Renderer::refreshParticles(float now) {
    if (!particlesDirty_ && !(now >= particlesExpire_ && !particles_.empty())) return;
    particlesDirty_ = false;
    particles_.clear();
    particlesExpire_ = 0;
    if (particleHoles_ > 0) {
        // Systems that went quiet left holes: close them, keeping the order.
        std::erase(particleSystems_, nullptr);
        for (size_t i = 0; i < particleSystems_.size(); ++i)
            particleSystems_[i]->drawSlot_ = static_cast<std::ptrdiff_t>(i);
        particleHoles_ = 0;
    }
    for (ParticleSystem* ps : particleSystems_) {
        for (const auto& p : ps->particles()) {
            if (now >= p.emitTime + p.lifetime) continue;
            particles_.push_back({glm::vec4(p.position, p.size), glm::vec4(p.velocity, p.lifetime), p.color,
                                  glm::vec4(p.emitTime, p.seed, ps->settings().gravity, ps->settings().minScreenSize)});
            particlesExpire_ = std::max(particlesExpire_, p.emitTime + p.lifetime);
        }
    }
    // Nothing live: the room the last busy moment needed goes back.
    if (particles_.empty()) std::vector<ParticleInstance>().swap(particles_);
    // Raised per rebuild; the frame digest includes it, so a new list counts as a change.
    ++particlesVersion_;
}

float Renderer::nearestDepth(const InstanceBatch& batch, const CameraPass& pass) {
    // The corner of the batch's box (origins grown by the largest instance) closest along
    // the view axis.
    float radius = batch.maxInstanceRadius();
    glm::vec3 lo = batch.originMin() - glm::vec3(radius);
    glm::vec3 hi = batch.originMax() + glm::vec3(radius);
    float nearest = 1e30f;
    for (int k = 0; k < 8; ++k) {
        glm::vec3 c((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
        nearest = std::min(nearest, glm::dot(c - pass.position, pass.forward));
    }
    return nearest;
}

// Decides whether a batch is small enough on screen for point sprites, taking its largest instance
// at the nearest depth. Since that is the biggest it can look, the whole batch can go one way.
bool Renderer::chooseSplat(const InstanceBatch& batch, const CameraPass& pass, const Camera& cam, float nearest) const {
    if (splatPixels_ <= 0 || batch.mesh()->splat() == SplatShape::None) return false;
    float pixelsPerUnit;
    if (cam.orthographic()) {
        // Orthographic size is half the view's height: 960 pixels and a size of 5 give 96 pixels
        // per unit at every depth.
        pixelsPerUnit = 0.5f * static_cast<float>(drawableSize_.y) / std::max(cam.orthographicSize(), 1e-6f);
    } else {
        // Something at or before the near plane has no useful pixel size, and the division below
        // needs a positive depth.
        if (nearest <= cam.nearClipPlane()) return false;
        pixelsPerUnit = pass.projection[1][1] * 0.5f * static_cast<float>(drawableSize_.y) / nearest;
    }
    return 2.0f * batch.maxInstanceRadius() * pixelsPerUnit < splatPixels_;
}

// Adds the near cells' members to the pass as mesh subsets, one per batch, and returns whether
// cells are left for the grid's quad to show.
bool Renderer::collectNearCells(GridTexture& g, CameraPass& pass) {
    // Clip coordinates are affine in (column, row): step along them instead of projecting
    // every cell. A cell is drawn as meshes when in view and at least meshCellPixels_ across.
    const glm::mat4 m = pass.projection * pass.view;
    const glm::vec4 c0 = m * glm::vec4(g.firstCell(), 1.0f);
    const glm::vec4 dc = m * glm::vec4(g.columnStep(), 0.0f);
    const glm::vec4 dr = m * glm::vec4(g.rowStep(), 0.0f);
    const float pitch = std::min(glm::length(g.columnStep()), glm::length(g.rowStep()));
    const float pixelsAtUnitW = pitch * std::abs(pass.projection[1][1]) * 0.5f * static_cast<float>(drawableSize_.y);
    const float wNear = 1e-4f;
    // Size on screen falls with w, so the pixel limit becomes a limit on w: 960 pixels at w = 1
    // and a limit of 12 pixels give 80.
    const float wMax = pixelsAtUnitW / std::max(meshCellPixels_, 1e-3f); // beyond it, cells are small
    float reach = 0;
    for (int k = 0; k < GridTexture::kLayers; ++k) reach = std::max(reach, std::abs(g.shapes_[k].top));
    // The origin alone is tested against the view, so the margin covers a cell's step plus the
    // tallest layer; without it, meshes at the screen's edge would vanish while still partly in
    // view.
    const float radius = pitch + reach;
    const float mx = radius * std::abs(pass.projection[0][0]) + radius * std::abs(pass.projection[2][0]);
    const float my = radius * std::abs(pass.projection[1][1]) + radius * std::abs(pass.projection[2][1]);
    int subsetOf[GridTexture::kLayers * 4];
    InstanceBatch* batchOf[GridTexture::kLayers * 4];
    int used = 0;
    const int cols = g.columns();
    bool anyFar = false;
    for (int row = 0; row < g.rows(); ++row) {
        glm::vec4 rowStart = c0 + dr * static_cast<float>(row);
        float wA = rowStart.w, wB = rowStart.w + dc.w * static_cast<float>(cols - 1);
        // w changes linearly along a row, so its two ends bound it: with ends at 90 and 120 and
        // wMax at 80, no cell of the row can be near.
        if (std::min(wA, wB) > wMax) { // the whole row is far
            anyFar = true;
            continue;
        }
        if (std::max(wA, wB) < wNear) continue; // behind the camera
        for (int col = 0; col < cols; ++col) {
            glm::vec4 p = rowStart + dc * static_cast<float>(col);
            if (p.w < wNear) continue;
            if (std::abs(p.x) > p.w + mx || std::abs(p.y) > p.w + my) continue;
            if (p.w > wMax) {
                anyFar = true;
                continue;
            }
            const int cell = row * cols + col;
            for (int k = 0; k < GridTexture::kLayers; ++k) {
                MeshRenderer* r = g.members_[k][static_cast<size_t>(cell)];
                if (!r) continue;
                InstanceBatch* b = r->batch_;
                int s = -1;
                // A draw item names one batch, so members are sorted into one subset per batch;
                // few batches meet in a grid, and a linear search does.
                for (int i = 0; i < used; ++i)
                    if (batchOf[i] == b) s = subsetOf[i];
                if (s < 0) {
                    if (used == GridTexture::kLayers * 4) continue;
                    s = static_cast<int>(pass.subsets.size());
                    pass.subsets.emplace_back();
                    batchOf[used] = b;
                    subsetOf[used++] = s;
                    pass.items.push_back({b, false, s});
                }
                pass.subsets[static_cast<size_t>(s)].push_back(instanceOf(*r));
            }
        }
    }
    return anyFar;
}

// Brings the registrations up to date and builds the frame. The order matters: staged leftovers go
// first so they aren't drawn, and moves and material changes are applied before empty batches are
// dropped, as both can empty a batch or fill one again. The returned frame points at batches,
// particles and interface owned here, so it holds until the renderer changes them.
const RenderFrame& Renderer::prepareFrame() {
    commitStaged();
    refreshDirty();
    refreshMaterials();
    // Batches nobody uses any more go (their GPU copies are dropped by the back end).
    std::erase_if(batches_, [this](const std::unique_ptr<InstanceBatch>& b) {
        if (!b->empty()) return false;
        // The batch's grid may be gone already: its key is read from the id kept in the batch.
        batchByKey_.erase(batchKey(*b->mesh(), b->kind(), b->gridId()));
        return true;
    });

    Engine* e = Engine::tryCurrent();
    float now = e ? static_cast<float>(e->time()) : 0.0f;
    refreshParticles(now);

    frame_.windowSize = windowSize_;
    frame_.drawableSize = drawableSize_;
    frame_.time = now;
    frame_.shimmer = shimmer_;
    frame_.instancing = instancing_;
    frame_.particles = &particles_;
    frame_.particlesVersion = particlesVersion_;
    frame_.ui = &ui_;

    frame_.light = LightInfo{};
    // The first active light in order of registration is used; without one the defaults of
    // LightInfo stand.
    for (Light* l : lights_) {
        if (!l->isActiveAndEnabled()) continue;
        frame_.light.direction = glm::normalize(l->transform().forward());
        frame_.light.color = l->color() * l->intensity();
        frame_.light.ambientSky = l->ambientSky();
        frame_.light.ambientGround = l->ambientGround();
        break;
    }

    std::vector<Camera*> cams;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Lower depths draw first, and the stable sort leaves cameras of equal depth in order of
    // registration.
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    float aspect = static_cast<float>(drawableSize_.x) / static_cast<float>(drawableSize_.y);
    frame_.cameras.resize(cams.size());
    for (size_t i = 0; i < cams.size(); ++i) {
        const Camera& cam = *cams[i];
        CameraPass& pass = frame_.cameras[i];
        pass.view = cam.viewMatrix();
        pass.projection = cam.projectionMatrix(aspect);
        pass.position = cam.transform().position();
        pass.right = cam.transform().right();
        pass.up = cam.transform().up();
        pass.forward = cam.transform().forward();
        pass.clearColor = cam.backgroundColor();
        pass.clear = cam.clearFlags();
        // Passes are reused from frame to frame, so the lists of the last one must be emptied.
        pass.items.clear();
        pass.subsets.clear();
        pass.grids.clear();
        // Grids first: the meshes of their near cells lie on top and go first.
        for (GridTexture* g : grids_) {
            if (g->memberCount() == 0 || !g->isActiveAndEnabled()) continue;
            // The quad is left out when every cell in view is drawn as meshes.
            if (collectNearCells(*g, pass)) pass.grids.push_back(g);
        }
        std::vector<std::pair<float, DrawItem>> order;
        for (auto& b : batches_) {
            // Batches of a grid were dealt with above, as near subsets or as the quad; adding them
            // here would draw their members twice.
            if (b->empty() || b->grid()) continue;
            float nearest = nearestDepth(*b, pass);
            order.push_back({nearest, {b.get(), chooseSplat(*b, pass, cam, nearest)}});
        }
        // Front to back: what lies on top (gems on tiles) hides what is below it before
        // that is shaded.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [depth, item] : order) pass.items.push_back(item);
    }
    const uint64_t digest = frameDigest();
    changedLast_ = digest != digest_;
    digest_ = digest;
    return frame_;
}

namespace {

/// FNV-1a over plain values.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    // The order of the bytes counts. Values are hashed as raw memory, so a type with padding would
    // bring in bytes that mean nothing.
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    /// A pointer is hashed by its address: which object, not what it holds.
    template <class T>
    void add(const T& v) {
        if constexpr (std::is_pointer_v<T>) {
            const auto address = reinterpret_cast<std::uintptr_t>(v);
            bytes(&address, sizeof address);
        } else {
            bytes(&v, sizeof v);
        }
    }
};

} // namespace

// Sums up what the frame shows in one number. Time and shimmer are left out, since they would make
// the digest differ on frames that look the same; onDraw() checks them through movesWithTime() and
// drawnShimmer_.
uint64_t Renderer::frameDigest() const {
    Digest d;
    d.add(frame_.windowSize);
    d.add(frame_.drawableSize);
    d.add(frame_.instancing);
    d.add(frame_.particlesVersion);
    d.add(frame_.light);
    d.add(ui_.version());
    // A texture's pixels may change under an unchanged interface (a thumbnail that arrives).
    for (const UiDrawCmd& c : ui_.commands()) {
        d.add(c.texture);
        if (c.texture) d.add(c.texture->version());
    }
    // Moves and recolouring show up through the batch's change count, which saves hashing the
    // instances themselves.
    for (const auto& b : batches_) {
        d.add(b.get());
        d.add(b->changes());
    }
    for (const CameraPass& pass : frame_.cameras) {
        d.add(pass.view);
        d.add(pass.projection);
        d.add(pass.clearColor);
        d.add(pass.clear);
        d.add(pass.items.size());
        for (const DrawItem& item : pass.items) {
            d.add(item.batch);
            d.add(item.splat);
            d.add(item.subset);
        }
        for (const auto& subset : pass.subsets) d.add(subset.size());
        for (const GridTexture* g : pass.grids) {
            d.add(g);
            d.add(g->changes());
        }
    }
    return d.h;
}

// Looks at the batches as a whole, not at what a camera sees, so gems out of view count too.
bool Renderer::showsGems() const {
    for (const auto& b : batches_)
        if (b->kind() == MaterialKind::Gem && !b->empty()) return true;
    return false;
}

// Relies on frame_.time, so it speaks of the last prepared frame.
bool Renderer::particlesLive() const { return !particles_.empty() && frame_.time < particlesExpire_; }

bool Renderer::movesWithTime() const { return particlesLive() || (shimmer_ > 0 && showsGems()); }

void Renderer::onDraw() {
    if (!backend_) {
        // Headless too: what a woken scene left readied and hidden goes.
        commitStaged();
        return;
    }
    // Runs even when nothing gets drawn: the digest it computes is part of the decision, and
    // queued moves and staged renderers are worked off.
    prepareFrame();
    // Unless drawing is limited to changes, each visible frame is drawn. Otherwise it takes a
    // request, a new digest, something moving with time, or a shimmer other than the one last
    // drawn; that last test gives one more frame when shimmer drops to 0 and movesWithTime() no
    // longer sees the gems.
    drewLast_ = !hidden_ && (!drawOnlyChanges_ || redraw_ || changedLast_ || movesWithTime() ||
                             (shimmer_ != drawnShimmer_ && showsGems()));
    if (!drewLast_) return;
    // Cleared only once a frame is really drawn, so a request made while hidden stays pending.
    redraw_ = false;
    drawnShimmer_ = shimmer_;
    stats_ = RenderStats{};
    backend_->render(frame_, stats_);
}

} // namespace engine
