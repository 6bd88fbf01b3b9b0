#include "engine/render/MeshRenderer.h"

#include <unordered_map>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/InstanceBatch.h"
#include "engine/render/Renderer.h"

namespace engine {

template <class T>
std::unordered_map<const T*, std::unique_ptr<MeshRenderer::Held<T>>>& MeshRenderer::Held<T>::table() {
    // Never destroyed: a renderer that goes during the program's exit still finds it.
    static auto* entries = new std::unordered_map<const T*, std::unique_ptr<Held>>();
    return *entries;
}

template <class T>
MeshRenderer::Held<T>* MeshRenderer::Held<T>::acquire(const std::shared_ptr<T>& p) {
    if (!p) return nullptr;
    // The entry's own shared pointer keeps the object alive, so its address cannot be reused by
    // another object while it serves as the key.
    auto [it, added] = table().try_emplace(p.get());
    if (added) {
        it->second = std::make_unique<Held>();
        it->second->ptr = p;
    }
    ++it->second->users;
    return it->second.get();
}

template <class T>
void MeshRenderer::Held<T>::release(Held* h) {
    if (!h || --h->users > 0) return;
    // The entry's pointer may be the last one: the mesh or material goes with it.
    table().erase(h->ptr.get());
}

// The member definitions are in this source file, so other files that use the header's inline
// getters link against these instantiations.
template struct MeshRenderer::Held<MeshPtr::element_type>;
template struct MeshRenderer::Held<MaterialPtr::element_type>;

MeshRenderer::MeshRenderer(const MeshPtr& mesh, const MaterialPtr& material)
    : mesh_(Held<MeshPtr::element_type>::acquire(mesh)), material_(Held<MaterialPtr::element_type>::acquire(material)) {
    setStartless();
}

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : EnableableComponent(other),
      mesh_(Held<MeshPtr::element_type>::acquire(other.mesh_)),
      material_(Held<MaterialPtr::element_type>::acquire(other.material_)) {
    setStartless();
}

MeshRenderer::~MeshRenderer() {
    // Leaves the batch while the mesh and material are still held.
    if (batch_) batch_->renderer()->removeRenderer(*this);
    Held<MeshPtr::element_type>::release(mesh_);
    Held<MaterialPtr::element_type>::release(material_);
}

void MeshRenderer::setMesh(const MeshPtr& mesh) {
    if (mesh == this->mesh()) return;
    Held<MeshPtr::element_type>* old = std::exchange(mesh_, Held<MeshPtr::element_type>::acquire(mesh));
    changed();
    Held<MeshPtr::element_type>::release(old);
}

void MeshRenderer::setSharedMaterial(const MaterialPtr& material) {
    ownsMaterial_ = false;
    if (material == sharedMaterial()) return;
    // The old one is let go once the renderer has moved off it.
    Held<MaterialPtr::element_type>* old = std::exchange(material_, Held<MaterialPtr::element_type>::acquire(material));
    changed();
    Held<MaterialPtr::element_type>::release(old);
}

const MaterialPtr& MeshRenderer::material() {
    if (material_ && !ownsMaterial_) {
        auto copy = std::make_shared<Material>(*material_->ptr);
        copy->setName(material_->ptr->name() + " (Instance)");
        Held<MaterialPtr::element_type>* shared =
            std::exchange(material_, Held<MaterialPtr::element_type>::acquire(copy));
        ownsMaterial_ = true;
        // A grid's palette has an entry per material: a grid member moves to the copy's.
        if (batch_ && batch_->grid()) batch_->renderer()->reregister(*this);
        Held<MaterialPtr::element_type>::release(shared);
    }
    return sharedMaterial();
}

void MeshRenderer::onEnable() {
    shown_ = true;
    Renderer::current().addRenderer(*this);
}

void MeshRenderer::onDisable() {
    shown_ = false;
    // Asks the batch for its Renderer, so removal goes to the one that holds this component,
    // whichever is current.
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
    // A renderer neither shown nor staged has no registration to renew; onEnable() will use the
    // new values.
    if (!shown_ && !staged_) return;
    // A new mesh or kind may mean another batch: register afresh.
    Renderer::current().reregister(*this);
}

} // namespace engine
