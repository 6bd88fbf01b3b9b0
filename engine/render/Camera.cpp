/*
 * Turns a camera's transform and lens settings into view and projection matrices, and converts
 * points between the world and the screen with them. Projecting a point goes through a cached
 * matrix pair that is rebuilt when one of its inputs differs; the way back inverts freshly built
 * matrices. Enabling and disabling the component adds it to and removes it from the renderer.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Our world has +Z going away from the viewer; GL's view space looks down -Z.
const glm::mat4 kFlipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));

// Falls back to 540 x 960 without a renderer, and keeps both sides at 1 or more so that the
// divisions by height and size below cannot hit zero.
glm::vec2 screenSize() {
    Renderer* r = Renderer::tryCurrent();
    glm::ivec2 s = r ? r->screenSize() : glm::ivec2(540, 960);
    return glm::vec2(std::max(s.x, 1), std::max(s.y, 1));
}
} // namespace

float Camera::aspect() const {
    glm::vec2 s = screenSize();
    return s.x / s.y;
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    glm::mat4 camWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The inverse brings the world into the camera's own axes, where forward is +Z; the flip must
    // come after it to give GL's -Z.
    return kFlipZ * glm::inverse(camWorld);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    glm::mat4 p;
    if (orthographic_) {
        float h = orthographicSize_;
        p = glm::ortho(-h * aspect, h * aspect, -h, h, near_, far_);
    } else {
        p = glm::perspective(glm::radians(fieldOfView_), aspect, near_, far_);
    }
    if (lensShift_ == glm::vec2(0.0f)) return p;
    // Translating after the projection adds shift * w to clip x and y, so the divide by w leaves a
    // constant offset at every depth. A shift of 0.5 on a screen 1080 wide moves the image 270
    // pixels right.
    return glm::translate(glm::mat4(1.0f), glm::vec3(lensShift_, 0.0f)) * p;
}

const Camera::Cached& Camera::matrices(glm::vec2 screen) const {
    Cached& c = cached_;
    uint64_t v = transform().changeVersion();
    // A setting that affects either matrix must be part of this comparison, or stale matrices are
    // returned. A fresh cache holds the screen (0, 0), which screenSize() cannot produce, so the
    // first projection computes them.
    if (c.transformVersion != v || c.screen != screen || c.fieldOfView != fieldOfView_ || c.nearClip != near_ ||
        c.farClip != far_ || c.orthographic != orthographic_ || c.orthographicSize != orthographicSize_ ||
        c.lensShift != lensShift_) {
        c.transformVersion = v;
        c.screen = screen;
        c.fieldOfView = fieldOfView_;
        c.nearClip = near_;
        c.farClip = far_;
        c.orthographic = orthographic_;
        c.orthographicSize = orthographicSize_;
        c.lensShift = lensShift_;
        c.view = viewMatrix();
        c.viewProjection = projectionMatrix(screen.x / screen.y) * c.view;
    }
    return c;
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const {
    glm::vec2 s = screenSize();
    const Cached& m = matrices(s);
    glm::vec4 eye = m.view * glm::vec4(world, 1.0f);
    glm::vec4 clip = m.viewProjection * glm::vec4(world, 1.0f);
    // Only a w close to zero is replaced; a negative w, from a point behind the camera, keeps its
    // sign.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    glm::vec2 ndc = glm::vec2(clip) / w;
    return glm::vec3((ndc.x * 0.5f + 0.5f) * s.x, (ndc.y * 0.5f + 0.5f) * s.y, -eye.z);
}

glm::vec3 Camera::screenToWorldPoint(glm::vec3 screen) const {
    CameraRay ray = screenPointToRay(glm::vec2(screen));
    // The ray starts on the near plane; z is measured from the camera along the view axis.
    if (orthographic_) return ray.origin + ray.direction * (screen.z - near_);
    // The distance is measured along the view axis, so a slanted ray has to travel further: at 60
    // degrees off the axis the dot product is 0.5, and z = 10 becomes 20 along the ray.
    float along = glm::dot(ray.direction, transform().forward());
    return transform().position() + ray.direction * (screen.z / std::max(along, 1e-6f));
}

CameraRay Camera::screenPointToRay(glm::vec2 screen) const {
    glm::vec2 s = screenSize();
    glm::vec2 ndc = screen / s * 2.0f - 1.0f;
    glm::mat4 inv = glm::inverse(projectionMatrix(s.x / s.y) * viewMatrix());
    // The pixel is unprojected at both ends of GL's depth range, -1 on the near plane and 1 on the
    // far plane. Each result needs its own divide by w before the difference gives a direction.
    glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(nearP) / nearP.w;
    glm::vec3 b = glm::vec3(farP) / farP.w;
    return {a, glm::normalize(b - a)};
}

Camera* Camera::main() {
    GameObject* obj = mainCamera();
    if (!obj) return nullptr;
    // Called several times a frame: walk the components without building a list.
    for (const auto& c : obj->components())
        if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && !cam->destroyQueued() && cam->enabled()) return cam;
    return nullptr;
}

void Camera::onEnable() { Renderer::current().addCamera(*this); }

void Camera::onDisable() {
    // Unlike enabling, disabling tolerates that there is no renderer.
    if (Renderer* r = Renderer::tryCurrent()) r->removeCamera(*this);
}

} // namespace engine
