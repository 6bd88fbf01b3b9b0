#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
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
    if (renderer_) renderer_->removeRenderer(*this);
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
        material_ = std::move(copy);
        ownsMaterial_ = true;
        // Same colour and kind: the drawn instance stays as it is.
        seenMaterial_ = material_.get();
    }
    return material_;
}


void MeshRenderer::onEnable() {
    shown_ = true;
    Renderer::current().addRenderer(*this);
}

void MeshRenderer::onDisable() {
    shown_ = false;
    if (renderer_) renderer_->removeRenderer(*this);
}

void MeshRenderer::transformChanged(Transform&) {
    if (renderer_) renderer_->markDirty(*this);
}

void MeshRenderer::changed() {
    if (!shown_) return;
    // A new mesh or kind may mean another batch: register afresh.
    if (renderer_) renderer_->removeRenderer(*this);
    Renderer::current().addRenderer(*this);
}

} // namespace engine
