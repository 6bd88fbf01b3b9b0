/*
 * Turns the tree under each canvas into a flat list of items in drawing order, and answers pointer
 * and focus queries from that same list. A layout pass sorts the canvases, walks each tree from
 * parent to child and records one item per shown graphic, with the clip, opacity and press
 * feedback gathered on the way down. The new list is then compared with the previous one, and the
 * draw list is rebuilt only on a difference. Events therefore work on the list left by the latest
 * layout, and see nothing before the first one.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <glm/mat4x4.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// Doubles as the starting clip size in layoutNow and as the mark rebuild tests to recognise a clip
// that no mask has narrowed.
constexpr float kNoClip = 1e9f;

// Scaling after taking the extremes keeps lo below hi only while the scale is positive. Corners
// spanning (0,0) to (100,50) with scale 0.9 and offset (5,2.5) give a rectangle at (5,2.5), sized
// 90 by 45.
UiRect boundsOf(const std::array<glm::vec2, 4>& c, float scale, glm::vec2 offset) {
    glm::vec2 lo = c[0], hi = c[0];
    for (const auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return UiRect::fromMinMax(lo * scale + offset, hi * scale + offset);
}

} // namespace

bool UiSystem::Item::sameAs(const Item& o) const {
    // Every field that rebuild hands to drawing must be compared here, or a change to it would
    // leave the old picture standing. The blocks flag is left out because it affects only raycast,
    // which reads the fresh items directly.
    return graphic.get() == o.graphic.get() && transformVersion == o.transformVersion &&
           graphicVersion == o.graphicVersion && rect == o.rect && clip == o.clip && alpha == o.alpha &&
           feedbackScale == o.feedbackScale && feedbackOffset == o.feedbackOffset && rasterScale == o.rasterScale;
}

UiSystem::UiSystem() {
    if (Engine* e = Engine::tryCurrent()) e->addHook(this);
}

UiSystem::~UiSystem() {
    if (Engine* e = Engine::tryCurrent()) e->removeHook(this);
}

UiSystem& UiSystem::current() { return Engine::current().service<UiSystem>(); }

UiSystem* UiSystem::tryCurrent() {
    Engine* e = Engine::tryCurrent();
    return e ? e->findService<UiSystem>() : nullptr;
}

void UiSystem::addCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::removeCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }

glm::vec2 UiSystem::screenSize() const {
    // Both sides must be positive for the override to count.
    if (screenOverride_.x > 0 && screenOverride_.y > 0) return screenOverride_;
    return glm::vec2(Renderer::current().screenSize());
}

void UiSystem::setTextInputActive(bool active, UiRect screenRect) {
    textInput_ = active;
    if (textInputHook) textInputHook(active, screenRect);
}

Graphic* UiSystem::raycast(glm::vec2 screen) const {
    // Items are stored in drawing order, so going backwards meets the topmost widget first.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        Graphic* g = it->graphic.get();
        if (!g || !it->blocks || !g->raycastTarget()) continue;
        if (!it->clip.contains(screen) || !g->isActiveAndEnabled()) continue;
        // A quick test on the bounding box first, then the widget's own.
        RectTransform* rt = g->rectTransform();
        if (!rt || !boundsOf(rt->worldCorners(), it->feedbackScale, it->feedbackOffset).contains(screen)) continue;
        if (it->feedbackScale != 1.0f) {
            // A widget drawn shrunk by press feedback is hit where it is drawn.
            glm::vec2 logical = (screen - it->feedbackOffset) / it->feedbackScale;
            if (g->raycast(logical)) return g;
        } else if (g->raycast(screen)) {
            return g;
        }
    }
    return nullptr;
}

void UiSystem::onUiEvents() {
    // Pointer events are handled before the widget list is gathered, so the null check below also
    // covers graphics that went away meanwhile.
    InputState& in = Engine::current().input();
    events_.process(*this, in);
    // The widgets of the interface as drawn last, in the tree's order, each once.
    std::vector<Selectable*> widgets;
    for (const Item& item : items_) {
        Graphic* g = item.graphic.get();
        if (!g) continue;
        PointerHandler* h = EventSystem::handlerFor(g, EventSystem::Role::Press);
        // A press handler wins; the focus role is asked only when there is none. Several graphics
        // may lead to the same widget, hence the search before adding.
        if (!h) h = EventSystem::handlerFor(g, EventSystem::Role::Focus);
        auto* s = dynamic_cast<Selectable*>(h);
        if (s && std::find(widgets.begin(), widgets.end(), s) == widgets.end()) widgets.push_back(s);
    }
    // An unset arrowsMoveFocus counts as yes.
    focusRing_.process(*this, in, widgets, !arrowsMoveFocus || arrowsMoveFocus());
}

void UiSystem::onLayout() { layoutNow(); }

// The state is passed by value: what an object adds reaches its own graphics and its descendants,
// but never its siblings.
void UiSystem::walk(GameObject& obj, WalkState st) {
    if (!obj.activeSelf() || obj.destroyQueued()) return;
    LayoutController* controllers[4];
    int controllerCount = 0;
    UiPart* parts[16];
    int partCount = 0;
    RectTransform* rt = RectTransform::of(obj);
    auto sort = [&](UiPart* part) {
        if (part->asRectTransform()) return;
        if (LayoutController* l = part->asLayoutController()) {
            // At most four enabled controllers and sixteen other parts are kept per object;
            // further ones are ignored.
            if (controllerCount < 4 && l->layoutEnabled()) controllers[controllerCount++] = l;
            return;
        }
        if (partCount < 16) parts[partCount++] = part;
    };
    if (rt) {
        for (UiPart* part : rt->uiParts()) sort(part);
    } else {
        // Objects without a rectangle are rare under a canvas; look their parts up each time.
        for (const auto& c : obj.components())
            if (auto* part = dynamic_cast<UiPart*>(c.get()); part && !c->destroyQueued()) sort(part);
    }
    if (rt) rt->syncTransform();
    // Controllers of order 0 all run before those of order 1, and both before the children are
    // walked, so children are recorded after their parent's layout.
    for (int order = 0; order < 2; ++order)
        for (int i = 0; i < controllerCount; ++i)
            if (controllers[i]->layoutOrder() == order) controllers[i]->applyLayout();

    for (int i = 0; i < partCount; ++i) {
        UiPart* part = parts[i];
        if (CanvasGroup* g = part->asCanvasGroup()) {
            st.alpha *= g->alpha();
            st.blocks = st.blocks && g->blocksRaycasts();
            st.interactable = st.interactable && g->interactable();
        } else if (RectMask* m = part->asRectMask()) {
            if (m->enabled() && rt)
                st.clip = UiRect::intersect(st.clip, boundsOf(rt->worldCorners(), st.feedbackScale, st.feedbackOffset));
        }
    }
    // Groups first: they count for the widgets on their own object too.
    for (int i = 0; i < partCount; ++i) {
        if (PointerHandler* h = parts[i]->asPointerHandler()) {
            h->setGroupInteractable(st.interactable);
            float k = h->feedbackScale();
            if (k != 1.0f && rt) {
                glm::vec2 c = rt->screenCenter();
                // Shrinks about the widget's centre, on top of any feedback inherited from above.
                // The offset must be updated before the scale, since it needs the old one. With
                // scale 1, offset 0, k 0.9 and centre (100,50), the offset becomes (10,5), and the
                // centre maps to 90 + 10 = 100 and 45 + 5 = 50, staying put.
                st.feedbackOffset += st.feedbackScale * (1.0f - k) * c;
                st.feedbackScale *= k;
            }
        }
    }
    for (int i = 0; i < partCount; ++i) {
        Graphic* g = parts[i]->asGraphic();
        if (!g || !g->enabled() || g->destroyQueued() || !rt) continue;
        Item item;
        item.graphic = g;
        item.transformVersion = obj.transform().changeVersion();
        item.graphicVersion = g->version();
        item.rect = rt->rect();
        item.clip = st.clip;
        item.alpha = st.alpha;
        item.feedbackScale = st.feedbackScale;
        item.feedbackOffset = st.feedbackOffset;
        item.rasterScale = st.rasterScale;
        item.blocks = st.blocks;
        items_.push_back(std::move(item));
    }
    Transform& t = obj.transform();
    for (int i = 0; i < t.childCount(); ++i) walk(*t.child(i)->gameObject(), st);
}

void UiSystem::layoutNow() {
    // Swapping keeps the last list for comparison and reuses the older one's storage.
    std::swap(previous_, items_);
    items_.clear();
    const glm::vec2 screen = screenSize();
    // By sorting order, keeping the order of creation among equals. An insertion sort: a
    // handful of canvases, and unlike stable_sort it needs no buffer from the heap each frame.
    sorted_ = canvases_;
    for (size_t i = 1; i < sorted_.size(); ++i) {
        Canvas* c = sorted_[i];
        size_t j = i;
        // The strict comparison keeps equals in place: orders 0, 5, 0 move the third canvas ahead
        // of the 5 but not past the first 0.
        for (; j > 0 && c->sortingOrder() < sorted_[j - 1]->sortingOrder(); --j) sorted_[j] = sorted_[j - 1];
        sorted_[j] = c;
    }
    const glm::vec2 drawable(Renderer::current().drawableSize());
    // At least 1, so the division below is safe from a zero-width window.
    const float window = static_cast<float>(std::max(Renderer::current().screenSize().x, 1));
    const float density = screenOverride_.x > 0 ? 1.0f : std::max(1.0f, drawable.x / window);
    for (Canvas* canvas : sorted_) {
        if (!canvas->isActiveAndEnabled()) continue;
        canvas->fitTo(screen);
        WalkState st;
        st.clip = {0, 0, kNoClip, kNoClip};
        // Text and shapes are made at the framebuffer's own density: on a desktop scaled to
        // 200 % the window is counted in points and drawn in twice as many pixels.
        st.rasterScale = canvas->scaleFactor() * density;
        walk(*canvas->gameObject(), st);
    }
    const UiRect ring = focusRing_.rect();
    // Until the first rebuild built_ is false, which forces one even for an empty interface.
    bool same = built_ && items_.size() == previous_.size() && ring.x == ringDrawn_.x && ring.y == ringDrawn_.y &&
                ring.width == ringDrawn_.width && ring.height == ringDrawn_.height;
    ringDrawn_ = ring;
    for (size_t i = 0; same && i < items_.size(); ++i) same = items_[i].sameAs(previous_[i]);
    if (same) return;
    UiDrawList& list = Renderer::current().uiDrawList();
    rebuild(list);
}

void UiSystem::rebuild(UiDrawList& list) {
    built_ = true;
    ++rebuilds_;
    list.clear();
    for (const Item& item : items_) {
        Graphic* g = item.graphic.get();
        if (!g) continue;
        UiDrawContext ctx;
        ctx.world = g->transform().localToWorld();
        ctx.clip = item.clip.width >= kNoClip ? glm::vec4(0, 0, kNoClip, kNoClip) : item.clip.asClip();
        ctx.alpha = item.alpha;
        ctx.feedbackScale = item.feedbackScale;
        ctx.feedbackOffset = item.feedbackOffset;
        ctx.rasterScale = item.rasterScale;
        g->draw(list, ctx);
    }
    // Drawn after all widgets so that the ring lies on top.
    focusRing_.draw(list);
    list.setClip({0, 0, kNoClip, kNoClip});
}

} // namespace engine
