/*
 * Follows the pen tip's last ray hit after each update: centres the marker on the tile hit, then
 * sizes, colours and shows it, or hides it when there is no hit or no main camera. Hiding switches
 * the two child parts found in start(), not the marker's own object.
 */
#include "game/board/AimMarker.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/raycastingtoboard.h"

namespace game {

void AimMarker::start() {
    if (engine::Transform* t = transform().find("ring")) ring_ = t->gameObject();
    if (engine::Transform* t = transform().find("rim")) rim_ = t->gameObject();
    show(false);
}

void AimMarker::show(bool on) {
    for (engine::GameObject* part : {ring_.get(), rim_.get()})
        if (part) part->setActive(on);
}

void AimMarker::lateUpdate() {
    raycastingtoboard* tip = raycastingtoboard::inScene();
    engine::BoxCollider* hit = tip && tip->gameObject()->activeInHierarchy() ? tip->lastHit() : nullptr;
    // Set before the camera check, so marked() still names the tile when a missing camera keeps
    // the ring hidden.
    marked_ = hit ? hit->gameObject() : nullptr;
    engine::Camera* cam = engine::Camera::main();
    if (!hit || !cam) {
        show(false);
        return;
    }
    const glm::vec3 centre = hit->gameObject()->transform().position();
    // Just over the face, so that a gem set into the tile shows over the ring.
    const glm::vec3 at(centre.x, faceHeight_ + pitch_ * 0.01f, centre.z);
    transform().setPosition(at);
    // At least kMinPixels on screen: a whole 512 x 512 board's tiles are under a pixel.
    const float pixelsPerUnit =
        glm::length(glm::vec2(cam->worldToScreenPoint(at + glm::vec3(pitch_, 0, 0)) - cam->worldToScreenPoint(at))) /
        pitch_;
    // With a pitch of 0.25 and 40 pixels per unit, the minimum wins: 26 / 40 = 0.65 units against
    // 1.15 * 0.25 = 0.2875. A projected width of zero skips the division.
    const float size = std::max(kTiles * pitch_, pixelsPerUnit > 0.0f ? kMinPixels / pixelsPerUnit : 0.0f);
    transform().setLocalScale(glm::vec3(size, 1.0f, size));
    const int m = tip->m1;
    if (m >= 0 && m < static_cast<int>(tip->materialsfordiamonds.size()) && ring_)
        if (auto* r = ring_->getComponent<engine::MeshRenderer>())
            if (const engine::MaterialPtr& mat = r->sharedMaterial())
                mat->setColor(tip->materialsfordiamonds[static_cast<size_t>(m)]->color());
    show(true);
}

} // namespace game
