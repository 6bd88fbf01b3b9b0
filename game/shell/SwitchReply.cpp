/*
 * Turns the body of the switch request into stored preferences, member by member in a fixed order.
 * The local `read` fetches one member as text, or records and logs why it cannot, and an empty
 * result makes `apply` return at once with the outcome so far. Writes happen between the reads,
 * and the single save stands at the very end.
 */
#include "game/shell/SwitchReply.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "game/state/PrefKeys.h"
#include "game/state/Tool.h"

namespace game {

namespace {

// Covers ASCII white space; an empty text holds no other character either and so is blank.
bool blank(std::string_view s) { return s.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos; }

} // namespace

SwitchReply::Outcome SwitchReply::apply(std::string_view body, std::string_view appVersion) {
    Outcome out;
    // The outcome keeps its defaults here: no value, not saved, no failure text.
    if (blank(body)) return out;
    engine::JsonParse parsed = engine::Json::parse(body);
    if (!parsed) {
        out.failure = "the switch reply is not JSON: " + parsed.error;
        engine::Log::warning("Splash: " + out.failure);
        return out;
    }
    const engine::JsonValue& root = *parsed.value;
    if (root.isNull()) return out;
    out.hadValue = true;

    // Each member read by its text form; a missing or null one ends the steps.
    auto read = [&](std::string_view name) -> std::optional<std::string> {
        std::optional<engine::JsonValue> m = root.member(name);
        if (!m) {
            out.failure = "the switch reply has no member \"" + std::string(name) + "\"";
        } else if (std::optional<std::string> text = m->textForm()) {
            return text;
        } else {
            out.failure = "the switch reply's member \"" + std::string(name) + "\" is null";
        }
        engine::Log::warning("Splash: " + out.failure);
        return std::nullopt;
    };

    std::optional<std::string> noadversion = read("noadversion");
    if (!noadversion) return out;
    std::optional<std::string> ad = read("ad");
    if (!ad) return out;
    if (!Tool::isBlank(*ad)) {
        // With "ad" at "true" and "noadversion" at "1.2", app version "1.2" stores "false" and
        // "1.3" stores "true". The match is exact, so "True" also stores "false".
        if (*ad == PrefKeys::on)
            engine::Prefs::setString(PrefKeys::AD, appVersion == *noadversion ? PrefKeys::off : PrefKeys::on);
        else engine::Prefs::setString(PrefKeys::AD, PrefKeys::off);
    }
    std::optional<std::string> showCpu = read("show_cpu");
    if (!showCpu) return out;
    engine::Prefs::setString(PrefKeys::SHOW_CPU, *showCpu);
    std::optional<std::string> cpuUrl = read("cpu_url");
    if (!cpuUrl) return out;
    engine::Prefs::setString(PrefKeys::CPU_URL, *cpuUrl);
    engine::Prefs::save();
    out.saved = true;
    return out;
}

} // namespace game
