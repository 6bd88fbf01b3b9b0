#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;

/// The fonts that draw what a font lacks, asked in order: fonts handed in first, then (for the
/// system chain) every scalable face fontconfig sorts for a sans-serif, each loaded the first
/// time a code point needs it, picked by the coverage fontconfig records for it. Answers are
/// remembered per code point. Main thread only.
class FontFallback {
public:
    /// A chain of `fonts` alone.
    explicit FontFallback(std::vector<std::shared_ptr<Font>> fonts);
    /// `fonts`, then fontconfig's sorted list of scalable sans-serif faces.
    static std::shared_ptr<FontFallback> system(std::vector<std::shared_ptr<Font>> fonts);
    ~FontFallback();
    FontFallback(const FontFallback&) = delete;
    FontFallback& operator=(const FontFallback&) = delete;

    /// The first font of the chain with a glyph for `cp` other than `skip` (the font that asks);
    /// null when none has one.
    const Font* find(char32_t cp, const Font* skip = nullptr);
    /// Fonts loaded so far, in chain order.
    const std::vector<std::shared_ptr<Font>>& fonts() const { return fonts_; }

private:
    struct System;
    std::vector<std::shared_ptr<Font>> fonts_;
    std::unique_ptr<System> system_;
    std::unordered_map<char32_t, const Font*> answers_;
};

} // namespace engine
