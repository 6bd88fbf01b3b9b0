// Every text the game ships, in every language it ships, is drawn: no code point of a text key
// or a legal text lacks a font in the game font's fallback chain. Shaping and fallback keep
// English typography narrow and Chinese punctuation full width.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/platform/AssetPaths.h"
#include "engine/platform/Localization.h"
#include "engine/platform/LocalizationTable.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/RichText.h"
#include "engine/text/TextLayout.h"

namespace {

using namespace engine;

/// The code points of `text` no font of the chain draws, as "U+XXXX" words.
std::string missingIn(const std::string& text) {
    const FontPtr font = Font::systemDefault();
    std::string missing;
    for (const RichChar& rc : RichText::parse(text, true, nullptr, false)) {
        const char32_t cp = rc.codePoint;
        if (rc.markup || cp < 0x20 || cp == 0x200B || cp == 0xFEFF || font->fontFor(cp)) continue;
        char hex[16];
        std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(cp));
        missing += hex;
    }
    return missing;
}

std::string fileText(const std::string& relative) {
    std::string bytes, error;
    const auto file = AssetPaths::resolve(relative);
    if (file.empty() || AssetPaths::readFile(file, bytes, error) != AssetPaths::FileStatus::Ok) return "";
    return bytes;
}

TEST(FontCoverage, EveryTextOfEveryLanguageHasAFont) {
    Prefs::install(std::make_unique<PrefStore>(""));
    HeadlessRunner run;
    const auto& languages = Localization::languages();
    ASSERT_GE(languages.size(), 3u) << "English, Simplified and Traditional Chinese";
    for (const auto& lang : languages) {
        SCOPED_TRACE(lang.code);
        LocalizationTable::Texts texts;
        ASSERT_TRUE(LocalizationTable::parse(fileText("i18n/" + lang.code + ".json"), lang.code, texts));
        EXPECT_GT(texts.size(), 100u);
        for (const auto& [key, text] : texts) EXPECT_EQ(missingIn(text), "") << key << ": " << text;
        for (const char* doc : {"yingsi", "yonghuxieyi"}) {
            const std::string legal = fileText("i18n/legal/" + lang.code + "/" + doc + ".txt");
            EXPECT_GT(legal.size(), 1000u) << doc;
            EXPECT_EQ(missingIn(legal), "") << doc;
        }
    }
    // The menu's symbols.
    EXPECT_EQ(missingIn("✎ ⚙ ⏻ ⏸ ❤ 🔊"), "");
}

TEST(FontCoverage, EnglishQuotesComeFromTheLatinFontAndChineseOnesStayFullWidth) {
    GlyphAtlas atlas;
    TextSettings s;
    s.font = Font::systemDefault();
    s.fontSize = 40;
    s.wrap = false;
    const auto width = [&](const char* text) {
        TextLayout t(atlas);
        t.layout(text, {2000, 200}, s);
        return t.contentSize().x;
    };
    // A typographic apostrophe is about as wide as a straight one in English.
    EXPECT_LT(width("it’s"), width("it's") * 1.15f);
    // In Chinese the quotes are the Chinese font's, a full cell each.
    const float cell = width("中");
    EXPECT_NEAR(width("“中”"), 3 * cell, cell * 0.25f);

    // Shaping keeps four vertices per code point, markup and the kerned pair included.
    TextLayout t(atlas);
    t.layout("<b>AV</b> “it’s” 中文 ⚙", {2000, 200}, s);
    EXPECT_EQ(t.vertices().size(), 4 * t.chars().size());
    for (size_t i = 0; i < t.chars().size(); ++i)
        if (t.chars()[i].codePoint == U'⚙') {
            EXPECT_GE(t.chars()[i].page, 0) << "drawn by a fallback font";
        }
}

} // namespace
