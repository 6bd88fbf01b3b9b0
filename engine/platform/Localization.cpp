#include "engine/platform/Localization.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/AssetPaths.h"
#include "engine/platform/LocalizationTable.h"

namespace engine {

namespace {

using Table = LocalizationTable::Texts;

// Far above any real table (the game's are a few kilobytes).
constexpr std::uintmax_t kMaxTableBytes = 8u * 1024u * 1024u;

/// The language state of one engine.
struct LocalizationState {
    std::string language;
    std::map<std::string, Table, std::less<>> tables;
    std::set<std::string, std::less<>> missingKeys;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextId = 1;

    LocalizationState() {
        language = Prefs::getString(Localization::kPrefKey, "");
        if (language.empty()) language = Localization::systemLanguage();
    }

    const Table& table(std::string_view code) {
        if (auto it = tables.find(code); it != tables.end()) return it->second;
        Table t;
        auto file = AssetPaths::resolve("i18n/" + std::string(code) + ".json");
        std::string bytes, error;
        AssetPaths::FileStatus status =
            file.empty() ? AssetPaths::FileStatus::Missing : AssetPaths::readFile(file, bytes, error, kMaxTableBytes);
        if (status == AssetPaths::FileStatus::Missing) {
            Log::warning("Localization: no text table for \"" + std::string(code) + "\" (" + file.string() + ")");
        } else if (status != AssetPaths::FileStatus::Ok) {
            Log::warning("Localization: the text table " + file.string() + " " + error + "; it is ignored");
        } else {
            LocalizationTable::parse(bytes, file.string(), t);
        }
        return tables.emplace(std::string(code), std::move(t)).first->second;
    }
};

LocalizationState& state() { return Engine::current().service<LocalizationState>(); }

} // namespace

const std::string& Localization::language() { return state().language; }

void Localization::setLanguage(std::string_view code, bool remember) {
    LocalizationState& s = state();
    if (code == s.language) return;
    s.language = std::string(code);
    if (remember) {
        Prefs::setString(kPrefKey, code);
        Prefs::save();
    }
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners) Engine::guarded(nullptr, "language listener", fn);
}

std::string Localization::text(std::string_view key) {
    LocalizationState& s = state();
    const Table& current = s.table(s.language);
    if (auto it = current.find(key); it != current.end()) return it->second;
    if (s.language != kEnglish) {
        const Table& en = s.table(kEnglish);
        if (auto it = en.find(key); it != en.end()) return it->second;
    }
    if (s.missingKeys.insert(std::string(key)).second)
        Log::warning("Localization: no text for \"" + std::string(key) + "\" in " + s.language);
    return std::string(key);
}

bool Localization::hasText(std::string_view key) {
    LocalizationState& s = state();
    const Table& current = s.table(s.language);
    if (current.find(key) != current.end()) return true;
    const Table& en = s.table(kEnglish);
    return en.find(key) != en.end();
}

bool Localization::hasTextIn(std::string_view code, std::string_view key) {
    const Table& t = state().table(code);
    return t.find(key) != t.end();
}

int Localization::addListener(std::function<void()> fn) {
    LocalizationState& s = state();
    int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(fn));
    return id;
}

void Localization::removeListener(int id) {
    if (!Engine::tryCurrent()) return;
    std::erase_if(state().listeners, [id](const auto& p) { return p.first == id; });
}

std::string Localization::codeForLocale(std::string_view locale) {
    std::string lang;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lang == "zh" ? std::string(kChinese) : std::string(kEnglish);
}

std::string Localization::systemText(std::string_view key) {
    for (const std::string& code : {systemLanguage(), std::string(kEnglish)}) {
        const auto file = AssetPaths::resolve("i18n/" + code + ".json");
        std::string bytes, error;
        Table t;
        if (file.empty() || AssetPaths::readFile(file, bytes, error, kMaxTableBytes) != AssetPaths::FileStatus::Ok ||
            !LocalizationTable::parse(bytes, file.string(), t))
            continue;
        if (auto it = t.find(key); it != t.end()) return it->second;
    }
    return std::string(key);
}

std::string Localization::systemLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string code(kEnglish);
    if (locales) {
        if (locales[0].language) code = codeForLocale(locales[0].language);
        SDL_free(locales);
    }
    return code;
}

} // namespace engine
