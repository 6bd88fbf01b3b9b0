// libFuzzer target for taking the remote switch reply into the store: any bytes as the body,
// applied to a store holding known switches. Never a crash, an exception or a sanitizer
// report (run with -close_fd_mask=2: every refused reply logs a line); "AD" ends as "true",
// "false" or as it was; a reply that is no value changes
// nothing; a saved reply stored exactly the text forms of "show_cpu" and "cpu_url".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/Json.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "game/shell/SwitchReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    engine::Prefs::install(std::make_unique<engine::PrefStore>(""));
    engine::Prefs::setString("AD", "kept");
    engine::Prefs::setString("SHOW_CPU", "kept");
    engine::Prefs::setString("CPU_URL", "kept");
    game::SwitchReply::Outcome out = game::SwitchReply::apply(body, "1.0.0");
    const std::string ad = engine::Prefs::getString("AD", "");
    if (ad != "true" && ad != "false" && ad != "kept") __builtin_trap();
    if (!out.hadValue && (ad != "kept" || engine::Prefs::getString("SHOW_CPU", "") != "kept")) __builtin_trap();
    if (out.saved) {
        engine::JsonParse reply = engine::Json::parse(body);
        if (!reply) __builtin_trap();
        if (engine::Prefs::getString("SHOW_CPU", "") != reply.value->member("show_cpu")->textForm().value())
            __builtin_trap();
        if (engine::Prefs::getString("CPU_URL", "") != reply.value->member("cpu_url")->textForm().value())
            __builtin_trap();
    } else if (engine::Prefs::getString("CPU_URL", "") != "kept") {
        __builtin_trap();
    }
    return 0;
}
