/*
 * Looks at the interface on screen and gathers what a player could press, with each target's
 * visible box in window pixels. The walk goes down from the root objects of every loaded scene and
 * on the way folds names, positions and control states into one signature, so that two looks can
 * be compared to tell whether the screen changed. Popups and targets in the persistent scene also
 * mark the screen as covered.
 */
#include "ScreenTargets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Popup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/core/World.h"
#include "game/board/raycastingtoboard.h"

namespace monkey {

namespace {

// Each step depends on the value so far, so the same things mixed in another order give another
// signature.
void mix(uint64_t& h, uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

uint64_t hashText(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    // Read as unsigned, so that bytes above 127 hash the same whether char is signed or not.
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

void visit(const engine::GameObject& obj, glm::ivec2 window, ScreenTargets& out, bool overlay) {
    if (!obj.activeInHierarchy()) return;
    const engine::RectTransform* rt = engine::RectTransform::of(obj);
    // Only interfaces hold targets: a board's thousands of tiles are not walked.
    if (!rt) return;
    for (const auto& c : obj.components()) {
        engine::Component* comp = c.get();
        // Counted before the target tests, because a popup that is no control itself leaves the
        // loop body at the last continue.
        if (dynamic_cast<engine::Popup*>(comp)) {
            ++out.popups;
            mix(out.signature, hashText(obj.name()));
        }
        using Kind = ScreenTargets::Target::Kind;
        Kind kind;
        if (auto* sel = dynamic_cast<engine::Selectable*>(comp)) {
            // Skipped before its state is mixed in, so a disabled control's value cannot make the
            // screen look changed.
            if (!sel->enabled() || !sel->isInteractable()) continue;
            kind = Kind::Button;
            if (auto* t = dynamic_cast<engine::Toggle*>(comp)) {
                kind = Kind::Toggle;
                mix(out.signature, t->isOn() ? 7 : 3);
            } else if (auto* s = dynamic_cast<engine::Slider*>(comp)) {
                kind = Kind::Slider;
                mix(out.signature, static_cast<uint64_t>(std::lround(s->value() * 1000.0f)));
            } else if (auto* in = dynamic_cast<engine::InputField*>(comp)) {
                kind = Kind::Input;
                if (in->isFocused()) out.typing = true;
                mix(out.signature, hashText(in->text()));
            } else if (dynamic_cast<engine::Dropdown*>(comp)) {
                kind = Kind::Dropdown;
            }
        } else if (auto* sr = dynamic_cast<engine::ScrollRect*>(comp)) {
            if (!sr->enabled()) continue;
            kind = Kind::Scroll;
        } else {
            continue;
        }
        auto corners = rt->worldCorners();
        glm::vec2 lo = corners[0], hi = corners[0];
        for (const glm::vec2& p : corners) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // Skips this component only; the children are still walked below, since they may lie
        // inside the window when the parent does not.
        if (hi.x <= 0 || hi.y <= 0 || lo.x >= static_cast<float>(window.x) || lo.y >= static_cast<float>(window.y))
            continue;
        if (hi.x - lo.x < 1 || hi.y - lo.y < 1) continue;
        // The visible part only, so that a press lands on the screen.
        lo = glm::max(lo, glm::vec2(0.0f));
        hi = glm::min(hi, glm::vec2(window));
        out.targets.push_back({kind, obj.name(), lo, hi - lo});
        if (overlay) out.covered = true;
        mix(out.signature, hashText(obj.name()));
        // Positions count in steps of 8 pixels, so small shifts can pass as no change: x of 80 and
        // 83 both give 10, while 85 gives 11.
        mix(out.signature,
            static_cast<uint64_t>(std::lround(lo.x / 8)) * 131 + static_cast<uint64_t>(std::lround(lo.y / 8)));
    }
    const engine::Transform& t = obj.transform();
    for (int i = 0; i < t.childCount(); ++i) visit(*t.child(i)->gameObject(), window, out, overlay);
}

} // namespace

ScreenTargets ScreenTargets::look(glm::ivec2 window) {
    ScreenTargets out;
    engine::Engine& e = engine::Engine::current();
    for (engine::Scene* s : e.loadedScenes()) {
        mix(out.signature, hashText(s->name()));
        for (engine::GameObject* root : s->rootObjects()) visit(*root, window, out, s == &e.persistentScene());
    }
    mix(out.signature, static_cast<uint64_t>(out.popups));
    if (out.popups > 0) out.covered = true;
    // On a board the pen answers drags and the gems set answer the pen.
    if (engine::GameObject* tip = engine::find("pen tip")) {
        const glm::vec3 p = tip->transform().position();
        // Only x and z are mixed in, in thousandths of a unit, so the tip's height does not count
        // as a change.
        mix(out.signature, static_cast<uint64_t>(std::llround(p.x * 1000.0f)) * 7919u +
                               static_cast<uint64_t>(std::llround(p.z * 1000.0f)));
        if (auto* board = tip->getComponent<game::raycastingtoboard>())
            mix(out.signature,
                static_cast<uint64_t>(board->count) * 31u + static_cast<uint64_t>(board->presentdiamond));
    }
    return out;
}

} // namespace monkey
