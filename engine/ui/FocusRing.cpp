/*
 * Moves a keyboard ring over the widgets that can be pressed and activates the one inside it. Each
 * frame process() filters the candidates down to the reachable ones with the same raycast and
 * handler search the pointer uses, then applies at most one step or one activation. The target is
 * kept apart from its visibility and reach, so the ring can vanish and come back on the same
 * widget. Drawing reads that state and changes nothing.
 */
#include "engine/ui/FocusRing.h"

#include <algorithm>

#include "engine/core/InputState.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

constexpr int kUp = 0x40000052;
constexpr int kDown = 0x40000051;
constexpr int kLeftShift = 0x400000E1;
constexpr int kRightShift = 0x400000E5;
constexpr int kKeypadEnter = 0x40000058;

// Upright box around the four world corners, which also encloses a rotated widget. Without a
// RectTransform it is empty.
UiRect boundsOf(const Selectable& s) {
    const RectTransform* rt = RectTransform::of(*s.gameObject());
    if (!rt) return {};
    const auto c = rt->worldCorners();
    glm::vec2 lo = c[0], hi = c[0];
    for (const glm::vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace

Selectable* FocusRing::target() const { return dynamic_cast<Selectable*>(target_.get()); }

UiRect FocusRing::rect() const {
    const Selectable* s = visible_ && inReach_ ? target() : nullptr;
    return s ? boundsOf(*s) : UiRect{};
}

void FocusRing::process(UiSystem& ui, const InputState& in, const std::vector<Selectable*>& candidates, bool arrows) {
    // Only the visibility is dropped. The target stays, so the next key brings the ring back at
    // the same place.
    if (in.pointerDown()) visible_ = false;
    // Only what the pointer could press now: the widget is the one hit at its own centre.
    std::vector<Selectable*> reachable;
    for (Selectable* s : candidates) {
        if (!s->isActiveAndEnabled() || !s->isInteractable()) continue;
        Graphic* hit = ui.raycast(boundsOf(*s).center());
        PointerHandler* h = hit ? EventSystem::handlerFor(hit, EventSystem::Role::Press) : nullptr;
        // A widget that takes no presses but does take focus is still reachable through this
        // second search.
        if (!h) h = hit ? EventSystem::handlerFor(hit, EventSystem::Role::Focus) : nullptr;
        if (h == s) reachable.push_back(s);
    }
    Selectable* current = target();
    auto at = std::find(reachable.begin(), reachable.end(), current);
    // A widget out of reach for a moment (a button greyed while its work runs) keeps the ring,
    // which shows again when it is back.
    inReach_ = at != reachable.end();
    // A text field being typed in keeps its keys, Tab apart.
    const bool typing = ui.events().focused() != nullptr;
    // Later checks overwrite earlier ones, so several keys in one frame still make a single step.
    int step = 0;
    if (in.keyDown(keys::Tab)) step = in.keyHeld(kLeftShift) || in.keyHeld(kRightShift) ? -1 : 1;
    if (in.keyDown(keys::FocusNext)) step = 1;
    if (in.keyDown(keys::FocusPrevious)) step = -1;
    if (arrows && !typing) {
        if (in.keyDown(kDown) || in.keyDown(keys::Right)) step = 1;
        if (in.keyDown(kUp) || in.keyDown(keys::Left)) step = -1;
    }
    if (step != 0 && !reachable.empty()) {
        if (typing) ui.events().setFocus(nullptr);
        const auto n = static_cast<std::ptrdiff_t>(reachable.size());
        std::ptrdiff_t i = 0;
        if (inReach_ && !visible_) {
            // The first key shows the ring where it is.
            i = at - reachable.begin();
        } else if (inReach_) {
            // The extra + n keeps the index positive, as % can give a negative result: with n = 3,
            // index 0 and step -1, (-1 % 3 + 3) % 3 = 2, the last widget.
            i = ((at - reachable.begin() + step) % n + n) % n;
        } else {
            // From the place the widget in the ring has in the tree (or the start), the next one
            // that can be pressed.
            auto from = current ? std::find(candidates.begin(), candidates.end(), current) : candidates.end();
            // With no known place, -1 or the candidate count stands just outside the list, so a
            // forward step finds the first reachable widget and a backward step the last.
            const std::ptrdiff_t place = from == candidates.end()
                                             ? (step > 0 ? -1 : static_cast<std::ptrdiff_t>(candidates.size()))
                                             : from - candidates.begin();
            // Used when nothing lies beyond the place, which wraps the ring round. For candidates
            // A B C D with A and D reachable and the ring on C, forward picks D and backward picks
            // A.
            i = step > 0 ? 0 : n - 1;
            for (std::ptrdiff_t k = 0; k < n; ++k) {
                const auto pos = std::find(candidates.begin(), candidates.end(), reachable[static_cast<size_t>(k)]) -
                                 candidates.begin();
                if (step > 0 && pos > place) {
                    i = k;
                    break;
                }
                if (step < 0 && pos < place) i = k;
            }
        }
        target_ = Ref<Component>(reachable[static_cast<size_t>(i)]);
        visible_ = inReach_ = true;
        return;
    }
    // Past this point current is not null, since inReach_ means it was found among the reachable
    // widgets. A frame that moved the ring has already returned, so it never activates as well.
    if (!visible_ || !inReach_ || typing) return;
    if (in.keyDown(keys::Return) || in.keyDown(kKeypadEnter) || in.keyDown(keys::Space)) {
        if (current->acceptsFocus()) {
            ui.events().setFocus(current);
        } else {
            // Calls the click alone, without pointer down or up, as if pressed and released at the
            // widget's centre.
            PointerEvent e;
            e.position = e.pressPosition = boundsOf(*current).center();
            current->onPointerClick(e);
        }
    }
}

void FocusRing::draw(UiDrawList& list) const {
    const UiRect r = rect();
    if (r.width <= 0 || r.height <= 0) return;
    const float w = width;
    const glm::vec2 lo = r.min() - glm::vec2(w), hi = r.max() + glm::vec2(w);
    // Widens the clip so that one set for an earlier widget does not cut the ring.
    list.setClip({0, 0, 1e9f, 1e9f});
    // Four bars just outside the widget. The first two take the corners and the side bars are
    // shortened to fit between them, so a translucent colour is not laid down twice.
    list.addRect(lo, {hi.x, lo.y + w}, color);
    list.addRect({lo.x, hi.y - w}, hi, color);
    list.addRect({lo.x, lo.y + w}, {lo.x + w, hi.y - w}, color);
    list.addRect({hi.x - w, lo.y + w}, {hi.x, hi.y - w}, color);
}

} // namespace engine
