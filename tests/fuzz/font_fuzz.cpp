// libFuzzer target for font files: any bytes must give a valid face or an invalid font that
// still answers every question (no glyphs, zero advances), and never a crash or a sanitizer
// report. Seed it with a small font (scripts/fuzz makes one from a system font).
//
// Build (clang only): see tests/fuzz/CMakeLists.txt (configure with -DGM_FUZZ=ON).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/text/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;
    quiet.clear();
    engine::FontPtr font = engine::Font::loadMemory(std::string(reinterpret_cast<const char*>(data), size), "fuzz.ttf");
    if (!font) __builtin_trap();
    for (char32_t cp : {U'A', U'g', U'中', U' ', U'\u00e9'}) {
        for (int px : {12, 40}) {
            (void)font->hasGlyph(cp);
            float advance = font->advance(cp, px, cp == U'g');
            if (!font->valid() && advance != 0.0f) __builtin_trap();
            engine::GlyphBitmap glyph;
            if (font->rasterize(cp, px, px == 40, glyph)) {
                // A glyph too large to hold is measured, never rendered.
                if (glyph.tooLarge) {
                    if (!glyph.pixels.empty() || std::max(glyph.width, glyph.height) <= engine::Font::kMaxGlyphSide)
                        __builtin_trap();
                } else if (glyph.width < 0 || glyph.height < 0 ||
                           glyph.pixels.size() !=
                               static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height)) {
                    __builtin_trap();
                }
            }
        }
    }
    (void)font->kerning(U'A', U'V', 20);
    (void)font->lineMetrics(24);
    return 0;
}
