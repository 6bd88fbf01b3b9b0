/*
 * Keeps a widget's mesh in local coordinates and places it in the window at each draw. Setters
 * only raise a version number, and draw() calls populateMesh when that number, the rectangle or
 * the raster scale differs from the cached one. Movement, group opacity and press feedback are
 * applied per vertex, so they need no rebuild by themselves.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The cached mesh and RectTransform are left out: the copy finds its own rectangle, and its
// meshVersion_ of 0 forces a first build.
Graphic::Graphic(const Graphic& other)
    : Behaviour(other),
      UiPart(other),
      color_(other.color_),
      tint_(other.tint_),
      raycastTarget_(other.raycastTarget_),
      version_(other.version_) {}

void Graphic::setColor(glm::vec4 c) {
    if (c == color_) return;
    color_ = c;
    setVerticesDirty();
}

void Graphic::setAlpha(float a) { setColor({color_.r, color_.g, color_.b, a}); }

void Graphic::setTint(glm::vec4 t) {
    if (t == tint_) return;
    tint_ = t;
    setVerticesDirty();
}

RectTransform* Graphic::rectTransform() const {
    if (!rt_.object() && gameObject()) rt_ = gameObject()->getComponent<RectTransform>();
    return rt_.get();
}

bool Graphic::raycast(glm::vec2 screen) const {
    RectTransform* rt = rectTransform();
    return rt && rt->containsScreenPoint(screen);
}

void Graphic::draw(UiDrawList& list, const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    UiRect r = rt->rect();
    if (meshVersion_ != version_ || !(meshRect_ == r) || meshScale_ != ctx.rasterScale) {
        mesh_.clear();
        populateMesh(mesh_, r, ctx.rasterScale);
        meshVersion_ = version_;
        meshRect_ = r;
        meshScale_ = ctx.rasterScale;
    }
    const glm::vec4 mul = tint_ * glm::vec4(1.0f, 1.0f, 1.0f, ctx.alpha);
    if (mesh_.quadCount() == 0 || mul.a <= 0.0f) return;
    list.setClip(ctx.clip);
    const glm::mat4& m = ctx.world;
    UiVertex q[4];
    for (size_t i = 0; i < mesh_.quadCount(); ++i) {
        for (int k = 0; k < 4; ++k) {
            const UiVertex& v = mesh_.vertices[i * 4 + k];
            // Only the matrix's x and y parts are used, with z taken as 0. Feedback scaling comes
            // afterwards, in window pixels.
            glm::vec2 p(m[0][0] * v.pos.x + m[1][0] * v.pos.y + m[3][0],
                        m[0][1] * v.pos.x + m[1][1] * v.pos.y + m[3][1]);
            q[k] = {p * ctx.feedbackScale + ctx.feedbackOffset, v.uv, v.color * mul};
        }
        list.addQuad(q[0], q[1], q[2], q[3], mesh_.textures[i]);
    }
}

} // namespace engine
