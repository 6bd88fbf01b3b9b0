/*
 * Turns one frame of pointer input into calls on widgets' PointerHandlers. UiSystem's raycast
 * names the Graphic under the pointer, and a walk up the object tree from there finds a handler
 * for each role. A press stores its press and drag handlers as component references, and later
 * frames work from those until release, wherever the pointer has gone. Within a frame the order is
 * hover, press, movement, release, wheel, so a press and release seen together still give a click.
 */
#include "engine/ui/EventSystem.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputState.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

PointerHandler* asHandler(Component* c) {
    if (!c) return nullptr;
    auto* part = dynamic_cast<UiPart*>(c);
    return part ? part->asPointerHandler() : nullptr;
}

// Maps each role to the handler's own opt-in query, so the tree walk passes over handlers that do
// not want this kind of input.
bool accepts(const PointerHandler& h, EventSystem::Role role) {
    switch (role) {
        case EventSystem::Role::Press: return h.acceptsPress();
        case EventSystem::Role::Drag: return h.acceptsDrag();
        case EventSystem::Role::Scroll: return h.acceptsScroll();
        case EventSystem::Role::Focus: return h.acceptsFocus();
    }
    return false;
}

/// Runs a handler call guarded, naming its component in a failure's log line.
template <class Fn>
void call(PointerHandler* h, const char* what, Fn&& fn) {
    // A null handler is accepted and ignored, which lets process() pass lookups straight in
    // without checking them first.
    if (!h) return;
    Component& c = h->handlerComponent();
    Engine::guarded(&c, what, [&] { fn(*h); });
}

} // namespace

// Climbs from the hit object to the root, so a press on a label inside a button reaches the
// button. A disabled handler or one refusing the role is passed over, not a barrier, and the
// search goes on above it. Each role is looked up separately, so one press can go to a button
// while its drag goes to a scrolling parent.
PointerHandler* EventSystem::handlerFor(Graphic* hit, Role role) {
    if (!hit || !hit->gameObject()) return nullptr;
    for (Transform* t = &hit->gameObject()->transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            PointerHandler* h = asHandler(c.get());
            if (h && c->isActiveAndEnabled() && accepts(*h, role)) return h;
        }
    }
    return nullptr;
}

PointerHandler* EventSystem::focused() const { return asHandler(focus_.get()); }
// press_ counts only while active_ is set. A press that hit no handler is active too, and gives
// null here.
PointerHandler* EventSystem::pressed() const { return active_ ? asHandler(press_.get()) : nullptr; }
PointerHandler* EventSystem::hovered() const { return asHandler(hover_.get()); }

void EventSystem::setFocus(PointerHandler* handler) {
    PointerHandler* old = focused();
    if (old == handler) return;
    // The new holder is stored before either call, so onBlur and onFocus already see the final
    // state through focused().
    focus_ = handler ? &handler->handlerComponent() : nullptr;
    call(old, "blur", [](PointerHandler& h) { h.onBlur(); });
    call(handler, "focus", [](PointerHandler& h) { h.onFocus(); });
}

void EventSystem::clearPress() {
    press_.reset();
    drag_.reset();
    active_ = false;
    dragging_ = false;
    cancelled_ = false;
}

void EventSystem::process(UiSystem& ui, InputState& input) {
    const glm::vec2 p = input.pointerPosition();
    // What lies under the pointer takes it: a press that begins on a widget belongs to the
    // interface for its whole drag, and never reaches the world behind it.
    Graphic* under = ui.raycast(p);
    input.setPointerOverInterface(under != nullptr);
    if (input.pointerDown() && under) input.claimPointer();

    // Hover: the press handler under the pointer.
    if (p != hoverPos_ || input.pointerDown() || input.pointerUp()) {
        hoverPos_ = p;
        PointerHandler* over = handlerFor(under, Role::Press);
        PointerHandler* was = hovered();
        if (over != was) {
            hover_ = over ? &over->handlerComponent() : nullptr;
            call(was, "pointer exit", [](PointerHandler& h) { h.onPointerExit(); });
            call(over, "pointer enter", [](PointerHandler& h) { h.onPointerEnter(); });
        }
    }

    if (input.pointerDown()) {
        if (active_) {
            // The release of the last press was never seen: end it without a click.
            call(asHandler(press_.get()), "pointer up", [&](PointerHandler& h) {
                h.onPointerUp({p, pressPos_}, true);
            });
            clearPress();
        }
        Graphic* hit = under;
        PointerHandler* press = handlerFor(hit, Role::Press);
        PointerHandler* drag = handlerFor(hit, Role::Drag);
        // Runs on every press, so pressing a place without a focus handler takes the focus away
        // from a text field.
        setFocus(handlerFor(hit, Role::Focus));
        press_ = press ? &press->handlerComponent() : nullptr;
        drag_ = drag ? &drag->handlerComponent() : nullptr;
        pressPos_ = lastPos_ = p;
        active_ = true;
        PointerEvent ev{p, p, {0, 0}, 0};
        call(press, "pointer down", [&](PointerHandler& h) { h.onPointerDown(ev); });
        // Read again from the stored reference, because onPointerDown has just run widget code
        // that may have changed what it leads to.
        drag = asHandler(drag_.get());
        // A threshold of zero or less starts the drag at the press itself, before any movement.
        if (drag && drag->dragThreshold() <= 0) {
            dragging_ = true;
            call(drag, "begin drag", [&](PointerHandler& h) { h.onBeginDrag(ev); });
        }
    }

    // On the press frame lastPos_ equals p, so this waits for real movement. The event carries the
    // step since the last move, not the whole way from the press.
    if (active_ && p != lastPos_) {
        PointerEvent ev{p, pressPos_, p - lastPos_, 0};
        PointerHandler* drag = asHandler(drag_.get());
        // With a threshold of 10, a press at (100, 100) becomes a drag at (106, 108), which is
        // exactly 10 away.
        if (!dragging_ && drag && glm::distance(p, pressPos_) >= drag->dragThreshold()) {
            dragging_ = true;
            call(drag, "begin drag", [&](PointerHandler& h) { h.onBeginDrag(ev); });
            PointerHandler* press = asHandler(press_.get());
            // Once another widget takes over the drag, the pressed one is released as cancelled
            // and can no longer be clicked. A widget that handles both roles keeps its press and
            // may still get a click.
            if (press && press != drag) {
                cancelled_ = true;
                call(press, "pointer up", [&](PointerHandler& h) { h.onPointerUp(ev, true); });
            }
        }
        if (dragging_) call(asHandler(drag_.get()), "drag", [&](PointerHandler& h) { h.onDrag(ev); });
        lastPos_ = p;
    }

    if (active_ && input.pointerUp()) {
        PointerEvent ev{p, pressPos_, {0, 0}, 0};
        // The movement step above has already run, so a release that also moved delivers its last
        // onDrag before onEndDrag.
        if (dragging_) call(asHandler(drag_.get()), "end drag", [&](PointerHandler& h) { h.onEndDrag(ev); });
        PointerHandler* press = asHandler(press_.get());
        if (press && !cancelled_) {
            call(press, "pointer up", [&](PointerHandler& h) { h.onPointerUp(ev, false); });
            // A click needs the release over the widget that took the press.
            press = asHandler(press_.get());
            if (press && handlerFor(ui.raycast(p), Role::Press) == press)
                call(press, "click", [&](PointerHandler& h) { h.onPointerClick(ev); });
        }
        clearPress();
    }

    if (input.wheel() != 0) {
        PointerHandler* scroll = handlerFor(under, Role::Scroll);
        PointerEvent ev{p, p, {0, 0}, input.wheel()};
        call(scroll, "scroll", [&](PointerHandler& h) { h.onScroll(ev); });
    }
}

} // namespace engine
