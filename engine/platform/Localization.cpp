/*
 * Looks up the game's texts by key in JSON tables under i18n, one per language, and chooses which
 * language applies. The state is an engine service: on first use state() picks the stored or the
 * system's language, and the tables, plural rules and language list are loaded on demand and
 * cached, with rescan() dropping the tables and the list. A lookup goes from the current language
 * to English to the key itself. codeForLocale() uses a temporary state when there is no engine,
 * and systemText() reads its texts without the cache.
 */
#include "engine/platform/Localization.h"

#include <SDL2/SDL.h>
#include <unicode/localematcher.h>
#include <unicode/plurrule.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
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
    // Keyed by language code. A missing or unreadable file is held as an empty table, so it isn't
    // read and warned about again before rescan().
    std::map<std::string, Table, std::less<>> tables;
    // Keys already logged as missing, so that text() warns once per key and not on every call.
    std::set<std::string, std::less<>> missingKeys;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextId = 1;
    std::vector<Localization::Language> languages;
    bool scanned = false;
    std::map<std::string, std::unique_ptr<icu::PluralRules>, std::less<>> pluralRules;

    bool started = false;

    const std::vector<Localization::Language>& list() {
        if (scanned) return languages;
        // Set even if nothing is found, so an empty folder isn't searched again before rescan().
        scanned = true;
        std::vector<std::pair<long, Localization::Language>> found;
        for (const std::string& file : AssetPaths::list("i18n")) {
            if (file.size() <= 5 || !file.ends_with(".json")) continue;
            const std::string code = file.substr(0, file.size() - 5);
            if (!validTag(code)) {
                Log::warning("Localization: i18n/" + file + " is not named by a language tag; it is ignored");
                continue;
            }
            const Table& t = table(code);
            if (t.empty()) continue;
            Localization::Language lang{code, code};
            if (auto it = t.find("language.name"); it != t.end() && !it->second.empty()) lang.name = it->second;
            // Languages without a usable order go behind those with ordinary numbers.
            long order = 1L << 30;
            if (auto it = t.find("language.order"); it != t.end()) {
                char* end = nullptr;
                const long v = std::strtol(it->second.c_str(), &end, 10);
                // The whole text must be a number: "10" counts, "10a" stops at the letter. An
                // empty text also ends at the terminator, hence its own test.
                if (end && *end == '\0' && !it->second.empty()) order = v;
            }
            found.emplace_back(order, std::move(lang));
        }
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [order, lang] : found) languages.push_back(std::move(lang));
        return languages;
    }

    /// Letters, digits and hyphens, starting with a letter: what a BCP 47 tag is made of.
    static bool validTag(std::string_view code) {
        // "zh-Hant" passes and "zh_TW" does not, for its underscore. The cast matters because the
        // ctype functions are undefined for negative values other than EOF, which plain char can
        // hold.
        if (code.empty() || code.size() > 35 || !std::isalpha(static_cast<unsigned char>(code[0]))) return false;
        return std::all_of(code.begin(), code.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
    }

    const icu::PluralRules* rules(const std::string& code) {
        if (auto it = pluralRules.find(code); it != pluralRules.end()) return it->second.get();
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> r(
            icu::PluralRules::forLocale(icu::Locale::forLanguageTag(code, status), status));
        // A failure is cached as null too, so ICU is asked once per code and plural() falls back
        // to "other".
        if (U_FAILURE(status)) r.reset();
        return pluralRules.emplace(code, std::move(r)).first->second.get();
    }

    const Table& table(std::string_view code) {
        // Map nodes don't move on insertion, so a reference returned earlier stays good while
        // other tables are loaded; rescan() ends it.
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

LocalizationState& state() {
    LocalizationState& s = Engine::current().service<LocalizationState>();
    // started is set before the language is chosen, because indexOf() and codeForLocale() come
    // back through state() and would otherwise recurse without end. A stored "de-AT" with only
    // "de" present is matched to "de".
    if (!s.started) {
        // The stored choice, else the system's language, matched to the tables present.
        s.started = true;
        const std::string stored = Prefs::getString(Localization::kPrefKey, "");
        s.language = stored.empty()                       ? Localization::systemLanguage()
                     : Localization::indexOf(stored) >= 0 ? stored
                                                          : Localization::codeForLocale(stored);
    }
    return s;
}

} // namespace

const std::string& Localization::language() { return state().language; }

const std::vector<Localization::Language>& Localization::languages() { return state().list(); }

int Localization::indexOf(std::string_view code) {
    const auto& list = languages();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].code == code) return static_cast<int>(i);
    return -1;
}

// The chosen language stays, and the plural rules too, as they depend on the code and not on the
// files. Elements of the list got from languages() before this call are gone.
void Localization::rescan() {
    LocalizationState& s = state();
    s.scanned = false;
    s.languages.clear();
    s.tables.clear();
}

// For n = 1 in English the category is "one", so the key with the mark and "one" is tried first,
// and the plain key is used when there is no such text.
std::string Localization::plural(std::string_view key, long long n) {
    LocalizationState& s = state();
    std::string form = "other";
    if (const icu::PluralRules* r = s.rules(s.language)) {
        icu::UnicodeString category = r->select(static_cast<double>(n));
        // toUTF8String() appends, so the default has to go first.
        form.clear();
        category.toUTF8String(form);
    }
    const std::string formKey = std::string(key) + LocalizationTable::kPluralMark + form;
    std::string out = hasText(formKey) ? text(formKey) : text(key);
    const std::string count = std::to_string(n);
    // Steps past the inserted number, so the replaced text isn't searched again: "{n} coins" with
    // 5 becomes "5 coins".
    for (size_t at = 0; (at = out.find("{n}", at)) != std::string::npos; at += count.size()) out.replace(at, 3, count);
    return out;
}

void Localization::setLanguage(std::string_view code, bool remember) {
    LocalizationState& s = state();
    if (code == s.language) return;
    s.language = std::string(code);
    if (remember) {
        Prefs::setString(kPrefKey, code);
        Prefs::save();
    }
    // A copy is walked, so a listener may add or remove listeners without upsetting this loop; one
    // removed meanwhile is still called in this round.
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
    // With no engine there is no list to remove from, and state() would need one.
    if (!Engine::tryCurrent()) return;
    std::erase_if(state().listeners, [id](const auto& p) { return p.first == id; });
}

std::string Localization::codeForLocale(std::string_view locale) {
    // POSIX names ("zh_TW.UTF-8@euro") become tags ("zh-TW").
    std::string tag;
    for (char c : locale) {
        if (c == '.' || c == '@') break;
        tag += c == '_' ? '-' : c;
    }
    // Without an engine (a tool asking), the tables are looked at afresh.
    LocalizationState scratch;
    const auto& list = Engine::tryCurrent() ? languages() : scratch.list();
    if (list.empty()) return std::string(kEnglish);
    UErrorCode status = U_ZERO_ERROR;
    icu::LocaleMatcher::Builder builder;
    std::vector<icu::Locale> supported;
    supported.reserve(list.size());
    // supported keeps the order of list, so an index found in one serves for the other.
    for (const auto& lang : list) supported.push_back(icu::Locale::forLanguageTag(lang.code, status));
    if (U_FAILURE(status)) return std::string(kEnglish);
    for (const icu::Locale& l : supported) builder.addSupportedLocale(l);
    const icu::Locale fallback = icu::Locale::forLanguageTag(kEnglish, status);
    builder.setDefaultLocale(&fallback);
    icu::LocaleMatcher matcher = builder.build(status);
    const icu::Locale desired = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status)) return std::string(kEnglish);
    const icu::Locale* best = matcher.getBestMatch(desired, status);
    if (U_FAILURE(status) || !best) return std::string(kEnglish);
    // An English result is not taken here, as it may be just the default for no match. The loop
    // below then decides, so "en-GB" finds a listed English entry by its language.
    for (size_t i = 0; i < supported.size(); ++i)
        if (supported[i] == *best && std::string_view(best->getLanguage()) != "en") return list[i].code;
    // Too far for the matcher (Traditional asked, only Simplified present): the same language
    // in another script or region is still nearer than English.
    for (size_t i = 0; i < supported.size(); ++i)
        if (std::string_view(supported[i].getLanguage()) == desired.getLanguage() && *desired.getLanguage())
            return list[i].code;
    return std::string(kEnglish);
}

// Reads the files anew on each call and goes by the system's language, not by the stored or chosen
// one.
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
        // The list is in order of preference and ends with an entry whose language is null. Only
        // the first is used, and its country may be missing: "pt" with "BR" asks for "pt-BR".
        if (locales[0].language) {
            std::string name = locales[0].language;
            if (locales[0].country) name += std::string("-") + locales[0].country;
            code = codeForLocale(name);
        }
        SDL_free(locales);
    }
    return code;
}

} // namespace engine
