/*
 * Emits timed bursts of particles and stays listed for updates and drawing while it has something
 * to show. play() sets the time of the first burst, advance() turns game time into due bursts, and
 * emit() fills particles_ with starting values that nothing here moves afterwards. wake() and
 * goQuiet() join and leave the update runs and the renderer's list together. The renderer draws
 * from its own flattened copy, so changes to particles_ are reported to it through
 * particlesChanged().
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

double now() {
    Engine* e = Engine::tryCurrent();
    return e ? e->time() : 0.0;
}

glm::vec3 randomDirection() {
    // Uniform on the sphere: height uniform in [-1, 1], angle uniform.
    float z = Random::range(-1.0f, 1.0f);
    float a = Random::range(0.0f, 6.2831853f);
    // Radius of the sphere's cross-section at height z: z = 0.6 gives 0.8. The max keeps rounding
    // from handing sqrt a negative number.
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), z, r * std::sin(a)};
}

} // namespace

// Playing state is left to the member initialisers: drawSlot_ must start at -1, or the copy would
// pass for a system the renderer already lists.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Behaviour(other),
      settings_(other.settings_),
      startDelay_(other.startDelay_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_) {}

void ParticleSystem::awake() {
    if (playOnAwake_) play();
}

void ParticleSystem::onEnable() {
    shown_ = true;
    // Played while hidden (play on awake): it draws; idle: it waits for play() off the runs.
    if (emitting_ || !particles_.empty()) wake();
    else sleepUpdates();
}

void ParticleSystem::onDisable() {
    shown_ = false;
    emitting_ = false;
    std::vector<Particle>().swap(particles_);
    if (Renderer* r = Renderer::tryCurrent()) r->removeParticleSystem(*this);
}

void ParticleSystem::update() {
    double t = now();
    advance(t);
    if (!emitting_ && static_cast<float>(t) >= quietAt_) goQuiet();
}

// While hidden this does nothing, but play() has set emitting_ by then, so onEnable() calls it
// again once the object is shown.
void ParticleSystem::wake() {
    if (!shown_) return;
    Renderer::current().addParticleSystem(*this);
    wakeUpdates();
}

void ParticleSystem::goQuiet() {
    sleepUpdates();
    if (!particles_.empty()) std::vector<Particle>().swap(particles_);
    if (Renderer* r = Renderer::tryCurrent()) r->removeParticleSystem(*this);
}

void ParticleSystem::play() {
    if (emitting_) return;
    emitting_ = true;
    double t = now();
    nextBurst_ = t + startDelay_;
    wake();
    advance(t);
}

void ParticleSystem::stop(bool clearParticles) {
    emitting_ = false;
    if (clearParticles) clear();
}

void ParticleSystem::clear() {
    if (particles_.empty()) return;
    particles_.clear();
    if (Renderer* r = Renderer::tryCurrent()) r->particlesChanged();
}

bool ParticleSystem::isPlaying() const { return emitting_ || particleCount() > 0; }

int ParticleSystem::particleCount() const {
    auto t = static_cast<float>(now());
    return static_cast<int>(std::count_if(particles_.begin(), particles_.end(), [t](const Particle& p) {
        return p.emitTime <= t && t < p.emitTime + p.lifetime;
    }));
}

void ParticleSystem::advance(double t) {
    if (!emitting_ || t < nextBurst_) return;
    // The floor of 0.05 seconds keeps the loop below moving forward: with a duration of 0,
    // nextBurst_ would not advance and the loop would not end.
    double period = std::max(0.05, static_cast<double>(settings_.duration));
    // After a long stall only the latest due burst is emitted.
    if (loop_ && t - nextBurst_ > period) nextBurst_ += std::floor((t - nextBurst_) / period) * period;
    // With a period of 1, nextBurst_ at 2 and t at 5.5, the skip above lands on 5; that burst goes
    // out and nextBurst_ becomes 6.
    while (emitting_ && t >= nextBurst_) {
        emit(nextBurst_);
        if (loop_) nextBurst_ += period;
        else emitting_ = false;
    }
}

void ParticleSystem::emit(double at) {
    auto atF = static_cast<float>(at);
    std::erase_if(particles_, [atF](const Particle& p) { return atF >= p.emitTime + p.lifetime; });
    if (!gameObject() || settings_.burstCount <= 0) return;
    glm::vec3 origin = transform().position();
    glm::vec3 ls = glm::abs(transform().lossyScale());
    float scale = std::max({ls.x, ls.y, ls.z});
    for (int i = 0; i < settings_.burstCount; ++i) {
        glm::vec3 dir = randomDirection();
        Particle p;
        p.position = origin + dir * (settings_.radius * scale * Random::range(0.3f, 1.0f));
        p.velocity = dir * (settings_.speed * scale * Random::range(0.5f, 1.0f));
        p.emitTime = atF;
        p.lifetime = std::max(0.01f, settings_.lifetime * Random::range(0.8f, 1.1f));
        p.size = settings_.size * scale * Random::range(0.7f, 1.1f);
        p.seed = Random::value();
        p.color = settings_.color;
        // Holds the latest fade time over the bursts so far, which update() waits for before going
        // quiet.
        quietAt_ = std::max(quietAt_, p.emitTime + p.lifetime);
        particles_.push_back(p);
    }
    if (Renderer* r = Renderer::tryCurrent()) r->particlesChanged();
}

} // namespace engine
