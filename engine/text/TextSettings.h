#pragma once
#include <cstdint>
#include <glm/vec4.hpp>

#include "engine/text/Font.h"

namespace engine {

enum class HorizontalAlign : uint8_t { Left, Center, Right };
enum class VerticalAlign : uint8_t { Top, Middle, Bottom };

/// How a label lays out its text. Sizes are layout units (the canvas's reference pixels).
struct TextSettings {
    /// Null: Font::systemDefault().
    FontPtr font;
    float fontSize = 28;
    /// Colour of characters no <color> tag covers.
    glm::vec4 color{1, 1, 1, 1};
    /// Bold for the whole text (as if wrapped in <b>).
    bool bold = false;
    HorizontalAlign horizontalAlign = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    /// Wrap lines at the rectangle's width; otherwise lines break only at "\n" and may overflow.
    bool wrap = true;
    /// Hide the lines that do not fit the rectangle's height (from the top); otherwise they overflow.
    bool truncate = false;
    /// Multiplier of the font's line distance.
    float lineSpacing = 1;
    /// Interpret markup; otherwise every character is drawn as it stands.
    bool richText = true;
    /// Shrink the font size (markup sizes too, in proportion) until the text fits, down to
    /// bestFitMinSize.
    bool bestFit = false;
    float bestFitMinSize = 10;
    /// Window pixels per layout unit (the canvas scale). Glyphs are rasterised at
    /// fontSize * rasterScale pixels so they are drawn one texel per window pixel.
    float rasterScale = 1;

    bool operator==(const TextSettings&) const = default;
};

} // namespace engine
