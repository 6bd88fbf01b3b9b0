#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/RenderFrame.h"

namespace engine {

/// A ray from a camera through a point of the screen; `direction` is unit length.
struct CameraRay {
    glm::vec3 origin;
    glm::vec3 direction;
};

/// A perspective (or orthographic) view of the scene. The camera looks along its object's
/// forward axis (+Z) with +Y up and +X to the right. Cameras draw in order of depth; the
/// main camera is the one on the object tagged "MainCamera".
class Camera : public Behaviour {
    GM_COMPONENT(Camera)

public:
    Camera() = default;

    /// Vertical field of view in degrees (perspective).
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    /// Distance of the near clip plane in world units.
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float d) { near_ = d; }
    /// Distance of the far clip plane in world units.
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float d) { far_ = d; }
    /// Orthographic instead of perspective projection.
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool on) { orthographic_ = on; }
    /// Half the height of the view in world units when orthographic.
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float s) { orthographicSize_ = s; }
    /// Moves the image on screen by this much in normalised device units (x right, y up; 2
    /// is the screen's width or height), as a shifted lens does: the view turns not at all.
    glm::vec2 lensShift() const { return lensShift_; }
    void setLensShift(glm::vec2 shift) { lensShift_ = shift; }
    /// The colour the view is cleared to (with CameraClear::SolidColor).
    glm::vec4 backgroundColor() const { return background_; }
    void setBackgroundColor(glm::vec4 c) { background_ = c; }
    /// What is cleared before this camera draws.
    CameraClear clearFlags() const { return clear_; }
    void setClearFlags(CameraClear c) { clear_ = c; }
    /// Cameras with a lower depth draw first.
    float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }

    /// Width over height of the screen it draws to.
    float aspect() const;
    /// World to view space (GL convention: the camera looks down -Z in view space).
    glm::mat4 viewMatrix() const;
    /// View to clip space (GL convention) for a screen of that width over height.
    glm::mat4 projectionMatrix(float aspect) const;
    /// Window pixels (origin bottom-left, y up) of a world point; z is its distance in front
    /// of the camera along the view axis (negative behind it).
    glm::vec3 worldToScreenPoint(glm::vec3 world) const;
    /// The world point at window pixel (x, y) and distance z in front of the camera.
    glm::vec3 screenToWorldPoint(glm::vec3 screen) const;
    /// The ray from the camera through a window pixel.
    CameraRay screenPointToRay(glm::vec2 screen) const;

    /// The enabled camera on the object tagged "MainCamera", or null.
    static Camera* main();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    glm::vec2 lensShift_{0.0f};
    glm::vec4 background_{0.19f, 0.3f, 0.47f, 1.0f};
    CameraClear clear_ = CameraClear::SolidColor;
    float depth_ = 0;

    // The view and view-projection matrices as last computed, and what they were made for:
    // projecting many points (tile labels) costs a matrix product each, not an inverse.
    struct Cached {
        uint64_t transformVersion = 0;
        glm::vec2 screen{0.0f};
        float fieldOfView = 0, nearClip = 0, farClip = 0, orthographicSize = 0;
        glm::vec2 lensShift{0.0f};
        bool orthographic = false;
        glm::mat4 view{1.0f};
        glm::mat4 viewProjection{1.0f};
    };
    mutable Cached cached_;
    const Cached& matrices(glm::vec2 screen) const;
};

} // namespace engine
