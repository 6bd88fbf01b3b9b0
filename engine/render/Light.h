#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

/// A directional light (sun) shining along its object's forward axis; it gives gems their
/// glint. The first enabled light lights the scene; without one a soft default light does.
class Light : public Behaviour {
    GM_COMPONENT(Light)

public:
    Light() = default;

    /// Colour of the light (linear RGB).
    glm::vec3 color() const { return color_; }
    void setColor(glm::vec3 c) { color_ = c; }
    /// Brightness factor on the colour.
    float intensity() const { return intensity_; }
    void setIntensity(float i) { intensity_ = i; }
    /// Ambient light from above and from below (a hemisphere), added to every lit surface.
    glm::vec3 ambientSky() const { return ambientSky_; }
    glm::vec3 ambientGround() const { return ambientGround_; }
    void setAmbient(glm::vec3 sky, glm::vec3 ground) {
        ambientSky_ = sky;
        ambientGround_ = ground;
    }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    glm::vec3 color_{1.0f, 0.97f, 0.92f};
    float intensity_ = 1.0f;
    glm::vec3 ambientSky_{0.42f, 0.44f, 0.5f};
    glm::vec3 ambientGround_{0.2f, 0.18f, 0.17f};
};

} // namespace engine
