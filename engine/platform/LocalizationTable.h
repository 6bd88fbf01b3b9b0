#pragma once
#include <map>
#include <string>
#include <string_view>

namespace engine {

/// One language's texts (key → text), read from the JSON of assets/i18n/<code>.json.
class LocalizationTable {
public:
    using Texts = std::map<std::string, std::string, std::less<>>;

    /// Joins a key and a plural category in a table ("charges#one").
    static constexpr const char* kPluralMark = "#";

    /// Reads a JSON object of key → text into `into` (emptied first). A value may also be an
    /// object with "text" and a "note" for translators (the note is not kept), or with plural
    /// forms ("one", "other", ...; kept as key#one, key#other, and "other" as the key itself).
    /// Keys whose value is neither are skipped with a warning naming `source`. False, with one warning and `into`
    /// empty, when the bytes are not a JSON object. Never throws.
    static bool parse(std::string_view json, std::string_view source, Texts& into);
};

} // namespace engine
