#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/text/Font.h"

namespace engine {

/// Where a rasterised glyph lives in the atlas and how it sits on the pen.
struct AtlasGlyph {
    /// Atlas page holding the bitmap; -1 when there is nothing to draw (spaces, failures).
    int page = -1;
    /// Bitmap placement in pixels: left edge right of the pen, top edge above the baseline.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    /// Pen advance in whole pixels.
    float advance = 0;
    /// Texture coordinates of the bitmap's top-left and bottom-right corners (v grows downward,
    /// rows are stored top to bottom).
    glm::vec2 uvMin{0, 0};
    glm::vec2 uvMax{0, 0};
};

/// Glyph bitmaps of every font, size and weight in use, rasterised on first request and
/// packed on shelves into square Alpha8 pages. A full page is never resized (texture
/// coordinates already handed out stay valid); a new page is started instead. Each
/// (font, code point, pixel size, bold) is rasterised once until clear(). Main thread only.
class GlyphAtlas {
public:
    /// Largest pixel size glyphs are rasterised at; bigger text is drawn scaled up.
    static constexpr int kMaxPixelSize = 256;

    /// `pageSize`: width and height of each page in pixels (at least 2 * kMaxPixelSize + 16
    /// is advised; smaller pages leave glyphs that cannot fit undrawn).
    explicit GlyphAtlas(int pageSize = 1024);

    /// The glyph, rasterised and packed now if it is not in the atlas yet. The reference stays
    /// valid until clear(). `pixelSize` is clamped to 1..kMaxPixelSize.
    const AtlasGlyph& glyph(const Font& font, char32_t cp, int pixelSize, bool bold);
    /// As glyph(), for a glyph index of `font` (what shaping yields); shares the cache with it.
    const AtlasGlyph& glyphAt(const Font& font, uint32_t glyphIndex, int pixelSize, bool bold);
    /// The glyph if it is in the atlas already, else null; never rasterises.
    const AtlasGlyph* find(const Font& font, char32_t cp, int pixelSize, bool bold) const;

    /// Pages made so far.
    int pageCount() const { return static_cast<int>(pages_.size()); }
    /// Page texture `index` (0 <= index < pageCount()).
    const Texture& page(int index) const { return *pages_[static_cast<size_t>(index)].texture; }
    /// Shared handle of page texture `index`.
    TexturePtr pageTexture(int index) const { return pages_[static_cast<size_t>(index)].texture; }
    /// Width and height of every page in pixels.
    int pageSize() const { return pageSize_; }

    /// Glyphs held.
    size_t glyphCount() const { return glyphs_.size(); }
    /// Glyphs rasterised since construction (clear() included); a cache hit does not count.
    uint64_t rasterizeCount() const { return rasterized_; }
    /// Moves on every clear(); layouts that kept glyph data from an older generation re-lay out.
    uint64_t generation() const { return generation_; }
    /// Drops every glyph and page.
    void clear();

private:
    struct Key {
        uint32_t font;
        uint32_t glyph;
        uint16_t size;
        bool bold;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Shelf {
        int y;
        int height;
        int x;
    };
    struct Page {
        TexturePtr texture;
        std::vector<Shelf> shelves;
        int nextY = 0;
    };

    /// Reserves a w x h cell (padding included); false when no page can hold it.
    bool allocate(int w, int h, int& page, int& x, int& y);
    bool allocateOn(Page& page, int w, int h, int& x, int& y);

    int pageSize_;
    std::vector<Page> pages_;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
    uint64_t rasterized_ = 0;
    /// Fonts already named in the log for a glyph too large to hold (once per font).
    std::unordered_set<uint32_t> toldTooLarge_;
    uint64_t generation_ = 1;
};

} // namespace engine
