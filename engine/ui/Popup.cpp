/*
 * Runs a dialog through opening and closing as a small state machine. open() and close() set the
 * state and a clock; update() advances the clock and hands an eased progress to applyProgress(),
 * which turns it into fade, scale and backdrop alpha. A dialog serves once: the end of closing
 * destroys it.
 */
#include "engine/ui/Popup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// backdrop_ stays behind too: a copy sharing it would destroy the original's backdrop in its own
// onDestroy().
Popup::Popup(const Popup& other)
    : Behaviour(other), onClosed(other.onClosed), dim_(other.dim_), backdropColor_(other.backdropColor_) {}

void Popup::makeBackdrop() {
    if (!dim_ || backdrop_ || !transform().parent()) return;
    GameObject* b = GameObject::create(gameObject()->name() + " Backdrop", transform().parent());
    auto* rt = b->addComponent<RectTransform>();
    rt->stretch();
    auto* img = b->addComponent<Image>(backdropColor_);
    img->setRaycastTarget(true);
    // Taking the dialog's index puts the backdrop just before it among the siblings, so the dialog
    // is drawn over it.
    b->transform().setSiblingIndex(transform().siblingIndex());
    backdrop_ = b;
}

void Popup::open() {
    if (state_ == State::Closing) return;
    makeBackdrop();
    state_ = State::Opening;
    elapsed_ = 0;
    auto* group = gameObject()->getComponent<CanvasGroup>();
    if (!group) group = gameObject()->addComponent<CanvasGroup>();
    group->setInteractable(true);
    applyProgress(0);
}

void Popup::close() {
    if (state_ == State::Closing) return;
    // Closing from part-way through opening starts from where the dialog is now.
    float shown = state_ == State::Opening ? std::clamp(elapsed_ / kOpenSeconds, 0.0f, 1.0f) : 1.0f;
    state_ = State::Closing;
    // Closed 0.1 s into opening, shown is 0.4, so the clock starts at 0.6 * 0.18 = 0.108 s and
    // 0.072 s remain.
    elapsed_ = (1.0f - shown) * kCloseSeconds;
    auto* group = gameObject()->getComponent<CanvasGroup>();
    if (!group) group = gameObject()->addComponent<CanvasGroup>();
    group->setInteractable(false);
}

void Popup::applyProgress(float p) {
    auto* group = gameObject()->getComponent<CanvasGroup>();
    // Full opacity comes at p = 0.625, before full size. The clamp matters because an overshooting
    // curve can pass 1, which only the scale may follow.
    float fade = std::clamp(p * 1.6f, 0.0f, 1.0f);
    if (group) group->setAlpha(fade);
    float s = 0.82f + 0.18f * p;
    transform().setLocalScale({s, s, 1.0f});
    if (GameObject* b = backdrop_.get())
        if (auto* img = b->getComponent<Image>()) img->setAlpha(backdropColor_.a * std::clamp(p, 0.0f, 1.0f));
}

void Popup::update() {
    if (state_ == State::Idle || state_ == State::Shown) return;
    elapsed_ += Time::deltaTime();
    if (state_ == State::Opening) {
        float t = std::min(elapsed_ / kOpenSeconds, 1.0f);
        applyProgress(evaluateEase(Ease::BackOut, t));
        if (t >= 1.0f) {
            applyProgress(1.0f);
            state_ = State::Shown;
        }
        return;
    }
    float t = std::min(elapsed_ / kCloseSeconds, 1.0f);
    applyProgress(1.0f - evaluateEase(Ease::EaseIn, t));
    if (t >= 1.0f) {
        state_ = State::Idle;
        onClosed.invoke(this);
        destroy(backdrop_.get());
        destroy(gameObject());
    }
}

// The backdrop is a sibling, not a child, so it would outlive a dialog destroyed without close().
void Popup::onDestroy() { destroy(backdrop_.get()); }

} // namespace engine
