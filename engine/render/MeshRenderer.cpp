#include "engine/render/MeshRenderer.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/InstanceBatch.h"
#include "engine/render/Renderer.h"

namespace engine {

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh_(std::move(mesh)), material_(std::move(material)) {
    setStartless();
}

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : EnableableComponent(other), TransformObserver(), mesh_(other.mesh_), material_(other.material_) {
    setStartless();
}

MeshRenderer::~MeshRenderer() {
    if (batch_) batch_->renderer()->removeRenderer(*this);
}

void MeshRenderer::setMesh(MeshPtr mesh) {
    if (mesh == mesh_) return;
    mesh_ = std::move(mesh);
    changed();
}

void MeshRenderer::setSharedMaterial(MaterialPtr material) {
    ownsMaterial_ = false;
    if (material == material_) return;
    material_ = std::move(material);
    changed();
}

const MaterialPtr& MeshRenderer::material() {
    if (material_ && !ownsMaterial_) {
        auto copy = std::make_shared<Material>(*material_);
        copy->setName(material_->name() + " (Instance)");
        // The shared one stays alive until the renderer has moved to its copy.
        MaterialPtr shared = std::exchange(material_, std::move(copy));
        ownsMaterial_ = true;
        // A grid's palette has an entry per material: a grid member moves to the copy's.
        if (batch_ && batch_->grid()) batch_->renderer()->reregister(*this);
    }
    return material_;
}


void MeshRenderer::onEnable() {
    shown_ = true;
    Renderer::current().addRenderer(*this);
}

void MeshRenderer::onDisable() {
    shown_ = false;
    if (batch_) batch_->renderer()->removeRenderer(*this);
}

void MeshRenderer::prepareWake() {
    if (batch_ || !gameObject() || !gameObject()->activeInHierarchy()) return;
    Renderer::current().stageRenderer(*this);
}

void MeshRenderer::transformChanged(Transform&) {
    if (batch_) batch_->renderer()->markDirty(*this);
}

void MeshRenderer::changed() {
    if (!shown_ && !staged_) return;
    // A new mesh or kind may mean another batch: register afresh.
    Renderer::current().reregister(*this);
}

} // namespace engine
