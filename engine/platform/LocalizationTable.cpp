/*
 * Flattens one JSON table into a single sorted map in one pass, keeping no state between calls.
 * Plural forms become keys of their own beside the plain key, so a later lookup is a plain map
 * search.
 */
#include "engine/platform/LocalizationTable.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

bool LocalizationTable::parse(std::string_view json, std::string_view source, Texts& into) {
    into.clear();
    const std::string name(source);
    try {
        nlohmann::json j = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
        // Parsing runs with exceptions off: malformed input comes back as a discarded value
        // instead of a throw.
        if (j.is_discarded() || !j.is_object()) {
            Log::warning("Localization: " + name + " is not a JSON object of texts; it is ignored");
            return false;
        }
        static constexpr const char* kForms[] = {"zero", "one", "two", "few", "many", "other"};
        for (auto& [key, value] : j.items()) {
            if (value.is_string()) {
                into.emplace(key, value.get<std::string>());
                continue;
            }
            // {"text": ..., "note": ...} or plural forms {"one": ..., "other": ..., "note": ...}.
            bool any = false;
            if (value.is_object()) {
                if (auto t = value.find("text"); t != value.end() && t->is_string()) {
                    into.emplace(key, t->get<std::string>());
                    any = true;
                }
                for (const char* form : kForms) {
                    auto f = value.find(form);
                    if (f == value.end() || !f->is_string()) continue;
                    // {"one": "{n} gem", "other": "{n} gems"} under "gems" gives gems#one,
                    // gems#other and gems. emplace keeps an entry already there, so a "text" read
                    // above stays the plain text even when "other" follows.
                    into.emplace(key + kPluralMark + form, f->get<std::string>());
                    if (std::string_view(form) == "other") into.emplace(key, f->get<std::string>());
                    any = true;
                }
            }
            // One usable string is enough to avoid the warning; an object with only "few" stores
            // key#few and no plain key.
            if (!any) Log::warning("Localization: " + name + ": the value of \"" + key + "\" is not a text");
        }
    } catch (const std::exception& e) {
        // Only running out of memory gets here; the table is dropped rather than half read.
        into.clear();
        Log::warning("Localization: " + name + " could not be read (" + e.what() + "); it is ignored");
        return false;
    }
    return true;
}

} // namespace engine
