#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/TextLayout.h"
#include "engine/text/TextSettings.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// A label: UTF-8 text laid out in its rectangle with FreeType glyphs (Chinese and Latin),
/// alignment, wrapping and rich-text markup (<b>, <size=N>, <color=...>, line breaks).
/// Its layout has exactly four vertices per code point of the laid-out text, markup and
/// spaces included (zero-size quads), in text order. The colour is the colour of text that no
/// <color> tag covers; its opacity fades all of the text.
class Text : public Graphic {
    GM_COMPONENT(Text)
public:
    Text() = default;
    explicit Text(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void setText(std::string text);
    float fontSize() const { return settings_.fontSize; }
    void setFontSize(float size);
    void setBold(bool bold);
    bool bold() const { return settings_.bold; }
    void setAlignment(HorizontalAlign h, VerticalAlign v);
    HorizontalAlign horizontalAlign() const { return settings_.horizontalAlign; }
    VerticalAlign verticalAlign() const { return settings_.verticalAlign; }
    bool wrap() const { return settings_.wrap; }
    /// Wrap at the rectangle's width (on by default); off: lines break only at "\n".
    void setWrap(bool wrap);
    /// Hide lines that do not fit the rectangle's height.
    void setTruncate(bool truncate);
    void setLineSpacing(float spacing);
    /// Interpret markup (on by default); off: every character is drawn as it stands.
    void setRichText(bool on);
    bool richText() const { return settings_.richText; }
    /// Shrink to fit the rectangle, down to `minSize`.
    void setBestFit(bool on, float minSize = 10);
    /// Null: the game font (Font::systemDefault()).
    void setFont(FontPtr font);
    /// Everything the layout uses except the rectangle and the colour.
    const TextSettings& settings() const { return settings_; }

    /// The layout for the current rectangle, made now if it is out of date.
    const TextLayout& layout();
    /// Vertices of the layout for post-processing (inline images); edits last until the
    /// next layout.
    std::vector<TextVertex>& layoutVertices() { return ensureLayout().vertices(); }
    /// Local coordinates of a layout position (layouts have their origin at the rectangle's
    /// bottom-left corner; local coordinates at the pivot).
    glm::vec2 layoutToLocal(glm::vec2 p) const;
    /// Size the text needs at the current width (wrapping) or unbounded (no wrapping).
    glm::vec2 preferredSize() const;

    void draw(UiDrawList& list, const UiDrawContext& ctx) override;
    bool layoutPreferredSize(glm::vec2& size) override {
        if (!enabled() || destroyQueued()) return false;
        size = preferredSize();
        return true;
    }

protected:
    /// The text laid out: the label's text unless a subclass draws a derived one.
    virtual std::string_view layoutText() const { return text_; }
    /// Runs after each new layout (a subclass may move vertices).
    virtual void onLayoutBuilt(TextLayout&) {}
    /// Runs whenever the text or its settings change, after the widget is marked for
    /// redrawing.
    virtual void onTextChanged() {}
    /// Marks the label for a new layout and redrawing, then calls onTextChanged().
    void markTextChanged();

    void populateMesh(UiMesh&, const UiRect&, float) override {}

private:
    TextLayout& ensureLayout();
    float rasterScaleGuess() const;

    std::string text_;
    TextSettings settings_;
    std::optional<TextLayout> layout_;
    float rasterScale_ = 0;
};

} // namespace engine
