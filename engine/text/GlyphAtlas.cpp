/*
 * Turns glyph requests into bitmaps packed on shared texture pages. A request becomes a key of
 * font id, glyph index, clamped size and weight; on a miss glyphAt() rasterises the glyph, takes a
 * cell from allocate(), copies the pixels in and stores the entry. Failures and oversized glyphs
 * are stored as well, without a page, so they are not tried again until clear().
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

/// Empty pixels kept around each bitmap so bilinear sampling never reads a neighbour.
constexpr int kPadding = 1;

} // namespace

// Lays the fields out in one 64-bit word: glyph index from bit 0, bold at bit 23, size from bit
// 24, font id from bit 40. The shifts and the multiplication then carry the high bits down, so
// keys that differ only in font or size still spread over the buckets. A collision costs time
// only, because Key's equality decides.
size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
    uint64_t h = (static_cast<uint64_t>(k.font) << 40) ^ (static_cast<uint64_t>(k.size) << 24) ^
                 (static_cast<uint64_t>(k.bold) << 23) ^ static_cast<uint64_t>(k.glyph);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}

// The floor of 16 keeps the largest glyph side, the page less its padding, positive: 14 at the
// least.
GlyphAtlas::GlyphAtlas(int pageSize) : pageSize_(std::max(pageSize, 16)) {}

void GlyphAtlas::clear() {
    glyphs_.clear();
    // After a clear the warning about oversized glyphs may appear once more for each font.
    toldTooLarge_.clear();
    pages_.clear();
    ++generation_;
}

const AtlasGlyph* GlyphAtlas::find(const Font& font, char32_t cp, int pixelSize, bool bold) const {
    // The size must be clamped just as glyphAt() does it, or glyphs stored under the clamped size
    // would not be found.
    const Key key{font.id(), font.glyphIndex(cp), static_cast<uint16_t>(std::clamp(pixelSize, 1, kMaxPixelSize)), bold};
    auto it = glyphs_.find(key);
    return it == glyphs_.end() ? nullptr : &it->second;
}

const AtlasGlyph& GlyphAtlas::glyph(const Font& font, char32_t cp, int pixelSize, bool bold) {
    return glyphAt(font, font.glyphIndex(cp), pixelSize, bold);
}

const AtlasGlyph& GlyphAtlas::glyphAt(const Font& font, uint32_t glyphIndex, int pixelSize, bool bold) {
    const int size = std::clamp(pixelSize, 1, kMaxPixelSize);
    const Key key{font.id(), glyphIndex, static_cast<uint16_t>(size), bold};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    AtlasGlyph g;
    GlyphBitmap bitmap;
    // A glyph that could never fit a page is turned down before it is rendered.
    const bool made = font.rasterizeGlyph(glyphIndex, size, bold, bitmap, pageSize_ - 2 * kPadding);
    // Only the advance is kept, so the text after the undrawn glyph still lands in its place.
    if (made && bitmap.tooLarge) {
        g.advance = bitmap.advance;
        if (toldTooLarge_.insert(font.id()).second)
            Log::warning("Text: glyph " + std::to_string(glyphIndex) + " of font \"" + font.path() + "\" at " +
                         std::to_string(size) + " px is " + std::to_string(bitmap.width) + " x " +
                         std::to_string(bitmap.height) + " px, more than an atlas page of " +
                         std::to_string(pageSize_) + " px holds; it and any other such glyph are not drawn");
    } else if (made) {
        ++rasterized_;
        g.advance = bitmap.advance;
        g.left = bitmap.left;
        g.top = bitmap.top;
        g.width = bitmap.width;
        g.height = bitmap.height;
        int page = -1, x = 0, y = 0;
        if (bitmap.width > 0 && bitmap.height > 0) {
            // The cell includes the padding on both sides: a 10 x 12 bitmap asks for 12 x 14.
            if (allocate(bitmap.width + 2 * kPadding, bitmap.height + 2 * kPadding, page, x, y)) {
                Texture& tex = *pages_[static_cast<size_t>(page)].texture;
                // From here on x and y are the bitmap's corner, no longer the cell's.
                x += kPadding;
                y += kPadding;
                // Copied row by row because the bitmap's rows are packed tightly while the page's
                // rows are pageSize_ bytes apart.
                for (int row = 0; row < bitmap.height; ++row)
                    std::memcpy(tex.data() + static_cast<size_t>(y + row) * static_cast<size_t>(pageSize_) + x,
                                bitmap.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(bitmap.width),
                                static_cast<size_t>(bitmap.width));
                tex.markChanged();
                const auto s = static_cast<float>(pageSize_);
                g.page = page;
                // The coordinates leave the padding out. On a 1024 px page a 32 px wide bitmap at
                // x = 256 spans u from 0.25 to 0.28125.
                g.uvMin = {static_cast<float>(x) / s, static_cast<float>(y) / s};
                g.uvMax = {static_cast<float>(x + bitmap.width) / s, static_cast<float>(y + bitmap.height) / s};
            } else {
                Log::warning("Text: glyph " + std::to_string(glyphIndex) + " of \"" + font.family() + "\" at " +
                             std::to_string(size) + " px does not fit an atlas page of " + std::to_string(pageSize_) +
                             " px; it is not drawn");
            }
        }
    }
    // An unordered_map keeps references to its elements valid when it grows, so the result
    // survives later insertions.
    return glyphs_.emplace(key, g).first->second;
}

bool GlyphAtlas::allocate(int w, int h, int& page, int& x, int& y) {
    // Checked before a page is made; whatever passes is certain to fit the empty page at the end.
    if (w > pageSize_ || h > pageSize_) return false;
    // Only the newest page takes new glyphs; older ones are left as full.
    if (!pages_.empty() && allocateOn(pages_.back(), w, h, x, y)) {
        page = pageCount() - 1;
        return true;
    }
    Page fresh;
    fresh.texture = std::make_shared<Texture>(pageSize_, pageSize_, Texture::Format::Alpha8);
    fresh.texture->smooth = true;
    pages_.push_back(std::move(fresh));
    page = pageCount() - 1;
    return allocateOn(pages_.back(), w, h, x, y);
}

bool GlyphAtlas::allocateOn(Page& page, int w, int h, int& x, int& y) {
    // The shortest shelf that is tall enough, preferring ones that waste at most a third of
    // their height; a new shelf before a wasteful one.
    const auto pick = [&](bool allowWaste) -> Shelf* {
        Shelf* best = nullptr;
        for (Shelf& shelf : page.shelves) {
            if (shelf.height < h || shelf.x + w > pageSize_) continue;
            // For h = 20 the limit is 66, so a shelf 33 px high passes and one of 34 does not. The
            // added 6 gives small cells more slack: h = 4 accepts shelves up to 9 px.
            if (!allowWaste && shelf.height * 2 > h * 3 + 6) continue;
            if (!best || shelf.height < best->height) best = &shelf;
        }
        return best;
    };
    Shelf* shelf = pick(false);
    if (!shelf && page.nextY + h <= pageSize_) {
        // The new shelf is exactly as high as this cell, and its height never changes afterwards.
        page.shelves.push_back({page.nextY, h, 0});
        page.nextY += h;
        shelf = &page.shelves.back();
    }
    // With no room left for another shelf, wasted height is better than starting a new page.
    if (!shelf) shelf = pick(true);
    if (!shelf) return false;
    x = shelf->x;
    y = shelf->y;
    // Shelves fill from left to right, and single cells are not given back.
    shelf->x += w;
    return true;
}

} // namespace engine
