#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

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
class MeshRenderer : public EnableableComponent {
    GM_COMPONENT(MeshRenderer)
    GM_POOLED(MeshRenderer)

public:
    MeshRenderer() { setStartless(); }
    /// Draws `mesh` with `material` (shared).
    MeshRenderer(const MeshPtr& mesh, const MaterialPtr& material);
    /// A copy draws the same mesh with the same (shared) material.
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;

    /// The mesh drawn (null draws nothing).
    const MeshPtr& mesh() const { return mesh_ ? mesh_->ptr : Held<MeshPtr::element_type>::none; }
    void setMesh(const MeshPtr& mesh);

    /// The material as assigned, possibly shared with other renderers.
    const MaterialPtr& sharedMaterial() const {
        return material_ ? material_->ptr : Held<MaterialPtr::element_type>::none;
    }
    void setSharedMaterial(const MaterialPtr& material);
    /// This renderer's own material: on first use a copy of the shared one, named after it
    /// with " (Instance)" appended; changing it changes this renderer only. Null when no
    /// material is assigned.
    const MaterialPtr& material();
    /// Assigns a material (shared, like setSharedMaterial).
    void setMaterial(const MaterialPtr& material) { setSharedMaterial(material); }

    // A disabled renderer draws nothing (setEnabled).

protected:
    void onEnable() override;
    void onDisable() override;
    /// During a background load: joins the renderer's batch and grid unseen, so that the
    /// scene's wake only marks it shown.
    void prepareWake() override;

private:
    friend class Renderer;
    /// The one shared pointer to a mesh or material that renderers use, with their count: a
    /// renderer keeps a pointer to it (8 bytes), not a shared pointer of its own (16), and a
    /// board of many thousands of renderers of a few meshes and materials saves the rest.
    /// Main thread only, like every component.
    template <class T>
    struct Held {
        std::shared_ptr<T> ptr;
        uint32_t users = 0;
        static inline const std::shared_ptr<T> none{};
        /// The entry of `p` with one more user (null for null).
        static Held* acquire(const std::shared_ptr<T>& p);
        static Held* acquire(Held* h) {
            if (h) ++h->users;
            return h;
        }
        /// One user fewer; the entry (and its pointer) goes with the last.
        static void release(Held* h);
        static std::unordered_map<const T*, std::unique_ptr<Held>>& table();
    };
    void transformChanged(Transform& t) override;
    void changed();

    // Ordered so that a board's many renderers waste no padding: 80 bytes.
    Held<MeshPtr::element_type>* mesh_ = nullptr;
    Held<MaterialPtr::element_type>* material_ = nullptr;

    // Kept by the Renderer while registered (shown, or readied for a loading scene's wake,
    // with a mesh and a material); the batch knows its renderer and its grid.
    InstanceBatch* batch_ = nullptr;
    uint32_t seenMaterialVersion_ = 0; ///< low bits of the material's version last drawn
    uint32_t slot_ = 0;
    int32_t dirtyIndex_ = -1;
    static constexpr uint32_t kNoCell = (1u << 27) - 1;
    uint32_t gridCell_ : 27 = kNoCell; ///< the cell it fills in its batch's grid, if any
    uint32_t gridLayer_ : 1 = 0;
    uint32_t ownsMaterial_ : 1 = 0;
    uint32_t shown_ : 1 = 0; ///< between onEnable and onDisable
    uint32_t staged_ : 1 = 0; ///< readied before its scene woke, not drawn until it is shown
};

} // namespace engine
