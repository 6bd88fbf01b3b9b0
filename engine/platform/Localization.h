#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// The game's languages: a current language code ("zh-CN" Chinese, "en" English), text
/// tables in assets/i18n/<code>.json (a JSON object of key → text), and listeners told when
/// the language changes (LocalizedText labels refresh through them). The choice is kept in
/// the preference store under kPrefKey; until the player chooses, the system language is
/// used. State lives in the current engine (made on first use). Main thread only.
class Localization {
public:
    /// Preference key of the player's choice, and the two languages of the game.
    static constexpr std::string_view kPrefKey = "languageCode";
    static constexpr std::string_view kChinese = "zh-CN";
    static constexpr std::string_view kEnglish = "en";

    /// The current language code.
    static const std::string& language();
    /// Switches to `code`: ignored when it equals the current code; otherwise the code is
    /// stored (and the store saved), the texts change and the listeners are told. With
    /// `remember` false the choice holds for this run only (tools, previews).
    static void setLanguage(std::string_view code, bool remember = true);
    /// The text of `key` in the current language; else the English text; else the key
    /// itself (one warning per missing key).
    static std::string text(std::string_view key);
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

    /// The system's language as one of the game's codes ("zh-CN" for any Chinese locale, "en"
    /// otherwise), from the system's preferred locales.
    static std::string systemLanguage();
    /// A locale name ("zh_CN.UTF-8", "zh-Hans", "en_US", "de") as one of the game's codes.
    static std::string codeForLocale(std::string_view locale);
};

} // namespace engine
