#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/UiDrawList.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/RichText.h"
#include "engine/text/TextSettings.h"

namespace engine {

/// One vertex of a laid-out text, in the layout rectangle's coordinates (origin at its
/// bottom-left corner, y up). `uv` addresses the atlas page of its character.
struct TextVertex {
    glm::vec2 pos{0, 0};
    glm::vec2 uv{0, 0};
    glm::vec4 color{1, 1, 1, 1};
};

enum class TextCharKind : uint8_t {
    Glyph, ///< drawn character
    Space, ///< space or tab: advances the pen, zero-size quad
    Markup, ///< part of a tag: zero-size quad, no advance
    LineBreak, ///< "\n": zero-size quad at the end of its line
    Control, ///< other control or format character: zero-size quad, no advance
    Placeholder, ///< first character of a <quad> tag: an undrawn box
};

/// Where one code point of the source text went.
struct TextChar {
    char32_t codePoint = 0;
    /// Byte offset of the code point in the source text.
    uint32_t byteOffset = 0;
    TextCharKind kind = TextCharKind::Glyph;
    /// Index into lines().
    int line = 0;
    /// Pen position on the baseline before this character.
    glm::vec2 pen{0, 0};
    /// Pen advance (kerning with the next character included).
    float advance = 0;
    /// Atlas page of its bitmap; -1 when nothing is drawn.
    int page = -1;
    /// False for characters on lines hidden by truncation.
    bool visible = true;
};

/// One laid-out line: characters [begin, end) (its "\n" included).
struct TextLine {
    int begin = 0;
    int end = 0;
    /// Baseline height and the line's extent above and below it (both positive).
    float baseline = 0;
    float ascent = 0;
    float descent = 0;
    /// Left edge after alignment and width without trailing spaces.
    float x = 0;
    float width = 0;
};

/// Lays out UTF-8 rich text in a rectangle and keeps the result: exactly four vertices per code
/// point of the source text, in text order (markup, spaces and line breaks as zero-size quads at
/// the pen), each quad ordered top-left, top-right, bottom-right, bottom-left. So character i
/// owns vertices [4i, 4i + 4) and chars()[i]. Invalid UTF-8 yields one U+FFFD per bad byte (see
/// Utf8). Glyphs come from the atlas given at construction, which must outlive the layout.
class TextLayout {
public:
    explicit TextLayout(GlyphAtlas& atlas);

    /// Lays out `text` in a rectangle of `size` (layout units). Returns false, keeping the last
    /// result (and any edits made to vertices()), when text, size, settings and atlas are
    /// unchanged since the last call.
    bool layout(std::string_view text, glm::vec2 size, const TextSettings& settings);
    /// Makes the next layout() run even if nothing changed.
    void invalidate() { valid_ = false; }

    /// Four vertices per code point: character i owns [4i, 4i + 4).
    const std::vector<TextVertex>& vertices() const { return vertices_; }
    /// Vertices for a label's own post-processing (inline images); draw() uses them as they are.
    std::vector<TextVertex>& vertices() { return vertices_; }
    /// One entry per code point of the text, in text order.
    const std::vector<TextChar>& chars() const { return chars_; }
    /// Lines top to bottom; an empty text has none, a final "\n" opens an empty last line.
    const std::vector<TextLine>& lines() const { return lines_; }
    /// Width of the widest line and height of all lines (before truncation).
    glm::vec2 contentSize() const { return contentSize_; }
    /// Font size used, after best fit.
    float fontSize() const { return usedFontSize_; }
    /// Caret index (0..chars().size()) nearest a point in layout coordinates.
    int caretIndexAt(glm::vec2 point) const;

    /// Adds the drawn characters to `list`: window position = offset + scale * vertex position,
    /// colours times `tint`, clipped to `clip` (x, y, width, height in window pixels; the list's
    /// clip is restored afterwards). When scale equals the rasterScale of the settings, quads
    /// are snapped to whole window pixels so glyphs stay sharp. Draws nothing when the atlas was
    /// cleared since the layout.
    void draw(UiDrawList& list, glm::vec2 offset, float scale, glm::vec4 clip, glm::vec4 tint = {1, 1, 1, 1}) const;

    /// Size the text needs: the widest line and the total height, wrapping at `maxWidth` when
    /// settings.wrap is set (best fit ignored). Rasterises nothing and logs nothing.
    static glm::vec2 preferredSize(std::string_view text, const TextSettings& settings,
                                   float maxWidth = std::numeric_limits<float>::infinity());

    /// The atlas the glyphs come from.
    GlyphAtlas& atlas() const { return *atlas_; }

private:
    /// A glyph drawn beyond the one of its character (fonts that draw a code point with
    /// several glyphs); not part of vertices().
    struct ExtraQuad {
        int page = -1;
        TextVertex v[4];
    };

    GlyphAtlas* atlas_;
    std::vector<ExtraQuad> extras_;
    std::vector<TextVertex> vertices_;
    std::vector<TextChar> chars_;
    std::vector<TextLine> lines_;
    glm::vec2 contentSize_{0, 0};
    float usedFontSize_ = 0;
    float rasterScale_ = 1;

    bool valid_ = false;
    std::string text_;
    std::vector<RichChar> rich_;
    glm::vec2 size_{0, 0};
    TextSettings settings_;
    uint64_t atlasGeneration_ = 0;
};

} // namespace engine
