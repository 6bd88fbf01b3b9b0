/*
 * Keeps a label's text and settings and turns them into glyph quads on demand. A setter that sees
 * a real change stores it and goes through markTextChanged(), while layout(), layoutVertices() and
 * draw() meet in ensureLayout(), which hands the current text, size and settings to one TextLayout
 * kept between frames. draw() also records the raster scale of the frame, which later layouts
 * reuse.
 */
#include "engine/ui/Text.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// The setters store the new value before calling this, so an onTextChanged() override already
// reads the new state.
void Text::markTextChanged() {
    setVerticesDirty();
    onTextChanged();
}

void Text::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    markTextChanged();
}

void Text::setFontSize(float size) {
    // Written as !(size > 0) so that NaN is refused along with zero and negative sizes.
    if (size == settings_.fontSize || !(size > 0)) return;
    settings_.fontSize = size;
    markTextChanged();
}

void Text::setBold(bool bold) {
    if (bold == settings_.bold) return;
    settings_.bold = bold;
    markTextChanged();
}

void Text::setAlignment(HorizontalAlign h, VerticalAlign v) {
    if (h == settings_.horizontalAlign && v == settings_.verticalAlign) return;
    settings_.horizontalAlign = h;
    settings_.verticalAlign = v;
    markTextChanged();
}

void Text::setWrap(bool wrap) {
    if (wrap == settings_.wrap) return;
    settings_.wrap = wrap;
    markTextChanged();
}

void Text::setTruncate(bool truncate) {
    if (truncate == settings_.truncate) return;
    settings_.truncate = truncate;
    markTextChanged();
}

void Text::setLineSpacing(float spacing) {
    if (spacing == settings_.lineSpacing) return;
    settings_.lineSpacing = spacing;
    markTextChanged();
}

void Text::setRichText(bool on) {
    if (on == settings_.richText) return;
    settings_.richText = on;
    markTextChanged();
}

void Text::setBestFit(bool on, float minSize) {
    if (on == settings_.bestFit && minSize == settings_.bestFitMinSize) return;
    settings_.bestFit = on;
    settings_.bestFitMinSize = minSize;
    markTextChanged();
}

void Text::setFont(FontPtr font) {
    if (font == settings_.font) return;
    settings_.font = std::move(font);
    markTextChanged();
}

// Stands in for the raster scale until the first draw supplies one: the nearest Canvas on this
// object or its ancestors decides, and 1 is used without one.
float Text::rasterScaleGuess() const {
    if (!gameObject()) return 1.0f;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* canvas = t->gameObject()->getComponent<Canvas>()) return canvas->scaleFactor();
    return 1.0f;
}

TextLayout& Text::ensureLayout() {
    if (!layout_) layout_.emplace(UiSystem::current().glyphAtlas());
    RectTransform* rt = rectTransform();
    glm::vec2 size = rt ? rt->size() : glm::vec2(0.0f);
    TextSettings s = settings_;
    glm::vec4 c = color();
    // Alpha is fixed at 1 here because draw() multiplies the opacity in; a fade therefore leaves
    // the layout's input unchanged.
    s.color = {c.r, c.g, c.b, 1.0f};
    s.rasterScale = rasterScale_ > 0 ? rasterScale_ : rasterScaleGuess();
    // The hook runs when layout() returns true, so vertex edits made by a subclass are not applied
    // twice to the same layout.
    if (layout_->layout(layoutText(), size, s)) onLayoutBuilt(*layout_);
    return *layout_;
}

const TextLayout& Text::layout() { return ensureLayout(); }

// For a 200 × 100 rectangle with a centred pivot, min() is (-100, -50), so layout point (10, 20)
// becomes (-90, -30).
glm::vec2 Text::layoutToLocal(glm::vec2 p) const {
    RectTransform* rt = rectTransform();
    return rt ? rt->rect().min() + p : p;
}

glm::vec2 Text::preferredSize() const {
    RectTransform* rt = rectTransform();
    float maxWidth = settings_.wrap && rt ? rt->size().x : std::numeric_limits<float>::infinity();
    return TextLayout::preferredSize(layoutText(), settings_, maxWidth);
}

void Text::draw(UiDrawList& list, const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    // Must be stored before ensureLayout(), which reads it.
    rasterScale_ = ctx.rasterScale;
    const TextLayout& l = ensureLayout();
    UiRect r = rt->rect();
    const glm::mat4& m = ctx.world;
    glm::vec2 origin(m * glm::vec4(r.x, r.y, 0.0f, 1.0f));
    // The length of the matrix's x axis gives the scale without any rotation.
    float scale = glm::length(glm::vec2(m[0][0], m[0][1])) * ctx.feedbackScale;
    origin = origin * ctx.feedbackScale + ctx.feedbackOffset;
    glm::vec4 tintAll = tint() * glm::vec4(1.0f, 1.0f, 1.0f, color().a * ctx.alpha);
    l.draw(list, origin, scale, ctx.clip, tintAll);
}

} // namespace engine
