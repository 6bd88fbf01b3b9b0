#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class GridTexture;
class MeshRenderer;
class Renderer;

/// Per-instance data of an instanced draw: the world matrix and the colour.
struct InstanceData {
    glm::mat4 world{1.0f};
    glm::vec4 color{1.0f};
};

/// Every shown renderer of one mesh and material kind, kept packed so that the back end
/// draws them with one instanced draw. Tracks the range of instances changed since the back
/// end last uploaded them.
class InstanceBatch {
public:
    /// `grid`: the batch holds that grid's members only (drawn where its cells are big).
    /// `renderer`: the service whose renderers it holds.
    InstanceBatch(MeshPtr mesh, MaterialKind kind, GridTexture* grid = nullptr, Renderer* renderer = nullptr);

    /// The mesh every instance draws.
    const MeshPtr& mesh() const { return mesh_; }
    /// The shading model every instance draws with.
    MaterialKind kind() const { return kind_; }
    /// Unique for the life of the process (GPU caches key on it).
    uint64_t id() const { return id_; }
    /// The grid whose members the batch holds, or null.
    GridTexture* grid() const { return grid_; }
    /// The Renderer whose renderers it holds (null for a batch of the back end's own).
    Renderer* renderer() const { return renderer_; }
    /// The grid's id when the batch was made (0 without a grid): the batch's key stays
    /// readable after the grid itself is gone.
    uint64_t gridId() const { return gridId_; }

    /// Number of instances.
    size_t size() const { return grid_ ? gridMembers_ : owners_.size(); }
    bool empty() const { return size() == 0; }
    /// The packed instance data, as uploaded (empty for a grid's batch: its members are
    /// drawn from their transforms).
    const std::vector<InstanceData>& instances() const { return instances_; }
    /// The renderer whose instance sits in the slot. Not for a grid's batch: its members are
    /// counted only, and found in the grid's cells (GridTexture::member).
    MeshRenderer* owner(uint32_t slot) const { return owners_[slot]; }

    /// Appends an instance; returns its slot (0 in a grid's batch).
    uint32_t add(MeshRenderer* owner, const InstanceData& data);
    /// Replaces the data of a slot.
    void set(uint32_t slot, const InstanceData& data);
    /// Removes a slot by moving the last instance into it. Returns the owner whose slot
    /// changed to `slot` (null when the last one was removed).
    MeshRenderer* remove(uint32_t slot);

    /// Changed slots [dirtyBegin, dirtyEnd) since the last clearDirty(); empty when equal.
    uint32_t dirtyBegin() const { return dirtyBegin_; }
    uint32_t dirtyEnd() const { return dirtyEnd_; }
    /// Something changed since the last upload.
    bool dirty() const { return dirtyBegin_ < dirtyEnd_; }
    /// Moves on every change of an instance or of the count (whoever uploads or not).
    uint64_t changes() const { return changes_; }
    /// The back end calls this once it has uploaded the changed range.
    void clearDirty();

    /// World-space box around the instance origins.
    glm::vec3 originMin() const;
    glm::vec3 originMax() const;
    /// Largest world-space size of one instance (mesh radius times its largest axis scale).
    float maxInstanceRadius() const;

private:
    void markDirty(uint32_t slot);
    void grow(const InstanceData& data);
    void refreshBounds() const;

    MeshPtr mesh_;
    MaterialKind kind_;
    uint64_t id_;
    GridTexture* grid_;
    Renderer* renderer_;
    uint64_t gridId_ = 0;
    std::vector<InstanceData> instances_;
    std::vector<MeshRenderer*> owners_;
    size_t gridMembers_ = 0;
    uint32_t dirtyBegin_ = 0;
    uint32_t dirtyEnd_ = 0;
    uint64_t changes_ = 0;
    mutable bool boundsStale_ = false;
    mutable glm::vec3 min_{0.0f};
    mutable glm::vec3 max_{0.0f};
    mutable float maxRadius_ = 0;
};

} // namespace engine
