/*
 * Finds a font for a code point that the asking font lacks. find() answers from remembered results
 * first, then from the fonts already in the chain, and last, for a chain made by system(), from
 * the faces fontconfig sorts, loading candidates until one has the glyph. A face loaded that way
 * joins the chain, so later code points reach it without another walk of the sorted list. Under
 * Emscripten only the fonts handed in are searched.
 */
#include "engine/text/FontFallback.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/text/Font.h"

namespace engine {

#ifdef __EMSCRIPTEN__
/// A page's fonts are the ones it ships, all of them handed in: there is no system to ask.
struct FontFallback::System {
    std::set<std::pair<std::string, int>> tried;
};
#else
/// fontconfig's sorted faces, kept with their configuration (whose caches hold the coverage).
struct FontFallback::System {
    FcConfig* config = nullptr;
    FcFontSet* sorted = nullptr;
    bool sortedDone = false;
    /// Faces already tried (path and index), loaded or not.
    std::set<std::pair<std::string, int>> tried;

    ~System() {
        if (sorted) FcFontSetDestroy(sorted);
        if (config) FcConfigDestroy(config);
    }

    FcFontSet* faces() {
        if (sortedDone) return sorted;
        // Set before the work starts, so a failed setup is remembered as well and later calls
        // return null at once.
        sortedDone = true;
        config = FcInitLoadConfigAndFonts();
        if (!config) return nullptr;
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) return nullptr;
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // FcFontSort gives correct results only for a pattern that has been through both the
        // configuration's rules and the default values.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // FcFalse leaves the list untrimmed: faces whose characters earlier ones already cover
        // stay in, and can step in when an earlier file does not load.
        sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
        return sorted;
    }
};
#endif

FontFallback::FontFallback(std::vector<std::shared_ptr<Font>> fonts) : fonts_(std::move(fonts)) {}

FontFallback::~FontFallback() = default;

std::shared_ptr<FontFallback> FontFallback::system(std::vector<std::shared_ptr<Font>> fonts) {
    auto chain = std::make_shared<FontFallback>(std::move(fonts));
    chain->system_ = std::make_unique<System>();
    // Marks the fonts handed in as face 0 of their files, so find() does not load those faces a
    // second time.
    for (const auto& f : chain->fonts_) chain->system_->tried.emplace(f->path(), 0);
    return chain;
}

const Font* FontFallback::find(char32_t cp, const Font* skip) {
    if (auto it = answers_.find(cp); it != answers_.end()) return it->second;
    const Font* found = nullptr;
    for (const auto& f : fonts_)
        if (f.get() != skip && f->hasGlyph(cp)) {
            found = f.get();
            break;
        }
#ifndef __EMSCRIPTEN__
    if (!found && system_) {
        if (FcFontSet* set = system_->faces()) {
            for (int i = 0; i < set->nfont && !found; ++i) {
                FcPattern* face = set->fonts[i];
                FcCharSet* charset = nullptr;
                // The recorded coverage rules a face out without opening its file. The charset
                // belongs to the pattern and is not freed here.
                if (FcPatternGetCharSet(face, FC_CHARSET, 0, &charset) != FcResultMatch || !charset ||
                    !FcCharSetHasChar(charset, static_cast<FcChar32>(cp)))
                    continue;
                FcChar8* file = nullptr;
                int index = 0;
                if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
                FcPatternGetInteger(face, FC_INDEX, 0, &index);
                const std::string path(reinterpret_cast<const char*>(file));
                // Recorded before loading, so a face that fails is not read again for the next
                // code point.
                if (!system_->tried.emplace(path, index).second) continue;
                auto font = Font::loadFile(path, index);
                if (!font->valid()) continue;
                Log::info("Text: falling back to \"" + font->family() + "\" (" + path + ") for more characters");
                fonts_.push_back(font);
                // The loaded face has the last word, since its own glyphs may differ from the
                // recorded coverage. It stays in the chain either way.
                if (font->hasGlyph(cp)) found = font.get();
            }
        }
    }
#endif
    // A null result is stored too, so a code point nobody has costs the full search once.
    answers_.emplace(cp, found);
    return found;
}

} // namespace engine
