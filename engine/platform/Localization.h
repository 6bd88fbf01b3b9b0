#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The game's languages: one per text table in assets/i18n/<code>.json (a JSON object of key →
/// text; <code> a BCP 47 tag such as "en", "zh-CN", "zh-TW"), a current language code, and
/// listeners told when the language changes (LocalizedText labels refresh through them).
/// Adding a language is adding its table: its name (key "language.name", in its own
/// language) and place in lists ("language.order") come from it. A text may be an object
/// instead of a string: {"text": ..., "note": ...} carries a note for translators, and
/// {"one": ..., "other": ..., ...} plural forms by the language's CLDR categories (see plural()).
/// The choice is kept in the preference store under kPrefKey; until the player chooses, the
/// system language is matched to the tables present. State lives in the current engine
/// (made on first use). Main thread only.
class Localization {
public:
    /// Preference key of the player's choice, and the two languages of the game.
    static constexpr std::string_view kPrefKey = "languageCode";
    static constexpr std::string_view kChinese = "zh-CN";
    static constexpr std::string_view kEnglish = "en";

    /// The current language code.
    static const std::string& language();
    /// A language the game has a table for.
    struct Language {
        /// BCP 47 tag, the table's file name ("zh-TW").
        std::string code;
        /// Its name in its own language ("繁體中文"); the code when the table names none.
        std::string name;
    };
    /// Every language with a table, by their "language.order" (those without one last, by code).
    static const std::vector<Language>& languages();
    /// Index of `code` in languages(); -1 when there is no such table.
    static int indexOf(std::string_view code);

    /// Switches to `code`: ignored when it equals the current code; otherwise the code is
    /// stored (and the store saved), the texts change and the listeners are told. With
    /// `remember` false the choice holds for this run only (tools, previews).
    static void setLanguage(std::string_view code, bool remember = true);
    /// The text of `key` in the current language; else the English text; else the key
    /// itself (one warning per missing key).
    static std::string text(std::string_view key);
    /// The plural form of `key` for the count `n` in the current language (its CLDR category:
    /// "zero", "one", "two", "few", "many" or "other"), with every "{n}" replaced by `n`; the
    /// "other" form, or the plain text, when the table has no form for that category.
    static std::string plural(std::string_view key, long long n);
    /// True when the current language's table, or the English one, has the key.
    static bool hasText(std::string_view key);
    /// True when the table of language `code` itself has the key (no fallback).
    static bool hasTextIn(std::string_view code, std::string_view key);

    /// Adds a listener of language changes; returns its id.
    static int addListener(std::function<void()> fn);
    /// Removes a listener added with addListener.
    static void removeListener(int id);

    /// The text of `key` in the system's language (else English, else the key), read straight
    /// from the text tables: never touches the preference store, for messages shown before the
    /// program may use it.
    static std::string systemText(std::string_view key);

    /// The system's preferred locales matched to the game's languages (codeForLocale).
    static std::string systemLanguage();
    /// A locale name ("zh_CN.UTF-8", "zh-Hant", "zh-HK", "en_US", "de") as the code of the
    /// nearest language with a table, by BCP 47 matching (CLDR's language distances, as ICU's
    /// LocaleMatcher measures them): zh-TW, zh-HK and zh-Hant pick Traditional Chinese when
    /// its table exists, else Simplified; any language the game lacks gets English.
    static std::string codeForLocale(std::string_view locale);
    /// Forgets the language list and the tables read, so files added since are found.
    static void rescan();
};

} // namespace engine
