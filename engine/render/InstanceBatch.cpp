/*
 * Keeps the instance data packed without holes: a removal moves the last instance into the gap and
 * reports whose slot changed. Adding and replacing data widen one range of changed slots and,
 * unless stale, the bounds. A removal marks the bounds stale, and the next bounds query recomputes
 * them from all instances. A batch with a grid stores no instances and only counts its members.
 */
#include "engine/render/InstanceBatch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/render/GridTexture.h"

namespace engine {

namespace {

std::atomic<uint64_t> nextBatchId{1};

// Compares squared axis lengths so that one square root is enough: axis scales 1, 2 and 3 with a
// mesh radius of 0.5 give sqrt(9) * 0.5 = 1.5.
float instanceRadius(const glm::mat4& m, float meshRadius) {
    float s = std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                        glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))});
    return std::sqrt(s) * meshRadius;
}

} // namespace

InstanceBatch::InstanceBatch(MeshPtr mesh, MaterialKind kind, GridTexture* grid, Renderer* renderer)
    : mesh_(std::move(mesh)),
      kind_(kind),
      id_(nextBatchId++),
      grid_(grid),
      renderer_(renderer),
      gridId_(grid ? grid->id() : 0) {}

uint32_t InstanceBatch::add(MeshRenderer* owner, const InstanceData& data) {
    // A grid's members are drawn from their transforms when near: no copy is kept, and the
    // grid's cells list them.
    if (grid_) {
        ++gridMembers_;
        ++changes_;
        return 0;
    }
    auto slot = static_cast<uint32_t>(owners_.size());
    owners_.push_back(owner);
    instances_.push_back(data);
    markDirty(slot);
    // Must follow the push: grow() knows the first instance by a size of 1.
    grow(data);
    return slot;
}

void InstanceBatch::set(uint32_t slot, const InstanceData& data) {
    if (grid_) return;
    instances_[slot] = data;
    markDirty(slot);
    grow(data);
}

MeshRenderer* InstanceBatch::remove(uint32_t slot) {
    if (grid_) {
        if (gridMembers_ > 0) --gridMembers_;
        ++changes_;
        return nullptr;
    }
    auto last = static_cast<uint32_t>(owners_.size() - 1);
    MeshRenderer* moved = nullptr;
    // Removing slot 1 of 4 copies slot 3 into slot 1, marks slot 1 and returns the owner that was
    // in slot 3.
    if (slot != last) {
        instances_[slot] = instances_[last];
        owners_[slot] = owners_[last];
        moved = owners_[slot];
        markDirty(slot);
    }
    instances_.pop_back();
    owners_.pop_back();
    // Nothing past the end needs uploading.
    dirtyEnd_ = std::min(dirtyEnd_, static_cast<uint32_t>(instances_.size()));
    // With 4 instances and range [3, 4), removing slot 3 clamps it to [3, 3), which is reset.
    if (dirtyBegin_ >= dirtyEnd_) dirtyBegin_ = dirtyEnd_ = 0;
    boundsStale_ = true;
    ++changes_;
    return moved;
}

void InstanceBatch::markDirty(uint32_t slot) {
    ++changes_;
    if (dirtyBegin_ >= dirtyEnd_) {
        dirtyBegin_ = slot;
        dirtyEnd_ = slot + 1;
    } else {
        // One range covers all changes: slots 2 and 9 give [2, 10), unchanged slots between them
        // included.
        dirtyBegin_ = std::min(dirtyBegin_, slot);
        dirtyEnd_ = std::max(dirtyEnd_, slot + 1);
    }
}

void InstanceBatch::clearDirty() { dirtyBegin_ = dirtyEnd_ = 0; }

void InstanceBatch::grow(const InstanceData& data) {
    if (boundsStale_) return;
    glm::vec3 p(data.world[3]);
    // A lone instance restarts the box, so it stays exact as that instance moves. With more, box
    // and radius only widen, and may be looser than needed until a removal forces a recompute.
    if (instances_.size() == 1) {
        min_ = max_ = p;
        maxRadius_ = 0;
    } else {
        min_ = glm::min(min_, p);
        max_ = glm::max(max_, p);
    }
    maxRadius_ = std::max(maxRadius_, instanceRadius(data.world, mesh_->radius()));
}

void InstanceBatch::refreshBounds() const {
    if (!boundsStale_) return;
    boundsStale_ = false;
    // An empty batch ends up with a zero box at the world origin and radius 0.
    min_ = max_ = glm::vec3(0.0f);
    maxRadius_ = 0;
    for (size_t i = 0; i < instances_.size(); ++i) {
        glm::vec3 p(instances_[i].world[3]);
        min_ = i == 0 ? p : glm::min(min_, p);
        max_ = i == 0 ? p : glm::max(max_, p);
        maxRadius_ = std::max(maxRadius_, instanceRadius(instances_[i].world, mesh_->radius()));
    }
}

glm::vec3 InstanceBatch::originMin() const {
    refreshBounds();
    return min_;
}

glm::vec3 InstanceBatch::originMax() const {
    refreshBounds();
    return max_;
}

float InstanceBatch::maxInstanceRadius() const {
    refreshBounds();
    return maxRadius_;
}

} // namespace engine
