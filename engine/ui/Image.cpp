/*
 * Builds the quads of an image, either a textured sprite or, with no sprite set, a rounded shape
 * with optional shadow, outline and gradient. Setters store clamped values and mark the mesh
 * dirty; populateMesh then picks the sprite or the shape path when Graphic next draws. Rounded
 * shapes are cut from disc masks supplied by ShapeTextures, so one quad routine serves shadow,
 * outline and body alike.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/ui/ShapeTextures.h"

namespace engine {

namespace {

/// A rectangle with rounded corners from a disc mask cut in nine; colours run from `bottom`
/// to `top`. `texels` is the mask's radius in texels (its edge lies one texel inside).
void addRounded(UiMesh& mesh, UiRect r, float radius, glm::vec4 top, glm::vec4 bottom,
                const ShapeTextures::Disc* mask) {
    if (r.width <= 0 || r.height <= 0) return;
    // Beyond half the shorter side opposite corners would overlap, so the largest radius gives a
    // pill or a circle.
    radius = std::min(radius, std::min(r.width, r.height) * 0.5f);
    auto colorAt = [&](float y) { return glm::mix(bottom, top, std::clamp((y - r.y) / r.height, 0.0f, 1.0f)); };
    // Square corners, or no mask, need just one untextured quad.
    if (radius <= 0.01f || !mask) {
        mesh.addQuad({{r.x, r.y}, {0, 1}, colorAt(r.y)}, {{r.x + r.width, r.y}, {1, 1}, colorAt(r.y)},
                     {{r.x + r.width, r.y + r.height}, {1, 0}, colorAt(r.y + r.height)},
                     {{r.x, r.y + r.height}, {0, 0}, colorAt(r.y + r.height)}, nullptr);
        return;
    }
    // Grow by the mask's margin so the drawn edge lands on the rectangle.
    const float e = radius / mask->radiusTexels;
    // The inner cuts fall exactly one radius inside the rectangle. For x from 0 to 100, radius 10
    // and a mask radius of 20 texels, e is 0.5 and the cuts are -0.5, 10, 90 and 100.5.
    const float c = radius + e;
    const float xs[4] = {r.x - e, r.x - e + c, r.x + r.width + e - c, r.x + r.width + e};
    const float ys[4] = {r.y - e, r.y - e + c, r.y + r.height + e - c, r.y + r.height + e};
    // Both middle cuts sample the mask's centre line, so corners keep their shape while edges and
    // centre stretch.
    const float us[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    const float vs[4] = {1.0f, 0.5f, 0.5f, 0.0f};
    for (int j = 0; j < 3; ++j) {
        // The middle row or column vanishes when the radius is half that side, as in a pill.
        if (ys[j + 1] - ys[j] <= 1e-4f) continue;
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 1e-4f) continue;
            // colorAt clamps, so the margin outside the rectangle takes the end colours.
            glm::vec4 cb = colorAt(ys[j]), ct = colorAt(ys[j + 1]);
            mesh.addQuad({{xs[i], ys[j]}, mask->at(us[i], vs[j]), cb},
                         {{xs[i + 1], ys[j]}, mask->at(us[i + 1], vs[j]), cb},
                         {{xs[i + 1], ys[j + 1]}, mask->at(us[i + 1], vs[j + 1]), ct},
                         {{xs[i], ys[j + 1]}, mask->at(us[i], vs[j + 1]), ct}, mask->texture);
        }
    }
}

} // namespace

void Image::setSprite(SpritePtr sprite) {
    // Cleared before the equality check, so that setting null after a failed load gives a plain
    // shape again.
    spriteMissing_ = false;
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    setVerticesDirty();
}

bool Image::loadSprite(std::string_view path) {
    SpritePtr s = Sprite::load(path);
    setSprite(s);
    // Must follow setSprite, which clears the flag. The mesh is marked dirty again because
    // setSprite returns early when the sprite is unchanged, for example null after null, although
    // the flag may have changed.
    spriteMissing_ = !s;
    setVerticesDirty();
    return s != nullptr;
}

void Image::setType(Type t) {
    if (t == type_) return;
    type_ = t;
    setVerticesDirty();
}

void Image::setFillAmount(float f) {
    f = std::clamp(f, 0.0f, 1.0f);
    if (f == fillAmount_) return;
    fillAmount_ = f;
    setVerticesDirty();
}

void Image::setFillMethod(FillMethod m) {
    if (m == fillMethod_) return;
    fillMethod_ = m;
    setVerticesDirty();
}

void Image::setPreserveAspect(bool on) {
    if (on == preserveAspect_) return;
    preserveAspect_ = on;
    setVerticesDirty();
}

void Image::setCornerRadius(float r) {
    r = std::max(r, 0.0f);
    if (r == cornerRadius_) return;
    cornerRadius_ = r;
    setVerticesDirty();
}

// An amount of 0.2 multiplies the colour by 1.2 at the top and 0.8 at the bottom, leaving opacity
// alone. It replaces any gradient set before.
void Image::setShading(float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    setGradient({1 + amount, 1 + amount, 1 + amount, 1}, {1 - amount, 1 - amount, 1 - amount, 1});
}

void Image::setGradient(glm::vec4 top, glm::vec4 bottom) {
    gradientTop_ = top;
    gradientBottom_ = bottom;
    setVerticesDirty();
}

void Image::setOutline(glm::vec4 color, float width) {
    outlineColor_ = color;
    outlineWidth_ = std::max(width, 0.0f);
    setVerticesDirty();
}

void Image::setShadow(glm::vec4 color, glm::vec2 offset, float blur) {
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadowBlur_ = std::max(blur, 0.0f);
    setVerticesDirty();
}

// Copies appearance only; tint and raycast target stay this image's own. Fields are assigned
// directly and marked dirty once at the end, since setColor does nothing for an equal colour.
void Image::setLook(const Image& other) {
    if (&other == this) return;
    sprite_ = other.sprite_;
    spriteMissing_ = other.spriteMissing_;
    type_ = other.type_;
    fillMethod_ = other.fillMethod_;
    fillAmount_ = other.fillAmount_;
    preserveAspect_ = other.preserveAspect_;
    cornerRadius_ = other.cornerRadius_;
    gradientTop_ = other.gradientTop_;
    gradientBottom_ = other.gradientBottom_;
    outlineColor_ = other.outlineColor_;
    outlineWidth_ = other.outlineWidth_;
    shadowColor_ = other.shadowColor_;
    shadowOffset_ = other.shadowOffset_;
    shadowBlur_ = other.shadowBlur_;
    setColor(other.color());
    setVerticesDirty();
}

glm::vec2 Image::nativeSize() const { return sprite_ ? sprite_->size() : glm::vec2(0.0f); }

void Image::populateMesh(UiMesh& mesh, const UiRect& rect, float rasterScale) {
    // A sprite that failed to load draws nothing, instead of falling through to a solid rectangle.
    if (spriteMissing_) return;
    if (sprite_) populateSprite(mesh, rect);
    else populateShape(mesh, rect, rasterScale);
}

void Image::populateSprite(UiMesh& mesh, const UiRect& rect) const {
    if (sprite_->texture().width() == 0 || sprite_->texture().height() == 0) return;
    UiRect r = rect;
    if (preserveAspect_) {
        glm::vec2 s = sprite_->size();
        // The smaller ratio fits the whole sprite inside: 200 x 100 in a 100 x 100 rectangle gives
        // k = 0.5, a size of 100 x 50 and a vertical offset of 25.
        float k = std::min(rect.width / s.x, rect.height / s.y);
        glm::vec2 fit = s * k;
        r = {rect.x + (rect.width - fit.x) * 0.5f, rect.y + (rect.height - fit.y) * 0.5f, fit.x, fit.y};
    }
    // v runs against local y: the bottom edge samples v = 1 and the top edge v = 0.
    glm::vec2 uv0{0, 1}, uv1{1, 0};
    // The quad and its texture range shrink together, so the picture is cut off and not squeezed.
    // A vertical fill of 0.25 shows the lowest quarter, v from 1 to 0.75. It applies to the fitted
    // rectangle, after the aspect step.
    if (type_ == Type::Filled) {
        if (fillMethod_ == FillMethod::Horizontal) {
            r.width *= fillAmount_;
            uv1.x = fillAmount_;
        } else {
            r.height *= fillAmount_;
            uv1.y = 1.0f - fillAmount_;
        }
        if (r.width <= 0 || r.height <= 0) return;
    }
    glm::vec4 c = color();
    mesh.addRect(r.min(), r.max(), c, &sprite_->texture(), uv0, uv1);
}

// Quads are added back to front: shadow, outline, then body. A partial fill shrinks the rectangle
// first, so all three follow the filled part and its corners stay rounded.
void Image::populateShape(UiMesh& mesh, const UiRect& rect, float rasterScale) const {
    UiRect r = rect;
    if (type_ == Type::Filled) {
        if (fillMethod_ == FillMethod::Horizontal) r.width *= fillAmount_;
        else r.height *= fillAmount_;
        if (r.width <= 0.01f || r.height <= 0.01f) return;
    }
    const glm::vec4 c = color();
    // Invisible hit areas draw nothing.
    if (c.a <= 0.0f) return;
    const float radius = std::min(cornerRadius_, std::min(r.width, r.height) * 0.5f);
    if (shadowColor_.a > 0) {
        const ShapeTextures::Disc& soft = ShapeTextures::softDisc();
        UiRect s{r.x + shadowOffset_.x - shadowBlur_, r.y + shadowOffset_.y - shadowBlur_, r.width + 2 * shadowBlur_,
                 r.height + 2 * shadowBlur_};
        // Shadow and outline opacity are multiplied by the image's own, so fading the image fades
        // them too.
        glm::vec4 sc{shadowColor_.r, shadowColor_.g, shadowColor_.b, shadowColor_.a * c.a};
        addRounded(mesh, s, radius + shadowBlur_ * 2.0f, sc, sc, &soft);
    }
    if (outlineWidth_ > 0 && outlineColor_.a > 0) {
        // The outline is a larger filled shape behind the body, its radius grown by the same width
        // to keep the corners concentric. A translucent body therefore shows the outline colour
        // through it.
        float ro = radius + outlineWidth_;
        // Masks are requested in window pixels: a radius of 12 units at a raster scale of 1.5 asks
        // for 18.
        const ShapeTextures::Disc& disc = ShapeTextures::disc(ro * rasterScale);
        UiRect o{r.x - outlineWidth_, r.y - outlineWidth_, r.width + 2 * outlineWidth_, r.height + 2 * outlineWidth_};
        glm::vec4 oc{outlineColor_.r, outlineColor_.g, outlineColor_.b, outlineColor_.a * c.a};
        addRounded(mesh, o, ro, oc, oc, &disc);
    }
    // Shading can push a channel past 1, so 0.9 times 1.2 ends at 1 and not 1.08.
    glm::vec4 top = glm::clamp(c * gradientTop_, 0.0f, 1.0f), bottom = glm::clamp(c * gradientBottom_, 0.0f, 1.0f);
    top.a = c.a * gradientTop_.a;
    bottom.a = c.a * gradientBottom_.a;
    const ShapeTextures::Disc& disc = ShapeTextures::disc(radius * rasterScale);
    addRounded(mesh, r, radius, glm::clamp(top, 0.0f, 1.0f), glm::clamp(bottom, 0.0f, 1.0f), &disc);
}

} // namespace engine
