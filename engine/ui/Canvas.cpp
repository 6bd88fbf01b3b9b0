/*
 * Fits a root rectangle to the window with one uniform scale, and keeps the canvas registered with
 * the UI system while it is enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::setReferenceSize(glm::vec2 size) {
    referenceSize_ = glm::max(size, glm::vec2(1.0f));
    // fitTo() clamps window sizes to at least 1, so zero never matches and the next call
    // recomputes everything.
    fitted_ = glm::vec2(0.0f);
}

void Canvas::fitTo(glm::vec2 windowSize) {
    windowSize = glm::max(windowSize, glm::vec2(1.0f));
    if (windowSize == fitted_) return;
    fitted_ = windowSize;
    // A 1080 x 2400 window over 720 x 1280 gives min(1.5, 1.875) = 1.5 and a 720 x 1600 rectangle.
    scale_ = std::min(windowSize.x / referenceSize_.x, windowSize.y / referenceSize_.y);
    RectTransform* rt = gameObject()->getComponent<RectTransform>();
    if (!rt) rt = gameObject()->addComponent<RectTransform>();
    Transform& t = transform();
    t.setLocalPosition({windowSize * 0.5f, 0.0f});
    t.setLocalScale({scale_, scale_, 1.0f});
    rt->setAnchors({0, 0}, {0, 0});
    rt->setPivot({0.5f, 0.5f});
    rt->setSizeDelta(windowSize / scale_);
}

void Canvas::awake() { fitTo(UiSystem::current().screenSize()); }

void Canvas::onEnable() { UiSystem::current().addCanvas(this); }

void Canvas::onDisable() {
    if (UiSystem* ui = UiSystem::tryCurrent()) ui->removeCanvas(this);
}

} // namespace engine
