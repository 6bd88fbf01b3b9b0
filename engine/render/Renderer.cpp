#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

namespace {

uint64_t batchKey(const Mesh& mesh, MaterialKind kind) { return (mesh.id() << 8) | static_cast<uint64_t>(kind); }

} // namespace

Renderer::Renderer() {
    if (Engine* e = Engine::tryCurrent()) e->addHook(this);
}

Renderer::~Renderer() {
    // Components still registered forget us (they may outlive the service in odd orders).
    for (auto& b : batches_)
        for (size_t i = 0; i < b->size(); ++i) {
            MeshRenderer* r = b->owner(static_cast<uint32_t>(i));
            r->renderer_ = nullptr;
            r->batch_ = nullptr;
            r->dirtyIndex_ = -1;
            r->transform().removeObserver(r);
        }
    if (Engine* e = Engine::tryCurrent()) e->removeHook(this);
}

Renderer& Renderer::current() { return Engine::current().service<Renderer>(); }

Renderer* Renderer::tryCurrent() {
    Engine* e = Engine::tryCurrent();
    return e ? e->findService<Renderer>() : nullptr;
}

void Renderer::setBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }

void Renderer::setScreenSize(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    windowSize_ = glm::max(windowSize, glm::ivec2(1));
    drawableSize_ = glm::max(drawableSize, glm::ivec2(1));
}

// Registration -------------------------------------------------------------------------------

InstanceData Renderer::instanceOf(const MeshRenderer& r) {
    return {r.transform().localToWorld(), r.material_ ? r.material_->color() : glm::vec4(1.0f)};
}

InstanceBatch& Renderer::batchFor(const MeshRenderer& r) {
    uint64_t key = batchKey(*r.mesh_, r.material_->kind());
    auto it = batchByKey_.find(key);
    if (it != batchByKey_.end()) return *it->second;
    batches_.push_back(std::make_unique<InstanceBatch>(r.mesh_, r.material_->kind()));
    InstanceBatch* b = batches_.back().get();
    batchByKey_.emplace(key, b);
    return *b;
}

void Renderer::addRenderer(MeshRenderer& r) {
    if (r.renderer_ || !r.mesh_ || !r.material_ || !r.gameObject()) return;
    InstanceBatch& batch = batchFor(r);
    r.renderer_ = this;
    r.batch_ = &batch;
    r.slot_ = batch.add(&r, instanceOf(r));
    r.seenMaterial_ = r.material_.get();
    r.seenMaterialVersion_ = r.material_->version();
    r.transform().addObserver(&r);
}

void Renderer::removeRenderer(MeshRenderer& r) {
    if (r.renderer_ != this) return;
    r.transform().removeObserver(&r);
    if (MeshRenderer* moved = r.batch_->remove(r.slot_)) moved->slot_ = r.slot_;
    if (r.dirtyIndex_ >= 0) dirty_[static_cast<size_t>(r.dirtyIndex_)] = nullptr;
    r.dirtyIndex_ = -1;
    r.renderer_ = nullptr;
    r.batch_ = nullptr;
}

void Renderer::markDirty(MeshRenderer& r) {
    if (r.renderer_ != this || r.dirtyIndex_ >= 0) return;
    r.dirtyIndex_ = static_cast<int64_t>(dirty_.size());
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

void Renderer::addParticleSystem(ParticleSystem& p) {
    if (std::find(particleSystems_.begin(), particleSystems_.end(), &p) == particleSystems_.end())
        particleSystems_.push_back(&p);
    particlesDirty_ = true;
}

void Renderer::removeParticleSystem(ParticleSystem& p) {
    std::erase(particleSystems_, &p);
    particlesDirty_ = true;
}

// Frame ----------------------------------------------------------------------------------------

void Renderer::refreshDirty() {
    for (MeshRenderer* r : dirty_) {
        if (!r) continue;
        r->dirtyIndex_ = -1;
        r->batch_->set(r->slot_, instanceOf(*r));
    }
    dirty_.clear();
}

void Renderer::refreshMaterials() {
    uint64_t global = Material::globalVersion();
    if (global == seenMaterialVersion_) return;
    seenMaterialVersion_ = global;
    std::vector<MeshRenderer*> rebatch;
    for (auto& b : batches_) {
        for (uint32_t i = 0; i < b->size(); ++i) {
            MeshRenderer* r = b->owner(i);
            const Material* m = r->material_.get();
            if (m == r->seenMaterial_ && m->version() == r->seenMaterialVersion_) continue;
            r->seenMaterial_ = m;
            r->seenMaterialVersion_ = m->version();
            if (m->kind() != b->kind()) rebatch.push_back(r);
            else b->set(i, instanceOf(*r));
        }
    }
    for (MeshRenderer* r : rebatch) {
        removeRenderer(*r);
        addRenderer(*r);
    }
}

void Renderer::refreshParticles(float now) {
    if (!particlesDirty_ && !(now >= particlesExpire_ && !particles_.empty())) return;
    particlesDirty_ = false;
    particles_.clear();
    particlesExpire_ = 0;
    for (ParticleSystem* ps : particleSystems_) {
        for (const auto& p : ps->particles()) {
            if (now >= p.emitTime + p.lifetime) continue;
            particles_.push_back({glm::vec4(p.position, p.size), glm::vec4(p.velocity, p.lifetime), p.color,
                                  glm::vec4(p.emitTime, p.seed, ps->settings().gravity, 0.0f)});
            particlesExpire_ = std::max(particlesExpire_, p.emitTime + p.lifetime);
        }
    }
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

bool Renderer::chooseSplat(const InstanceBatch& batch, const CameraPass& pass, const Camera& cam, float nearest) const {
    if (splatPixels_ <= 0 || batch.mesh()->splat() == SplatShape::None) return false;
    float pixelsPerUnit;
    if (cam.orthographic()) {
        pixelsPerUnit = 0.5f * static_cast<float>(drawableSize_.y) / std::max(cam.orthographicSize(), 1e-6f);
    } else {
        if (nearest <= cam.nearClipPlane()) return false;
        pixelsPerUnit = pass.projection[1][1] * 0.5f * static_cast<float>(drawableSize_.y) / nearest;
    }
    return 2.0f * batch.maxInstanceRadius() * pixelsPerUnit < splatPixels_;
}

const RenderFrame& Renderer::prepareFrame() {
    refreshDirty();
    refreshMaterials();
    // Batches nobody uses any more go (their GPU copies are dropped by the back end).
    std::erase_if(batches_, [this](const std::unique_ptr<InstanceBatch>& b) {
        if (!b->empty()) return false;
        batchByKey_.erase(batchKey(*b->mesh(), b->kind()));
        return true;
    });

    Engine* e = Engine::tryCurrent();
    float now = e ? static_cast<float>(e->time()) : 0.0f;
    refreshParticles(now);

    frame_.windowSize = windowSize_;
    frame_.drawableSize = drawableSize_;
    frame_.time = now;
    frame_.instancing = instancing_;
    frame_.particles = &particles_;
    frame_.particlesVersion = particlesVersion_;
    frame_.ui = &ui_;

    frame_.light = LightInfo{};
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
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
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
        pass.items.clear();
        std::vector<std::pair<float, DrawItem>> order;
        for (auto& b : batches_) {
            if (b->empty()) continue;
            float nearest = nearestDepth(*b, pass);
            order.push_back({nearest, {b.get(), chooseSplat(*b, pass, cam, nearest)}});
        }
        // Front to back: what lies on top (gems on tiles) hides what is below it before
        // that is shaded.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [depth, item] : order) pass.items.push_back(item);
    }
    return frame_;
}

void Renderer::onDraw() {
    if (!backend_) return;
    prepareFrame();
    stats_ = RenderStats{};
    backend_->render(frame_, stats_);
}

} // namespace engine
