#pragma once
#include <cstdint>

#include "engine/core/BlockPool.h"
#include "engine/core/EnableableComponent.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class GridTexture;
class InstanceBatch;
class Renderer;

/// Draws a mesh with a material at its object's place. Renderers that share a mesh and a
/// material kind are drawn together in one instanced draw; colours may differ.
class MeshRenderer : public EnableableComponent, private TransformObserver {
    GM_COMPONENT(MeshRenderer)
    GM_POOLED(MeshRenderer)

public:
    MeshRenderer() { setStartless(); }
    /// Draws `mesh` with `material` (shared).
    MeshRenderer(MeshPtr mesh, MaterialPtr material);
    /// A copy draws the same mesh with the same (shared) material.
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;

    /// The mesh drawn (null draws nothing).
    const MeshPtr& mesh() const { return mesh_; }
    void setMesh(MeshPtr mesh);

    /// The material as assigned, possibly shared with other renderers.
    const MaterialPtr& sharedMaterial() const { return material_; }
    void setSharedMaterial(MaterialPtr material);
    /// This renderer's own material: on first use a copy of the shared one, named after it
    /// with " (Instance)" appended; changing it changes this renderer only. Null when no
    /// material is assigned.
    const MaterialPtr& material();
    /// Assigns a material (shared, like setSharedMaterial).
    void setMaterial(MaterialPtr material) { setSharedMaterial(std::move(material)); }

    // A disabled renderer draws nothing (setEnabled).

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class Renderer;
    void transformChanged(Transform& t) override;
    void changed();

    // Ordered so that a board's many renderers waste no padding.
    MeshPtr mesh_;
    MaterialPtr material_;

    // Kept by the Renderer while registered (shown with a mesh and a material).
    Renderer* renderer_ = nullptr;
    InstanceBatch* batch_ = nullptr;
    const Material* seenMaterial_ = nullptr;
    uint64_t seenMaterialVersion_ = 0;
    GridTexture* grid_ = nullptr; ///< the grid whose cell it fills, if any
    uint32_t slot_ = 0;
    int32_t dirtyIndex_ = -1;
    int32_t gridCell_ = -1;
    uint8_t gridLayer_ = 0;
    bool ownsMaterial_ = false;
    bool shown_ = false; ///< between onEnable and onDisable
};

} // namespace engine
