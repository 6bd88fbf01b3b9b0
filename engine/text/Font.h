#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct hb_font_t;

namespace engine {

class FontFallback;

/// Vertical metrics of a font at one pixel size, in pixels (y up: descender is negative).
struct LineMetrics {
    float ascender = 0;
    float descender = 0;
    /// Baseline-to-baseline distance the font asks for (ascender - descender + line gap).
    float height = 0;
};

/// A rendered glyph: 8-bit coverage rows top to bottom, placed relative to the pen on the
/// baseline (left = pixels right of the pen, top = pixels above the baseline).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    /// Pen advance in whole pixels.
    float advance = 0;
    std::vector<uint8_t> pixels;
    /// Set when the glyph's box is larger than the caller can hold: width and height then
    /// give that box, and nothing was rendered (pixels is empty).
    bool tooLarge = false;
};

/// A font face loaded with FreeType. Sizes are pixel sizes (the em box in pixels). A font that
/// failed to load stays usable: it reports no glyphs, zero advances and nominal line metrics,
/// so text lays out (invisibly) instead of failing. Main thread only.
class Font {
public:
    /// The CJK font of the game ("WenQuanYi Micro Hei"), asked for by family through
    /// fontconfig. When that family is not installed, the closest Chinese-capable sans-serif
    /// fontconfig offers, with one warning; with no font at all, an invalid font and an error.
    static std::shared_ptr<Font> loadSystem(std::string_view family = "WenQuanYi Micro Hei");
    /// The Latin font of the game ("DejaVu Sans"), through fontconfig; an invalid font and a
    /// warning when fontconfig offers no Latin sans-serif.
    static std::shared_ptr<Font> loadLatin(std::string_view family = "DejaVu Sans");
    /// The game font for the whole process, loaded on first use: the Latin font, falling back
    /// per code point to the CJK font and then to every scalable font fontconfig sorts after
    /// them (FontFallback::system). When no Latin font is installed, the CJK font leads.
    static std::shared_ptr<Font> systemDefault();
    /// Largest font file loadFile() reads, in bytes.
    static constexpr std::uintmax_t kMaxFileBytes = 128u * 1024u * 1024u;

    /// Loads face `faceIndex` of a font file; logs an error and returns an invalid font on
    /// failure, including a path that is a directory, FIFO or device, or a file over kMaxFileBytes.
    static std::shared_ptr<Font> loadFile(const std::string& path, int faceIndex = 0);
    /// Loads face `faceIndex` from the bytes of a font file; `name` stands for the file in
    /// messages and path(). Logs an error and returns an invalid font on failure.
    static std::shared_ptr<Font> loadMemory(std::string bytes, const std::string& name, int faceIndex = 0);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// True when a face is loaded.
    bool valid() const;
    /// Distinct for every font object made in this process; keys glyph caches.
    uint32_t id() const { return id_; }
    /// Family name of the loaded face ("" when invalid).
    const std::string& family() const { return family_; }
    /// File the face came from ("" when invalid).
    const std::string& path() const { return path_; }

    /// True when the face has a glyph of its own for `cp`.
    bool hasGlyph(char32_t cp) const;
    /// The face's glyph index of `cp` (0, the missing glyph, when it has none).
    uint32_t glyphIndex(char32_t cp) const;
    /// The fonts that draw what this one lacks, in order; null when it stands alone.
    const std::shared_ptr<FontFallback>& fallback() const { return fallback_; }
    /// Gives the font a fallback chain (null: none). Set before the font is shared.
    void setFallback(std::shared_ptr<FontFallback> chain) { fallback_ = std::move(chain); }
    /// The first font that has `cp`: this one, else the first of its fallback chain that has
    /// it; null when none has it.
    const Font* fontFor(char32_t cp) const;
    /// The HarfBuzz font of the face at its design size (null when invalid); its scale is set
    /// by whoever shapes with it. Main thread only.
    hb_font_t* harfBuzz() const;
    /// Pen advance of `cp` in whole pixels at `pixelSize`, bold or not; cached.
    float advance(char32_t cp, int pixelSize, bool bold) const;
    /// Kerning adjustment between two code points in pixels (0 when the face has none).
    float kerning(char32_t left, char32_t right, int pixelSize) const;
    /// True when the face carries a kerning table.
    bool hasKerning() const;
    /// Ascender, descender and line height at `pixelSize`; cached.
    LineMetrics lineMetrics(int pixelSize) const;
    /// Largest side of a glyph bitmap rendered when the caller names none.
    static constexpr int kMaxGlyphSide = 2048;

    /// Renders `cp` (emboldened when `bold`) into `out`; false when the font is invalid or
    /// FreeType fails. An empty bitmap (a space) still succeeds. The glyph's box is measured
    /// from its outline first: one wider or taller than `maxSide` pixels is not rendered (a
    /// damaged or hostile font can give a glyph a box of thousands of pixels a side, which
    /// would take seconds and gigabytes) and comes back as `tooLarge`, with its advance.
    bool rasterize(char32_t cp, int pixelSize, bool bold, GlyphBitmap& out, int maxSide = kMaxGlyphSide) const;
    /// As rasterize(), for a glyph index of the face (what shaping yields).
    bool rasterizeGlyph(uint32_t glyph, int pixelSize, bool bold, GlyphBitmap& out, int maxSide = kMaxGlyphSide) const;
    /// Extra advance synthetic bold gives every glyph at `pixelSize`, in pixels.
    static float boldExtra(int pixelSize) { return static_cast<float>(pixelSize) / 24.0f; }

private:
    struct Impl;
    Font();

    std::unique_ptr<Impl> impl_;
    uint32_t id_;
    std::string family_;
    std::string path_;
    std::shared_ptr<FontFallback> fallback_;
};

using FontPtr = std::shared_ptr<Font>;

} // namespace engine
