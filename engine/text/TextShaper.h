#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Font;

/// One glyph of a shaped run, in pixels at the size it was shaped at.
struct ShapedGlyph {
    /// Glyph index in the font (0: the font's missing glyph).
    uint32_t glyph = 0;
    /// Index in the run's text of the first code point of the cluster this glyph belongs to.
    uint32_t cluster = 0;
    /// Pen advance, kerning and bold included, in whole pixels.
    float advance = 0;
    /// Offset of the glyph from the pen (y up).
    float xOffset = 0;
    float yOffset = 0;
};

/// Shapes runs of one font, size, weight and script with HarfBuzz: ligatures, kerning and
/// contextual forms as the font defines them. Clusters are kept as fine as HarfBuzz allows
/// (one per code point unless the font joins them), so a glyph maps back to the code point
/// it came from. Results are remembered per run, so a text laid out again (another width, a
/// best-fit size tried twice, the same words on many labels) is not shaped again. Main thread only.
class TextShaper {
public:
    /// Direction of a run; right-to-left runs come back in visual order, as HarfBuzz gives them.
    enum class Direction : uint8_t { LeftToRight, RightToLeft };

    /// The glyphs of `text` in `font` at `pixelSize`, for `script` (an ISO 15924 tag as
    /// HarfBuzz packs it, 0 to guess), synthetic bold widening each advance when `bold`. The
    /// reference stays valid until the next call.
    static const std::vector<ShapedGlyph>& shape(const Font& font, int pixelSize, bool bold, uint32_t script,
                                                 Direction direction, std::u32string_view text);
    /// The script HarfBuzz assigns `cp` (its ISO 15924 tag); Common and Inherited are 'Zyyy'
    /// and 'Zinh'.
    static uint32_t scriptOf(char32_t cp);
    /// True for a script written right to left (Arabic, Hebrew, ...).
    static bool isRightToLeft(uint32_t script);
    /// Runs shaped by HarfBuzz since the start (a remembered run does not count).
    static uint64_t shapeCount();
    /// Forgets every remembered run.
    static void clearCache();
};

} // namespace engine
