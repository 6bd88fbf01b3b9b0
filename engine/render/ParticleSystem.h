#pragma once
#include <glm/vec3.hpp>
#include <cstddef>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

/// Bursts of sparkles. Each cycle of `duration` seconds emits `burstCount` particles at its
/// start from a sphere of `radius` around the object; they fly outward, twinkle and fade
/// over their lifetime. The object's largest scale axis scales size, speed and radius.
/// Particles stay where they were emitted when the object moves.
/// Once it has stopped emitting and its last particle has faded it goes quiet: it leaves
/// the engine's update runs and the renderer's particle list and frees its particles' memory,
/// so a board of finished sparkles costs nothing per frame; play() brings it back.
class ParticleSystem : public Behaviour {
    GM_COMPONENT(ParticleSystem)

public:
    /// The look of the particles.
    struct Settings {
        float duration = 1.0f; ///< seconds per cycle
        float lifetime = 0.8f; ///< seconds each particle lives
        float speed = 0.6f; ///< world units per second at emission
        float size = 0.35f; ///< world units across at the brightest moment
        glm::vec4 color{1.0f, 0.96f, 0.85f, 1.0f};
        int burstCount = 8; ///< particles per cycle
        float radius = 0.25f; ///< emission sphere
        float gravity = 0.0f; ///< downward acceleration, world units per second squared
        /// At its brightest each particle spans at least this share of the screen's height,
        /// however far or small its object is (0: its world size only).
        float minScreenSize = 0.0f;
    };

    /// One live particle (world space).
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float emitTime;
        float lifetime;
        float size;
        float seed;
        glm::vec4 color;
    };

    ParticleSystem() = default;
    /// A copy has the original's settings and starts idle, with no particles.
    ParticleSystem(const ParticleSystem& other);

    /// The look of the particles; changes apply to bursts emitted from then on.
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }

    /// Seconds between play() and the first burst.
    float startDelay() const { return startDelay_; }
    void setStartDelay(float seconds) { startDelay_ = seconds < 0 ? 0 : seconds; }
    /// Whether cycles repeat until stop().
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    /// Whether it plays by itself when its object is first shown.
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }

    /// Starts playing (no effect while it is emitting): the first burst comes after the
    /// start delay.
    void play();
    /// Stops emitting; particles already out live on. With `clear` they go at once.
    void stop(bool clear = false);
    /// Removes every live particle.
    void clear();
    /// Emitting, or particles still alive.
    bool isPlaying() const;
    bool isEmitting() const { return emitting_; }
    /// Live particles now (emitted and not yet expired).
    int particleCount() const;
    const std::vector<Particle>& particles() const { return particles_; }

    /// Emits the bursts due by game time `now`; update() calls it each frame.
    void advance(double now);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    friend class Renderer;

    void emit(double at);
    /// Back on the update runs and the renderer's list (while shown).
    void wake();
    /// Off them, its particles' memory released.
    void goQuiet();

    Settings settings_;
    float startDelay_ = 0;
    bool loop_ = false;
    bool playOnAwake_ = true;

    bool emitting_ = false;
    bool shown_ = false; ///< onEnable ran and onDisable has not
    float quietAt_ = 0; ///< game time the last particle out fades
    double nextBurst_ = 0;
    std::ptrdiff_t drawSlot_ = -1; ///< place in the renderer's particle list, -1 when not listed
    std::vector<Particle> particles_;
};

} // namespace engine
