#include "engine/text/Font.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include <hb-ot.h>
#include <hb.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "engine/core/Log.h"
#include "engine/platform/AssetPaths.h"
#include "engine/text/FontFallback.h"

namespace engine {
namespace {

// Ids come from a counter, not the object's address, so a font created where a destroyed one lived
// does not pick up glyphs cached for the old one.
std::atomic<uint32_t> g_nextFontId{1};

// Values copied out of a fontconfig result so that they outlive it. `index` selects a face inside
// a collection file; `exact` is false when a substitute was found.
struct FontMatch {
    std::string path;
    int index = 0;
    std::string family;
    bool exact = false;
};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

#ifdef __EMSCRIPTEN__
/// A page has no fontconfig: it ships its fonts in its data (/fonts), a Latin face and a CJK
/// face cut down to the game's characters. `family` is matched by name, else `lang` picks.
std::optional<FontMatch> matchFont(std::string_view family, const char* lang) {
    struct PageFont {
        std::string_view family, file;
        bool latin;
    };
    static constexpr PageFont kFonts[] = {{"WenQuanYi Micro Hei", "/fonts/wqy-microhei-web.ttf", false},
                                          {"DejaVu Sans", "/fonts/DejaVuSans.ttf", true}};
    const bool latin = lang && std::string_view(lang) == "en";
    const PageFont* pick = nullptr;
    for (const PageFont& f : kFonts)
        if (equalsIgnoreCase(f.family, family)) pick = &f;
    const bool exact = pick != nullptr;
    for (const PageFont& f : kFonts)
        if (!pick && f.latin == latin) pick = &f;
    struct stat info {};
    if (::stat(std::string(pick->file).c_str(), &info) != 0) return std::nullopt;
    return FontMatch{std::string(pick->file), 0, std::string(pick->family), exact};
}
#else
/// Asks fontconfig for `family`, weakly backed by a scalable sans-serif for `lang` (an
/// fontconfig language tag such as "zh-cn"; empty: any). Uses a configuration of its own,
/// freed again, so fontconfig keeps nothing alive after the lookup.
std::optional<FontMatch> matchFont(std::string_view family, const char* lang) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) {
        FcConfigDestroy(config);
        return std::nullopt;
    }
    const std::string name(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    if (lang && *lang) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);

    std::optional<FontMatch> match;
    FcChar8* file = nullptr;
    if (found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file && *file) {
        match.emplace();
        match->path = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) match->index = index;
        FcChar8* fam = nullptr;
        for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
            const std::string_view f(reinterpret_cast<const char*>(fam));
            if (i == 0) match->family = f;
            if (equalsIgnoreCase(f, family)) match->exact = true;
        }
    }
    if (found) FcPatternDestroy(found);
    FcConfigDestroy(config);
    return match;
}
#endif

/// A regular file mapped read-only, or nothing when it is not one, is empty, is over
/// `maxBytes` or cannot be mapped (the caller reads it instead, which says why).
struct Mapping {
    void* data = nullptr;
    size_t size = 0;
};

Mapping mapRegularFile(const std::string& path, std::uintmax_t maxBytes) {
    struct stat info {};
    // Looked at before opening, and opened without waiting, so a FIFO or device is never waited on.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    Mapping m;
    // Checked again on the open descriptor, since the path may have been replaced after the first
    // look. Zero length is refused because mmap fails on it.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<std::uintmax_t>(info.st_size) <= maxBytes) {
        void* p = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) m = {p, static_cast<size_t>(info.st_size)};
    }
    ::close(fd);
    return m;
}

// Packs the code point into the upper 32 bits, the size from bit 1 up and the weight into bit 0,
// so requests with non-negative sizes never collide. For 16 px bold the low half is 16 * 2 + 1 =
// 33.
uint64_t glyphKey(char32_t cp, int pixelSize, bool bold) {
    return (static_cast<uint64_t>(cp) << 32) | (static_cast<uint64_t>(pixelSize) << 1) | (bold ? 1u : 0u);
}

} // namespace

struct Font::Impl {
    /// The font file's bytes, which FreeType reads from for as long as the face lives: the
    /// file mapped read-only (only the tables and glyphs FreeType touches take memory), or
    /// bytes handed in.
    std::string bytes;
    Mapping mapping;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int currentSize = 0;
    bool sizeOk = false;
    std::unordered_map<uint64_t, float> advances;
    std::unordered_map<int, LineMetrics> lines;
    hb_font_t* hb = nullptr;
    /// Glyph indexes looked up lately, by code point (direct-mapped: slot cp % size).
    struct CachedIndex {
        char32_t cp = 0xFFFFFFFF;
        FT_UInt index = 0;
    };
    std::vector<CachedIndex> indexes = std::vector<CachedIndex>(4096);

    FT_UInt indexOf(char32_t cp) {
        if (!face) return 0;
        CachedIndex& slot = indexes[cp & 4095u];
        if (slot.cp != cp) slot = {cp, FT_Get_Char_Index(face, cp)};
        return slot.index;
    }

    ~Impl() {
        if (hb) hb_font_destroy(hb);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
        if (mapping.data) ::munmap(mapping.data, mapping.size);
    }

    /// Opens face `faceIndex` from `data`; false with FreeType's error code in `err`.
    bool open(const void* data, size_t size, int faceIndex, FT_Error& err) {
        err = FT_Init_FreeType(&library);
        if (err != 0) {
            library = nullptr;
            return false;
        }
        err = FT_New_Memory_Face(library, static_cast<const FT_Byte*>(data), static_cast<FT_Long>(size), faceIndex,
                                 &face);
        if (err != 0) face = nullptr;
        return err == 0;
    }

    // Makes `pixelSize` the active size, calling FreeType only when it changes; a refused size is
    // remembered as refused. Must precede loading glyphs, kerning or size metrics.
    bool setSize(int pixelSize) {
        if (!face) return false;
        if (pixelSize != currentSize) {
            currentSize = pixelSize;
            sizeOk = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0;
        }
        return sizeOk;
    }

    /// The bytes FreeType reads the face from.
    std::string_view data() const {
        if (mapping.data) return {static_cast<const char*>(mapping.data), mapping.size};
        return bytes;
    }

    /// Loads the outline of `cp` into the glyph slot (emboldened when asked); false on failure.
    bool load(char32_t cp, int pixelSize, bool bold) {
        return face && loadGlyph(FT_Get_Char_Index(face, cp), pixelSize, bold);
    }

    /// Loads glyph `index` into the glyph slot (emboldened when asked); false on failure.
    bool loadGlyph(FT_UInt index, int pixelSize, bool bold) {
        if (!setSize(pixelSize)) return false;
        if (index >= static_cast<FT_UInt>(face->num_glyphs)) return false;
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0 &&
            FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
            return false;
        if (bold && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) embolden(face->glyph);
        return true;
    }

    /// Synthetic bold: strokes widened by a 24th of the em, as FreeType's own emboldening does,
    /// but grown upwards by only half that, so the small gaps of a line (the dot over an "i" or
    /// "j", the bars of an "e") stay open at the HUD's small sizes instead of closing up.
    void embolden(FT_GlyphSlot slot) {
        // In 1/64 pixel units: at 24 px the em is 1536, so x is 64 (one pixel) and y is 32 (half a
        // pixel).
        const FT_Pos x = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
        const FT_Pos y = x / 2;
        if (FT_Outline_EmboldenXY(&slot->outline, x, y) != 0) return;
        slot->metrics.width += x;
        slot->metrics.height += y;
        slot->metrics.horiAdvance += x;
        slot->metrics.vertAdvance += y;
        slot->metrics.horiBearingY += y;
        if (slot->advance.x) slot->advance.x += x;
        if (slot->advance.y) slot->advance.y += y;
    }
};

Font::Font() : impl_(std::make_unique<Impl>()), id_(g_nextFontId++) {}

Font::~Font() = default;

std::shared_ptr<Font> Font::loadFile(const std::string& path, int faceIndex) {
    if (Mapping m = mapRegularFile(path, kMaxFileBytes); m.data) {
        std::shared_ptr<Font> font(new Font());
        Impl& impl = *font->impl_;
        // Handed to Impl before opening, so its destructor unmaps the file whether or not the face
        // opens.
        impl.mapping = m;
        FT_Error err = 0;
        if (impl.open(m.data, m.size, faceIndex, err)) {
            font->path_ = path;
            font->family_ = impl.face->family_name ? impl.face->family_name : "";
            return font;
        }
        // Without a library, reading the bytes would not help, so the failure is logged and
        // returned here. Otherwise this font and its mapping are dropped at the end of the block,
        // before the file is read.
        if (!impl.library) {
            Log::error("Text: FreeType failed to start (error " + std::to_string(err) + "); text will not be drawn");
            return font;
        }
        // Not a face FreeType reads: told below as for bytes handed in.
    }
    std::string bytes, error;
    // Read here rather than by FreeType, which would wait forever on a FIFO.
    if (AssetPaths::readFile(path, bytes, error, kMaxFileBytes) != AssetPaths::FileStatus::Ok) {
        Log::error("Text: cannot load font \"" + path + "\": " + error + "; text will not be drawn");
        return std::shared_ptr<Font>(new Font());
    }
    return loadMemory(std::move(bytes), path, faceIndex);
}

std::shared_ptr<Font> Font::loadMemory(std::string bytes, const std::string& name, int faceIndex) {
    std::shared_ptr<Font> font(new Font());
    Impl& impl = *font->impl_;
    FT_Error err = FT_Init_FreeType(&impl.library);
    if (err != 0) {
        impl.library = nullptr;
        Log::error("Text: FreeType failed to start (error " + std::to_string(err) + "); text will not be drawn");
        return font;
    }
    impl.bytes = std::move(bytes);
    err = FT_New_Memory_Face(impl.library, reinterpret_cast<const FT_Byte*>(impl.bytes.data()),
                             static_cast<FT_Long>(impl.bytes.size()), faceIndex, &impl.face);
    if (err != 0) {
        impl.face = nullptr;
        impl.bytes.clear();
        Log::error("Text: cannot load font \"" + name + "\" (face " + std::to_string(faceIndex) + ", FreeType error " +
                   std::to_string(err) + "); text will not be drawn");
        return font;
    }
    font->path_ = name;
    font->family_ = impl.face->family_name ? impl.face->family_name : "";
    return font;
}

std::shared_ptr<Font> Font::loadSystem(std::string_view family) {
    const auto match = matchFont(family, "zh-cn");
    if (!match) {
        Log::error("Text: fontconfig offers no font (install fonts-wqy-microhei); text will not be drawn");
        return std::shared_ptr<Font>(new Font());
    }
    auto font = loadFile(match->path, match->index);
    if (font->valid()) {
        if (match->exact) {
            Log::info("Text: using font \"" + font->family() + "\" (" + match->path + ")");
        } else {
            Log::warning("Text: font \"" + std::string(family) + "\" is not installed; using \"" + match->family +
                         "\" (" + match->path + "), Chinese text may be missing");
        }
    }
    return font;
}

std::shared_ptr<Font> Font::loadLatin(std::string_view family) {
    const auto match = matchFont(family, "en");
    if (!match) {
        Log::warning("Text: fontconfig offers no Latin font (install fonts-dejavu-core)");
        return std::shared_ptr<Font>(new Font());
    }
    auto font = loadFile(match->path, match->index);
    if (font->valid() && !match->exact)
        Log::warning("Text: font \"" + std::string(family) + "\" is not installed; Latin text uses \"" + match->family +
                     "\" (" + match->path + ")");
    return font;
}

std::shared_ptr<Font> Font::systemDefault() {
    static const std::shared_ptr<Font> font = [] {
        FontPtr cjk = loadSystem();
        FontPtr latin = loadLatin();
        // A Latin font that cannot draw "a" (a symbol face fontconfig fell back to) does not lead.
        if (!latin->valid() || !latin->hasGlyph(U'a') || latin->path() == cjk->path()) {
            cjk->setFallback(FontFallback::system({}));
            return cjk;
        }
        Log::info("Text: Latin text uses \"" + latin->family() + "\" (" + latin->path() + ")");
        latin->setFallback(FontFallback::system({cjk}));
        return latin;
    }();
    return font;
}

bool Font::valid() const { return impl_->face != nullptr; }

bool Font::hasGlyph(char32_t cp) const { return impl_->indexOf(cp) != 0; }

uint32_t Font::glyphIndex(char32_t cp) const { return impl_->indexOf(cp); }

const Font* Font::fontFor(char32_t cp) const {
    if (hasGlyph(cp)) return this;
    return fallback_ ? fallback_->find(cp, this) : nullptr;
}

hb_font_t* Font::harfBuzz() const {
    if (impl_->hb || !impl_->face) return impl_->hb;
    const std::string_view data = impl_->data();
    hb_blob_t* blob =
        hb_blob_create(data.data(), static_cast<unsigned>(data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(impl_->face->face_index & 0xFFFF));
    hb_blob_destroy(blob);
    impl_->hb = hb_font_create(face);
    hb_face_destroy(face);
    hb_ot_font_set_funcs(impl_->hb);
    return impl_->hb;
}

bool Font::hasKerning() const { return impl_->face && FT_HAS_KERNING(impl_->face); }

// On a cache miss, loads the glyph and rounds its advance from 1/64 pixels: 608 is 9.5 and becomes
// 10. A failed load is cached as 0. rasterize() rounds the same way, so layout and drawn glyphs
// agree.
float Font::advance(char32_t cp, int pixelSize, bool bold) const {
    const uint64_t key = glyphKey(cp, pixelSize, bold);
    if (auto it = impl_->advances.find(key); it != impl_->advances.end()) return it->second;
    float adv = 0;
    if (impl_->load(cp, pixelSize, bold)) adv = std::round(static_cast<float>(impl_->face->glyph->advance.x) / 64.0f);
    impl_->advances.emplace(key, adv);
    return adv;
}

// Not cached. The active size is set first because the delta is scaled to it; -64 gives -1 pixel.
// A pair with an unmapped code point gets 0.
float Font::kerning(char32_t left, char32_t right, int pixelSize) const {
    if (!hasKerning() || !impl_->setSize(pixelSize)) return 0;
    FT_Vector delta{};
    const FT_UInt l = FT_Get_Char_Index(impl_->face, left);
    const FT_UInt r = FT_Get_Char_Index(impl_->face, right);
    if (l == 0 || r == 0 || FT_Get_Kerning(impl_->face, l, r, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return static_cast<float>(delta.x) / 64.0f;
}

LineMetrics Font::lineMetrics(int pixelSize) const {
    if (auto it = impl_->lines.find(pixelSize); it != impl_->lines.end()) return it->second;
    const auto size = static_cast<float>(pixelSize);
    // Nominal values for when the face gives none: at 20 px, 16 up, -4 down and 24 between lines.
    LineMetrics m{0.8f * size, -0.2f * size, 1.2f * size};
    if (impl_->setSize(pixelSize)) {
        const FT_Size_Metrics& sm = impl_->face->size->metrics;
        const float asc = static_cast<float>(sm.ascender) / 64.0f;
        const float desc = static_cast<float>(sm.descender) / 64.0f;
        const float height = static_cast<float>(sm.height) / 64.0f;
        // The height is at least ascender minus descender, so that lines do not overlap: 18, -5
        // and a height of 22 give 23.
        if (asc > 0 && asc - desc > 0) m = {asc, desc, std::max(height, asc - desc)};
    }
    impl_->lines.emplace(pixelSize, m);
    return m;
}

bool Font::rasterize(char32_t cp, int pixelSize, bool bold, GlyphBitmap& out, int maxSide) const {
    out = GlyphBitmap{};
    if (!impl_->face) return false;
    return rasterizeGlyph(FT_Get_Char_Index(impl_->face, cp), pixelSize, bold, out, maxSide);
}

bool Font::rasterizeGlyph(uint32_t glyph, int pixelSize, bool bold, GlyphBitmap& out, int maxSide) const {
    out = GlyphBitmap{};
    if (!impl_->face || !impl_->loadGlyph(glyph, pixelSize, bold)) return false;
    FT_GlyphSlot slot = impl_->face->glyph;
    out.advance = std::round(static_cast<float>(slot->advance.x) / 64.0f);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The box the renderer would fill: the outline's control box, out to whole pixels.
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        const long long w = ((static_cast<long long>(box.xMax) + 63) >> 6) - (static_cast<long long>(box.xMin) >> 6);
        const long long h = ((static_cast<long long>(box.yMax) + 63) >> 6) - (static_cast<long long>(box.yMin) >> 6);
        if (w > maxSide || h > maxSide) {
            out.tooLarge = true;
            out.width = static_cast<int>(std::min<long long>(w, INT32_MAX));
            out.height = static_cast<int>(std::min<long long>(h, INT32_MAX));
            return true;
        }
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    if (static_cast<long long>(bm.width) > maxSide || static_cast<long long>(bm.rows) > maxSide) {
        // A bitmap the font carries as it is (no outline to measure first): not copied either.
        out.tooLarge = true;
        out.width = static_cast<int>(bm.width);
        out.height = static_cast<int>(bm.rows);
        return true;
    }
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return true;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    // With a negative pitch the rows are stored bottom-up and `buffer` is the bottom row.
    const unsigned char* top = bm.buffer;
    if (bm.pitch < 0) top -= static_cast<ptrdiff_t>(bm.pitch) * (out.height - 1);
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* row = top + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* dst = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width);
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const int levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
            for (int x = 0; x < out.width; ++x) dst[x] = static_cast<uint8_t>(row[x] * 255 / levels);
        } else {
            for (int x = 0; x < out.width; ++x) dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        }
    }
    return true;
}

} // namespace engine
